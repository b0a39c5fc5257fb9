// vorna-label-query against a test plant: its JSON and text output, its exit status and
// messages, and that a password never shows.

#include "label_fixture.h"
#include "label_lookup.h"
#include "test_plant.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

using namespace vorna;

namespace {

// CX0001 has two label rows, one in lote_entrada and one in lote_entrada_estorno, plus one
// blocking. Box 0000100001 serves the barcode tests. Company 2 has imprime_empresa set and company
// 1 has not. Layout 1 is for 44 characters; layout 4, for 20, places 10 digits from position 15
// and so runs past the end.
const char* const kFixture = R"(
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, codigo_almoxarifado, id_tabela_pcp, data_etiqueta, peso, tara_total) VALUES (1, 'CX0001', 100, 3, 55, '2024-02-01 06:00:00', 12.5, 0.75);
INSERT INTO vorna_pcp.lote_entrada_estorno (id_lote_entrada, numero_caixa, sequencial_produto, codigo_almoxarifado, data_etiqueta, data_estorno, usuario_estorno) VALUES (2, 'CX0001', 100, 3, '2024-01-31 23:00:00', '2024-02-03 15:45:10', 'maria');
INSERT INTO vorna_pcp.setor_industria (id_setor_industria, codigo_setor, descricao) VALUES (6, 12, 'Qualidade');
INSERT INTO vorna_pcp.motivo_bloqueio (id_motivo_bloqueio, codigo_motivo_bloqueio, descricao) VALUES (8, 31, 'Temperatura alta');
INSERT INTO vorna_pcp.hist_bloqueio_lote_entrada (id_hist_bloqueio_lote_entrada, id_lote_entrada, bloqueado, data_operacao, usuario, id_setor_industria, id_motivo_bloqueio) VALUES (1, 1, 1, '2024-02-02 09:30:00', 'ana', 6, 8);
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, codigo_almoxarifado, id_tabela_pcp, data_etiqueta, peso, tara_total) VALUES (3, '0000100001', 100, 3, 55, '2024-02-05 07:00:00', 10, 0.5);
INSERT INTO vorna_pcp.parametro_numero_etiqueta (codigo_empresa, imprime_empresa) VALUES (1, 0);
INSERT INTO vorna_pcp.parametro_numero_etiqueta (codigo_empresa, imprime_empresa) VALUES (2, 1);
INSERT INTO vorna_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave) VALUES (1, 44);
INSERT INTO vorna_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave) VALUES (4, 20);
INSERT INTO vorna_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras, id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos) VALUES (1, 1, 'NUMERO_CAIXA', 18, 10);
INSERT INTO vorna_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras, id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos) VALUES (2, 1, 'CODIGO_FABRICA', 28, 3);
INSERT INTO vorna_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras, id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos) VALUES (3, 4, 'NUMERO_CAIXA', 15, 10);
)";

// The demo plant's label barcode: box number 0000100001 at 18, plant code 001 after it.
const char* const kBarcode = "01078912345678901000010000100131020012500260";

// A row's column, its key read without regard to case (engines spell keys differently).
QJsonValue column(const QJsonValue& row, const QString& name)
{
    // A missing column gives Undefined, which is not the same as Null, so a test can tell an
    // absent column from an empty one.
    const QJsonObject o = row.toObject();
    for (auto it = o.begin(); it != o.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return QJsonValue(QJsonValue::Undefined);
}

struct Run
{
    // Stays -1 when the program cannot be started, runs too long or crashes. The tests expect 0 to
    // 3, so such a run cannot pass for an expected failure.
    int exitCode = -1;
    QByteArray out;
    QString err;
};

} // namespace

// The tests start the real program as a separate process and judge it by exit status, standard
// output and standard error. Plant and fixture are set up once and shared, so a test that changed
// rows would affect those after it.
class TstLabelCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void json();
    void text();
    void barcode_data();
    void barcode();
    void failures_data();
    void failures();
    void passwordNeverShown();

private:
    QStringList databaseArguments() const;
    Run run(const QStringList& arguments,
            const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());
    std::unique_ptr<testplant::TestPlant> m_plant;
    std::unique_ptr<db::Database> m_db;
};

void TstLabelCli::initTestCase()
{
    // Without the plant and its rows no test here makes sense. A failure at this point stops the
    // run with the exception's text.
    try {
        m_plant = std::make_unique<testplant::TestPlant>();
        m_db = m_plant->connect();
        labeltest::loadCase(m_db->connection(), QString::fromUtf8(kFixture));
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
}

void TstLabelCli::cleanupTestCase()
{
    // The connection goes before the plant it was made from.
    m_db.reset();
    m_plant.reset();
}

QStringList TstLabelCli::databaseArguments() const
{
    // The same tests run on either kind of plant: a PostgreSQL server is named by host, port,
    // database and user, any other plant by its folder.
    const auto& where = m_plant->location();
    if (m_plant->isPostgres())
        return {"--pg-host",     where.host,     "--pg-port", QString::number(where.port),
                "--pg-database", where.database, "--pg-user", where.user};
    return {"--plant", where.path};
}

Run TstLabelCli::run(const QStringList& arguments, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VORNA_LABEL_QUERY_EXE), arguments);
    Run r;
    // Waits up to two minutes. This also returns false when the program never started, and the
    // result then keeps its -1 and empty output.
    if (!p.waitForFinished(120000)) {
        p.kill();
        // Waits for the killed process to end, so that the QProcess is not destroyed while its
        // program still runs.
        p.waitForFinished();
        return r;
    }
    // exitCode() means something only after a normal exit, so a crash is turned into -1.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

