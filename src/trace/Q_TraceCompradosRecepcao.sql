-- Detail rule A read the other way: the live labels of the production tables that deboned a
-- received unit of one receipt (whose supplier is known). Each is a box of the receipt when it
-- is its box number first row.
SELECT l.id_lote_entrada ID_LOTE_ENTRADA,
       l.numero_caixa NUMERO_CAIXA,
       0 ESTORNADA
  FROM vorna_pcp.lote_entrada l
 INNER JOIN vorna_pcp.tabela_pcp t ON t.id_tabela_pcp = l.id_tabela_pcp
 WHERE l.id_tabela_pcp IN (SELECT o.id_tabela_pcp
                             FROM vorna_ven.recepcao_produto r
                            INNER JOIN vorna_ven.entidade e ON e.id_entidade = r.id_entidade
                            INNER JOIN vorna_ven.item_recepcao_produto ir
                               ON ir.id_recepcao_produto = r.id_recepcao_produto
                            INNER JOIN vorna_pcp.lote_entrada lq
                               ON lq.id_item_recepcao_produto = ir.id_item_recepcao_produto
                            INNER JOIN vorna_pec.pesagem_desossa pd ON pd.id_lote_entrada = lq.id_lote_entrada
                            INNER JOIN vorna_pcp.ordem_producao o ON o.id_ordem_producao = pd.id_ordem_producao
                            WHERE r.id_recepcao_produto = :id_recepcao_produto)
