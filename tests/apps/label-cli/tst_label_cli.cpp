// vorna-label-query against a test plant: its JSON and text output (the same keys on every
// engine), how it reports a barcode's decoding, its exit status and messages (input echoed
// cut short), and that a password never shows.

#include "label/label_fixture.h"
#include "label/label_lookup.h"
#include "support/hostile_words.h"
#include "support/plant_checksum.h"
#include "support/test_plant.h"
#include "support/tool_run.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

using namespace vorna;

namespace {

// Box CX0001 is there twice, live as lote 1 and reversed as lote 2, so one lookup must join both
// tables. Box 0000100001 (lote 3) is the one kBarcode leads to. Company 1 leaves its code out of
// the box number and company 2 adds it. The layouts are chosen by length: 44 is complete, 20 has a
// field reaching past the end, 12 has just a weight field and 8 has a length of -2. The tests
// below depend on these ids, dates and lengths, so a changed row means changed expectations.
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
INSERT INTO vorna_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave) VALUES (5, 12);
INSERT INTO vorna_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras, id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos) VALUES (4, 5, 'PESO', 1, 6);
INSERT INTO vorna_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave) VALUES (6, 8);
INSERT INTO vorna_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras, id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos) VALUES (5, 6, 'NUMERO_CAIXA', 0, -2);
)";

// The label lookup's columns and the history's, as the statements name them.
const QStringList kLabelKeys = {"NUMERO_CAIXA",
                                "DATA_PRODUCAO",
                                "DATA_ETIQUETA",
                                "NUMERO_LOTE",
                                "DATA_VALIDADE",
                                "QUANTIDADE",
                                "TARA_TOTAL",
                                "DESCRICAO",
                                "PESO_BRUTO",
                                "PESO_LIQUIDO",
                                "SEGUNDA_VIA",
                                "SEQUENCIAL_PRODUTO",
                                "CODIGO_ALMOXARIFADO",
                                "ID_PALLET",
                                "ENDERECO",
                                "CAMARA",
                                "USUARIO_CANCELAMENTO",
                                "DATA_CANCELAMENTO",
                                "DATA_RECEPCAO",
                                "ID_RECEPCAO_PRODUTO",
                                "NOTA_RECEPCAO",
                                "ENTIDADE_RECEPCAO",
                                "SERIE_RECEPCAO",
                                "DATA_FATURAMENTO",
                                "SEQUENCIAL_PEDIDO",
                                "NOTA_SAIDA",
                                "CLIENTE",
                                "DATA_DEVOLUCAO",
                                "ID_BOLETIM_OCORRENCIA_DEV",
                                "NOTA_ENTRADA",
                                "DATA_ESTORNO",
                                "USUARIO_ESTORNO",
                                "MOTIVO_ESTORNO",
                                "ID_LOTE_ENTRADA",
                                "SITUACAO_PALLET",
                                "ID_TABELA_PCP",
                                "USUARIO_REQUISICAO",
                                "DATA_REQUISICAO",
                                "NUMERO_REQUISICAO",
                                "CODIGO_SIF",
                                "ALMOXARIFADO",
                                "ID_DESTINO_ABATE",
                                "DATA_ABATE",
                                "SIGLA"};
const QStringList kHistoryKeys = {"OPERACAO",        "DATA_OPERACAO", "LINHA_1", "LINHA_2",
                                  "LINHA_3",         "LINHA_4",       "LINHA_5", "LINHA_6",
                                  "ID_LOTE_ENTRADA", "STATUS",        "COR",     "SEQUENCIA_OPERACAO"};

// QJsonObject::keys() returns its names sorted, so an expected list in statement order has to be
// sorted before the two are compared. The list is taken by value, which leaves the shared
// constants in their own order.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// A field of the decoding object in a few words: "layout@position+digits", "-" for none.
QString field(const QJsonValue& v)
{
    // Only an explicit JSON null gives "-". An absent key is undefined, not null, and would come
    // out as "0@0+0", so a dropped key still fails the comparison. Layout 6 of the fixture reads
    // "6@0+-2": the sign of a negative length follows the plus.
    if (v.isNull())
        return QStringLiteral("-");
    const QJsonObject f = v.toObject();
    return QStringLiteral("%1@%2+%3")
        .arg(f.value("layout").toInteger())
        .arg(f.value("position").toInteger())
        .arg(f.value("digits").toInteger());
}

