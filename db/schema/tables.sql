-- Tables of the plant database, one text for every engine.
-- Numbers are NUMERIC (Oracle NUMBER), dates TIMESTAMP(0) (Oracle DATE: day and time),
-- texts VARCHAR. On SQLite a date is stored as text 'YYYY-MM-DD HH:MM:SS'.
-- Columns beyond the keys are nullable so that an export carrying only some columns loads;
-- the plant's own row keys (marked) are filled in when a script leaves them out.

-- VORNA: common objects -------------------------------------------------------------------

-- Operator messages for raw failure texts: the pattern with the highest priority wins.
-- MENSAGEM may hold %TEXTO%, replaced by the failure's first line without its error code.
CREATE TABLE vorna.mensagem_erro_catalogo (
    id_mensagem_erro NUMERIC NOT NULL PRIMARY KEY,
    padrao VARCHAR(400) NOT NULL,
    prioridade NUMERIC DEFAULT 0 NOT NULL,
    mensagem VARCHAR(2000) NOT NULL
);

-- VORNA_FIS: companies --------------------------------------------------------------------

CREATE TABLE vorna_fis.empresa (
    codigo_empresa NUMERIC NOT NULL PRIMARY KEY,
    razao_social VARCHAR(200),
    nome_fantasia VARCHAR(100),
    cnpj VARCHAR(20)
);

-- VORNA_FIN: clients ----------------------------------------------------------------------

CREATE TABLE vorna_fin.cliente (
    codigo_cliente NUMERIC NOT NULL PRIMARY KEY,
    razao_social VARCHAR(200),
    id_entidade NUMERIC
);

-- VORNA_NFE: electronic invoices ----------------------------------------------------------

CREATE TABLE vorna_nfe.nota_fiscal (
    id_nota_fiscal NUMERIC NOT NULL PRIMARY KEY,
    data_criacao TIMESTAMP(0),
    numero NUMERIC,
    chave_acesso VARCHAR(44),
    situacao VARCHAR(20)
);

-- VORNA_MAT: materials, warehouses, cold rooms, suppliers, invoices -------------------------

CREATE TABLE vorna_mat.almoxarifado (
    codigo_almoxarifado NUMERIC NOT NULL PRIMARY KEY,
    nome VARCHAR(100),
    codigo_empresa NUMERIC
);

CREATE TABLE vorna_mat.material (
    codigo_material NUMERIC NOT NULL PRIMARY KEY,
    codigo_almoxarifado NUMERIC,
    descricao VARCHAR(200)
);

CREATE TABLE vorna_mat.camara (
    id_camara NUMERIC NOT NULL PRIMARY KEY,
    descricao VARCHAR(100),
    codigo_almoxarifado NUMERIC
);

CREATE TABLE vorna_mat.endereco_almoxarifado (
    id_endereco_almoxarifado NUMERIC NOT NULL PRIMARY KEY,
    descricao VARCHAR(100),
    id_camara NUMERIC,
    codigo_almoxarifado NUMERIC
);

CREATE TABLE vorna_mat.fornecedor (
    codigo_fornecedor NUMERIC NOT NULL PRIMARY KEY,
    id_entidade NUMERIC,
    razao_social VARCHAR(200)
);

CREATE TABLE vorna_mat.categoria_nota_entrada (
    sequencial_categoria_entrada NUMERIC NOT NULL PRIMARY KEY,
    descricao VARCHAR(100)
);

-- Posted entry invoices; SEQUENCIAL_CATEGORIA_ENTRADA leads to the category.
CREATE TABLE vorna_mat.nota_entrada (
    sequencial_nota_entrada NUMERIC NOT NULL PRIMARY KEY,
    nota_entrada NUMERIC,
    serie VARCHAR(5),
    especie VARCHAR(10),
    codigo_fornecedor NUMERIC,
    codigo_cliente NUMERIC,
    sequencial_categoria_entrada NUMERIC,
    data_entrada TIMESTAMP(0),
    codigo_empresa NUMERIC
);

