-- Where one shipped label went: its order, the order customer, and the exit invoice of the
-- order that is not cancelled (the newest first, orders not invoiced yet with none), with the
-- shipping and invoicing instants as the history cards date them.
SELECT pe.sequencial_pedido SEQUENCIAL_PEDIDO,
       ns.nota_saida NOTA_SAIDA,
       ns.serie SERIE,
       COALESCE(ns.codigo_cliente, pe.codigo_cliente) CODIGO_CLIENTE,
       cl.razao_social CLIENTE,
       itl.data_movimentacao DATA_EXPEDICAO,
       CASE WHEN ns.sequencial_nota_saida IS NULL THEN NULL
            ELSE COALESCE(nfe.data_criacao, pe.data_faturamento) END DATA_FATURAMENTO
  FROM vorna_pcp.lote_entrada l
 INNER JOIN vorna_ven.item_pedido_lote itl ON itl.id_item_pedido_lote = l.id_item_pedido_lote
 INNER JOIN vorna_ven.item_pedido ip ON ip.id_item_pedido = itl.id_item_pedido
 INNER JOIN vorna_ven.pedido pe ON pe.sequencial_pedido = ip.sequencial_pedido
  LEFT OUTER JOIN vorna_mat.nota_saida ns
    ON ns.sequencial_pedido = pe.sequencial_pedido AND ns.data_cancelamento IS NULL
  LEFT OUTER JOIN vorna_nfe.nota_fiscal nfe ON nfe.id_nota_fiscal = ns.id_nota_fiscal
  LEFT OUTER JOIN vorna_fin.cliente cl ON cl.codigo_cliente = COALESCE(ns.codigo_cliente, pe.codigo_cliente)
 WHERE l.id_lote_entrada = :id_lote_entrada
 ORDER BY CASE WHEN ns.sequencial_nota_saida IS NULL THEN 1 ELSE 0 END,
          ns.sequencial_nota_saida DESC
