-- Every label, live and reversed, of the production tables programmed from de included to ate
-- excluded (one production day).
SELECT l.id_lote_entrada ID_LOTE_ENTRADA,
       l.numero_caixa NUMERO_CAIXA,
       0 ESTORNADA
  FROM vorna_pcp.tabela_pcp t
 INNER JOIN vorna_pcp.lote_entrada l ON l.id_tabela_pcp = t.id_tabela_pcp
 WHERE t.data_programacao >= :de
   AND t.data_programacao < :ate
UNION ALL
SELECT l.id_lote_entrada ID_LOTE_ENTRADA,
       l.numero_caixa NUMERO_CAIXA,
       1 ESTORNADA
  FROM vorna_pcp.lote_entrada_estorno l
 WHERE l.id_tabela_pcp IN (SELECT t.id_tabela_pcp
                             FROM vorna_pcp.tabela_pcp t
                            WHERE t.data_programacao >= :de
                              AND t.data_programacao < :ate)
