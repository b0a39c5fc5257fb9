// Every table and column that the module's statements name exists in a fresh plant.

#include "support/test_plant.h"

#include <QtTest>

using namespace vorna::testplant;

// Probes a fresh plant with statements built from tables of names: reads that return no rows prove
// that tables and columns exist, and inserts that leave out the key prove that the plant fills it
// in. One plant and one connection are made first and shared by the tests; a missing name shows up
// as an exception from the engine, which each test turns into a failure. The reading tests come
// first; the last one leaves its rows in the plant, and its counts need tables that were empty
// before.
class TstPlantSchema : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void columnsExist_data();
    void columnsExist();
    void sessionObjectsExist_data();
    void sessionObjectsExist();
    void rowKeysFilledIn_data();
    void rowKeysFilledIn();

private:
    // Nothing is loaded into it before the reading tests, so what they find is what the plant
    // creates by itself.
    std::unique_ptr<TestPlant> m_plant;
    // Holds the connection open; the tests reach it by the alias Data_Base.
    std::unique_ptr<vorna::db::Database> m_db;
};

void TstPlantSchema::initTestCase()
{
    try {
        m_plant = std::make_unique<TestPlant>();
        // No alias is given here while the tests ask for Data_Base, so the two have to mean the
        // same connection.
        m_db = m_plant->connect();
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
}

void TstPlantSchema::cleanupTestCase()
{
    // The connection is released before the plant it uses.
    m_db.reset();
    m_plant.reset();
}

// Each entry pairs a table with its columns, parted by blanks. Long lists are written as several
// literals that the compiler joins, so the blank at the end of a piece matters: without it,
// quantidade and tara_total would become one unknown name. A column that a statement of the module
// starts to read has to be added here to be checked.
void TstPlantSchema::columnsExist_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("columns");

    // The columns each statement of the module reads, table by table.
    const char* const tables[][2] = {
        {"vorna_fis.empresa", "codigo_empresa razao_social"},
        {"vorna_fin.cliente", "codigo_cliente razao_social"},
        {"vorna_nfe.nota_fiscal", "id_nota_fiscal data_criacao"},
        {"vorna_mat.almoxarifado", "codigo_almoxarifado nome"},
        {"vorna_mat.material", "codigo_material codigo_almoxarifado"},
        {"vorna_mat.camara", "id_camara descricao"},
        {"vorna_mat.endereco_almoxarifado", "id_endereco_almoxarifado descricao id_camara"},
        {"vorna_mat.fornecedor", "codigo_fornecedor id_entidade razao_social"},
        {"vorna_mat.categoria_nota_entrada", "sequencial_categoria_entrada descricao"},
        {"vorna_mat.nota_entrada",
         "sequencial_nota_entrada nota_entrada serie especie codigo_fornecedor codigo_cliente "
         "sequencial_categoria_entrada"},
        {"vorna_mat.nota_saida",
         "sequencial_nota_saida nota_saida serie especie data_cancelamento sequencial_pedido codigo_cliente "
         "id_nota_fiscal sequencial_categoria_pedido"},
        {"vorna_ven.produto",
         "sequencial_produto codigo_produto descricao codigo_material tipo_classificacao"},
        {"vorna_ven.entidade", "id_entidade codigo_entidade nome"},
        {"vorna_ven.recepcao_produto",
         "id_recepcao_produto data_recepcao numero_nota_entrada serie id_entidade sequencial_nota_saida"},
        {"vorna_ven.item_recepcao_produto",
         "id_item_recepcao_produto id_recepcao_produto id_recepcao_item_rastreado"},
        {"vorna_ven.item_lote_devolucao", "id_item_lote_devolucao id_boletim_ocorrencia_dev_item"},
        {"vorna_ven.boletim_ocorrencia_dev_item", "id_boletim_ocorrencia_dev_item id_boletim_ocorrencia_dev"},
        {"vorna_ven.boletim_ocorrencia_dev",
         "id_boletim_ocorrencia_dev data sequencial_nota_entrada codigo_cliente"},
        {"vorna_ven.requisicao_produto_item", "id_requisicao_produto_item id_requisicao_produto usuario"},
        {"vorna_ven.requisicao_produto", "id_requisicao_produto data_movimento"},
        {"vorna_ven.categoria_pedido", "sequencial_categoria_pedido descricao"},
        {"vorna_ven.item_pedido_lote",
         "id_item_pedido_lote id_item_pedido data_movimentacao usuario_criacao"},
        {"vorna_ven.item_pedido", "id_item_pedido sequencial_pedido"},
        {"vorna_ven.pedido", "sequencial_pedido codigo_cliente sequencial_categoria_pedido data_faturamento"},
        {"vorna_pec.pesagem_desossa", "id_lote_entrada id_ordem_producao peso data_movimento usuario"},
        {"vorna_pec.registro_abate", "id_registro_abate id_lote_abate procedencia_final procedencia_final_b"},
        {"vorna_pec.lote_abate", "id_lote_abate data sequencia id_destino_abate id_ordem_compra_gado"},
        {"vorna_pec.destino_abate", "id_destino_abate sigla"},
        {"vorna_pec.motivo_desclassificacao", "sigla descricao"},
        {"vorna_pec.ordem_compra_gado", "id_ordem_compra_gado codigo_empresa"},
        {"vorna_pec.carcaca_pesagem", "id_lote_abate"},
        {"vorna_pec.propriedade_rural", "id_propriedade_rural nome id_cidade"},
        {"vorna_pec.cidade", "id_cidade nome uf"},
        {"vorna_pcp.lote_entrada",
         "id_lote_entrada numero_caixa data_abate data_producao data_etiqueta data_validade quantidade "
         "tara_total "
         "peso segunda_via sequencial_produto id_pallet usuario_cancelamento data_cancelamento codigo_sif "
         "codigo_almoxarifado procedencia id_parametro_lote id_tabela_pcp id_endereco_almoxarifado id_camara "
         "id_item_recepcao_produto id_item_lote_devolucao id_requisicao_produto_item id_item_pedido_lote "
         "data_movimentacao_saida data_impressa"},
        {"vorna_pcp.lote_entrada_estorno",
         "id_lote_entrada numero_caixa data_abate data_producao data_etiqueta data_validade quantidade "
         "tara_total "
         "peso segunda_via sequencial_produto id_pallet usuario_cancelamento data_cancelamento codigo_sif "
         "codigo_almoxarifado id_parametro_lote id_tabela_pcp id_endereco_almoxarifado id_camara "
         "id_item_recepcao_produto id_requisicao_produto_item data_estorno usuario_estorno id_motivo_estorno "
         "id_recepcao_produto id_boletim_ocorrencia_dev"},
        {"vorna_pcp.item_tabela_pcp", "id_tabela_pcp data_etiqueta"},
        {"vorna_pcp.parametro_lote", "id_parametro_lote numero_lote descricao"},
        {"vorna_pcp.pallet", "id_pallet situacao"},
        {"vorna_pcp.motivo_estorno_producao", "id_motivo_estorno descricao"},
        {"vorna_pcp.quarteio", "id_lote_entrada id_registro_abate id_tabela_pcp banda peso data_estorno"},
        {"vorna_pcp.tabela_pcp",
         "id_tabela_pcp descricao data_programacao codigo_empresa id_linha_producao codigo_familia"},
        {"vorna_pcp.ordem_producao", "id_ordem_producao id_tabela_pcp"},
        {"vorna_pcp.linha_producao", "id_linha_producao descricao"},
        {"vorna_pcp.familia", "codigo_familia descricao"},
        {"vorna_pcp.recepcao_item_rastreado", "id_recepcao_item_rastreado sif"},
        {"vorna_pcp.setor_industria", "id_setor_industria codigo_setor descricao"},
        {"vorna_pcp.motivo_bloqueio", "id_motivo_bloqueio codigo_motivo_bloqueio descricao"},
        {"vorna_pcp.hist_bloqueio_lote_entrada",
         "id_lote_entrada bloqueado data_operacao usuario id_setor_industria id_motivo_bloqueio"},
        {"vorna_pcp.historico_anomalia_quartos",
         "id_lote_entrada motivo_desclassificacao data_desclassificacao"},
        {"vorna_pcp.inventario", "id_inventario data_fim_contagem codigo_almoxarifado"},
        {"vorna_pcp.inventario_produto", "id_inventario_produto id_inventario"},
        {"vorna_pcp.inventario_canceladas", "id_inventario_produto id_lote_entrada"},
        {"vorna_pcp.enderecamento_caixa",
         "id_lote_entrada data data_saida id_camara id_endereco_almoxarifado usuario"},
        {"vorna_pcp.parametro_codigo_barras", "id_parametro_codigo_barras campo_chave"},
        {"vorna_pcp.item_parametro_codigo_barras",
         "id_parametro_codigo_barras coluna_relacionada posicao qtd_digitos"},
        {"vorna_pcp.parametro_numero_etiqueta", "codigo_empresa imprime_empresa"},
        {"vorna_pcp.balanca", "id_balanca nome_modelo_balanca rotina forma_envio_peso "
                              "posicao_inicio_seq_pesagem tamanho_seq_pesagem"},
        {"vorna_pcp.parametro_balanca",
         "id_parametro_balanca estacao codigo_empresa balanca armazena_buffer bits_dados bits_parada "
         "bits_segundos "
         "caracter_estab caracter_zerada controle_fluxo fim_string inicio_string intervalo_peso "
         "mascara_string_peso "
         "numero_decimais paridade porta posicoes_estab posicoes_peso quantidade_verificacao_peso sleep "
         "tamanho_string utiliza_estabilizacao_balanca variacao_verificacao_peso "
         "utiliza_estabilizacao_balancao "
         "porta_leitor tipo_leitor string_inicio_leitor string_fim_leitor bits_segundos_leitor "
         "bits_dados_leitor "
         "bits_parada_leitor paridade_leitor controle_fluxo_leitor enviar_feedback_leitor_serial "
         "ativa_leitor_2 "
         "porta_leitor_2 tipo_leitor_2 string_inicio_leitor_2 string_fim_leitor_2 bits_segundos_leitor_2 "
         "bits_dados_leitor_2 bits_parada_leitor_2 paridade_leitor_2 controle_fluxo_leitor_2 "
         "env_feedback_leitor_serial_2 porta_leitor_ph tipo_leitor_ph bits_segundos_leitor_ph "
         "bits_dados_leitor_ph bits_parada_leitor_ph paridade_leitor_ph controle_fluxo_leitor_ph "
         "utiliza_leitor_ph "
         "string_inicio_leitor_ph string_fim_leitor_ph tamanho_medicao_ph posicao_inicio_medicao_ph "
         "numero_decimais_medicao_ph usa_spool_impressao_etiqueta terminal_sem_porta_serial utiliza_rfid "
         "equip_clas_confirmacao_auto equip_clas_carc_ini_str equip_clas_carc_fim_str equip_clas_porta "
         "equip_clas_bits_segundos equip_clas_bits_dados equip_clas_bits_parada equip_clas_paridade "
         "equip_clas_controle_fluxo equip_clas_inicio_toucinho equip_clas_tamanho_toucinho "
         "equip_clas_inicio_lombo "
         "equip_clas_tamanho_lombo equip_clas_inicio_pcm equip_clas_tamanho_pcm trocar_prod_balanca_zerada "
         "porta_impressora_1 porta_impressora_2 terminal_dif"},
        {"vorna_pcp.parametro_balanca_item",
         "id_parametro_balanca_item id_parametro_balanca id_balanca padrao armazena_buffer bits_dados "
         "bits_parada "
         "bits_segundos caracter_estab caracter_zerada controle_fluxo fim_string inicio_string "
         "intervalo_peso "
         "mascara_string_peso numero_decimais paridade porta posicoes_estab posicoes_peso "
         "quantidade_verificacao_peso sleep tamanho_string utiliza_estabilizacao_balanca "
         "variacao_verificacao_peso "
         "tamanho_buffer comando_leitura_balanca protocolo_captura_peso comunicacao ip ip_porta "
         "detectar_porta_serial forma_envio_peso posicao_inicio_seq_pesagem tamanho_seq_pesagem"},
        {"vorna.vorna_session", "name c_value n_value"},
        {"vorna_fis.inconsistencia_contabilizacao",
         "codigo_empresa data chave especie documento descricao_erro"},
        {"dual", "dummy"},
    };
    // The table name doubles as the name of the data row, so one table can be run alone from the
    // command line and a failure names it.
    for (const auto& t : tables)
        QTest::newRow(t[0]) << QString::fromLatin1(t[0]) << QString::fromLatin1(t[1]);
}

