-- Detail rule B1 read the other way: the bone-in quarter labels of one slaughter lot, quartered
-- in their own production table. Each is a box of the lot when it is its box number first row.
SELECT DISTINCT l.id_lote_entrada ID_LOTE_ENTRADA,
       l.numero_caixa NUMERO_CAIXA,
       0 ESTORNADA
  FROM vorna_pec.registro_abate r
 INNER JOIN vorna_pec.lote_abate la ON la.id_lote_abate = r.id_lote_abate
 INNER JOIN vorna_pcp.quarteio q ON q.id_registro_abate = r.id_registro_abate
 INNER JOIN vorna_pcp.lote_entrada l
    ON l.id_lote_entrada = q.id_lote_entrada AND l.id_tabela_pcp = q.id_tabela_pcp
 INNER JOIN vorna_pcp.tabela_pcp t ON t.id_tabela_pcp = l.id_tabela_pcp
 INNER JOIN vorna_ven.produto p ON p.sequencial_produto = l.sequencial_produto
 WHERE r.id_lote_abate = :id_lote_abate
   AND p.tipo_classificacao = 'CCO'
