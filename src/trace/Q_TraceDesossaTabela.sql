-- The labels of one production table that are not quarters, live and reversed: what the table
-- made from the quarters it deboned. PESADA is 1 for a label weighed for deboning itself (an
-- input, not a product); COM_PRODUTO is 1 when its product exists. Live labels with a product
-- also give the printing instants the by-date rule of the detail window reads.
SELECT l.id_lote_entrada ID_LOTE_ENTRADA,
       l.numero_caixa NUMERO_CAIXA,
       0 ESTORNADA,
       l.data_impressa DATA_IMPRESSA,
       CASE WHEN EXISTS (SELECT 1
                           FROM vorna_pec.pesagem_desossa px
                          WHERE px.id_lote_entrada = l.id_lote_entrada) THEN 1 ELSE 0 END PESADA,
       CASE WHEN p.sequencial_produto IS NULL THEN 0 ELSE 1 END COM_PRODUTO
  FROM vorna_pcp.lote_entrada l
  LEFT OUTER JOIN vorna_ven.produto p ON p.sequencial_produto = l.sequencial_produto
 WHERE l.id_tabela_pcp = :id_tabela_pcp
   AND NOT EXISTS (SELECT 1
                     FROM vorna_pcp.quarteio qx
                    WHERE qx.id_lote_entrada = l.id_lote_entrada)
UNION ALL
SELECT l.id_lote_entrada ID_LOTE_ENTRADA,
       l.numero_caixa NUMERO_CAIXA,
       1 ESTORNADA,
       l.data_impressa DATA_IMPRESSA,
       CASE WHEN EXISTS (SELECT 1
                           FROM vorna_pec.pesagem_desossa px
                          WHERE px.id_lote_entrada = l.id_lote_entrada) THEN 1 ELSE 0 END PESADA,
       0 COM_PRODUTO
  FROM vorna_pcp.lote_entrada_estorno l
 WHERE l.id_tabela_pcp = :id_tabela_pcp
   AND NOT EXISTS (SELECT 1
                     FROM vorna_pcp.quarteio qx
                    WHERE qx.id_lote_entrada = l.id_lote_entrada)
