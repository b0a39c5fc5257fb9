-- Row keys that the plant fills in when a script leaves them out: numbered from 1000000 on
-- so that they never meet the keys an export or a fixture writes.
CREATE TRIGGER vorna_ven.item_pedido_chave AFTER INSERT ON item_pedido WHEN new.id_item_pedido IS NULL
BEGIN
    UPDATE item_pedido SET id_item_pedido = (SELECT max(coalesce(max(id_item_pedido), 0) + 1, 1000000) FROM item_pedido) WHERE rowid = new.rowid;
END;
CREATE TRIGGER vorna_pec.carcaca_pesagem_chave AFTER INSERT ON carcaca_pesagem WHEN new.id_carcaca_pesagem IS NULL
BEGIN
    UPDATE carcaca_pesagem SET id_carcaca_pesagem = (SELECT max(coalesce(max(id_carcaca_pesagem), 0) + 1, 1000000) FROM carcaca_pesagem) WHERE rowid = new.rowid;
END;
CREATE TRIGGER vorna_pec.pesagem_desossa_chave AFTER INSERT ON pesagem_desossa WHEN new.id_pesagem_desossa IS NULL
BEGIN
    UPDATE pesagem_desossa SET id_pesagem_desossa = (SELECT max(coalesce(max(id_pesagem_desossa), 0) + 1, 1000000) FROM pesagem_desossa) WHERE rowid = new.rowid;
END;
CREATE TRIGGER vorna_pcp.item_tabela_pcp_chave AFTER INSERT ON item_tabela_pcp WHEN new.id_item_tabela_pcp IS NULL
BEGIN
    UPDATE item_tabela_pcp SET id_item_tabela_pcp = (SELECT max(coalesce(max(id_item_tabela_pcp), 0) + 1, 1000000) FROM item_tabela_pcp) WHERE rowid = new.rowid;
END;
CREATE TRIGGER vorna_pcp.quarteio_chave AFTER INSERT ON quarteio WHEN new.id_quarteio IS NULL
BEGIN
    UPDATE quarteio SET id_quarteio = (SELECT max(coalesce(max(id_quarteio), 0) + 1, 1000000) FROM quarteio) WHERE rowid = new.rowid;
END;
CREATE TRIGGER vorna_pcp.hist_bloqueio_lote_entrada_chave AFTER INSERT ON hist_bloqueio_lote_entrada WHEN new.id_hist_bloqueio_lote_entrada IS NULL
BEGIN
    UPDATE hist_bloqueio_lote_entrada SET id_hist_bloqueio_lote_entrada = (SELECT max(coalesce(max(id_hist_bloqueio_lote_entrada), 0) + 1, 1000000) FROM hist_bloqueio_lote_entrada) WHERE rowid = new.rowid;
END;
CREATE TRIGGER vorna_pcp.historico_anomalia_quartos_chave AFTER INSERT ON historico_anomalia_quartos WHEN new.id_historico_anomalia_quartos IS NULL
BEGIN
    UPDATE historico_anomalia_quartos SET id_historico_anomalia_quartos = (SELECT max(coalesce(max(id_historico_anomalia_quartos), 0) + 1, 1000000) FROM historico_anomalia_quartos) WHERE rowid = new.rowid;
END;
CREATE TRIGGER vorna_pcp.inventario_canceladas_chave AFTER INSERT ON inventario_canceladas WHEN new.id_inventario_canceladas IS NULL
BEGIN
    UPDATE inventario_canceladas SET id_inventario_canceladas = (SELECT max(coalesce(max(id_inventario_canceladas), 0) + 1, 1000000) FROM inventario_canceladas) WHERE rowid = new.rowid;
END;
CREATE TRIGGER vorna_pcp.enderecamento_caixa_chave AFTER INSERT ON enderecamento_caixa WHEN new.id_enderecamento_caixa IS NULL
BEGIN
    UPDATE enderecamento_caixa SET id_enderecamento_caixa = (SELECT max(coalesce(max(id_enderecamento_caixa), 0) + 1, 1000000) FROM enderecamento_caixa) WHERE rowid = new.rowid;
END;
CREATE TRIGGER vorna_pcp.item_parametro_codigo_barras_chave AFTER INSERT ON item_parametro_codigo_barras WHEN new.id_item_parametro_codigo_barras IS NULL
BEGIN
    UPDATE item_parametro_codigo_barras SET id_item_parametro_codigo_barras = (SELECT max(coalesce(max(id_item_parametro_codigo_barras), 0) + 1, 1000000) FROM item_parametro_codigo_barras) WHERE rowid = new.rowid;
END;