// The decoding object in one line, every key accounted for.
QString decodingSummary(const QJsonObject& d)
{
    // Both values may be null in a correct answer, so they are fetched first and tested with
    // isNull(). An absent "layout" is not null and would print as 0 rather than "-", which tells
    // the two apart.
    const QJsonValue layout = d.value("layout");
    const QJsonValue box = d.value("box_number");
    // The order of the words is the format the "decoding" column of barcode_data() is written in,
    // so a change here means rewriting those rows. The 44-character barcode gives "decoded length
    // 44 layout 1 box 1@18+10 company 1 does not print code - chars 18-27", where 27 is 18 + 10 -
    // 1.
    QStringList words{d.value("result").toString(),
                      QStringLiteral("length %1").arg(d.value("length").toInteger()),
                      QStringLiteral("layout ") +
                          (layout.isNull() ? QStringLiteral("-") : QString::number(layout.toInteger())),
                      QStringLiteral("box ") + field(d.value("box_number_field")),
                      QStringLiteral("company %1 %2")
                          .arg(d.value("company").toInteger())
                          .arg(d.value("company_prints_code").toBool() ? "prints" : "does not print"),
                      QStringLiteral("code ") + field(d.value("company_code_field")),
                      QStringLiteral("chars ") + (box.isNull()
                                                      ? QStringLiteral("-")
                                                      : QStringLiteral("%1-%2")
                                                            .arg(box.toObject().value("first").toInteger())
                                                            .arg(box.toObject().value("last").toInteger()))};
    // Eight keys are read above. With more or fewer, the key list is appended to the summary, so
    // the comparison fails and its message shows which keys came.
    if (d.keys().size() != 8)
        words << QStringLiteral("keys: ") + d.keys().join(u',');
    return words.join(u' ');
}

// The demo plant's label barcode: box number 0000100001 at 18, plant code 001 after it.
const char* const kBarcode = "01078912345678901000010000100131020012500260";

using Run = vorna::testsupport::ToolRun;

} // namespace

// Runs the label tool as a separate process and judges it by exit status, standard output and
// standard error. Qt Test calls the private slots in the order declared, and a slot ending in
// _data fills the table for the slot of the same name. The tests share one plant, loaded once in
// initTestCase(), so a test that changed its rows would disturb those after it.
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
    void longInputCut_data();
    void longInputCut();
    void exitStatusesInHelp();
    void failures_data();
    void failures();
    void passwordNeverShown();
    void hostileBarcodes_data();
    void hostileBarcodes();

private:
    QStringList databaseArguments() const;
    // The environment defaults to the test's own, so a variable set for one run, as in
    // passwordNeverShown(), stays out of the others.
    Run run(const QStringList& arguments,
            const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());
    // Declared before m_db because members are destroyed in reverse order: the connection goes
    // first, then the plant it is connected to.
    std::unique_ptr<testplant::TestPlant> m_plant;
    std::unique_ptr<db::Database> m_db;
};