void TstLabelCli::json()
{
    // The blank in front and the line end behind must be dropped by the program, or CX0001 would
    // not be found.
    const Run r = run(databaseArguments() << "--json"
                                          << " CX0001\r\n");
    QCOMPARE(r.exitCode, 0);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    const QJsonArray labels = doc.object().value("labels").toArray();
    const QJsonArray history = doc.object().value("history").toArray();
    QCOMPARE(labels.size(), 2);
    // Counts the columns of a label row, so adding or removing one in the label query has to be
    // matched here.
    QCOMPARE(labels.at(0).toObject().keys().size(), 44);

    // Keys as the engine spells them; read them without regard to case.
    auto field = [](const QJsonValue& row, const QString& name) -> QJsonValue {
        const QJsonObject o = row.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return it.value();
        return QJsonValue(QJsonValue::Undefined);
    };
    QCOMPARE(field(labels.at(0), "ID_LOTE_ENTRADA").toInt(), 1); // 01/02 above 31/01
    // Net weight plus tare from the fixture: 12.5 + 0.75 = 13.25.
    QCOMPARE(field(labels.at(0), "PESO_BRUTO").toDouble(), 13.25);
    QCOMPARE(field(labels.at(0), "DATA_ETIQUETA").toString(), QStringLiteral("01/02/2024 06:00:00"));
    // isNull() is false for Undefined, so this also shows that the column is present.
    QVERIFY(field(labels.at(0), "SIGLA").isNull());
    // The label row carries the day alone: 15:45:10 in the fixture becomes midnight. The history
    // entry for the same event keeps its time, as the last check of this test shows.
    QCOMPARE(field(labels.at(1), "DATA_ESTORNO").toString(), QStringLiteral("2024-02-03T00:00:00"));

    // Joins each operation with its number, so one comparison covers texts, numbering and order.
    // The days run 03/02, 02/02, 01/02 from the top; the second label row adds its estorno but no
    // production entry of its own.
    QStringList titles;
    for (const QJsonValue& row : history)
        titles << field(row, "OPERACAO").toString() + u' ' +
                      QString::number(field(row, "SEQUENCIA_OPERACAO").toInt());
    QCOMPARE(titles, (QStringList{"Estorno Produção 3", "Produção Bloqueada 2", "Produção 1"}));
    // JSON keeps an empty line as null, not as an empty string.
    QCOMPARE(field(history.at(1), "LINHA_1").type(), QJsonValue::Null);
    QCOMPARE(field(history.at(1), "LINHA_3").toString(), QStringLiteral("Usuário: ana"));
    QCOMPARE(field(history.at(0), "DATA_OPERACAO").toString(), QStringLiteral("2024-02-03T15:45:10"));
}

void TstLabelCli::text()
{
    const Run r = run(databaseArguments() << "CX0001");
    QCOMPARE(r.exitCode, 0);
    const QString out = QString::fromUtf8(r.out);
    const QStringList lines = out.split(u'\n');
    // Returns the first line with that start, trimmed, or an empty string, which fails the checks
    // below. PESO_BRUTO and TARA_TOTAL occur per label row, so these are the values of row 1.
    auto lineStarting = [&](const QString& start) {
        for (const QString& l : lines)
            if (l.trimmed().startsWith(start, Qt::CaseInsensitive))
                return l.trimmed();
        return QString();
    };
    // The expected text comes from formatWeight(), so the check holds whatever number format that
    // function uses.
    QVERIFY2(lineStarting("PESO_BRUTO").endsWith(label::formatWeight(13.25)), qPrintable(out));
    QVERIFY(lineStarting("TARA_TOTAL").endsWith(label::formatWeight(0.75)));
    QCOMPARE(lineStarting("Label row 2"), QStringLiteral("Label row 2 of 2"));
    QCOMPARE(lineStarting("History:"), QStringLiteral("History: 3 operations, newest first"));
    QCOMPARE(lineStarting("#2"),
             QStringLiteral("#2  02/02/2024 09:30:00  Produção Bloqueada  [Bloqueada, colour 1]"));
    QVERIFY(lineStarting("Motivo Bloqueio:") == QStringLiteral("Motivo Bloqueio: 31 - Temperatura alta"));
}

