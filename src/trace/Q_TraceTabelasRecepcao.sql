-- The production tables that deboned a received unit of one receipt, as Q_TraceTabelasLote.
SELECT DISTINCT o.id_tabela_pcp ID_TABELA_PCP
  FROM vorna_ven.item_recepcao_produto ir
 INNER JOIN vorna_pcp.lote_entrada lq ON lq.id_item_recepcao_produto = ir.id_item_recepcao_produto
 INNER JOIN vorna_pec.pesagem_desossa pd ON pd.id_lote_entrada = lq.id_lote_entrada
 INNER JOIN vorna_pcp.ordem_producao o ON o.id_ordem_producao = pd.id_ordem_producao
 WHERE ir.id_recepcao_produto = :id_recepcao_produto
 ORDER BY o.id_tabela_pcp