// Turns the list into a select that the engine must resolve in full but that can return nothing.
// For vorna_mat.camara, the text id_camara descricao becomes select ID_CAMARA, DESCRICAO from
// VORNA_MAT.CAMARA where 1 = 0. A missing table or column makes the engine reject the statement.
void TstPlantSchema::columnsExist()
{
    QFETCH(QString, table);
    QFETCH(QString, columns);
    // Upper-case names as the module writes many of them: both engines fold them.
    const QString list = columns.toUpper().split(u' ', Qt::SkipEmptyParts).join(QLatin1String(", "));
    try {
        const auto rows =
            selectRows(QStringLiteral("Data_Base"),
                       QStringLiteral("select %1 from %2 where 1 = 0").arg(list, table.toUpper()));
        // The false condition already rules rows out; the real check is that the select above did
        // not throw.
        QVERIFY(rows.isEmpty());
    } catch (const std::exception& e) {
        // The engine's message is put behind the table name, decoded as UTF-8 so that accents in
        // it stay readable.
        QFAIL(qPrintable(table + QLatin1String(": ") + QString::fromUtf8(e.what())));
    }
}

// These statements are complete, because the way they use the columns matters too: a pattern on
// name, a sort, the first 250 characters of a text.
void TstPlantSchema::sessionObjectsExist_data()
{
    QTest::addColumn<QString>("statement");
    // The asterisks around BDE are ordinary characters in a like pattern; just the percent sign is
    // a wildcard.
    QTest::newRow("session parameters")
        << "select * from vorna.vorna_session where name like '*BDE*%' order by n_value";
    QTest::newRow("inconsistency report") << "select i.*, substr(i.descricao_erro, 1, 250) descricao from "
                                             "vorna_fis.inconsistencia_contabilizacao i "
                                             "order by i.data, i.especie";
    // This table is not in the column list, so this select is what shows that it exists.
    QTest::newRow("pending inconsistencies") << "select * from vorna_fis.inconsistencia_pendente";
}