// Builds the plant, opens a connection to it and loads kFixture through that connection, in this
// order because each step uses the one before. The tool opens the same plant by its own arguments,
// so the rows have to be in place before the first run.
void TstLabelCli::initTestCase()
{
    // An exception is turned into a test failure with its text. A failing initTestCase() makes Qt
    // Test skip the test functions, so none of them runs against a missing plant.
    try {
        m_plant = std::make_unique<testplant::TestPlant>();
        m_db = m_plant->connect();
        labeltest::loadCase(m_db->connection(), QString::fromUtf8(kFixture));
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
}

// Closes the connection before the plant goes away. Both resets do nothing on a null pointer, so
// this also works after initTestCase() stopped half way.
void TstLabelCli::cleanupTestCase()
{
    m_db.reset();
    m_plant.reset();
}

// Gives the options for one engine only, since the tool refuses a mix of both with "choose one
// database". Tests put these first and add their own arguments behind them.
QStringList TstLabelCli::databaseArguments() const
{
    const auto& where = m_plant->location();
    if (m_plant->isPostgres())
        return {"--pg-host",     where.host,     "--pg-port", QString::number(where.port),
                "--pg-database", where.database, "--pg-user", where.user};
    return {"--plant", where.path};
}

// The executable's path is a macro set by the build and has to be a string literal for
// QStringLiteral. In the result, standard output stays as bytes for the JSON parser while standard
// error is already text.
Run TstLabelCli::run(const QStringList& arguments, const QProcessEnvironment& env)
{
    return vorna::testsupport::runTool(QStringLiteral(VORNA_LABEL_QUERY_EXE), arguments, env);
}

void TstLabelCli::json()
{
    // The blank in front and the line end behind must be stripped by the tool; looked up as it
    // stands, this text would match no NUMERO_CAIXA.
    const Run r = run(databaseArguments() << "--json"
                                          << " CX0001\r\n");
    QCOMPARE(r.exitCode, 0);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    // The names are in alphabetical order because keys() sorts them. A lookup by box number has no
    // "decoding" key; that one comes with --barcode.
    QCOMPARE(doc.object().keys(), (QStringList{"history", "labels", "numero_caixa"}));
    const QJsonArray labels = doc.object().value("labels").toArray();
    const QJsonArray history = doc.object().value("history").toArray();
    // Two label rows are the live lote 1 and the reversed lote 2. The three operations are the
    // production on 1 February, the block on the 2nd and the reversal on the 3rd.
    QCOMPARE(labels.size(), 2);
    QCOMPARE(history.size(), 3);

    // The statements' names in upper case, whatever case the engine returns them in.
    for (const QJsonValue& row : labels)
        QCOMPARE(row.toObject().keys(), sorted(kLabelKeys));
    for (const QJsonValue& row : history)
        QCOMPARE(row.toObject().keys(), sorted(kHistoryKeys));

    // The live label has the later label date and so must come first. Sorted as day-first text,
    // "31/01" would rank above "01/02" and put the reversed row here, so the check on the id
    // proves an order by real date.
    const QJsonObject live = labels.at(0).toObject();
    QCOMPARE(live.value("ID_LOTE_ENTRADA").toInt(), 1); // 01/02 above 31/01
    // Gross weight is net plus tare: 12.5 + 0.75 from the fixture row.
    QCOMPARE(live.value("PESO_BRUTO").toDouble(), 13.25);
    QCOMPARE(live.value("DATA_ETIQUETA").toString(), QStringLiteral("01/02/2024 06:00:00"));
    QCOMPARE(live.value("ALMOXARIFADO").toString(), QStringLiteral("3 - Expedição"));
    // isNull() is true only for an explicit null, so an empty column has to be written as null and
    // not as an empty string.
    QVERIFY(live.value("SIGLA").isNull());
    // The reversal was entered at 15:45:10, yet the label row gives the date with its time at
    // midnight. The history row checked further down keeps the full time, so the two must not be
    // made alike.
    QCOMPARE(labels.at(1).toObject().value("DATA_ESTORNO").toString(), QStringLiteral("2024-02-03T00:00:00"));

    QStringList titles;
    for (const QJsonValue& row : history)
        titles << row.toObject().value("OPERACAO").toString() + u' ' +
                      QString::number(row.toObject().value("SEQUENCIA_OPERACAO").toInt());
    // Rows run newest first while the sequence number counts from the oldest, which is why 3
    // stands at the top.
    QCOMPARE(titles, (QStringList{"Estorno Produção 3", "Produção Bloqueada 2", "Produção 1"}));
    // Comparing the type, not the text, rules out both an empty string and an absent key, since
    // toString() would give an empty text for all three.
    QCOMPARE(history.at(1).toObject().value("LINHA_1").type(), QJsonValue::Null);
    QCOMPARE(history.at(1).toObject().value("LINHA_3").toString(), QStringLiteral("Usuário: ana"));
    QCOMPARE(history.at(0).toObject().value("DATA_OPERACAO").toString(),
             QStringLiteral("2024-02-03T15:45:10"));
}

void TstLabelCli::text()
{
    const Run r = run(databaseArguments() << "CX0001");
    QCOMPARE(r.exitCode, 0);
    const QString out = QString::fromUtf8(r.out);
    const QStringList lines = out.split(u'\n');
    // Finds the first line that starts with the given text once its indent is gone, so a column
    // name is read from label row 1, the live one. With no such line it returns an empty string,
    // which makes the endsWith() and comparison checks fail.
    auto lineStarting = [&](const QString& start) {
        for (const QString& l : lines)
            if (l.trimmed().startsWith(start))
                return l.trimmed();
        return QString();
    };
    // The expected weight goes through the library's own formatWeight(), so the check follows that
    // format instead of fixing one here. Only the line's end is compared, which leaves the padding
    // after the column name free.
    QVERIFY2(lineStarting("PESO_BRUTO").endsWith(label::formatWeight(13.25)), qPrintable(out));
    QVERIFY(lineStarting("TARA_TOTAL").endsWith(label::formatWeight(0.75)));
    QVERIFY(lineStarting("ALMOXARIFADO").endsWith(QStringLiteral("3 - Expedição")));
    QCOMPARE(lineStarting("Label row 2"), QStringLiteral("Label row 2 of 2"));
    QCOMPARE(lineStarting("History:"), QStringLiteral("History: 3 operations, newest first"));
    // The number is the operation's sequence, not its place in the list: the block is second
    // either way here, but the reversal above it is 3. Its status and colour number stand in the
    // brackets.
    QCOMPARE(lineStarting("#2"),
             QStringLiteral("#2  02/02/2024 09:30:00  Produção Bloqueada  [Bloqueada, colour 1]"));
    QVERIFY(lineStarting("Motivo Bloqueio:") == QStringLiteral("Motivo Bloqueio: 31 - Temperatura alta"));
}

// Each row is used twice by barcode(), with --json and without, and must give the same status and
// message both times. "decoding" is in the form decodingSummary() writes. The database part of a
// message differs by engine, so messages are given only as far as they are the same on both.
void TstLabelCli::barcode_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("decoding");    // the JSON "decoding" object, summarised
    QTest::addColumn<QString>("numeroCaixa"); // in the JSON output; "-" when it has none
    QTest::addColumn<int>("labels");
    QTest::addColumn<QString>("message");  // on standard error, either way
    QTest::addColumn<QString>("textLine"); // on standard output without --json

    const QString barcode = QString::fromLatin1(kBarcode);
    const QString echoed = "barcode \"" + barcode + "\" (44 characters): ";
    // Without --company the tool takes company 1, which does not print its code, so the box number
    // is just the ten characters from 18. Lote 3 has it, and the empty message means that standard
    // error is not checked.
    QTest::newRow("44 characters, session's company")
        << QStringList{"--barcode", barcode} << 0
        << "decoded length 44 layout 1 box 1@18+10 company 1 does not print code - chars 18-27"
        << "0000100001" << 1 << ""
        << "box number          characters 18 to 27: 0000100001";
    // The length is taken after the blanks are stripped. Counted with them, the barcode would have
    // 47 characters and no layout would fit.
    QTest::newRow("blanks around the barcode")
        << QStringList{"--barcode", " " + barcode + "\r\n"} << 0
        << "decoded length 44 layout 1 box 1@18+10 company 1 does not print code - chars 18-27"
        << "0000100001" << 1 << ""
        << "Barcode: 44 characters, layout 1";
    // Company 2 adds its code, characters 28 to 30, so the number looked up grows from ten to
    // thirteen characters: 0000100001 plus 001. No label has that number, hence status 2 although
    // the barcode was decoded properly.
    QTest::newRow("company printing its plant code")
        << QStringList{"--barcode", barcode, "--company", "2"} << 2
        << "decoded length 44 layout 1 box 1@18+10 company 2 prints code 1@28+3 chars 18-30"
        << "0000100001001" << 0 << echoed + "no label with box number \"0000100001001\" (13 characters) in "
        << "company code field  position 28, 3 characters, added to the box number (company 2 prints its "
           "code)";
    // Status 4 with nothing known but the length. The empty text line demands that standard output
    // be empty in text mode.
    QTest::newRow("no layout for the length")
        << QStringList{"--barcode", "12345"} << 4
        << "no_layout length 5 layout - box - company 1 does not print code - chars -"
        << "-" << 0 << "barcode \"12345\" (5 characters): no barcode layout for 5 characters"
        << "";
    // Layout 5 exists but has only a weight field. That is also status 4, but here the layout is
    // known, so the text output still describes it.
    QTest::newRow("layout without a box number field")
        << QStringList{"--barcode", "ABCDEFGHIJKL"} << 4
        << "no_box_number_field length 12 layout 5 box - company 1 does not print code - chars -"
        << "-" << 0 << "barcode layout 5 for 12 characters has no box number field"
        << "box number field    none";
    // Layout 4 wants ten characters from 15, so up to 15 + 10 - 1 = 24, and the barcode ends at
    // 20. Status 3 says that a field was found but does not fit, and no shortened box number is
    // looked up.
    QTest::newRow("box number beyond the end")
        << QStringList{"--barcode", "12345678901234567890"} << 3
        << "past_end length 20 layout 4 box 4@15+10 company 1 does not print code - chars 15-24"
        << "-" << 0
        << "the box number's field runs past the barcode's end: characters 15 to 24 of 20 (barcode layout 4)"
        << "box number          characters 15 to 24: past the barcode's end";
    // A length of -2 yields no character range, so "chars" is "-". The text output gives the
    // stored position 0 and says it was read as 1, since positions count from 1.
    QTest::newRow("negative box number length")
        << QStringList{"--barcode", "ABCDEFGH"} << 3
        << "negative_length length 8 layout 6 box 6@0+-2 company 1 does not print code - chars -"
        << "-" << 0 << "barcode layout 6 gives the box number a negative length (-2)"
        << "box number field    position 0, -2 characters (position read as 1)";
}

