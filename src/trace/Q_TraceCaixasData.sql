-- Detail rule B2 read the other way, second step: the label rows, live and reversed, whose
-- slaughter date (else production date) falls in one day, from de included to ate excluded,
-- as the lookup gives it as DATA_PRODUCAO. GUARDA is 1 when the guard of the rule hides the
-- by-date origins of a live row (its table deboned own quarters and it is no quarter); the
-- guard never finds a reversed row, which the detail statement reads among live labels only.
SELECT l.id_lote_entrada ID_LOTE_ENTRADA,
       l.numero_caixa NUMERO_CAIXA,
       0 ESTORNADA,
       CASE WHEN EXISTS (SELECT 1
                           FROM vorna_pcp.tabela_pcp gt
                          INNER JOIN vorna_pcp.ordem_producao gor ON gor.id_tabela_pcp = gt.id_tabela_pcp
                          INNER JOIN vorna_pec.pesagem_desossa gpd ON gpd.id_ordem_producao = gor.id_ordem_producao
                          INNER JOIN vorna_pcp.quarteio gq ON gq.id_lote_entrada = gpd.id_lote_entrada
                          INNER JOIN vorna_pec.registro_abate gr ON gr.id_registro_abate = gq.id_registro_abate
                          INNER JOIN vorna_pec.lote_abate gla ON gla.id_lote_abate = gr.id_lote_abate
                          INNER JOIN vorna_ven.produto gp ON gp.sequencial_produto = l.sequencial_produto
                          WHERE gt.id_tabela_pcp = l.id_tabela_pcp
                            AND NOT EXISTS (SELECT 1
                                              FROM vorna_pcp.quarteio gqx
                                             WHERE gqx.id_lote_entrada = l.id_lote_entrada))
            THEN 1 ELSE 0 END GUARDA
  FROM vorna_pcp.lote_entrada l
 WHERE (l.data_abate >= :de AND l.data_abate < :ate)
    OR (l.data_abate IS NULL AND l.data_producao >= :de AND l.data_producao < :ate)
UNION ALL
SELECT l.id_lote_entrada ID_LOTE_ENTRADA,
       l.numero_caixa NUMERO_CAIXA,
       1 ESTORNADA,
       0 GUARDA
  FROM vorna_pcp.lote_entrada_estorno l
 WHERE (l.data_abate >= :de AND l.data_abate < :ate)
    OR (l.data_abate IS NULL AND l.data_producao >= :de AND l.data_producao < :ate)
