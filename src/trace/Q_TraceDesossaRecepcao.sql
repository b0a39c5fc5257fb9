-- What was physically made from one receipt: every label, live or reversed, of the production
-- tables that deboned a received unit of it, except quarters and deboned labels themselves.
SELECT l.id_lote_entrada ID_LOTE_ENTRADA,
       l.numero_caixa NUMERO_CAIXA,
       0 ESTORNADA
  FROM vorna_pcp.lote_entrada l
 WHERE l.id_tabela_pcp IN (SELECT o.id_tabela_pcp
                             FROM vorna_ven.item_recepcao_produto ir
                            INNER JOIN vorna_pcp.lote_entrada lq
                               ON lq.id_item_recepcao_produto = ir.id_item_recepcao_produto
                            INNER JOIN vorna_pec.pesagem_desossa pd ON pd.id_lote_entrada = lq.id_lote_entrada
                            INNER JOIN vorna_pcp.ordem_producao o ON o.id_ordem_producao = pd.id_ordem_producao
                            WHERE ir.id_recepcao_produto = :id_recepcao_produto)
   AND NOT EXISTS (SELECT 1
                     FROM vorna_pcp.quarteio qx
                    WHERE qx.id_lote_entrada = l.id_lote_entrada)
   AND NOT EXISTS (SELECT 1
                     FROM vorna_pec.pesagem_desossa px
                    WHERE px.id_lote_entrada = l.id_lote_entrada)
UNION ALL
SELECT l.id_lote_entrada ID_LOTE_ENTRADA,
       l.numero_caixa NUMERO_CAIXA,
       1 ESTORNADA
  FROM vorna_pcp.lote_entrada_estorno l
 WHERE l.id_tabela_pcp IN (SELECT o.id_tabela_pcp
                             FROM vorna_ven.item_recepcao_produto ir
                            INNER JOIN vorna_pcp.lote_entrada lq
                               ON lq.id_item_recepcao_produto = ir.id_item_recepcao_produto
                            INNER JOIN vorna_pec.pesagem_desossa pd ON pd.id_lote_entrada = lq.id_lote_entrada
                            INNER JOIN vorna_pcp.ordem_producao o ON o.id_ordem_producao = pd.id_ordem_producao
                            WHERE ir.id_recepcao_produto = :id_recepcao_produto)
   AND NOT EXISTS (SELECT 1
                     FROM vorna_pcp.quarteio qx
                    WHERE qx.id_lote_entrada = l.id_lote_entrada)
   AND NOT EXISTS (SELECT 1
                     FROM vorna_pec.pesagem_desossa px
                    WHERE px.id_lote_entrada = l.id_lote_entrada)
