// The label lookup and history must reach a box number's rows through indexes: on a plant
// with a few thousand labels and their history, neither statement may read a label, history
// or movement table from end to end.

#include "label/label_fixture.h"
#include "label/label_lookup.h"
#include "label/plan_check.h"
#include "plantdb/plantdb.h"
#include "platform/db/query.h"
#include "support/test_plant.h"

#include <QtTest>

using namespace vorna;

namespace {

// The generated boxes run from B1 to B3000. The tests look up B1500, so this must stay at 1500 or
// more; 1500 also divides by 2, 3 and 5, which places that box in each of the conditional inserts
// below.
constexpr int kLabels = 3000;

// The tables that grow with the plant's production: read only by key.
const QStringList kWatched = {
    "lote_entrada",
    "lote_entrada_estorno",
    "hist_bloqueio_lote_entrada",
    "historico_anomalia_quartos",
    "inventario_canceladas",
    "inventario_produto",
    "pesagem_desossa",
    "quarteio",
    "item_pedido_lote",
    "item_pedido",
    "pedido",
    "nota_saida",
    "nota_entrada",
    "requisicao_produto_item",
    "requisicao_produto",
    "item_recepcao_produto",
    "recepcao_produto",
    "item_lote_devolucao",
    "boletim_ocorrencia_dev_item",
    "boletim_ocorrencia_dev",
    "registro_abate",
    "lote_abate",
    "item_tabela_pcp",
};

// Each label i (box "B<i>") has one row in every history and movement table; every fifth
// box also has a reversed label.
QStringList generator()
{
    // The counting table n starts at 1 and adds a row while i is below kLabels, so the last row is
    // 3000. This prefix goes in front of each INSERT, whose SELECT then makes one row per i.
    const QString n =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
            .arg(kLabels);
    // Rows of different tables meet because they share i as key: label 1500 has weighing 1500,
    // order item 1500 and so on. The filters take a remainder by integer division: with i = 10, 10
    // - (10 / 5) * 5 is 0 and the row is kept, with i = 12 it is 2 and the row is dropped.
    // Reversed labels use 100000 + i, clear of the keys 1 to 3000. The item_tabela_pcp rows belong
    // to tables 1001 to 4000, not to the labels' table 55.
    const char* const inserts[] = {
        "INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, "
        "codigo_almoxarifado, "
        "id_tabela_pcp, id_item_recepcao_produto, id_item_lote_devolucao, id_requisicao_produto_item, "
        "id_item_pedido_lote) SELECT i, CONCAT('B', i), 100, 3, 55, i, i, i, i FROM n",
        "INSERT INTO vorna_pcp.lote_entrada_estorno (id_lote_entrada, numero_caixa, sequencial_produto, "
        "codigo_almoxarifado, id_tabela_pcp, id_recepcao_produto, id_boletim_ocorrencia_dev, "
        "id_motivo_estorno) "
        "SELECT 100000 + i, CONCAT('B', i), 100, 3, 55, i, i, 4 FROM n WHERE i - (i / 5) * 5 = 0",
        "INSERT INTO vorna_pcp.hist_bloqueio_lote_entrada (id_hist_bloqueio_lote_entrada, id_lote_entrada, "
        "bloqueado, usuario, id_setor_industria, id_motivo_bloqueio) SELECT i, i, 1, 'ana', 6, 8 FROM n",
        "INSERT INTO vorna_pcp.historico_anomalia_quartos (id_historico_anomalia_quartos, id_lote_entrada, "
        "motivo_desclassificacao) SELECT i, i, 'HEM' FROM n",
        "INSERT INTO vorna_pcp.inventario_produto (id_inventario_produto, id_inventario) SELECT i, 96 FROM n",
        "INSERT INTO vorna_pcp.inventario_canceladas (id_inventario_canceladas, id_inventario_produto, "
        "id_lote_entrada) SELECT i, i, i FROM n",
        "INSERT INTO vorna_pec.pesagem_desossa (id_pesagem_desossa, id_lote_entrada, id_ordem_producao, "
        "usuario) "
        "SELECT i, i, 97, 'luis' FROM n",
        "INSERT INTO vorna_pec.lote_abate (id_lote_abate, id_destino_abate) SELECT i, 1 FROM n",
        "INSERT INTO vorna_pec.registro_abate (id_registro_abate, id_lote_abate, procedencia_final) "
        "SELECT i, i, 2 FROM n",
        "INSERT INTO vorna_pcp.quarteio (id_quarteio, id_lote_entrada, id_registro_abate, banda) "
        "SELECT i, i, i, 1 FROM n",
        "INSERT INTO vorna_ven.pedido (sequencial_pedido, codigo_cliente, sequencial_categoria_pedido) "
        "SELECT i, 800, 5 FROM n",
        "INSERT INTO vorna_ven.item_pedido (id_item_pedido, sequencial_pedido, sequencial_produto) "
        "SELECT i, i, 100 FROM n",
        "INSERT INTO vorna_ven.item_pedido_lote (id_item_pedido_lote, id_item_pedido, usuario_criacao) "
        "SELECT i, i, 'carlos' FROM n",
        "INSERT INTO vorna_mat.nota_saida (sequencial_nota_saida, nota_saida, serie, especie, "
        "sequencial_pedido, "
        "codigo_cliente, sequencial_categoria_pedido) SELECT i, i, '1', 'NFE', i, 800, 5 FROM n",
        "INSERT INTO vorna_ven.recepcao_produto (id_recepcao_produto, numero_nota_entrada, serie, "
        "id_entidade, "
        "sequencial_nota_saida) SELECT i, i, '1', 500, CASE WHEN i - (i / 2) * 2 = 0 THEN i END FROM n",
        "INSERT INTO vorna_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto) "
        "SELECT i, i FROM n",
        "INSERT INTO vorna_mat.nota_entrada (sequencial_nota_entrada, nota_entrada, serie, especie, "
        "codigo_fornecedor, codigo_cliente, sequencial_categoria_entrada) "
        "SELECT i, i, '1', 'NFE', 900, 800, 2 FROM n WHERE i - (i / 3) * 3 = 0",
        "INSERT INTO vorna_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev, sequencial_nota_entrada, "
        "codigo_cliente) SELECT i, i, 800 FROM n",
        "INSERT INTO vorna_ven.boletim_ocorrencia_dev_item (id_boletim_ocorrencia_dev_item, "
        "id_boletim_ocorrencia_dev) SELECT i, i FROM n",
        "INSERT INTO vorna_ven.item_lote_devolucao (id_item_lote_devolucao, id_boletim_ocorrencia_dev_item) "
        "SELECT i, i FROM n",
        "INSERT INTO vorna_ven.requisicao_produto (id_requisicao_produto) SELECT i FROM n",
        "INSERT INTO vorna_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto) "
        "SELECT i, 1000 + i, 100 FROM n",
        "INSERT INTO vorna_ven.requisicao_produto_item (id_requisicao_produto_item, id_requisicao_produto, "
        "usuario) "
        "SELECT i, i, 'pedro' FROM n",
    };
    QStringList statements;
    // Reading the texts as Latin-1 loses nothing while they stay plain ASCII; accented text
    // belongs in kReferences, which is read as UTF-8.
    for (const char* insert : inserts)
        statements << n + QLatin1String(insert);
    return statements;
}

// The single rows that the generated ones point at by fixed value: sector 6, blocking reason 8,
// sign HEM, inventory 96 and production order 97. A value changed here has to change in
// generator() too.
const char* const kReferences = R"(
INSERT INTO vorna_pcp.setor_industria (id_setor_industria, codigo_setor, descricao) VALUES (6, 12, 'Qualidade');
INSERT INTO vorna_pcp.motivo_bloqueio (id_motivo_bloqueio, codigo_motivo_bloqueio, descricao) VALUES (8, 31, 'Temperatura');
INSERT INTO vorna_pec.motivo_desclassificacao (sigla, descricao) VALUES ('HEM', 'Hematoma');
INSERT INTO vorna_pcp.inventario (id_inventario, codigo_almoxarifado) VALUES (96, 3);
INSERT INTO vorna_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp) VALUES (97, 55);
)";

} // namespace

