-- Every label one production table printed, live and reversed.
SELECT l.id_lote_entrada ID_LOTE_ENTRADA,
       l.numero_caixa NUMERO_CAIXA,
       0 ESTORNADA
  FROM vorna_pcp.lote_entrada l
 WHERE l.id_tabela_pcp = :id_tabela_pcp
UNION ALL
SELECT l.id_lote_entrada ID_LOTE_ENTRADA,
       l.numero_caixa NUMERO_CAIXA,
       1 ESTORNADA
  FROM vorna_pcp.lote_entrada_estorno l
 WHERE l.id_tabela_pcp = :id_tabela_pcp
