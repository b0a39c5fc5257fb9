-- What was physically made from one slaughter lot beyond what the detail rules list: every
-- label, live or reversed, of the production tables that deboned a quarter of the lot, except
-- quarters and deboned labels themselves (inputs, not products). The detail window lists nothing
-- for these boxes when their table deboned the own quarters (its guard), yet they hold the lot.
SELECT l.id_lote_entrada ID_LOTE_ENTRADA,
       l.numero_caixa NUMERO_CAIXA,
       0 ESTORNADA
  FROM vorna_pcp.lote_entrada l
 WHERE l.id_tabela_pcp IN (SELECT o.id_tabela_pcp
                             FROM vorna_pec.registro_abate r
                            INNER JOIN vorna_pcp.quarteio q ON q.id_registro_abate = r.id_registro_abate
                            INNER JOIN vorna_pec.pesagem_desossa pd ON pd.id_lote_entrada = q.id_lote_entrada
                            INNER JOIN vorna_pcp.ordem_producao o ON o.id_ordem_producao = pd.id_ordem_producao
                            WHERE r.id_lote_abate = :id_lote_abate)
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
                             FROM vorna_pec.registro_abate r
                            INNER JOIN vorna_pcp.quarteio q ON q.id_registro_abate = r.id_registro_abate
                            INNER JOIN vorna_pec.pesagem_desossa pd ON pd.id_lote_entrada = q.id_lote_entrada
                            INNER JOIN vorna_pcp.ordem_producao o ON o.id_ordem_producao = pd.id_ordem_producao
                            WHERE r.id_lote_abate = :id_lote_abate)
   AND NOT EXISTS (SELECT 1
                     FROM vorna_pcp.quarteio qx
                    WHERE qx.id_lote_entrada = l.id_lote_entrada)
   AND NOT EXISTS (SELECT 1
                     FROM vorna_pec.pesagem_desossa px
                    WHERE px.id_lote_entrada = l.id_lote_entrada)
