// The traceability and address-history statements must reach one label's rows through indexes:
// on a plant with thousands of labels, weighings, quarters and movements, neither may read a
// table that grows with production from end to end.

#include "label/label_windows.h"
#include "label/plan_check.h"
#include "plantdb/plantdb.h"
#include "platform/db/query.h"
#include "support/test_plant.h"

#include <QRegularExpression>
#include <QtTest>

using namespace vorna;

namespace {

constexpr int kLabels = 20000;
// The day the statements are asked about: the day of label kLabel's production table.
constexpr int kLabel = 3000;
const QDate kDay = QDate(2026, 1, 1).addDays((1 + (kLabel - 1) / 2) / 20);

// The tables that grow with the plant's production: read only by key.
const QStringList kWatched = {
    "lote_entrada",        "pesagem_desossa",       "quarteio",         "carcaca_pesagem",
    "enderecamento_caixa", "registro_abate",        "lote_abate",       "tabela_pcp",
    "ordem_producao",      "item_recepcao_produto", "recepcao_produto", "recepcao_item_rastreado",
};

// A plant of 500 days: 20 production tables a day with one order each, two labels per table
// printed on its day (products cycling through boneless, bone-in and offal), every fifth label
// a quarter of an own lot, every label received from a receipt of its own; labels divisible
// by 3 or 5 deboned in the order seven tables later; 40 lots a day with two carcass weighings
// each; two movements per label.
QStringList generator()
{
    const QString n =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
            .arg(kLabels);
    const char* const inserts[] = {
        "INSERT INTO vorna_pcp.tabela_pcp (id_tabela_pcp, data_programacao, codigo_empresa) "
        "SELECT i, DATETIME('2026-01-01', '+' || (i / 20) || ' days'), 1 FROM n WHERE i <= 10000",
        "INSERT INTO vorna_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp) SELECT i, i FROM n WHERE i "
        "<= 10000",
        "INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, "
        "id_tabela_pcp, "
        "id_item_recepcao_produto, id_endereco_almoxarifado, data_impressa, peso) "
        "SELECT i, CONCAT('B', i), 1 + i - (i / 3) * 3, 1 + (i - 1) / 2, i, 1, "
        "DATETIME('2026-01-01', '+' || ((1 + (i - 1) / 2) / 20) || ' days'), 10 FROM n",
        "INSERT INTO vorna_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, sif) SELECT i, '4567' "
        "FROM n",
        "INSERT INTO vorna_ven.recepcao_produto (id_recepcao_produto, id_entidade) SELECT i, 1 FROM n",
        "INSERT INTO vorna_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, "
        "id_recepcao_item_rastreado) SELECT i, i, i FROM n",
        "INSERT INTO vorna_pec.pesagem_desossa (id_pesagem_desossa, id_lote_entrada, id_ordem_producao, "
        "peso) "
        "SELECT i, i, 1 + ((i - 1) / 2 + 7) - (((i - 1) / 2 + 7) / 10000) * 10000, 10 FROM n "
        "WHERE i - (i / 3) * 3 = 0 OR i - (i / 5) * 5 = 0",
        "INSERT INTO vorna_pec.lote_abate (id_lote_abate, data, sequencia, id_ordem_compra_gado, "
        "id_propriedade_rural) SELECT i, DATETIME('2026-01-01', '+' || (i / 40) || ' days'), i, 1, 1 FROM n",
        "INSERT INTO vorna_pec.registro_abate (id_registro_abate, id_lote_abate) SELECT i, i FROM n",
        "INSERT INTO vorna_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, peso) "
        "SELECT i, 1 + (i - 1) / 2, 250 FROM n",
        "INSERT INTO vorna_pcp.quarteio (id_quarteio, id_lote_entrada, id_registro_abate, id_tabela_pcp, "
        "peso) "
        "SELECT i, i, i, 1 + (i - 1) / 2, 90 FROM n WHERE i - (i / 5) * 5 = 0",
        "INSERT INTO vorna_pcp.enderecamento_caixa (id_enderecamento_caixa, id_lote_entrada, data, "
        "id_camara, "
        "id_endereco_almoxarifado, usuario) SELECT i, 1 + (i - 1) / 2, DATETIME('2026-01-01', '+' || i || "
        "' minutes'), 1, 1, 'ana' FROM n",
    };
    QStringList statements;
    for (const char* insert : inserts)
        statements << n + QLatin1String(insert);
    return statements;
}

const char* const kReferences = R"(
INSERT INTO vorna_ven.produto (sequencial_produto, codigo_produto, tipo_classificacao) VALUES (1, 'P1', 'CSO');
INSERT INTO vorna_ven.produto (sequencial_produto, codigo_produto, tipo_classificacao) VALUES (2, 'P2', 'CCO');
INSERT INTO vorna_ven.produto (sequencial_produto, codigo_produto, tipo_classificacao) VALUES (3, 'P3', 'MIU');
INSERT INTO vorna_ven.entidade (id_entidade, codigo_entidade, nome) VALUES (1, 3001, 'FRIGO A');
INSERT INTO vorna_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa) VALUES (1, 1);
INSERT INTO vorna_pec.cidade (id_cidade, nome, uf) VALUES (1, 'CHAPECÓ', 'SC');
INSERT INTO vorna_pec.propriedade_rural (id_propriedade_rural, nome, id_cidade) VALUES (1, 'FAZENDA', 1);
INSERT INTO vorna_mat.camara (id_camara, descricao) VALUES (1, 'CAMARA 1');
INSERT INTO vorna_mat.endereco_almoxarifado (id_endereco_almoxarifado, descricao, id_camara) VALUES (1, 'RUA A', 1);
)";