// Qt Test runs initTestCase once, before the other slots, and all tests then share that one
// generated plant. None of them inserts or deletes rows, so their order does not matter.
class TstLabelPlans : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void generatedPlantAnswers();
    void noFullScan_data();
    void noFullScan();

private:
    QStringList plan(const QString& statement, const QString& box);
    // Members are destroyed in reverse order, so the connection declared below goes before the
    // plant it came from, even if cleanupTestCase does not run.
    std::unique_ptr<testplant::TestPlant> m_plant;
    std::unique_ptr<db::Database> m_db;
};

void TstLabelPlans::initTestCase()
{
    // Setting up the database can throw, and an exception must not leave a test slot. Failing here
    // instead makes Qt Test skip the tests that need the plant.
    try {
        m_plant = std::make_unique<testplant::TestPlant>();
        m_db = m_plant->connect();
        labeltest::relaxDurability(m_db->connection());
        // The reference rows go in before the generated rows that name them.
        labeltest::loadCase(m_db->connection(), QString::fromUtf8(kReferences));
        plantdb::runStatements(m_db->connection(), generator());
        // Statistics are gathered after the load, so that the planner knows the tables hold
        // thousands of rows. Judged on empty or tiny tables, reading from end to end can be the
        // cheaper plan and the test would say nothing about a grown plant.
        plantdb::runStatements(m_db->connection(), {QStringLiteral("ANALYZE")});
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
}

void TstLabelPlans::cleanupTestCase()
{
    // The connection closes before the plant that it belongs to is torn down.
    m_db.reset();
    m_plant.reset();
}

void TstLabelPlans::generatedPlantAnswers()
{
    // The generated rows do reach both statements: a plan over empty answers proves little.
    db::Query labels;
    // Two labels are expected: live label 1500 and, because 1500 divides by 5, reversed label
    // 101500 with the same box number.
    label::openLoteEntrada(labels, QStringLiteral("B1500"));
    QCOMPARE(labels.recordCount(), 2);
    db::Query history;
    label::openOperacoes(history, QStringLiteral("B1500"));
    QStringList operations;
    for (history.first(); !history.eof(); history.next())
        operations << history.fieldByName(QStringLiteral("OPERACAO")).asString();
    // Sorting makes the comparison independent of the order in which the statement returns the
    // operations. The expected list must therefore stand in sorted order too, and since duplicates
    // count, each of the eleven operations has to come exactly once.
    operations.sort();
    QCOMPARE(operations,
             (QStringList{"Cancelada em Inventário", "Consumo em O.P.", "Desclassificação Quartos",
                          "Devolução", "Excluída - Devolução Física", "Excluída - Recepção de Produtos",
                          "Expedição", "Faturamento", "Produção Bloqueada", "Recepção", "Requisição"}));
}

QStringList TstLabelPlans::plan(const QString& statement, const QString& box)
{
    // The request carries the box number in two forms: as a type name with a quoted literal for
    // PostgreSQL, and as a bound parameter. The literal is the box set between apostrophes with no
    // escaping, so the box itself must contain none. Both lambdas hold the box by reference, which
    // is sound because the request does not outlive this call.
    plancheck::PlanRequest request;
    request.statement = statement;
    request.postgresParam = [&box](const QString&) {
        return plancheck::PostgresParam{QStringLiteral("text"), QStringLiteral("'%1'").arg(box)};
    };
    request.bind = [&box](db::Query& q) { q.paramByName(QStringLiteral("numero_caixa")).setAsString(box); };
    return plancheck::plan(m_db->connection(), m_plant->isPostgres(), request);
}

void TstLabelPlans::noFullScan_data()
{
    QTest::addColumn<QString>("resource");
    // The aliases the statement gives the watched tables (SQLite's plan names aliases).
    QTest::addColumn<QStringList>("aliases");

    // A join on a watched table that is added to either statement needs its alias in this list.
    // Letter case follows the statements: lower case in the lookup, upper case in the history.
    QTest::newRow("Q_LoteEntrada") << QString::fromLatin1(label::kLoteEntradaSql)
                                   << QStringList{"l",  "i",   "ir", "r", "ild", "boi", "bo",
                                                  "ne", "rpi", "rp", "q", "ra",  "la"};
    QTest::newRow("Q_Operacoes") << QString::fromLatin1(label::kOperacoesSql)
                                 << QStringList{"L",  "H",   "IR",  "R",  "RP",  "NE", "NS",   "ITL", "IP",
                                                "PE", "ILD", "BOI", "BO", "RPI", "IC", "IPDT", "PD"};
}

void TstLabelPlans::noFullScan()
{
    QFETCH(QString, resource);
    QFETCH(QStringList, aliases);
    const QString statement = plancheck::statementText(resource.toLatin1().constData());
    // An empty text would leave nothing to plan, and the check for full scans would then pass
    // without having tested the statement.
    QVERIFY(!statement.isEmpty());
    const QStringList lines = plan(statement, QStringLiteral("B1500"));
    // For the same reason the plan must have lines: no lines would mean no full scans found.
    QVERIFY(!lines.isEmpty());
    const QStringList fullScans = plancheck::fullReads(lines, m_plant->isPostgres(), kWatched, aliases);
    // On failure the whole plan is printed with the tables read in full, so the missing index can
    // be found from the test log.
    QVERIFY2(fullScans.isEmpty(),
             qPrintable(QStringLiteral("full scans: %1\nplan:\n%2")
                            .arg(fullScans.join(QStringLiteral(", ")), lines.join(u'\n'))));
}

// No widgets are used here, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TstLabelPlans)
#include "tst_label_plans.moc"