void TstLabelCli::barcode()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, decoding);
    QFETCH(QString, numeroCaixa);
    QFETCH(int, labels);
    QFETCH(QString, message);
    QFETCH(QString, textLine);

    // The + binds tighter than the <<, so --json lands after the database options and the row's
    // own arguments.
    const Run r = run(databaseArguments() + arguments << "--json");
    QCOMPARE(r.exitCode, exitCode);
    // An empty message is contained in any text, so rows that expect success pass here whatever
    // standard error holds.
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QJsonParseError error;
    const QJsonObject result = QJsonDocument::fromJson(r.out, &error).object();
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    QCOMPARE(decodingSummary(result.value("decoding").toObject()), decoding);
    if (numeroCaixa == QLatin1String("-")) {
        // No box number, no lookup: the decoding is all there is.
        QCOMPARE(result.keys(), QStringList{"decoding"});
    } else {
        // The default "missing" is returned when the key is absent or not a string, so the failure
        // message names the cause instead of showing an empty text.
        QCOMPARE(result.value("numero_caixa").toString("missing"), numeroCaixa);
        const QJsonArray rows = result.value("labels").toArray();
        QCOMPARE(rows.size(), labels);
        for (const QJsonValue& row : rows)
            QCOMPARE(row.toObject().value("NUMERO_CAIXA").toString(), numeroCaixa);
    }

    // The second run is the same without --json. Status and message are checked again because they
    // must not depend on the output format.
    const Run t = run(databaseArguments() + arguments);
    QCOMPARE(t.exitCode, exitCode);
    QVERIFY2(t.err.contains(message), qPrintable(t.err));
    QStringList lines;
    for (const QString& line : QString::fromUtf8(t.out).split(u'\n'))
        lines << line.trimmed();
    // With no expected line, standard output must be empty altogether. Otherwise the trimmed line
    // has to match in full, as contains() on a list compares whole entries.
    if (textLine.isEmpty())
        QVERIFY2(t.out.isEmpty(), t.out.constData());
    else
        QVERIFY2(lines.contains(textLine), t.out.constData());
}

