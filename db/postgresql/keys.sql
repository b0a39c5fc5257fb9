-- Row keys that the plant fills in when a script leaves them out: numbered from 1000000 on
-- so that they never meet the keys an export or a fixture writes.
CREATE SEQUENCE vorna_ven.item_pedido_seq START 1000000;
ALTER TABLE vorna_ven.item_pedido ALTER COLUMN id_item_pedido SET DEFAULT nextval('vorna_ven.item_pedido_seq');
CREATE SEQUENCE vorna_pec.carcaca_pesagem_seq START 1000000;
ALTER TABLE vorna_pec.carcaca_pesagem ALTER COLUMN id_carcaca_pesagem SET DEFAULT nextval('vorna_pec.carcaca_pesagem_seq');
CREATE SEQUENCE vorna_pec.pesagem_desossa_seq START 1000000;
ALTER TABLE vorna_pec.pesagem_desossa ALTER COLUMN id_pesagem_desossa SET DEFAULT nextval('vorna_pec.pesagem_desossa_seq');
CREATE SEQUENCE vorna_pcp.item_tabela_pcp_seq START 1000000;
ALTER TABLE vorna_pcp.item_tabela_pcp ALTER COLUMN id_item_tabela_pcp SET DEFAULT nextval('vorna_pcp.item_tabela_pcp_seq');
CREATE SEQUENCE vorna_pcp.quarteio_seq START 1000000;
ALTER TABLE vorna_pcp.quarteio ALTER COLUMN id_quarteio SET DEFAULT nextval('vorna_pcp.quarteio_seq');
CREATE SEQUENCE vorna_pcp.hist_bloqueio_lote_entrada_seq START 1000000;
ALTER TABLE vorna_pcp.hist_bloqueio_lote_entrada ALTER COLUMN id_hist_bloqueio_lote_entrada SET DEFAULT nextval('vorna_pcp.hist_bloqueio_lote_entrada_seq');
CREATE SEQUENCE vorna_pcp.historico_anomalia_quartos_seq START 1000000;
ALTER TABLE vorna_pcp.historico_anomalia_quartos ALTER COLUMN id_historico_anomalia_quartos SET DEFAULT nextval('vorna_pcp.historico_anomalia_quartos_seq');
CREATE SEQUENCE vorna_pcp.inventario_canceladas_seq START 1000000;
ALTER TABLE vorna_pcp.inventario_canceladas ALTER COLUMN id_inventario_canceladas SET DEFAULT nextval('vorna_pcp.inventario_canceladas_seq');
CREATE SEQUENCE vorna_pcp.enderecamento_caixa_seq START 1000000;
ALTER TABLE vorna_pcp.enderecamento_caixa ALTER COLUMN id_enderecamento_caixa SET DEFAULT nextval('vorna_pcp.enderecamento_caixa_seq');
CREATE SEQUENCE vorna_pcp.item_parametro_codigo_barras_seq START 1000000;
ALTER TABLE vorna_pcp.item_parametro_codigo_barras ALTER COLUMN id_item_parametro_codigo_barras SET DEFAULT nextval('vorna_pcp.item_parametro_codigo_barras_seq');
