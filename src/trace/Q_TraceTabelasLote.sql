-- The production tables that deboned a quarter of one slaughter lot (its own quarters). The
-- labels of each are read table by table (Q_TraceDesossaTabela), so that each read is planned
-- for the labels of one table.
SELECT DISTINCT o.id_tabela_pcp ID_TABELA_PCP
  FROM vorna_pec.registro_abate r
 INNER JOIN vorna_pcp.quarteio q ON q.id_registro_abate = r.id_registro_abate
 INNER JOIN vorna_pec.pesagem_desossa pd ON pd.id_lote_entrada = q.id_lote_entrada
 INNER JOIN vorna_pcp.ordem_producao o ON o.id_ordem_producao = pd.id_ordem_producao
 INNER JOIN vorna_pcp.tabela_pcp t ON t.id_tabela_pcp = o.id_tabela_pcp
 WHERE r.id_lote_abate = :id_lote_abate
 ORDER BY o.id_tabela_pcp