// The engine type each parameter of the statements is bound with.
QString postgresType(const QString& parameter)
{
    return parameter.compare(QLatin1String("data_abate"), Qt::CaseInsensitive) == 0
               ? QStringLiteral("timestamp")
               : QStringLiteral("numeric");
}

} // namespace

class TstLabelWindowsPlans : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void generatedPlantAnswers_data();
    void generatedPlantAnswers();
    void noFullScan_data();
    void noFullScan();

private:
    QStringList plan(const QString& statement);
    void bind(db::Query& q);
    std::unique_ptr<testplant::TestPlant> m_plant;
    std::unique_ptr<db::Database> m_db;
};

void TstLabelWindowsPlans::initTestCase()
{
    try {
        m_plant = std::make_unique<testplant::TestPlant>();
        m_db = m_plant->connect();
        plantdb::loadScript(m_db->connection(), QString::fromUtf8(kReferences));
        QStringList statements = generator();
        if (m_plant->isPostgres()) {
            // The same rows from PostgreSQL's date arithmetic.
            static const QRegularExpression days(
                QStringLiteral(R"(DATETIME\('2026-01-01', '\+' \|\| (.+?) \|\| ' (days|minutes)'\))"));
            for (QString& s : statements)
                s.replace(days, QStringLiteral(R"((TIMESTAMP '2026-01-01' + (\1) * INTERVAL '1 \2'))"));
        }
        plantdb::runStatements(m_db->connection(), statements);
        plantdb::runStatements(m_db->connection(), {QStringLiteral("ANALYZE")});
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
}

void TstLabelWindowsPlans::cleanupTestCase()
{
    m_db.reset();
    m_plant.reset();
}

void TstLabelWindowsPlans::bind(db::Query& q)
{
    for (const QString& name : q.paramNames()) {
        if (postgresType(name) == QLatin1String("timestamp"))
            q.paramByName(name).setAsDate(kDay);
        else
            q.paramByName(name).setAsFloat(kLabel);
    }
}

void TstLabelWindowsPlans::generatedPlantAnswers_data()
{
    QTest::addColumn<QString>("resource");
    QTest::addColumn<int>("rows");
    // Label 3000: a boneless box of table 1500, whose order deboned received quarters; two
    // movements.
    QTest::newRow("Q_LoteEntradaDetalhe") << QString::fromLatin1(label::kLoteEntradaDetalheSql) << 0;
    QTest::newRow("Q_Enderecamento") << QString::fromLatin1(label::kEnderecamentoSql) << 2;
}

void TstLabelWindowsPlans::generatedPlantAnswers()
{
    // The generated rows do reach the statements: a plan over empty answers proves little.
    QFETCH(QString, resource);
    QFETCH(int, rows);
    db::Query q;
    q.loadSql(resource);
    bind(q);
    q.open();
    if (rows > 0)
        QCOMPARE(q.recordCount(), rows);
    else
        QVERIFY(q.recordCount() > 0);
}

QStringList TstLabelWindowsPlans::plan(const QString& statement)
{
    plancheck::PlanRequest request;
    request.statement = statement;
    request.postgresParam = [](const QString& name) {
        const QString type = postgresType(name);
        return plancheck::PostgresParam{type, type == QLatin1String("timestamp")
                                                  ? QStringLiteral("'%1'").arg(kDay.toString(Qt::ISODate))
                                                  : QString::number(kLabel)};
    };
    request.bind = [this](db::Query& q) { bind(q); };
    // These tables are far smaller than a plant's, small enough to be read whole more cheaply
    // than by key. With whole reads and the joins that read a whole side priced out, the plan
    // shows whether every table can be reached by key at all: a full read left in it has no
    // index to go by.
    request.settingsOff = {QStringLiteral("enable_seqscan"), QStringLiteral("enable_hashjoin"),
                           QStringLiteral("enable_mergejoin")};
    return plancheck::plan(m_db->connection(), m_plant->isPostgres(), request);
}

void TstLabelWindowsPlans::noFullScan_data()
{
    QTest::addColumn<QString>("resource");
    // The aliases the statement gives the watched tables (SQLite's plan names aliases).
    QTest::addColumn<QStringList>("aliases");

    QTest::newRow("Q_LoteEntradaDetalhe")
        << QString::fromLatin1(label::kLoteEntradaDetalheSql)
        << QStringList{"l",  "t",  "o",  "pd",  "lq",  "ir", "r",   "rir", "q",   "la",
                       "qx", "gl", "gt", "gor", "gpd", "gq", "gqx", "gr",  "gla", "cp"};
    QTest::newRow("Q_Enderecamento") << QString::fromLatin1(label::kEnderecamentoSql)
                                     << QStringList{"e", "l"};
}

void TstLabelWindowsPlans::noFullScan()
{
    QFETCH(QString, resource);
    QFETCH(QStringList, aliases);
    const QString statement = plancheck::statementText(resource.toLatin1().constData());
    QVERIFY(!statement.isEmpty());
    const QStringList lines = plan(statement);
    QVERIFY(!lines.isEmpty());
    const QString all = lines.join(u'\n');
    const QStringList fullScans = plancheck::fullReads(lines, m_plant->isPostgres(), kWatched, aliases);
    if (!fullScans.isEmpty()) // the whole plan: a failure message is cut short
        qWarning().noquote() << all;
    QVERIFY2(fullScans.isEmpty(),
             qPrintable(
                 QStringLiteral("full scans: %1\nplan:\n%2").arg(fullScans.join(QStringLiteral(", ")), all)));
}

QTEST_GUILESS_MAIN(TstLabelWindowsPlans)
#include "tst_label_windows_plans.moc"
