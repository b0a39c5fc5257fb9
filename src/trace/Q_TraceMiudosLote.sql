-- Detail rule B3 read the other way: the offal labels of the production tables programmed at
-- the slaughter instant of one lot, for the company of its cattle purchase order, when the lot
-- has a carcass weighing. Each is a box of the lot when it is its box number first row.
SELECT DISTINCT l.id_lote_entrada ID_LOTE_ENTRADA,
       l.numero_caixa NUMERO_CAIXA,
       0 ESTORNADA
  FROM vorna_pec.lote_abate la
 INNER JOIN vorna_pec.ordem_compra_gado oc ON oc.id_ordem_compra_gado = la.id_ordem_compra_gado
 INNER JOIN vorna_pcp.tabela_pcp t ON t.data_programacao = la.data AND t.codigo_empresa = oc.codigo_empresa
 INNER JOIN vorna_pcp.lote_entrada l ON l.id_tabela_pcp = t.id_tabela_pcp
 INNER JOIN vorna_ven.produto p ON p.sequencial_produto = l.sequencial_produto
 WHERE la.id_lote_abate = :id_lote_abate
   AND p.tipo_classificacao = 'MIU'
   AND EXISTS (SELECT 1
                 FROM vorna_pec.carcaca_pesagem cp
                WHERE cp.id_lote_abate = la.id_lote_abate)