// Input is echoed as its first 60 characters and its length, however long it is.
void TstLabelCli::longInputCut_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    // Far longer than the 60 characters shown, so an uncut echo anywhere would be plain to see.
    // The expected text keeps the first 60 characters, adds three dots and gives the full length.
    const QString longText(100000, u'7');
    const QString cut = u'"' + QString(60, u'7') + QStringLiteral("...\" (100000 characters)");
    // Three ways for input to reach a message, each with its own status: a barcode without a
    // layout (4), a box number that was looked up and not found (2) and an argument that is
    // refused (1).
    QTest::newRow("barcode") << QStringList{"--barcode", longText} << 4
                             << "barcode " + cut + ": no barcode layout for 100000 characters";
    QTest::newRow("box number") << QStringList{longText} << 2 << "no label with box number " + cut;
    QTest::newRow("company") << QStringList{"--barcode", kBarcode, "--company", QString(100000, u'x')} << 1
                             << "invalid company: \"" + QString(60, u'x') + "...\" (100000 characters)";
}

void TstLabelCli::longInputCut()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const Run r = run(databaseArguments() + arguments);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.contains(message), qPrintable(r.err.left(500)));
    // The bound catches a second, uncut echo elsewhere on standard error, which the search for the
    // message above would let pass. The failure text is cut to 500 characters so that the test log
    // stays readable too.
    QVERIFY2(r.err.size() < 300, qPrintable(r.err.left(500)));
}

