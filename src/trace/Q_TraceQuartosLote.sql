-- The quarters of one slaughter lot (the labels its quartering made), live and reversed: the
-- intermediate labels a recall of the lot lists with their state.
SELECT l.id_lote_entrada ID_LOTE_ENTRADA,
       l.numero_caixa NUMERO_CAIXA,
       0 ESTORNADA
  FROM vorna_pec.registro_abate r
 INNER JOIN vorna_pcp.quarteio q ON q.id_registro_abate = r.id_registro_abate
 INNER JOIN vorna_pcp.lote_entrada l ON l.id_lote_entrada = q.id_lote_entrada
 WHERE r.id_lote_abate = :id_lote_abate
UNION ALL
SELECT l.id_lote_entrada ID_LOTE_ENTRADA,
       l.numero_caixa NUMERO_CAIXA,
       1 ESTORNADA
  FROM vorna_pec.registro_abate r
 INNER JOIN vorna_pcp.quarteio q ON q.id_registro_abate = r.id_registro_abate
 INNER JOIN vorna_pcp.lote_entrada_estorno l ON l.id_lote_entrada = q.id_lote_entrada
 WHERE r.id_lote_abate = :id_lote_abate
