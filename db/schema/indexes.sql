-- Indexes for the module's lookups: box numbers, the join keys of the label lookup, its
-- history and traceability (both ways: a slaughter lot's quarters by carcass, a production
-- table's reversed labels), the storage movements, barcode layouts and station settings.
-- One list for every engine, written "CREATE INDEX name ON schema.table (columns)";
-- indexStatements() gives SQLite its own form (schema on the index name).
CREATE INDEX ix_lote_entrada_numero_caixa ON vorna_pcp.lote_entrada (numero_caixa);
CREATE INDEX ix_lote_entrada_tabela_pcp ON vorna_pcp.lote_entrada (id_tabela_pcp);
CREATE INDEX ix_lote_entrada_data_impressa ON vorna_pcp.lote_entrada (data_impressa);
CREATE INDEX ix_lote_entrada_item_recepcao ON vorna_pcp.lote_entrada (id_item_recepcao_produto);
CREATE INDEX ix_lote_entrada_est_numero_caixa ON vorna_pcp.lote_entrada_estorno (numero_caixa);
CREATE INDEX ix_lote_entrada_est_tabela_pcp ON vorna_pcp.lote_entrada_estorno (id_tabela_pcp);
CREATE INDEX ix_item_tabela_pcp_tabela ON vorna_pcp.item_tabela_pcp (id_tabela_pcp);
CREATE INDEX ix_tabela_pcp_data_programacao ON vorna_pcp.tabela_pcp (data_programacao, codigo_empresa);
CREATE INDEX ix_ordem_producao_tabela ON vorna_pcp.ordem_producao (id_tabela_pcp);
CREATE INDEX ix_quarteio_lote_entrada ON vorna_pcp.quarteio (id_lote_entrada);
CREATE INDEX ix_quarteio_tabela_pcp ON vorna_pcp.quarteio (id_tabela_pcp);
CREATE INDEX ix_quarteio_registro_abate ON vorna_pcp.quarteio (id_registro_abate);
CREATE INDEX ix_hist_bloqueio_lote_entrada ON vorna_pcp.hist_bloqueio_lote_entrada (id_lote_entrada);
CREATE INDEX ix_historico_anomalia_lote ON vorna_pcp.historico_anomalia_quartos (id_lote_entrada);
CREATE INDEX ix_inventario_canceladas_lote ON vorna_pcp.inventario_canceladas (id_lote_entrada);
CREATE INDEX ix_inventario_produto_inv ON vorna_pcp.inventario_produto (id_inventario);
CREATE INDEX ix_enderecamento_caixa_lote ON vorna_pcp.enderecamento_caixa (id_lote_entrada, data);
CREATE INDEX ix_parametro_codigo_barras_campo ON vorna_pcp.parametro_codigo_barras (campo_chave);
CREATE INDEX ix_item_param_codigo_barras ON vorna_pcp.item_parametro_codigo_barras (id_parametro_codigo_barras, coluna_relacionada);
CREATE INDEX ix_parametro_balanca_estacao ON vorna_pcp.parametro_balanca (estacao, codigo_empresa);
CREATE INDEX ix_parametro_balanca_item_pb ON vorna_pcp.parametro_balanca_item (id_parametro_balanca);
CREATE INDEX ix_pesagem_desossa_lote ON vorna_pec.pesagem_desossa (id_lote_entrada);
CREATE INDEX ix_pesagem_desossa_ordem ON vorna_pec.pesagem_desossa (id_ordem_producao);
CREATE INDEX ix_registro_abate_lote ON vorna_pec.registro_abate (id_lote_abate);
CREATE INDEX ix_lote_abate_data ON vorna_pec.lote_abate (data);
CREATE INDEX ix_carcaca_pesagem_lote ON vorna_pec.carcaca_pesagem (id_lote_abate);
CREATE INDEX ix_item_recepcao_recepcao ON vorna_ven.item_recepcao_produto (id_recepcao_produto);
CREATE INDEX ix_item_pedido_pedido ON vorna_ven.item_pedido (sequencial_pedido);
CREATE INDEX ix_boletim_dev_item_boletim ON vorna_ven.boletim_ocorrencia_dev_item (id_boletim_ocorrencia_dev);
CREATE INDEX ix_nota_entrada_numero ON vorna_mat.nota_entrada (nota_entrada, serie, codigo_fornecedor);
CREATE INDEX ix_nota_saida_pedido ON vorna_mat.nota_saida (sequencial_pedido);
CREATE INDEX ix_fornecedor_entidade ON vorna_mat.fornecedor (id_entidade);