void TstLabelCli::exitStatusesInHelp()
{
    // No database options are given: --help has to work without a plant.
    const Run r = run({"--help"});
    QCOMPARE(r.exitCode, 0);
    const QString help = QString::fromUtf8(r.out);
    // The leading blanks and the gap after the digit are part of the match, so the layout of the
    // help's status table is fixed here as well as its wording.
    for (const char* status :
         {"  0  label found", "  1  any other failure", "  2  no label with that box number",
          "  3  the barcode's box number does not fit it", "  4  the barcode gives no box number"})
        QVERIFY2(help.contains(QLatin1String(status)), status);
}

// "withDatabase" puts the test plant's options in front. It is false where the row brings its own
// database options, because the plant's would change which error comes first.
void TstLabelCli::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("withDatabase");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    // The only row with status 2: the arguments are in order and the lookup simply finds nothing.
    // The others end with 1.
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
        << QStringList{"--barcode", kBarcode, "--company", "x"} << true << 1 << "invalid company: \"x\"";
    // Nothing is left once the blanks are stripped. The tool has to say so rather than report that
    // no layout fits 0 characters.
    QTest::newRow("blank barcode") << QStringList{"--barcode", " \r\n"} << true << 1
                                   << "the barcode is empty";
    QTest::newRow("two databases") << QStringList{"--plant", "/tmp", "--pg-database", "x", "CX0001"} << false
                                   << 1 << "choose one database";
    QTest::newRow("no plant in the folder") << QStringList{"--plant", "/nonexistent/plant", "CX0001"} << false
                                            << 1 << "no plant database in /nonexistent/plant";
    // A port goes up to 65535, so 99999 must be refused before any connection is tried.
    QTest::newRow("bad port") << QStringList{"--pg-database", "x", "--pg-port", "99999", "CX0001"} << false
                              << 1 << "invalid port: 99999";
    // One --pg- option is enough to choose PostgreSQL; the database name is then required and not
    // filled in by a default.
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
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password goes into a copy of the environment that only this run receives.
    env.insert("VORNA_DB_PASSWORD", "s3cr3t-Pw-771");
    // PostgreSQL's client takes a host that starts with a slash as the folder of a Unix socket.
    // The folder does not exist, so the connection fails at once, without network and on a test
    // run for either engine.
    const Run r = run(
        {"--pg-host", "/nonexistent-socket-dir", "--pg-database", "plant", "--pg-user", "u", "CX0001"}, env);
    QCOMPARE(r.exitCode, 1);
    // Proves that the run got as far as the connection, where a password would come into play.
    // Without it, an early argument error would let the next two checks pass for nothing.
    QVERIFY(r.err.contains("database error"));
    // Only the first part of the password is searched for, so a shortened echo is found as well.
    QVERIFY(!r.err.contains("s3cr3t"));
    QVERIFY(!r.out.contains("s3cr3t"));
}

void TstLabelCli::hostileBarcodes_data()
{
    QTest::addColumn<QString>("word");
    for (const testsupport::HostileWord& w : testsupport::hostileWords())
        if (w.fitsAnArgument()) // a command line cannot carry a NUL
            QTest::newRow(w.name) << w.text;
}