// No rows may come back: a connection that has written nothing finds its session tables empty. An
// exception would mean a missing name or a construct that the engine does not accept.
void TstPlantSchema::sessionObjectsExist()
{
    QFETCH(QString, statement);
    try {
        QCOMPARE(selectRows(QStringLiteral("Data_Base"), statement).size(), 0);
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
}

// Each entry gives a table, its key column and the end of an insert. The key never appears among
// the inserted columns, which is what makes the test meaningful: an entry that named it would
// number the row itself. The values such as 1 point to parent rows that the test does not create,
// so the inserts also rely on the plant accepting them without parents.
void TstPlantSchema::rowKeysFilledIn_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    // Holds everything after the table name, from the column list to the values, so that an entry
    // can choose its own columns.
    QTest::addColumn<QString>("insert");

    // Rows written with the columns the module reads only: the plant numbers them.
    const char* const rows[][3] = {
        {"vorna_ven.item_pedido", "id_item_pedido", "(sequencial_pedido) values (1)"},
        {"vorna_pec.carcaca_pesagem", "id_carcaca_pesagem", "(id_lote_abate) values (1)"},
        {"vorna_pec.pesagem_desossa", "id_pesagem_desossa",
         "(id_lote_entrada, id_ordem_producao, peso) values (1, 1, 2.5)"},
        {"vorna_pcp.item_tabela_pcp", "id_item_tabela_pcp",
         "(id_tabela_pcp, data_etiqueta) values (1, null)"},
        {"vorna_pcp.quarteio", "id_quarteio", "(id_lote_entrada, id_registro_abate, banda) values (1, 1, 1)"},
        {"vorna_pcp.hist_bloqueio_lote_entrada", "id_hist_bloqueio_lote_entrada",
         "(id_lote_entrada, bloqueado) values (1, 1)"},
        {"vorna_pcp.historico_anomalia_quartos", "id_historico_anomalia_quartos",
         "(id_lote_entrada, motivo_desclassificacao) values (1, 'HEM')"},
        {"vorna_pcp.inventario_canceladas", "id_inventario_canceladas",
         "(id_inventario_produto, id_lote_entrada) values (1, 1)"},
        {"vorna_pcp.enderecamento_caixa", "id_enderecamento_caixa",
         "(id_lote_entrada, usuario) values (1, 'ana')"},
        {"vorna_pcp.item_parametro_codigo_barras", "id_item_parametro_codigo_barras",
         "(id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos) values (1, 'NUMERO_CAIXA', "
         "1, 10)"},
    };
    for (const auto& r : rows)
        QTest::newRow(r[0]) << QString::fromLatin1(r[0]) << QString::fromLatin1(r[1])
                            << QString::fromLatin1(r[2]);
}

// The same insert runs twice on a table with no rows. count(distinct) skips nulls, so the pair 2
// and 2 means two rows with two different keys. Keys left null would give 0 and 2, one repeated
// key 1 and 2.
void TstPlantSchema::rowKeysFilledIn()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QString, insert);
    try {
        // Placeholders used twice are replaced in both places, so one arg call builds two equal
        // statements. For vorna_ven.item_pedido each reads insert into vorna_ven.item_pedido
        // (sequencial_pedido) values (1). They go through load, which takes a script, and
        // therefore end in semicolons.
        m_plant->load(QStringLiteral("insert into %1 %2;\ninsert into %1 %2;").arg(table, insert));
        // The rows are read back through the connection, not through the plant object, so the load
        // must have made them visible to it.
        const auto rows =
            selectRows(QStringLiteral("Data_Base"),
                       QStringLiteral("select count(distinct %1), count(*) from %2").arg(key, table));
        // The counts are compared as text, since the helper returns rows as lists of strings.
        QCOMPARE(rows, (QList<QStringList>{{"2", "2"}}));
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
}

// Runs without a GUI application. The moc output is included after it because the class is defined
// in this source file.
QTEST_GUILESS_MAIN(TstPlantSchema)
#include "tst_plant_schema.moc"