void TstLabelCli::barcode_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("numeroCaixa"); // in the JSON output; none when it exits 3
    QTest::addColumn<int>("labels");
    QTest::addColumn<QString>("message");

    const QString barcode = QString::fromLatin1(kBarcode);
    QTest::newRow("44 characters, session's company")
        << QStringList{"--barcode", barcode} << 0 << "0000100001" << 1 << "";
    QTest::newRow("blanks around the barcode")
        << QStringList{"--barcode", " " + barcode + "\r\n"} << 0 << "0000100001" << 1 << "";
    // With the plant code printed, the number becomes 0000100001 followed by 001. No label in the
    // fixture has that number, hence status 2 and a message naming both number and barcode.
    QTest::newRow("company printing its plant code")
        << QStringList{"--barcode", barcode, "--company", "2"} << 2 << "0000100001001" << 0
        << "no label with box number \"0000100001001\" (from barcode \"" + barcode + "\")";
    // Five characters match neither layout (44 or 20), so the box number stays empty and the
    // search finds nothing: status 2, not an invalid barcode.
    QTest::newRow("no layout for the length")
        << QStringList{"--barcode", "12345"} << 2 << "" << 0 << "no label with box number \"\"";
    // Twenty characters do match layout 4, but its box number would need positions 15 to 24. That
    // makes the barcode itself invalid: status 3.
    QTest::newRow("box number beyond the end")
        << QStringList{"--barcode", "12345678901234567890"} << 3 << "" << 0 << "Código de barra inválido !";
}

void TstLabelCli::barcode()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, numeroCaixa);
    QFETCH(int, labels);
    QFETCH(QString, message);

    const Run r = run(databaseArguments() + arguments << "--json");
    QCOMPARE(r.exitCode, exitCode);
    // An empty expected message is contained in any text, so the successful rows check nothing
    // here.
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    if (exitCode == 3) {
        QVERIFY(r.out.isEmpty());
        return;
    }
    const QJsonObject result = QJsonDocument::fromJson(r.out).object();
    // The default "missing" tells an absent key from an empty number, which the row without a
    // layout expects.
    QCOMPARE(result.value("numero_caixa").toString("missing"), numeroCaixa);
    const QJsonArray rows = result.value("labels").toArray();
    QCOMPARE(rows.size(), labels);
    for (const QJsonValue& row : rows)
        QCOMPARE(column(row, "NUMERO_CAIXA").toString(), numeroCaixa);
}

void TstLabelCli::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    // False for the rows that name a database themselves or leave it out on purpose; adding the
    // plant's own arguments would change the error they provoke.
    QTest::addColumn<bool>("withDatabase");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    // Status 2 means that the search ran and found no label. The other rows are wrong arguments or
    // an unusable database and give 1.
    QTest::newRow("no such box") << QStringList{"CX9999"} << true << 2
                                 << "no label with box number \"CX9999\"";
    QTest::newRow("no box number") << QStringList{} << true << 1 << "give exactly one box number";
    QTest::newRow("two box numbers") << QStringList{"CX0001", "CX0002"} << true << 1
                                     << "give exactly one box number";
    QTest::newRow("barcode and a box number") << QStringList{"--barcode", kBarcode, "CX0001"} << true << 1
                                              << "give exactly one box number or --barcode";
    QTest::newRow("company without a barcode")
        << QStringList{"--company", "2", "CX0001"} << true << 1 << "--company only applies to --barcode";
    QTest::newRow("company not a number")
        << QStringList{"--barcode", kBarcode, "--company", "x"} << true << 1 << "invalid company: x";
    QTest::newRow("two databases") << QStringList{"--plant", "/tmp", "--pg-database", "x", "CX0001"} << false
                                   << 1 << "choose one database";
    QTest::newRow("no plant in the folder") << QStringList{"--plant", "/nonexistent/plant", "CX0001"} << false
                                            << 1 << "no plant database in /nonexistent/plant";
    // Port numbers end at 65535.
    QTest::newRow("bad port") << QStringList{"--pg-database", "x", "--pg-port", "99999", "CX0001"} << false
                              << 1 << "invalid port: 99999";
    QTest::newRow("PostgreSQL without database")
        << QStringList{"--pg-host", "h", "CX0001"} << false << 1 << "--pg-database is required";
}

void TstLabelCli::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, withDatabase);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const Run r = run(withDatabase ? databaseArguments() + arguments : arguments);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
}

void TstLabelCli::passwordNeverShown()
{
    // Starts from the current environment, so the program still finds its libraries, and adds just
    // the password.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VORNA_DB_PASSWORD", "s3cr3t-Pw-771");
    // PostgreSQL takes a host starting with a slash as a socket directory. As this one does not
    // exist, the connection fails at once without any server or network.
    const Run r = run(
        {"--pg-host", "/nonexistent-socket-dir", "--pg-database", "plant", "--pg-user", "u", "CX0001"}, env);
    QCOMPARE(r.exitCode, 1);
    // Shows that the run got as far as the database error; without that, a missing password in the
    // output would prove nothing.
    QVERIFY(r.err.contains("database error"));
    // Looks for the beginning of the password, so that a shortened form is caught as well.
    QVERIFY(!r.err.contains("s3cr3t"));
    QVERIFY(!r.out.contains("s3cr3t"));
}

// The test opens no window, so it runs on a core application and needs no display.
QTEST_GUILESS_MAIN(TstLabelCli)
#include "tst_label_cli.moc"