// Each hostile word as --barcode: decoded by its length with the fixture's layouts (44: box
// number at 18, 20: past the end, 12: no box number field, 8: a negative length, others: no
// layout), its box number a value that finds nothing, the exit status as documented, the plant
// unchanged, and the word echoed as at most its first 60 characters with its length, without a
// control character that would reach the terminal.
void TstLabelCli::hostileBarcodes()
{
    QFETCH(QString, word);
    // Trimmed by the library's own function, so that the length and first characters compared
    // below are the ones the tool works on.
    const QString read = label::trimBoxNumber(word);
    // Status 4 is the default and covers two cases: a length without a layout, and length 12,
    // whose layout has no box number field.
    int expectedStatus = 4;
    QString box; // the value looked up, with status 2
    switch (read.size()) {
    case 44:
        expectedStatus = 2;
        // Layout 1 puts the box number at position 18, counted from 1, which is index 17 here.
        // Company 1 does not print its code, so the ten characters are the whole value.
        box = read.mid(17, 10);
        break;
    case 20:
    case 8:
        expectedStatus = 3;
        break;
    default:
        break;
    }
    // Taken just before the run and compared just after it, so a word that reached the database as
    // anything but a value shows up as a changed plant.
    const QStringList before = testsupport::plantChecksum();
    const Run r = run(databaseArguments() << "--barcode" << word);
    QCOMPARE(r.exitCode, expectedStatus);
    QCOMPARE(testsupport::plantChecksum(), before);

    // One message line, about this barcode.
    const QStringList lines = r.err.split(u'\n', Qt::SkipEmptyParts);
    // Exactly one line, so a line break inside the word must not have been printed as one.
    // Skipping empty parts drops the piece after the final line end.
    QCOMPARE(lines.size(), 1);
    const QString line = lines.first();
    // Control characters include line breaks and escape. U+202E, which turns the text direction
    // round, belongs to the format category and needs its own test. On failure the line is logged
    // percent-encoded, so that the log does not carry the raw character.
    for (const QChar c : line)
        QVERIFY2(c.category() != QChar::Other_Control && c != QChar(0x202E),
                 qPrintable(line.toUtf8().toPercentEncoding()));
    const QString prefix = QStringLiteral("vorna-label-query: barcode \"");
    const QString suffix = QStringLiteral("\" (%1 characters): ").arg(read.size());
    QVERIFY2(line.startsWith(prefix), qPrintable(line));
    // The echo is taken as what lies between the fixed prefix and the length in brackets. The
    // length counts UTF-16 units, as QString::size() does, so a character outside the basic plane
    // counts as two.
    const qsizetype end = line.indexOf(suffix);
    QVERIFY2(end > 0, qPrintable(line));
    QString echoed = line.mid(prefix.size(), end - prefix.size());
    // A word of exactly 60 units is shown whole; from 61 on the dots follow. They are removed here
    // so that only characters of the word remain to be compared.
    const bool cut = read.size() > 60;
    if (cut) {
        QVERIFY(echoed.endsWith(QLatin1String("...")));
        echoed.chop(3);
    }
    // The read's first characters, as many as fit in 60, each shown as itself unless it is one
    // the terminal would act on.
    QCOMPARE(echoed.size(), cut ? 60 : read.size());
    // Compared index by index, which works only because a replaced character takes up one unit
    // like the one it stands for. Format characters must be replaced just as control characters
    // are, and the rest must come through unchanged.
    for (qsizetype i = 0; i < echoed.size(); ++i) {
        const QChar given = read.at(i);
        if (given.category() == QChar::Other_Control || given.category() == QChar::Other_Format)
            QVERIFY2(echoed.at(i) != given, qPrintable(line));
        else
            QCOMPARE(echoed.at(i), given);
    }
    // Only a 44-character word leads to a lookup, so only then does the message also name a box
    // number, the ten characters cut out above.
    if (expectedStatus == 2)
        QVERIFY2(line.contains(QStringLiteral("no label with box number \"%1\" (10 characters)").arg(box)),
                 qPrintable(line));
}

// Runs the slots under a QCoreApplication, without a display. The class has Q_OBJECT and lives in
// this source file, so its generated .moc file is included after it.
QTEST_GUILESS_MAIN(TstLabelCli)
#include "tst_label_cli.moc"
