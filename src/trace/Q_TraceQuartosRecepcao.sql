-- The labels of one receipt of bought-in quarters (one per received unit), live and reversed:
-- the intermediate labels a recall of the receipt lists with their state.
SELECT l.id_lote_entrada ID_LOTE_ENTRADA,
       l.numero_caixa NUMERO_CAIXA,
       0 ESTORNADA
  FROM vorna_ven.item_recepcao_produto ir
 INNER JOIN vorna_pcp.lote_entrada l ON l.id_item_recepcao_produto = ir.id_item_recepcao_produto
 WHERE ir.id_recepcao_produto = :id_recepcao_produto
UNION ALL
SELECT l.id_lote_entrada ID_LOTE_ENTRADA,
       l.numero_caixa NUMERO_CAIXA,
       1 ESTORNADA
  FROM vorna_ven.item_recepcao_produto ir
 INNER JOIN vorna_pcp.lote_entrada_estorno l ON l.id_item_recepcao_produto = ir.id_item_recepcao_produto
 WHERE ir.id_recepcao_produto = :id_recepcao_produto
