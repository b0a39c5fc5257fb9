-- Detail rule B2 read the other way, first step: the printing instants of the labels that are
-- not quarters, with a product, in the production tables that deboned an own quarter of one
-- slaughter lot. A box whose slaughter or production day is one of these days lists the lot,
-- unless its own table deboned own quarters (Q_TraceCaixasData).
SELECT DISTINCT l.data_impressa DATA_IMPRESSA
  FROM vorna_pcp.lote_entrada l
 INNER JOIN vorna_pcp.tabela_pcp t ON t.id_tabela_pcp = l.id_tabela_pcp
 INNER JOIN vorna_ven.produto p ON p.sequencial_produto = l.sequencial_produto
 WHERE l.id_tabela_pcp IN (SELECT o.id_tabela_pcp
                             FROM vorna_pec.lote_abate la
                            INNER JOIN vorna_pec.registro_abate r ON r.id_lote_abate = la.id_lote_abate
                            INNER JOIN vorna_pcp.quarteio q ON q.id_registro_abate = r.id_registro_abate
                            INNER JOIN vorna_pec.pesagem_desossa pd ON pd.id_lote_entrada = q.id_lote_entrada
                            INNER JOIN vorna_pcp.ordem_producao o ON o.id_ordem_producao = pd.id_ordem_producao
                            WHERE la.id_lote_abate = :id_lote_abate)
   AND l.data_impressa IS NOT NULL
   AND NOT EXISTS (SELECT 1
                     FROM vorna_pcp.quarteio qx
                    WHERE qx.id_lote_entrada = l.id_lote_entrada)