-- Exit invoices; SEQUENCIAL_CATEGORIA_PEDIDO leads to the order category.
CREATE TABLE vorna_mat.nota_saida (
    sequencial_nota_saida NUMERIC NOT NULL PRIMARY KEY,
    nota_saida NUMERIC,
    serie VARCHAR(5),
    especie VARCHAR(10),
    data_emissao TIMESTAMP(0),
    data_cancelamento TIMESTAMP(0),
    sequencial_pedido NUMERIC,
    codigo_cliente NUMERIC,
    id_nota_fiscal NUMERIC,
    sequencial_categoria_pedido NUMERIC,
    codigo_empresa NUMERIC
);

-- VORNA_VEN: products, entities, receptions, returns, orders, requisitions -------------------

CREATE TABLE vorna_ven.produto (
    sequencial_produto NUMERIC NOT NULL PRIMARY KEY,
    codigo_produto VARCHAR(30),
    descricao VARCHAR(300),
    codigo_material NUMERIC,
    tipo_classificacao VARCHAR(3)
);

CREATE TABLE vorna_ven.entidade (
    id_entidade NUMERIC NOT NULL PRIMARY KEY,
    codigo_entidade NUMERIC,
    nome VARCHAR(200)
);

CREATE TABLE vorna_ven.recepcao_produto (
    id_recepcao_produto NUMERIC NOT NULL PRIMARY KEY,
    data_recepcao TIMESTAMP(0),
    numero_nota_entrada NUMERIC,
    serie VARCHAR(5),
    id_entidade NUMERIC,
    sequencial_nota_saida NUMERIC,
    codigo_empresa NUMERIC
);

CREATE TABLE vorna_ven.item_recepcao_produto (
    id_item_recepcao_produto NUMERIC NOT NULL PRIMARY KEY,
    id_recepcao_produto NUMERIC,
    id_recepcao_item_rastreado NUMERIC,
    sequencial_produto NUMERIC,
    peso NUMERIC
);

CREATE TABLE vorna_ven.boletim_ocorrencia_dev (
    id_boletim_ocorrencia_dev NUMERIC NOT NULL PRIMARY KEY,
    data TIMESTAMP(0),
    sequencial_nota_entrada NUMERIC,
    codigo_cliente NUMERIC
);

CREATE TABLE vorna_ven.boletim_ocorrencia_dev_item (
    id_boletim_ocorrencia_dev_item NUMERIC NOT NULL PRIMARY KEY,
    id_boletim_ocorrencia_dev NUMERIC,
    sequencial_produto NUMERIC
);

CREATE TABLE vorna_ven.item_lote_devolucao (
    id_item_lote_devolucao NUMERIC NOT NULL PRIMARY KEY,
    id_boletim_ocorrencia_dev_item NUMERIC
);

CREATE TABLE vorna_ven.requisicao_produto (
    id_requisicao_produto NUMERIC NOT NULL PRIMARY KEY,
    data_movimento TIMESTAMP(0),
    codigo_empresa NUMERIC
);

CREATE TABLE vorna_ven.requisicao_produto_item (
    id_requisicao_produto_item NUMERIC NOT NULL PRIMARY KEY,
    id_requisicao_produto NUMERIC,
    usuario VARCHAR(30)
);

CREATE TABLE vorna_ven.categoria_pedido (
    sequencial_categoria_pedido NUMERIC NOT NULL PRIMARY KEY,
    descricao VARCHAR(100)
);

CREATE TABLE vorna_ven.pedido (
    sequencial_pedido NUMERIC NOT NULL PRIMARY KEY,
    codigo_cliente NUMERIC,
    sequencial_categoria_pedido NUMERIC,
    data_faturamento TIMESTAMP(0),
    codigo_empresa NUMERIC
);

CREATE TABLE vorna_ven.item_pedido (
    id_item_pedido NUMERIC PRIMARY KEY, -- filled by the plant when not given
    sequencial_pedido NUMERIC,
    sequencial_produto NUMERIC
);

CREATE TABLE vorna_ven.item_pedido_lote (
    id_item_pedido_lote NUMERIC NOT NULL PRIMARY KEY,
    id_item_pedido NUMERIC,
    data_movimentacao TIMESTAMP(0),
    usuario_criacao VARCHAR(30)
);

-- VORNA_PEC: livestock, slaughter, deboning ------------------------------------------------

CREATE TABLE vorna_pec.cidade (
    id_cidade NUMERIC NOT NULL PRIMARY KEY,
    nome VARCHAR(100),
    uf VARCHAR(2)
);

