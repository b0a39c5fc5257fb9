-- Every label row, live or reversed, that carries one box number, with what the label screen
-- shows about it. One text for Oracle, PostgreSQL and SQLite: ANSI joins, CONCAT for text
-- joining (a missing piece reads as empty text), CASE instead of DECODE.
--
-- Row order (the screen shows the first row): newest label date first, by the date and time
-- itself (ordem_etiqueta) and not by the day-first text of data_etiqueta. The label date is
-- the row's own data_etiqueta, else its production order item's. Rows with neither come after
-- every dated row; that is spelt out because the engines disagree on where nulls go in a
-- descending order. Among the undated rows, and between rows of one label date, the higher
-- ID_LOTE_ENTRADA comes first, live and reversed rows alike. A live and a reversed row with
-- the same ID_LOTE_ENTRADA and the same label date (or both undated) have no fixed order.
SELECT TMP.numero_caixa numero_caixa,
       TMP.DATA_PRODUCAO DATA_PRODUCAO,
       TMP.data_etiqueta data_etiqueta,
       TMP.numero_lote numero_lote,
       TMP.data_validade data_validade,
       TMP.quantidade quantidade,
       TMP.tara_total tara_total,
       TMP.descricao descricao,
       TMP.PESO_BRUTO PESO_BRUTO,
       TMP.PESO_LIQUIDO PESO_LIQUIDO,
       TMP.SEGUNDA_VIA SEGUNDA_VIA,
       TMP.sequencial_produto sequencial_produto,
       TMP.codigo_almoxarifado codigo_almoxarifado,
       TMP.id_pallet id_pallet,
       TMP.endereco endereco,
       TMP.camara camara,
       TMP.usuario_cancelamento usuario_cancelamento,
       TMP.data_cancelamento data_cancelamento,
       TMP.data_recepcao data_recepcao,
       TMP.id_recepcao_produto id_recepcao_produto,
       TMP.nota_recepcao nota_recepcao,
       TMP.entidade_recepcao entidade_recepcao,
       TMP.serie_recepcao serie_recepcao,
       TMP.data_faturamento data_faturamento,
       TMP.sequencial_pedido sequencial_pedido,
       TMP.nota_saida nota_saida,
       TMP.cliente cliente,
       TMP.data_devolucao data_devolucao,
       TMP.id_boletim_ocorrencia_dev id_boletim_ocorrencia_dev,
       TMP.nota_entrada nota_entrada,
       TMP.data_estorno data_estorno,
       TMP.usuario_estorno usuario_estorno,
       TMP.motivo_estorno motivo_estorno,
       TMP.ID_LOTE_ENTRADA ID_LOTE_ENTRADA,
       TMP.situacao_pallet situacao_pallet,
       TMP.id_tabela_pcp id_tabela_pcp,
       TMP.usuario_requisicao usuario_requisicao,
       TMP.data_requisicao data_requisicao,
       TMP.numero_requisicao numero_requisicao,
       TMP.codigo_sif codigo_sif,
       TMP.almoxarifado almoxarifado,
       TMP.id_destino_abate id_destino_abate,
       TMP.data_abate data_abate,
       DA.SIGLA SIGLA
  FROM (SELECT l.numero_caixa numero_caixa,
               COALESCE(l.data_abate, l.data_producao) DATA_PRODUCAO,
               TO_CHAR(COALESCE(l.data_etiqueta, i.data_etiqueta), 'DD/MM/YYYY HH24:MI:SS') data_etiqueta,
               CONCAT(CONCAT(pl.numero_lote, ' - '), pl.descricao) numero_lote,
               l.data_validade data_validade,
               l.quantidade quantidade,
               l.tara_total tara_total,
               SUBSTR(CONCAT(CONCAT(p.codigo_produto, ' - '), p.descricao), 1, 200) descricao,
               l.peso + l.tara_total PESO_BRUTO,
               l.peso PESO_LIQUIDO,
               CASE WHEN l.segunda_via = 1 THEN '2ª VIA' END SEGUNDA_VIA,
               l.sequencial_produto sequencial_produto,
               m.codigo_almoxarifado codigo_almoxarifado,
               l.id_pallet id_pallet,
               e.descricao endereco,
               c.descricao camara,
               l.usuario_cancelamento usuario_cancelamento,
               l.data_cancelamento data_cancelamento,
               r.data_recepcao data_recepcao,
               r.id_recepcao_produto id_recepcao_produto,
               r.numero_nota_entrada nota_recepcao,
               CONCAT(CONCAT(ent.codigo_entidade, ' - '), ent.nome) entidade_recepcao,
               r.serie serie_recepcao,
               NULL data_faturamento,
               NULL sequencial_pedido,
               NULL nota_saida,
               NULL cliente,
               bo.data data_devolucao,
               bo.id_boletim_ocorrencia_dev id_boletim_ocorrencia_dev,
               ne.nota_entrada nota_entrada,
               NULL data_estorno,
               NULL usuario_estorno,
               NULL motivo_estorno,
               l.id_lote_entrada ID_LOTE_ENTRADA,
               CASE pa.situacao WHEN 'I' THEN 'INCOMPLETO' WHEN 'E' THEN 'ENCERRADO' WHEN 'C' THEN 'COMPLETO' END situacao_pallet,
               i.id_tabela_pcp id_tabela_pcp,
               rpi.usuario usuario_requisicao,
               rp.data_movimento data_requisicao,
               rp.id_requisicao_produto numero_requisicao,
               l.codigo_sif codigo_sif,
               CONCAT(CONCAT(alm.codigo_almoxarifado, ' - '), alm.nome) almoxarifado,
               COALESCE(l.procedencia,
                        (SELECT MAX(COALESCE(CASE WHEN q.banda = 1 THEN ra.procedencia_final
                                                  ELSE COALESCE(ra.procedencia_final_b, ra.procedencia_final) END,
                                             la.id_destino_abate))
                           FROM vorna_pcp.quarteio q
                          INNER JOIN vorna_pec.registro_abate ra ON ra.id_registro_abate = q.id_registro_abate
                          INNER JOIN vorna_pec.lote_abate la ON la.id_lote_abate = ra.id_lote_abate
                          WHERE q.data_estorno IS NULL
                            AND q.id_lote_entrada = l.id_lote_entrada)) id_destino_abate,
               COALESCE(l.data_abate, l.data_producao) data_abate,
               COALESCE(l.data_etiqueta, i.data_etiqueta) ordem_etiqueta
          FROM vorna_pcp.lote_entrada l
         INNER JOIN vorna_ven.produto p ON l.sequencial_produto = p.sequencial_produto
         INNER JOIN vorna_mat.material m ON p.codigo_material = m.codigo_material
         INNER JOIN vorna_mat.almoxarifado alm ON l.codigo_almoxarifado = alm.codigo_almoxarifado
          LEFT OUTER JOIN vorna_pcp.parametro_lote pl ON l.id_parametro_lote = pl.id_parametro_lote
          LEFT OUTER JOIN vorna_pcp.pallet pa ON l.id_pallet = pa.id_pallet
          LEFT OUTER JOIN vorna_pcp.item_tabela_pcp i ON l.id_tabela_pcp = i.id_tabela_pcp
          LEFT OUTER JOIN vorna_mat.endereco_almoxarifado e ON l.id_endereco_almoxarifado = e.id_endereco_almoxarifado
          LEFT OUTER JOIN vorna_mat.camara c ON l.id_camara = c.id_camara
          LEFT OUTER JOIN vorna_ven.item_recepcao_produto ir ON l.id_item_recepcao_produto = ir.id_item_recepcao_produto
          LEFT OUTER JOIN vorna_ven.recepcao_produto r ON ir.id_recepcao_produto = r.id_recepcao_produto
          LEFT OUTER JOIN vorna_ven.entidade ent ON r.id_entidade = ent.id_entidade
          LEFT OUTER JOIN vorna_ven.item_lote_devolucao ild ON l.id_item_lote_devolucao = ild.id_item_lote_devolucao
          LEFT OUTER JOIN vorna_ven.boletim_ocorrencia_dev_item boi ON ild.id_boletim_ocorrencia_dev_item = boi.id_boletim_ocorrencia_dev_item
          LEFT OUTER JOIN vorna_ven.boletim_ocorrencia_dev bo ON boi.id_boletim_ocorrencia_dev = bo.id_boletim_ocorrencia_dev
          LEFT OUTER JOIN vorna_mat.nota_entrada ne ON bo.sequencial_nota_entrada = ne.sequencial_nota_entrada
          LEFT OUTER JOIN vorna_ven.requisicao_produto_item rpi ON l.id_requisicao_produto_item = rpi.id_requisicao_produto_item
          LEFT OUTER JOIN vorna_ven.requisicao_produto rp ON rpi.id_requisicao_produto = rp.id_requisicao_produto
         WHERE l.numero_caixa = :numero_caixa
        UNION ALL
        SELECT l.numero_caixa numero_caixa,
               COALESCE(l.data_abate, l.data_producao) DATA_PRODUCAO,
               TO_CHAR(COALESCE(l.data_etiqueta, i.data_etiqueta), 'DD/MM/YYYY HH24:MI:SS') data_etiqueta,
               CONCAT(CONCAT(pl.numero_lote, ' - '), pl.descricao) numero_lote,
               l.data_validade data_validade,
               l.quantidade quantidade,
               l.tara_total tara_total,
               SUBSTR(CONCAT(CONCAT(p.codigo_produto, ' - '), p.descricao), 1, 200) descricao,
               l.peso + l.tara_total PESO_BRUTO,
               l.peso PESO_LIQUIDO,
               CASE WHEN l.segunda_via = 1 THEN '2ª VIA' END SEGUNDA_VIA,
               l.sequencial_produto sequencial_produto,
               m.codigo_almoxarifado codigo_almoxarifado,
               l.id_pallet id_pallet,
               e.descricao endereco,
               c.descricao camara,
               l.usuario_cancelamento usuario_cancelamento,
               l.data_cancelamento data_cancelamento,
               r.data_recepcao data_recepcao,
               r.id_recepcao_produto id_recepcao_produto,
               r.numero_nota_entrada nota_recepcao,
               CONCAT(CONCAT(ent.codigo_entidade, ' - '), ent.nome) entidade_recepcao,
               r.serie serie_recepcao,
               NULL data_faturamento,
               NULL sequencial_pedido,
               NULL nota_saida,
               NULL cliente,
               NULL data_devolucao,
               NULL id_boletim_ocorrencia_dev,
               NULL nota_entrada,
               TRUNC(l.data_estorno) data_estorno,
               l.usuario_estorno usuario_estorno,
               CONCAT(CONCAT(l.id_motivo_estorno, ' - '), me.descricao) motivo_estorno,
               l.id_lote_entrada ID_LOTE_ENTRADA,
               CASE pa.situacao WHEN 'I' THEN 'INCOMPLETO' WHEN 'E' THEN 'ENCERRADO' WHEN 'C' THEN 'COMPLETO' END situacao_pallet,
               i.id_tabela_pcp id_tabela_pcp,
               rpi.usuario usuario_requisicao,
               rp.data_movimento data_requisicao,
               rp.id_requisicao_produto numero_requisicao,
               l.codigo_sif codigo_sif,
               CONCAT(CONCAT(alm.codigo_almoxarifado, ' - '), alm.nome) almoxarifado,
               NULL id_destino_abate,
               NULL data_abate,
               COALESCE(l.data_etiqueta, i.data_etiqueta) ordem_etiqueta
          FROM vorna_pcp.lote_entrada_estorno l
         INNER JOIN vorna_ven.produto p ON l.sequencial_produto = p.sequencial_produto
         INNER JOIN vorna_mat.material m ON p.codigo_material = m.codigo_material
         INNER JOIN vorna_mat.almoxarifado alm ON l.codigo_almoxarifado = alm.codigo_almoxarifado
          LEFT OUTER JOIN vorna_pcp.parametro_lote pl ON l.id_parametro_lote = pl.id_parametro_lote
          LEFT OUTER JOIN vorna_pcp.pallet pa ON l.id_pallet = pa.id_pallet
          LEFT OUTER JOIN vorna_pcp.item_tabela_pcp i ON l.id_tabela_pcp = i.id_tabela_pcp
          LEFT OUTER JOIN vorna_mat.endereco_almoxarifado e ON l.id_endereco_almoxarifado = e.id_endereco_almoxarifado
          LEFT OUTER JOIN vorna_mat.camara c ON l.id_camara = c.id_camara
          LEFT OUTER JOIN vorna_ven.item_recepcao_produto ir ON l.id_item_recepcao_produto = ir.id_item_recepcao_produto
          LEFT OUTER JOIN vorna_ven.recepcao_produto r ON ir.id_recepcao_produto = r.id_recepcao_produto
          LEFT OUTER JOIN vorna_ven.entidade ent ON r.id_entidade = ent.id_entidade
          LEFT OUTER JOIN vorna_ven.requisicao_produto_item rpi ON l.id_requisicao_produto_item = rpi.id_requisicao_produto_item
          LEFT OUTER JOIN vorna_ven.requisicao_produto rp ON rpi.id_requisicao_produto = rp.id_requisicao_produto
          LEFT OUTER JOIN vorna_pcp.motivo_estorno_producao me ON l.id_motivo_estorno = me.id_motivo_estorno
         WHERE l.numero_caixa = :numero_caixa) TMP
  LEFT OUTER JOIN VORNA_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = TMP.ID_DESTINO_ABATE
 ORDER BY CASE WHEN TMP.ordem_etiqueta IS NULL THEN 1 ELSE 0 END,
          TMP.ordem_etiqueta DESC,
          TMP.ID_LOTE_ENTRADA DESC