CREATE TABLE vorna_pec.propriedade_rural (
    id_propriedade_rural NUMERIC NOT NULL PRIMARY KEY,
    nome VARCHAR(150),
    id_cidade NUMERIC
);

CREATE TABLE vorna_pec.destino_abate (
    id_destino_abate NUMERIC NOT NULL PRIMARY KEY,
    sigla VARCHAR(20),
    descricao VARCHAR(100)
);

CREATE TABLE vorna_pec.ordem_compra_gado (
    id_ordem_compra_gado NUMERIC NOT NULL PRIMARY KEY,
    codigo_empresa NUMERIC,
    data TIMESTAMP(0)
);

CREATE TABLE vorna_pec.lote_abate (
    id_lote_abate NUMERIC NOT NULL PRIMARY KEY,
    data TIMESTAMP(0),
    sequencia NUMERIC,
    id_destino_abate NUMERIC,
    id_ordem_compra_gado NUMERIC,
    id_propriedade_rural NUMERIC
);

CREATE TABLE vorna_pec.registro_abate (
    id_registro_abate NUMERIC NOT NULL PRIMARY KEY,
    id_lote_abate NUMERIC,
    sequencia_abate NUMERIC,
    procedencia_final NUMERIC,
    procedencia_final_b NUMERIC
);

CREATE TABLE vorna_pec.carcaca_pesagem (
    id_carcaca_pesagem NUMERIC PRIMARY KEY, -- filled by the plant when not given
    id_lote_abate NUMERIC,
    peso NUMERIC
);

CREATE TABLE vorna_pec.pesagem_desossa (
    id_pesagem_desossa NUMERIC PRIMARY KEY, -- filled by the plant when not given
    id_lote_entrada NUMERIC,
    id_ordem_producao NUMERIC,
    peso NUMERIC,
    data_movimento TIMESTAMP(0),
    usuario VARCHAR(30)
);

CREATE TABLE vorna_pec.motivo_desclassificacao (
    sigla VARCHAR(10) NOT NULL PRIMARY KEY,
    descricao VARCHAR(100)
);

-- VORNA_PCP: production, labels, barcodes, devices ----------------------------------------

CREATE TABLE vorna_pcp.linha_producao (
    id_linha_producao NUMERIC NOT NULL PRIMARY KEY,
    descricao VARCHAR(100)
);

CREATE TABLE vorna_pcp.familia (
    codigo_familia NUMERIC NOT NULL PRIMARY KEY,
    descricao VARCHAR(100)
);

-- Production tables (the operator's "O.P."): line by ID_LINHA_PRODUCAO, family by CODIGO_FAMILIA.
CREATE TABLE vorna_pcp.tabela_pcp (
    id_tabela_pcp NUMERIC NOT NULL PRIMARY KEY,
    descricao VARCHAR(200),
    data_programacao TIMESTAMP(0),
    codigo_empresa NUMERIC,
    id_linha_producao NUMERIC,
    codigo_familia NUMERIC
);

CREATE TABLE vorna_pcp.item_tabela_pcp (
    id_item_tabela_pcp NUMERIC PRIMARY KEY, -- filled by the plant when not given
    id_tabela_pcp NUMERIC,
    sequencial_produto NUMERIC,
    data_etiqueta TIMESTAMP(0)
);

CREATE TABLE vorna_pcp.ordem_producao (
    id_ordem_producao NUMERIC NOT NULL PRIMARY KEY,
    id_tabela_pcp NUMERIC,
    descricao VARCHAR(200)
);

CREATE TABLE vorna_pcp.parametro_lote (
    id_parametro_lote NUMERIC NOT NULL PRIMARY KEY,
    numero_lote VARCHAR(30),
    descricao VARCHAR(100)
);

CREATE TABLE vorna_pcp.pallet (
    id_pallet NUMERIC NOT NULL PRIMARY KEY,
    situacao VARCHAR(1)
);

CREATE TABLE vorna_pcp.motivo_estorno_producao (
    id_motivo_estorno NUMERIC NOT NULL PRIMARY KEY,
    descricao VARCHAR(100)
);

-- Live labels.
CREATE TABLE vorna_pcp.lote_entrada (
    id_lote_entrada NUMERIC NOT NULL PRIMARY KEY,
    numero_caixa VARCHAR(30),
    codigo_empresa NUMERIC,
    sequencial_produto NUMERIC,
    codigo_almoxarifado NUMERIC,
    id_tabela_pcp NUMERIC,
    id_parametro_lote NUMERIC,
    id_pallet NUMERIC,
    id_endereco_almoxarifado NUMERIC,
    id_camara NUMERIC,
    id_item_recepcao_produto NUMERIC,
    id_item_lote_devolucao NUMERIC,
    id_requisicao_produto_item NUMERIC,
    id_item_pedido_lote NUMERIC,
    data_abate TIMESTAMP(0),
    data_producao TIMESTAMP(0),
    data_etiqueta TIMESTAMP(0),
    data_impressa TIMESTAMP(0),
    data_validade TIMESTAMP(0),
    data_movimentacao_saida TIMESTAMP(0),
    quantidade NUMERIC,
    peso NUMERIC,
    tara_total NUMERIC,
    segunda_via NUMERIC,
    codigo_sif VARCHAR(10),
    procedencia NUMERIC,
    usuario_cancelamento VARCHAR(30),
    data_cancelamento TIMESTAMP(0)
);

-- Labels whose production was reversed: the live columns plus the reversal.
CREATE TABLE vorna_pcp.lote_entrada_estorno (
    id_lote_entrada NUMERIC NOT NULL PRIMARY KEY,
    numero_caixa VARCHAR(30),
    codigo_empresa NUMERIC,
    sequencial_produto NUMERIC,
    codigo_almoxarifado NUMERIC,
    id_tabela_pcp NUMERIC,
    id_parametro_lote NUMERIC,
    id_pallet NUMERIC,
    id_endereco_almoxarifado NUMERIC,
    id_camara NUMERIC,
    id_item_recepcao_produto NUMERIC,
    id_item_lote_devolucao NUMERIC,
    id_requisicao_produto_item NUMERIC,
    id_item_pedido_lote NUMERIC,
    id_recepcao_produto NUMERIC,
    id_boletim_ocorrencia_dev NUMERIC,
    data_abate TIMESTAMP(0),
    data_producao TIMESTAMP(0),
    data_etiqueta TIMESTAMP(0),
    data_impressa TIMESTAMP(0),
    data_validade TIMESTAMP(0),
    data_movimentacao_saida TIMESTAMP(0),
    quantidade NUMERIC,
    peso NUMERIC,
    tara_total NUMERIC,
    segunda_via NUMERIC,
    codigo_sif VARCHAR(10),
    procedencia NUMERIC,
    usuario_cancelamento VARCHAR(30),
    data_cancelamento TIMESTAMP(0),
    data_estorno TIMESTAMP(0),
    usuario_estorno VARCHAR(30),
    id_motivo_estorno NUMERIC
);

CREATE TABLE vorna_pcp.quarteio (
    id_quarteio NUMERIC PRIMARY KEY, -- filled by the plant when not given
    id_lote_entrada NUMERIC,
    id_registro_abate NUMERIC,
    id_tabela_pcp NUMERIC,
    banda NUMERIC,
    peso NUMERIC,
    data_estorno TIMESTAMP(0)
);

CREATE TABLE vorna_pcp.recepcao_item_rastreado (
    id_recepcao_item_rastreado NUMERIC NOT NULL PRIMARY KEY,
    sif VARCHAR(10),
    data_abate TIMESTAMP(0)
);

CREATE TABLE vorna_pcp.setor_industria (
    id_setor_industria NUMERIC NOT NULL PRIMARY KEY,
    codigo_setor NUMERIC,
    descricao VARCHAR(100)
);

CREATE TABLE vorna_pcp.motivo_bloqueio (
    id_motivo_bloqueio NUMERIC NOT NULL PRIMARY KEY,
    codigo_motivo_bloqueio NUMERIC,
    descricao VARCHAR(100)
);

CREATE TABLE vorna_pcp.hist_bloqueio_lote_entrada (
    id_hist_bloqueio_lote_entrada NUMERIC PRIMARY KEY, -- filled by the plant when not given
    id_lote_entrada NUMERIC,
    bloqueado NUMERIC,
    data_operacao TIMESTAMP(0),
    usuario VARCHAR(30),
    id_setor_industria NUMERIC,
    id_motivo_bloqueio NUMERIC
);

CREATE TABLE vorna_pcp.historico_anomalia_quartos (
    id_historico_anomalia_quartos NUMERIC PRIMARY KEY, -- filled by the plant when not given
    id_lote_entrada NUMERIC,
    motivo_desclassificacao VARCHAR(10),
    data_desclassificacao TIMESTAMP(0)
);

CREATE TABLE vorna_pcp.inventario (
    id_inventario NUMERIC NOT NULL PRIMARY KEY,
    codigo_almoxarifado NUMERIC,
    data_inicio_contagem TIMESTAMP(0),
    data_fim_contagem TIMESTAMP(0)
);

CREATE TABLE vorna_pcp.inventario_produto (
    id_inventario_produto NUMERIC NOT NULL PRIMARY KEY,
    id_inventario NUMERIC,
    sequencial_produto NUMERIC
);

CREATE TABLE vorna_pcp.inventario_canceladas (
    id_inventario_canceladas NUMERIC PRIMARY KEY, -- filled by the plant when not given
    id_inventario_produto NUMERIC,
    id_lote_entrada NUMERIC
);

CREATE TABLE vorna_pcp.enderecamento_caixa (
    id_enderecamento_caixa NUMERIC PRIMARY KEY, -- filled by the plant when not given
    id_lote_entrada NUMERIC,
    data TIMESTAMP(0),
    data_saida TIMESTAMP(0),
    id_camara NUMERIC,
    id_endereco_almoxarifado NUMERIC,
    usuario VARCHAR(30)
);

-- Barcode layouts: CAMPO_CHAVE is the barcode length the layout decodes.
CREATE TABLE vorna_pcp.parametro_codigo_barras (
    id_parametro_codigo_barras NUMERIC NOT NULL PRIMARY KEY,
    campo_chave NUMERIC,
    descricao VARCHAR(100)
);

CREATE TABLE vorna_pcp.item_parametro_codigo_barras (
    id_item_parametro_codigo_barras NUMERIC PRIMARY KEY, -- filled by the plant when not given
    id_parametro_codigo_barras NUMERIC,
    coluna_relacionada VARCHAR(40),
    posicao NUMERIC,
    qtd_digitos NUMERIC
);

CREATE TABLE vorna_pcp.parametro_numero_etiqueta (
    codigo_empresa NUMERIC NOT NULL PRIMARY KEY,
    imprime_empresa NUMERIC
);

-- Scale models.
CREATE TABLE vorna_pcp.balanca (
    id_balanca NUMERIC NOT NULL PRIMARY KEY,
    nome_modelo_balanca VARCHAR(60),
    rotina VARCHAR(10),
    forma_envio_peso NUMERIC,
    posicao_inicio_seq_pesagem NUMERIC,
    tamanho_seq_pesagem NUMERIC
);

-- Device settings of a workstation for a company.
CREATE TABLE vorna_pcp.parametro_balanca (
    id_parametro_balanca NUMERIC NOT NULL PRIMARY KEY,
    estacao VARCHAR(60),
    codigo_empresa NUMERIC,
    balanca VARCHAR(60),
    armazena_buffer NUMERIC,
    bits_dados NUMERIC,
    bits_parada NUMERIC,
    bits_segundos NUMERIC,
    caracter_estab VARCHAR(10),
    caracter_zerada VARCHAR(10),
    controle_fluxo VARCHAR(20),
    fim_string NUMERIC,
    inicio_string NUMERIC,
    intervalo_peso NUMERIC,
    mascara_string_peso VARCHAR(60),
    numero_decimais NUMERIC,
    paridade VARCHAR(20),
    porta VARCHAR(20),
    posicoes_estab NUMERIC,
    posicoes_peso NUMERIC,
    quantidade_verificacao_peso NUMERIC,
    sleep NUMERIC,
    tamanho_string NUMERIC,
    utiliza_estabilizacao_balanca NUMERIC,
    variacao_verificacao_peso NUMERIC,
    utiliza_estabilizacao_balancao NUMERIC,
    porta_leitor VARCHAR(20),
    tipo_leitor VARCHAR(10),
    string_inicio_leitor VARCHAR(20),
    string_fim_leitor VARCHAR(20),
    bits_segundos_leitor NUMERIC,
    bits_dados_leitor NUMERIC,
    bits_parada_leitor NUMERIC,
    paridade_leitor VARCHAR(20),
    controle_fluxo_leitor VARCHAR(20),
    enviar_feedback_leitor_serial NUMERIC,
    ativa_leitor_2 NUMERIC,
    porta_leitor_2 VARCHAR(20),
    tipo_leitor_2 VARCHAR(10),
    string_inicio_leitor_2 VARCHAR(20),
    string_fim_leitor_2 VARCHAR(20),
    bits_segundos_leitor_2 NUMERIC,
    bits_dados_leitor_2 NUMERIC,
    bits_parada_leitor_2 NUMERIC,
    paridade_leitor_2 VARCHAR(20),
    controle_fluxo_leitor_2 VARCHAR(20),
    env_feedback_leitor_serial_2 NUMERIC,
    porta_leitor_ph VARCHAR(20),
    tipo_leitor_ph VARCHAR(10),
    bits_segundos_leitor_ph NUMERIC,
    bits_dados_leitor_ph NUMERIC,
    bits_parada_leitor_ph NUMERIC,
    paridade_leitor_ph VARCHAR(20),
    controle_fluxo_leitor_ph VARCHAR(20),
    utiliza_leitor_ph NUMERIC,
    string_inicio_leitor_ph VARCHAR(20),
    string_fim_leitor_ph VARCHAR(20),
    tamanho_medicao_ph NUMERIC,
    posicao_inicio_medicao_ph NUMERIC,
    numero_decimais_medicao_ph NUMERIC,
    usa_spool_impressao_etiqueta NUMERIC,
    terminal_sem_porta_serial NUMERIC,
    utiliza_rfid NUMERIC,
    equip_clas_confirmacao_auto NUMERIC,
    equip_clas_carc_ini_str VARCHAR(20),
    equip_clas_carc_fim_str VARCHAR(20),
    equip_clas_porta VARCHAR(20),
    equip_clas_bits_segundos NUMERIC,
    equip_clas_bits_dados NUMERIC,
    equip_clas_bits_parada NUMERIC,
    equip_clas_paridade VARCHAR(20),
    equip_clas_controle_fluxo VARCHAR(20),
    equip_clas_inicio_toucinho NUMERIC,
    equip_clas_tamanho_toucinho NUMERIC,
    equip_clas_inicio_lombo NUMERIC,
    equip_clas_tamanho_lombo NUMERIC,
    equip_clas_inicio_pcm NUMERIC,
    equip_clas_tamanho_pcm NUMERIC,
    trocar_prod_balanca_zerada NUMERIC,
    porta_impressora_1 VARCHAR(60),
    porta_impressora_2 VARCHAR(60),
    terminal_dif NUMERIC
);

-- Scale items of a station; a non-null scale column overrides the station's.
CREATE TABLE vorna_pcp.parametro_balanca_item (
    id_parametro_balanca_item NUMERIC NOT NULL PRIMARY KEY,
    id_parametro_balanca NUMERIC,
    id_balanca NUMERIC,
    padrao NUMERIC,
    armazena_buffer NUMERIC,
    bits_dados NUMERIC,
    bits_parada NUMERIC,
    bits_segundos NUMERIC,
    caracter_estab VARCHAR(10),
    caracter_zerada VARCHAR(10),
    controle_fluxo VARCHAR(20),
    fim_string NUMERIC,
    inicio_string NUMERIC,
    intervalo_peso NUMERIC,
    mascara_string_peso VARCHAR(60),
    numero_decimais NUMERIC,
    paridade VARCHAR(20),
    porta VARCHAR(20),
    posicoes_estab NUMERIC,
    posicoes_peso NUMERIC,
    quantidade_verificacao_peso NUMERIC,
    sleep NUMERIC,
    tamanho_string NUMERIC,
    utiliza_estabilizacao_balanca NUMERIC,
    variacao_verificacao_peso NUMERIC,
    tamanho_buffer NUMERIC,
    comando_leitura_balanca NUMERIC,
    protocolo_captura_peso NUMERIC,
    comunicacao VARCHAR(20),
    ip VARCHAR(40),
    ip_porta NUMERIC,
    detectar_porta_serial NUMERIC,
    forma_envio_peso NUMERIC,
    posicao_inicio_seq_pesagem NUMERIC,
    tamanho_seq_pesagem NUMERIC
);
