// vorna-trace against a small plant whose answers were worked out by hand: its JSON keys (as the
// README documents them), the CSV header and quoting, the PDF report read back with pdftotext,
// each language's headings, the exit statuses and their messages.

#include "label/label_fixture.h"
#include "support/test_plant.h"
#include "support/tool_run.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace vorna;

namespace {

// Slaughter lot 40 (04/03/2026, sequence 1, Fazenda Boa Vista in Chapecó/SC, purchase order 70)
// gave the bone-in quarter Q0001, labelled by the quartering table 56 and deboned (88 kg) in
// production order 58 of table 57. Table 57 labelled four boxes: B0001 in cold room "Câmara 1"
// at "Rua A-01" on pallet 7 (its product's text has a comma and quotes), B0002 shipped on order
// 83 and invoice 1234 series 1 to customer 800, B0003 reversed by maria, B0004 cancelled by joao.
// Table 57 deboned the plant's own quarters, so the detail window lists nothing for its boxes.
const char* const kFixture = R"(
INSERT INTO vorna_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cnpj) VALUES (1, 'Frigorífico Teste', 'TESTE', '11111111000111');
INSERT INTO vorna_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_material, tipo_classificacao) VALUES (101, 'Q101', 'Traseiro bovino', 10, 'CCO');
INSERT INTO vorna_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_material) VALUES (102, 'P102', 'Contrafilé, "extra"', 10);
INSERT INTO vorna_mat.camara (id_camara, descricao, codigo_almoxarifado) VALUES (5, 'Câmara 1', 3);
INSERT INTO vorna_mat.endereco_almoxarifado (id_endereco_almoxarifado, descricao, id_camara, codigo_almoxarifado) VALUES (6, 'Rua A-01', 5, 3);
INSERT INTO vorna_pcp.pallet (id_pallet, situacao) VALUES (7, 'I');
INSERT INTO vorna_pec.cidade (id_cidade, nome, uf) VALUES (61, 'Chapecó', 'SC');
INSERT INTO vorna_pec.propriedade_rural (id_propriedade_rural, nome, id_cidade) VALUES (60, 'Fazenda Boa Vista', 61);
INSERT INTO vorna_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, data) VALUES (70, 1, '2026-03-01 00:00:00');
INSERT INTO vorna_pec.lote_abate (id_lote_abate, data, sequencia, id_destino_abate, id_ordem_compra_gado, id_propriedade_rural) VALUES (40, '2026-03-04 00:00:00', 1, 1, 70, 60);
INSERT INTO vorna_pec.registro_abate (id_registro_abate, id_lote_abate, sequencia_abate) VALUES (41, 40, 1);
INSERT INTO vorna_pcp.tabela_pcp (id_tabela_pcp, descricao, data_programacao, codigo_empresa, id_linha_producao, codigo_familia) VALUES (56, 'Quarteio', '2026-03-04 00:00:00', 1, 7, 4);
INSERT INTO vorna_pcp.tabela_pcp (id_tabela_pcp, descricao, data_programacao, codigo_empresa, id_linha_producao, codigo_familia) VALUES (57, 'Desossa', '2026-03-05 00:00:00', 1, 7, 4);
INSERT INTO vorna_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, descricao) VALUES (58, 57, 'Desossa traseiro');
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa, sequencial_produto, codigo_almoxarifado, id_tabela_pcp, data_abate, data_etiqueta, data_impressa, peso, tara_total) VALUES (201, 'Q0001', 1, 101, 3, 56, '2026-03-04 00:00:00', '2026-03-04 10:00:00', '2026-03-04 00:00:00', 90, 0);
INSERT INTO vorna_pcp.quarteio (id_quarteio, id_lote_entrada, id_registro_abate, id_tabela_pcp, banda, peso) VALUES (1, 201, 41, 56, 1, 90);
INSERT INTO vorna_pec.pesagem_desossa (id_pesagem_desossa, id_lote_entrada, id_ordem_producao, peso, data_movimento, usuario) VALUES (1, 201, 58, 88, '2026-03-05 08:00:00', 'ana');
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa, sequencial_produto, codigo_almoxarifado, id_tabela_pcp, id_pallet, id_endereco_almoxarifado, id_camara, data_producao, data_etiqueta, data_impressa, data_validade, peso, tara_total) VALUES (301, 'B0001', 1, 102, 3, 57, 7, 6, 5, '2026-03-05 00:00:00', '2026-03-05 09:00:00', '2026-03-05 00:00:00', '2026-06-05 00:00:00', 10.5, 0.5);
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa, sequencial_produto, codigo_almoxarifado, id_tabela_pcp, id_item_pedido_lote, data_producao, data_etiqueta, data_impressa, data_validade, peso, tara_total) VALUES (302, 'B0002', 1, 100, 3, 57, 81, '2026-03-05 00:00:00', '2026-03-05 09:10:00', '2026-03-05 00:00:00', '2026-06-05 00:00:00', 12.25, 0.5);
INSERT INTO vorna_pcp.lote_entrada_estorno (id_lote_entrada, numero_caixa, codigo_empresa, sequencial_produto, codigo_almoxarifado, id_tabela_pcp, data_producao, data_etiqueta, data_impressa, data_validade, peso, tara_total, data_estorno, usuario_estorno, id_motivo_estorno) VALUES (303, 'B0003', 1, 100, 3, 57, '2026-03-05 00:00:00', '2026-03-05 09:20:00', '2026-03-05 00:00:00', '2026-06-05 00:00:00', 9, 0.5, '2026-03-06 09:00:00', 'maria', 4);
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa, sequencial_produto, codigo_almoxarifado, id_tabela_pcp, data_producao, data_etiqueta, data_impressa, data_validade, peso, tara_total, usuario_cancelamento, data_cancelamento) VALUES (304, 'B0004', 1, 100, 3, 57, '2026-03-05 00:00:00', '2026-03-05 09:30:00', '2026-03-05 00:00:00', '2026-06-05 00:00:00', 11, 0.5, 'joao', '2026-03-07 10:00:00');
INSERT INTO vorna_ven.pedido (sequencial_pedido, codigo_cliente, sequencial_categoria_pedido, data_faturamento, codigo_empresa) VALUES (83, 800, 5, '2026-03-06 00:00:00', 1);
INSERT INTO vorna_ven.item_pedido (id_item_pedido, sequencial_pedido, sequencial_produto) VALUES (82, 83, 100);
INSERT INTO vorna_ven.item_pedido_lote (id_item_pedido_lote, id_item_pedido, data_movimentacao, usuario_criacao) VALUES (81, 82, '2026-03-06 07:00:00', 'carlos');
INSERT INTO vorna_mat.nota_saida (sequencial_nota_saida, nota_saida, serie, especie, data_emissao, sequencial_pedido, codigo_cliente, sequencial_categoria_pedido, codigo_empresa) VALUES (84, 1234, '1', 'NF', '2026-03-06 00:00:00', 83, 800, 5, 1);
)";

// The keys the README documents.
const QStringList kTopKeys{"origin", "traced_at", "plant",         "company",
                           "lots",   "boxes",     "origin_labels", "totals"};
// A backward trace answers for one label, so "box" and "origins" stand where the forward answer
// has "lots", "boxes", "origin_labels" and "totals". The four leading keys are common to both
// directions.
const QStringList kBackwardKeys{"origin", "traced_at", "plant", "company", "box", "origins"};
// Every box carries all fifteen keys whatever its state. A part that does not apply is still
// present, as an explicit null: forwardJson checks this on the "shipment" of a box in stock.
const QStringList kBoxKeys{"box_number",      "id_lote_entrada", "live",       "product",      "batch",
                           "production_date", "expiry_date",     "net_weight", "rules",        "state",
                           "state_date",      "stock",           "shipment",   "cancellation", "reversal"};
// Here "state" is the federative state of the property's city, such as SC, while the "state" of a
// box is a code such as in_stock. jsonKeysInTheReadme has to tell the two apart.
const QStringList kLotKeys{"id",       "date", "sequence", "property_id",
                           "property", "city", "state",    "purchase_order"};
// The two breakdowns, "per_state" and "per_customer", are arrays of objects; forwardJson compares
// their entries one by one, beyond the key names listed here.
const QStringList kTotalsKeys{"boxes", "net_weight", "per_state", "per_customer"};
// One entry of "origins" in a backward answer. Its "lots" is an array of its own, so a single
// origin can name several slaughter lots.
const QStringList kOriginKeys{"bought_in",  "slaughter_date", "lot_or_receipt",
                              "provenance", "weight",         "lots"};

// The key lists above are in reading order while QJsonObject::keys() follows the object's own
// order, so both sides of a comparison pass through here. An additional key fails the comparison
// just as a missing one does. The list is taken by value, which leaves the shared constants
// untouched.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// The fields of each CSV record (RFC 4180: quoted fields, doubled quotes, CRLF between records).
QList<QStringList> parseCsv(const QString& text, QString* problem)
{
    // A small state machine over single characters. It writes to *problem only when something is
    // wrong, so the caller passes an empty string and tests it afterwards. Parsing goes on after a
    // problem, and a later one replaces the earlier message.
    QList<QStringList> records;
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // The doubled quote has to be tested before the closing one. In the ending extra"""
            // the first two quotes give one literal quote and the third closes the field; with the
            // tests the other way round, the first quote would already end it.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                // Steps over the second quote of the pair, which would otherwise be read as the
                // end of the field.
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                // Inside quotes commas and line breaks are plain text, so "a,b" stays one field.
                field += c;
            }
        } else if (c == u'"') {
            // An opening quote is accepted only as the first character of a field: ab"c" is
            // reported, "abc" is not.
            if (!field.isEmpty())
                *problem = QStringLiteral("a quote inside an unquoted field at %1").arg(i);
            quoted = true;
        } else if (c == u',') {
            // The field is stored even when empty, so a,,b gives three fields and later columns
            // keep their positions. The tests address columns by number and depend on that.
            fields << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            // A record ends only at the CR LF pair. The last field has no comma after it, so it is
            // stored here before the record is closed.
            fields << field;
            field.clear();
            records << fields;
            fields.clear();
            // Skips the LF of the pair; left in place, it would be reported as a bare line break
            // on the next turn.
            ++i;
        } else if (c == u'\n' || c == u'\r') {
            *problem = QStringLiteral("a bare line break at %1").arg(i);
        } else {
            field += c;
        }
    }
    // After a proper final CRLF the field and the field list are both empty and no quote is open.
    // Anything left over means the text was cut short, and that unfinished record is reported but
    // not returned.
    if (quoted || !field.isEmpty() || !fields.isEmpty())
        *problem = QStringLiteral("the last record does not end in CRLF");
    return records;
}

using Run = vorna::testsupport::ToolRun;

} // namespace

// Each test starts vorna-trace as a process of its own and judges it from outside, by exit status,
// standard output, standard error and the PDF it writes. The plant is filled once and shared by
// all tests, so a row added to the fixture can change the counts, orders and totals several of
// them expect.
class TstTraceCli : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name: initTestCase runs before the first test and
    // cleanupTestCase after the last, and a slot ending in _data supplies the rows for the test it
    // is named after.
    void initTestCase();
    void cleanupTestCase();
    void forwardJson();
    void slaughterLotJson_data();
    void slaughterLotJson();
    void backwardJson();
    void csv_data();
    void csv();
    void languages_data();
    void languages();
    void pdf_data();
    void pdf();
    void jsonKeysInTheReadme();
    void exitStatusesInHelp();
    void failures_data();
    void failures();

private:
    // The options that point the program at the test plant. They are kept apart from run() because
    // some failure cases must name a different database or none.
    QStringList databaseArguments() const;
    // Passes the arguments on exactly as given; a caller that wants the test plant adds
    // databaseArguments() itself.
    Run run(const QStringList& arguments);
    // Adds the database options and --json, checks the exit status and returns the parsed answer.
    // A failed check does not end the calling test, so callers look at QTest::currentTestFailed()
    // before they use the result.
    QJsonObject json(const QStringList& arguments, int exitCode = 0);

    // Declared before m_db so that, should the members be destroyed without cleanupTestCase, the
    // connection still goes before the plant it belongs to.
    std::unique_ptr<testplant::TestPlant> m_plant;
    // Used only to load the fixture. The program under test runs in another process and finds the
    // plant through its command line.
    std::unique_ptr<db::Database> m_db;
    // Receives the PDF reports; QTemporaryDir removes the folder and its contents when the test
    // object is destroyed.
    QTemporaryDir m_dir;
};

void TstTraceCli::initTestCase()
{
    // Without a usable folder the pdf test would fail later with a message about the report, far
    // from the real cause.
    QVERIFY(m_dir.isValid());
    // Qt Test does not expect exceptions to leave a slot. Catching them here turns a plant that
    // cannot be created or filled into an ordinary failure that shows the exception's text.
    try {
        m_plant = std::make_unique<testplant::TestPlant>();
        m_db = m_plant->connect();
        // The rows refer to product 100, customer 800 and reversal reason 4 without inserting
        // them, while the tests expect the names "Mercado Central" and "Erro de pesagem". Those
        // records have to come from outside kFixture, so changing them elsewhere affects this
        // test. The conversion is from UTF-8 because the names carry accents.
        labeltest::loadCase(m_db->connection(), QString::fromUtf8(kFixture));
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
}

void TstTraceCli::cleanupTestCase()
{
    // The connection is dropped first, while the plant behind it still exists. Resetting an empty
    // pointer does nothing, so the order also holds if set-up stopped halfway.
    m_db.reset();
    m_plant.reset();
}

QStringList TstTraceCli::databaseArguments() const
{
    // Asked of the plant on each call, so the same tests run against either kind of database
    // without knowing which one it is.
    const auto& where = m_plant->location();
    // A PostgreSQL plant is named by host, port, database and user, any other by its folder. The
    // two forms must not be mixed: the "two databases" row in failures_data shows the program
    // refusing --path together with --database.
    if (m_plant->isPostgres())
        return {"--host",     where.host,     "--port", QString::number(where.port),
                "--database", where.database, "--user", where.user};
    return {"--path", where.path};
}

Run TstTraceCli::run(const QStringList& arguments)
{
    // The path of the program is a macro supplied by the build, so the test does not depend on the
    // search path or on the current directory.
    return vorna::testsupport::runTool(QStringLiteral(VORNA_TRACE_EXE), arguments);
}

QJsonObject TstTraceCli::json(const QStringList& arguments, int exitCode)
{
    // The + binds tighter than <<, so --json is appended to the temporary joined list and the
    // caller's arguments stay unchanged.
    const Run r = run(databaseArguments() + arguments << "--json");
    // The comparison below prints just the two numbers; this warning adds what the program wrote
    // on standard error, which usually holds the reason.
    if (r.exitCode != exitCode)
        qWarning().noquote() << "exit status" << r.exitCode << r.err;
    // On failure QCOMPARE executes a plain return, which is not allowed in a function that returns
    // a value. Inside this void lambda it is, but it then leaves only the lambda: the failure is
    // recorded and json() carries on.
    [&] { QCOMPARE(r.exitCode, exitCode); }();
    // Output that is not JSON is only warned about here. The document is then null and its object
    // empty, so the caller's comparison of keys is what fails.
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
    if (error.error != QJsonParseError::NoError)
        qWarning().noquote() << error.errorString() << r.out;
    return doc.object();
}

// Production table 57 forward: its four boxes, each with its state as worked out above.
void TstTraceCli::forwardJson()
{
    const QJsonObject o = json({"--production-table", "57"});
    // Ends the test when json() has already recorded a failure; going on would bury the first
    // message under others that follow from it.
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(sorted(o.keys()), sorted(kTopKeys));
    // Objects are compared whole, so an unexpected extra key in "origin" would fail too.
    QCOMPARE(o.value("origin").toObject(), (QJsonObject{{"kind", "production_table"}, {"id", 57}}));
    // The fixture stores "Frigorífico Teste". The expected text pins both the number in front and
    // the upper case, which has to work for the accented í as well.
    QCOMPARE(o.value("company").toString(), QStringLiteral("1 - FRIGORÍFICO TESTE"));
    QCOMPARE(o.value("plant").toString(), m_plant->location().describe());
    // The time of the trace differs on every run, so only its ISO form can be checked.
    QVERIFY(QDateTime::fromString(o.value("traced_at").toString(), Qt::ISODate).isValid());

    const QJsonArray boxes = o.value("boxes").toArray();
    // Each box is folded into one line of text, so a single comparison covers number, state,
    // weight and the live flag, and also the order and number of boxes.
    QStringList summary;
    for (const QJsonValue& v : boxes) {
        const QJsonObject b = v.toObject();
        QCOMPARE(sorted(b.keys()), sorted(kBoxKeys));
        // The array must hold this one rule and no other: from a production table, no box is also
        // found by a second route.
        QCOMPARE(b.value("rules").toArray(), QJsonArray{"production_table"});
        summary << QStringLiteral("%1 %2 %3 live=%4")
                       .arg(b.value("box_number").toString(), b.value("state").toString())
                       .arg(b.value("net_weight").toDouble())
                       .arg(b.value("live").toBool());
    }
    // B0003 exists only in lote_entrada_estorno and is the one with live=0. B0004 is cancelled but
    // its row is still in lote_entrada, so it stays live=1. The net weight is the stored peso with
    // no tare taken off: B0001 has peso 10.5 and tara_total 0.5, and 10.5 is expected.
    QCOMPARE(summary, (QStringList{"B0001 in_stock 10.5 live=1", "B0002 shipped 12.25 live=1",
                                   "B0003 reversed 9 live=0", "B0004 cancelled 11 live=1"}));

    // The summary has just proved that there are four boxes and in which order, so the fixed
    // positions 0 to 3 used from here on are valid.
    const QJsonObject inStock = boxes.at(0).toObject();
    // The pallet is text, "7", although its key in the fixture is a number.
    QCOMPARE(inStock.value("stock").toObject(),
             (QJsonObject{{"cold_room", "Câmara 1"}, {"address", "Rua A-01"}, {"pallet", "7"}}));
    QCOMPARE(inStock.value("product").toString(), QStringLiteral("P102 - Contrafilé, \"extra\""));
    QCOMPARE(inStock.value("production_date").toString(), QStringLiteral("2026-03-05"));
    QCOMPARE(inStock.value("expiry_date").toString(), QStringLiteral("2026-06-05"));
    // A key that is absent reads as undefined, for which isNull() is false. This therefore demands
    // the key itself with a null value.
    QVERIFY(inStock.value("shipment").isNull());
    const QJsonObject shipment = boxes.at(1).toObject().value("shipment").toObject();
    // The JSON types matter here: toInt() gives 0 for text and toString() gives an empty string
    // for a number. The order must be a number, while invoice, series and customer code must be
    // strings.
    QCOMPARE(shipment.value("order").toInt(), 83);
    QCOMPARE(shipment.value("invoice").toString(), QStringLiteral("1234"));
    QCOMPARE(shipment.value("series").toString(), QStringLiteral("1"));
    QCOMPARE(shipment.value("customer_code").toString(), QStringLiteral("800"));
    QCOMPARE(shipment.value("customer").toString(), QStringLiteral("Mercado Central"));
    const QJsonObject reversal = boxes.at(2).toObject().value("reversal").toObject();
    QCOMPARE(reversal.value("user").toString(), QStringLiteral("maria"));
    // The fixture reverses the box at 09:00, but midnight is expected: a reversal carries only its
    // day, whereas the cancellation below keeps its 10:00.
    QCOMPARE(reversal.value("date").toString(), QStringLiteral("2026-03-06T00:00:00")); // the lookup's day
    QCOMPARE(reversal.value("reason").toString(), QStringLiteral("4 - Erro de pesagem"));
    const QJsonObject cancellation = boxes.at(3).toObject().value("cancellation").toObject();
    QCOMPARE(cancellation, (QJsonObject{{"user", "joao"}, {"date", "2026-03-07T10:00:00"}}));

    // Totals: every state, adding up to the whole; the customer of the shipped box.
    const QJsonObject totals = o.value("totals").toObject();
    QCOMPARE(sorted(totals.keys()), sorted(kTotalsKeys));
    // Reversed and cancelled boxes count towards the whole: 10.5 + 12.25 + 9 + 11 = 42.75.
    QCOMPARE(totals.value("boxes").toInt(), 4);
    QCOMPARE(totals.value("net_weight").toDouble(), 42.75);
    QStringList perState;
    for (const QJsonValue& v : totals.value("per_state").toArray())
        perState << QStringLiteral("%1 %2 %3")
                        .arg(v.toObject().value("state").toString())
                        .arg(v.toObject().value("boxes").toInt())
                        .arg(v.toObject().value("net_weight").toDouble());
    // States without boxes are listed with zeros, and the order is fixed. The four non-zero
    // entries add up to the 4 boxes and 42.75 above.
    QCOMPARE(perState, (QStringList{"in_stock 1 10.5", "shipped 1 12.25", "returned 0 0", "consumed 0 0",
                                    "reversed 1 9", "cancelled 1 11"}));
    // Only B0002 was shipped, so there is one customer with its 12.25; the other three boxes add
    // no entry without a customer.
    QCOMPARE(totals.value("per_customer").toArray(), (QJsonArray{QJsonObject{{"customer_code", "800"},
                                                                             {"customer", "Mercado Central"},
                                                                             {"boxes", 1},
                                                                             {"net_weight", 12.25}}}));
}

// The lot by its key and as the plant names it: the boxes made from its deboned quarter, which
// the detail window does not list, and the quarter itself among the origin's own labels.
void TstTraceCli::slaughterLotJson_data()
{
    // Three ways of naming the same lot 40. The answer must be the same for each except for
    // "origin", which repeats the request as it was made, hence the second column.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QJsonObject>("origin");
    QTest::newRow("by key") << QStringList{"--slaughter-lot", "40"}
                            << QJsonObject{{"kind", "slaughter_lot"}, {"id", 40}};
    QTest::newRow("by day and sequence")
        << QStringList{"--slaughter-date", "2026-03-04", "--sequence", "1"}
        << QJsonObject{{"kind", "slaughter_lot_of_day"}, {"date", "2026-03-04"}, {"sequence", 1}};
    // The range has the same day at both ends and still finds the lot of that day, so both ends
    // are included.
    QTest::newRow("by property")
        << QStringList{"--property", "60", "--from", "2026-03-04", "--to", "2026-03-04"}
        << QJsonObject{{"kind", "rural_property"}, {"id", 60}, {"from", "2026-03-04"}, {"to", "2026-03-04"}};
}

void TstTraceCli::slaughterLotJson()
{
    QFETCH(QStringList, arguments);
    QFETCH(QJsonObject, origin);
    const QJsonObject o = json(arguments);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(sorted(o.keys()), sorted(kTopKeys));
    QCOMPARE(o.value("origin").toObject(), origin);

    const QJsonArray lots = o.value("lots").toArray();
    // The size is checked before the first element is used; a second lot would mean the request
    // reached beyond lot 40.
    QCOMPARE(lots.size(), 1);
    const QJsonObject lot = lots.at(0).toObject();
    QCOMPARE(sorted(lot.keys()), sorted(kLotKeys));
    QCOMPARE(lot.value("id").toInt(), 40);
    QCOMPARE(lot.value("date").toString(), QStringLiteral("2026-03-04"));
    QCOMPARE(lot.value("sequence").toInt(), 1);
    QCOMPARE(lot.value("property").toString(), QStringLiteral("Fazenda Boa Vista"));
    QCOMPARE(lot.value("city").toString(), QStringLiteral("Chapecó"));
    QCOMPARE(lot.value("purchase_order").toInt(), 70);

    // Collects only boxes found through the deboned quarter. The chain in the fixture is lot 40,
    // slaughter record 41, quarter label 201, its deboning weighing in order 58, table 57, and the
    // labels of that table.
    QStringList boxes;
    for (const QJsonValue& v : o.value("boxes").toArray()) {
        QCOMPARE(sorted(v.toObject().keys()), sorted(kBoxKeys));
        // The filter is needed because "boxes" also holds Q0001, which is found by a different
        // rule; the csv test counts it as the fifth box.
        if (v.toObject().value("rules").toArray().contains(QJsonValue("deboned_quarters")))
            boxes << v.toObject().value("box_number").toString();
    }
    // Reversed and cancelled labels are expected as well, since the trace follows the production
    // table and not the present state of a box.
    QCOMPARE(boxes, (QStringList{"B0001", "B0002", "B0003", "B0004"}));
    QStringList quarters;
    for (const QJsonValue& v : o.value("origin_labels").toArray())
        quarters << v.toObject().value("box_number").toString() + u' ' +
                        v.toObject().value("state").toString();
    // The quarter counts as consumed: the fixture has a deboning weighing for label 201.
    QCOMPARE(quarters, QStringList{"Q0001 consumed"});
}

// The quarter back to its lot, with the lot's property, city and purchase order.
void TstTraceCli::backwardJson()
{
    // The blank and the line end around the number are deliberate: the program must trim them, and
    // "origin" below must show the trimmed "Q0001".
    const QJsonObject o = json({"--box", " Q0001\r\n"});
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(sorted(o.keys()), sorted(kBackwardKeys));
    QCOMPARE(o.value("origin").toObject(), (QJsonObject{{"kind", "box"}, {"box_number", "Q0001"}}));
    const QJsonObject box = o.value("box").toObject();
    QCOMPARE(box.value("found").toBool(), true);
    QCOMPARE(box.value("id_lote_entrada").toInt(), 201);
    const QJsonArray origins = o.value("origins").toArray();
    QCOMPARE(origins.size(), 1);
    const QJsonObject origin = origins.at(0).toObject();
    QCOMPARE(sorted(origin.keys()), sorted(kOriginKeys));
    QCOMPARE(origin.value("bought_in").toBool(), false);
    // This is 1, not the lot's key; the key 40 appears in "lots" below.
    QCOMPARE(origin.value("lot_or_receipt").toInt(), 1);
    // The weight is the 88 kg of the deboning weighing, not the 90 kg on the quarter's label.
    QCOMPARE(origin.value("weight").toDouble(), 88.0);
    QCOMPARE(origin.value("lots").toArray().size(), 1);
    QCOMPARE(origin.value("lots").toArray().at(0).toObject().value("id").toInt(), 40);

    // The same origin as a CSV record per origin and slaughter lot.
    const Run r = run(databaseArguments() << "--box"
                                          << "Q0001"
                                          << "--csv"
                                          << "--language"
                                          << "en");
    // A status of 0 here, against the 2 expected further down for an unknown box: the status tells
    // a script whether something was found.
    QCOMPARE(r.exitCode, 0);
    QString problem;
    const QList<QStringList> records = parseCsv(r.outText(), &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // One header and one record, as the quarter has one origin with one slaughter lot.
    QCOMPARE(records.size(), 2);
    QCOMPARE(records.at(0), (QStringList{"Slaughter date", "Batch/Receipt", "Origin", "Weight",
                                         "Slaughter lot", "Rural property", "City", "Purchase order"}));
    // Column 2, the origin's description, is passed over on purpose: this comparison takes columns
    // 0 and 1, and the next starts at 3.
    QCOMPARE(records.at(1).mid(0, 2), (QStringList{"2026-03-04", "1"}));
    // The weight is written with three decimals, 88 as 88.000, and the city is joined with its
    // state, which JSON gives as separate keys.
    QCOMPARE(records.at(1).mid(3), (QStringList{"88.000", "40", "Fazenda Boa Vista", "Chapecó/SC", "70"}));

    // An unknown box ends with status 2 but still prints a complete JSON answer, so a reader of
    // the output need not treat it as a special case.
    const QJsonObject missing = json({"--box", "NOPE"}, 2);
    // The default of true makes a missing "found" key fail the check; with the usual default of
    // false it would pass unnoticed.
    QCOMPARE(missing.value("box").toObject().value("found").toBool(true), false);
    QCOMPARE(missing.value("origins").toArray().size(), 0);
}

void TstTraceCli::csv_data()
{
    // The expected headers have eighteen columns in the same order in every language, which lets
    // csv() address columns by number for all rows.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QString>("inStock"); // B0001's state word
    QTest::newRow("pt") << "pt"
                        << QStringList{"Caixa",         "Produto",      "Lote",           "Data Produção",
                                       "Data Validade", "Peso Líquido", "Encontrada por", "Situação",
                                       "Câmara",        "Endereço",     "Pallet",         "Pedido",
                                       "Nota Fiscal",   "Série",        "Cliente",        "Data da Situação",
                                       "Usuário",       "Motivo"}
                        << "Em estoque";
    QTest::newRow("es") << "es"
                        << QStringList{"Caja",
                                       "Producto",
                                       "Lote",
                                       "Fecha de producción",
                                       "Fecha de vencimiento",
                                       "Peso neto",
                                       "Encontrada por",
                                       "Situación",
                                       "Cámara",
                                       "Ubicación",
                                       "Pallet",
                                       "Pedido",
                                       "Factura",
                                       "Serie",
                                       "Cliente",
                                       "Fecha de la situación",
                                       "Usuario",
                                       "Motivo"}
                        << "En stock";
    QTest::newRow("en") << "en"
                        << QStringList{"Box",        "Product",  "Batch",   "Production date", "Expiry date",
                                       "Net weight", "Found by", "State",   "Cold room",       "Location",
                                       "Pallet",     "Order",    "Invoice", "Series",          "Customer",
                                       "State date", "User",     "Reason"}
                        << "In stock";
}

// One record per box and per origin label, the header in the language, a text with a comma and
// quotes quoted, weights and dates as a spreadsheet reads them.
void TstTraceCli::csv()
{
    QFETCH(QString, language);
    QFETCH(QStringList, header);
    QFETCH(QString, inStock);
    // The slaughter lot is used rather than the production table because it yields both kinds of
    // record, traced boxes and the origin's own labels.
    const Run r = run(databaseArguments() << "--slaughter-lot"
                                          << "40"
                                          << "--csv"
                                          << "--language" << language);
    QCOMPARE(r.exitCode, 0);
    const QString text = r.outText();
    // Looks at the raw text before any parsing, so the quoting itself is checked and not merely
    // what parseCsv makes of it.
    QVERIFY2(text.contains(QStringLiteral("\"P102 - Contrafilé, \"\"extra\"\"\"")), qPrintable(text));
    QString problem;
    const QList<QStringList> records = parseCsv(text, &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem + u'\n' + text));
    // value(0) yields an empty list when there are no records, so an empty output fails this
    // comparison instead of stopping the program on a bad index.
    QCOMPARE(records.value(0), header);
    // B0001 to B0004, the quarter Q0001 (the detail window lists the lot for it), then Q0001 again
    // as the lot's own label.
    QCOMPARE(records.size(), 1 + 5 + 1);
    // Besides checking the table's shape, this guarantees that the column numbers used below, up
    // to 16, exist in every record.
    for (const QStringList& record : records)
        QCOMPARE(record.size(), header.size());
    const QStringList b1 = records.at(1);
    QCOMPARE(b1.at(0), QStringLiteral("B0001"));
    QCOMPARE(b1.at(1), QStringLiteral("P102 - Contrafilé, \"extra\""));
    QCOMPARE(b1.at(3), QStringLiteral("2026-03-05"));
    // The same text is expected in all three languages: a decimal point and three decimals, also
    // in Portuguese and Spanish, whose usual decimal sign is a comma.
    QCOMPARE(b1.at(5), QStringLiteral("10.500"));
    // The state is a word in the chosen language here, where JSON prints the code in_stock.
    QCOMPARE(b1.at(7), inStock);
    QCOMPARE(b1.mid(8, 3), (QStringList{"Câmara 1", "Rua A-01", "7"}));
    const QStringList b2 = records.at(2);
    // Columns 11 to 14 are order, invoice, series and customer, the last joining code and name
    // that JSON keeps apart.
    QCOMPARE(b2.mid(11, 4), (QStringList{"83", "1234", "1", "800 - Mercado Central"}));
    QCOMPARE(records.at(3).at(16), QStringLiteral("maria"));
    // Columns 15 and 16, state date and user. Date and time are separated by a blank, not by the T
    // of the JSON form.
    QCOMPARE(records.at(4).mid(15, 2), (QStringList{"2026-03-07 10:00:00", "joao"}));
    QCOMPARE(records.at(5).at(0), QStringLiteral("Q0001"));
    QCOMPARE(records.at(6).at(0), QStringLiteral("Q0001"));
    // Column 6 tells why a label is listed. It must differ between the two Q0001 records, as
    // nothing else compared here would tell them apart.
    QVERIFY(records.at(6).at(6) != records.at(5).at(6)); // found by a rule, and the origin's own label
}

void TstTraceCli::languages_data()
{
    // The language is passed exactly as written in the row, which lets the last row use the number
    // 2 where the others use a code.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("lines"); // lines of the table, trimmed, in this order
    QTest::newRow("pt") << "pt"
                        << QStringList{"Relatório de recolhimento",
                                       "Rastreado: Tabela de produção 57",
                                       "Empresa: 1 - FRIGORÍFICO TESTE",
                                       "Caixas (caixas: 4)",
                                       "Totais por situação",
                                       "Totais por cliente"};
    QTest::newRow("es") << "es"
                        << QStringList{"Informe de retirada",
                                       "Rastreado: Tabla de producción 57",
                                       "Empresa: 1 - FRIGORÍFICO TESTE",
                                       "Cajas (cajas: 4)",
                                       "Totales por situación",
                                       "Totales por cliente"};
    QTest::newRow("en") << "en" << QStringList{"Recall report",
                                               "Traced: Production table 57",
                                               "Company: 1 - FRIGORÍFICO TESTE",
                                               "Boxes (boxes: 4)",
                                               "Totals per state",
                                               "Totals per customer"};
    // Two lines are enough here: they show that 2 selects Spanish, whose full wording the "es" row
    // already covers.
    QTest::newRow("es by number") << "2"
                                  << QStringList{"Informe de retirada", "Rastreado: Tabla de producción 57"};
}

void TstTraceCli::languages()
{
    QFETCH(QString, language);
    QFETCH(QStringList, lines);
    // No format is asked for, so this checks the readable table that the program prints by
    // default.
    const Run r = run(databaseArguments() << "--production-table"
                                          << "57"
                                          << "--language" << language);
    QCOMPARE(r.exitCode, 0);
    // Trimming removes indentation and trailing blanks, so the expected lines fix the wording but
    // not the layout.
    QStringList trimmed;
    for (const QString& l : r.outText().split(u'\n'))
        trimmed << l.trimmed();
    qsizetype at = 0;
    for (const QString& line : lines) {
        // Matches whole lines, not parts of them, and starts from the line found last, so a
        // heading that appears only before its predecessor is not found.
        at = trimmed.indexOf(line, at);
        QVERIFY2(at >= 0, qPrintable(line + QStringLiteral(" is not in\n") + r.outText()));
    }
}

void TstTraceCli::pdf_data()
{
    // The Portuguese row walks through the whole report, the others through a selection. Entries
    // such as "Em estoque (caixas: 1" stop after the count, so whatever follows it in that heading
    // is not fixed by the test.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("texts"); // in the report's text, in this order
    QTest::newRow("pt") << "pt"
                        << QStringList{"Relatório de recolhimento",
                                       "Lote de abate 40",
                                       "Planta:",
                                       "Empresa: 1 - FRIGORÍFICO TESTE",
                                       "Lotes de abate",
                                       "Fazenda Boa Vista",
                                       "Totais por situação",
                                       "Totais por cliente",
                                       "800 - Mercado Central",
                                       "Peso líquido por situação",
                                       "Em estoque (caixas: 1",
                                       "B0001",
                                       "Expedida (caixas: 1",
                                       "B0002",
                                       "NF 1234",
                                       "Estornada (caixas: 1",
                                       "B0003",
                                       "Cancelada (caixas: 1",
                                       "B0004",
                                       "Etiquetas da própria origem",
                                       "Q0001"};
    QTest::newRow("es") << "es"
                        << QStringList{"Informe de retirada", "Lote de faena 40",   "Totales por situación",
                                       "Totales por cliente", "En stock (cajas: 1", "B0001"};
    QTest::newRow("en") << "en"
                        << QStringList{"Recall report",
                                       "Slaughter lot 40",
                                       "Totals per state",
                                       "Totals per customer",
                                       "Net weight per state",
                                       "In stock (boxes: 1",
                                       "B0001",
                                       "Shipped (boxes: 1",
                                       "B0002"};
}

// The report is a PDF whose text pdftotext reads back, in the language asked for, with the
// tables and the boxes grouped by state; the standard output is the table as without --pdf.
void TstTraceCli::pdf()
{
    QFETCH(QString, language);
    QFETCH(QStringList, texts);
    // Looked up before the program runs. A machine without pdftotext fails the test rather than
    // skipping it, so the report cannot go unchecked silently.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils) is not installed");
    // The language is part of the name, so each row reads its own report and cannot pass on one
    // left by an earlier row.
    const QString file = m_dir.filePath(QStringLiteral("recall-%1.pdf").arg(language));
    const Run r = run(databaseArguments() << "--slaughter-lot"
                                          << "40"
                                          << "--pdf" << file << "--language" << language);
    QCOMPARE(r.exitCode, 0);
    // Asking for the PDF must not replace the table on standard output.
    QVERIFY2(r.outText().contains(QStringLiteral("B0004")), r.out.constData());
    QFile pdf(file);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // Every PDF starts with these five bytes; checking them separates a file of the wrong kind
    // from text that merely fails to match.
    QCOMPARE(pdf.read(5), QByteArray("%PDF-"));
    pdf.close();

    QProcess p;
    // -layout keeps the text in its place on the page, -enc UTF-8 keeps the accents that the
    // expected texts contain, and the final "-" sends the result to standard output.
    p.start(pdftotext, {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), file,
                        QStringLiteral("-")});
    // Also false when pdftotext could not be started. The exit code means something only once the
    // process has finished, so this check comes first.
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    qsizetype at = 0;
    for (const QString& t : texts) {
        // Texts are searched in reading order. With B0001 expected after "Em estoque (caixas: 1"
        // and B0002 after "Expedida (caixas: 1", this checks the grouping by state as well as the
        // words.
        const qsizetype found = text.indexOf(t, at);
        QVERIFY2(found >= 0,
                 qPrintable(t + QStringLiteral(" is not in (or not after the texts before it)\n") + text));
        // Continues behind the match, so a text listed later cannot be satisfied by characters
        // already used.
        at = found + t.size();
    }
}

// Every key either direction prints, at any depth, is named in the README's section on the
// program, and every code of a state or rule the answers carry.
void TstTraceCli::jsonKeysInTheReadme()
{
    // The README is read from the source tree, whose path the build supplies. Text mode turns CRLF
    // into a plain line feed, which the search for "\n### " depends on.
    QFile readme(QStringLiteral(VORNA_SOURCE_DIR "/README.md"));
    QVERIFY(readme.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString all = QString::fromUtf8(readme.readAll());
    // The line feeds on both sides make this match the heading alone, not a mention of the program
    // in running text or a longer heading that begins the same way.
    const qsizetype start = all.indexOf(QStringLiteral("\n### vorna-trace\n"));
    QVERIFY(start >= 0);
    // Starting one character further on keeps the search from finding the opening heading again.
    // The limit matters: a key described only in another program's section must not count.
    const QString section = all.mid(start, all.indexOf(QStringLiteral("\n### "), start + 1) - start);

    QStringList names;
    // Declared as std::function because the lambda calls itself by name, which an auto variable
    // would not allow in its own initialiser.
    std::function<void(const QJsonValue&)> collect = [&](const QJsonValue& v) {
        if (v.isArray()) {
            for (const QJsonValue& item : v.toArray())
                collect(item);
        } else if (v.isObject()) {
            const QJsonObject o = v.toObject();
            for (auto it = o.begin(); it != o.end(); ++it) {
                names << it.key();
                // The values under these keys are codes that a reader of the JSON has to
                // interpret, so they need documenting like the keys. Other values are data from
                // the plant and are left out.
                if (it.key() == QLatin1String("state") || it.key() == QLatin1String("kind"))
                    names << it.value().toString(); // codes
                if (it.key() == QLatin1String("rules"))
                    for (const QJsonValue& rule : it.value().toArray())
                        names << rule.toString();
                // Descends into nested objects and arrays; plain values fall through both tests
                // above and end the recursion.
                collect(it.value());
            }
        }
    };
    // These runs cover both directions and three kinds of origin; between them they reach the
    // states in_stock, shipped, reversed, cancelled and consumed, and the per-state totals add
    // returned.
    for (const QStringList& arguments : {QStringList{"--slaughter-lot", "40"}, QStringList{"--box", "Q0001"},
                                         QStringList{"--production-table", "57"}}) {
        const QJsonObject o = json(arguments);
        QVERIFY(!QTest::currentTestFailed());
        collect(o);
    }
    names.removeDuplicates();
    // A "state" or "kind" that holds no text reads as an empty string, which is not a name to look
    // up.
    names.removeAll(QString());
    names.removeAll(QStringLiteral("SC")); // a city's state, not a code
    // A floor on the number of names collected: if the answers came back nearly empty, the loop
    // below would find nothing missing and the test would pass for the wrong reason.
    QVERIFY(names.size() > 40);
    QStringList missing;
    // The name must stand between backquotes by itself, so `id_lote_entrada` in the README does
    // not count as a mention of `id`.
    for (const QString& name : names)
        if (!section.contains(u'`' + name + u'`'))
            missing << name;
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not in the README: ") + missing.join(u' ')));
}

void TstTraceCli::exitStatusesInHelp()
{
    // No database options are given: the help must work without a plant.
    const Run r = run({"--help"});
    QCOMPARE(r.exitCode, 0);
    const QString help = r.outText();
    // The leading blanks and the spacing belong to the expected text, so each status is found as
    // an entry of the list and not as a stray digit. The same statuses are expected in
    // failures_data.
    for (const char* status : {"  0  found", "  1  database failure", "  2  nothing found",
                               "  3  bad arguments", "  4  the PDF report could not be written"})
        QVERIFY2(help.contains(QLatin1String(status)), status);
}

void TstTraceCli::failures_data()
{
    // Each row gives the arguments, whether the test plant's options are put in front of them, the
    // exit status, and a part of the message on standard error.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("withDatabase");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    QTest::newRow("no origin") << QStringList{} << true << 3 << "vorna-trace: name one origin: --box";
    QTest::newRow("two origins") << QStringList{"--box", "B0001", "--receipt", "4"} << true << 3
                                 << "name one origin only, not --box and --receipt";
    QTest::newRow("date without sequence")
        << QStringList{"--slaughter-date", "2026-03-04"} << true << 3 << "--slaughter-date needs --sequence";
    QTest::newRow("sequence alone") << QStringList{"--slaughter-lot", "40", "--sequence", "1"} << true << 3
                                    << "--sequence goes with --slaughter-date";
    // Only --to is missing here, yet the message names both ends, as they are required together.
    QTest::newRow("property without range") << QStringList{"--property", "60", "--from", "2026-03-01"} << true
                                            << 3 << "--property needs --from and --to";
    // Both dates are valid on their own and only their order is wrong. Equal dates are allowed, as
    // the "by property" row of slaughterLotJson shows.
    QTest::newRow("range backwards") << QStringList{"--property", "60",   "--from",
                                                    "2026-03-05", "--to", "2026-03-04"}
                                     << true << 3 << "--from 2026-03-05 is after --to 2026-03-04";
    QTest::newRow("day first") << QStringList{"--production-day", "04/03/2026"} << true << 3
                               << "--production-day takes a date as YYYY-MM-DD, not \"04/03/2026\"";
    // Has the right form but names a day that does not exist, so checking the pattern of digits is
    // not enough.
    QTest::newRow("no such day") << QStringList{"--production-day", "2026-02-30"} << true << 3
                                 << "--production-day takes a date as YYYY-MM-DD";
    // The second character is the letter O, not a zero: the whole text must be a number, and a
    // leading 4 is not accepted in its place.
    QTest::newRow("key not a number") << QStringList{"--slaughter-lot", "4O"} << true << 3
                                      << "--slaughter-lot takes a whole number of 1 or more, not \"4O\"";
    // The lower limit: 0 is a number but keys start at 1.
    QTest::newRow("key zero") << QStringList{"--production-table", "0"} << true << 3
                              << "--production-table takes a whole number of 1 or more";
    // The box number is trimmed before it is checked, so blanks and line ends alone count as
    // empty.
    QTest::newRow("blank box") << QStringList{"--box", " \r\n"} << true << 3 << "--box is empty";
    QTest::newRow("two formats") << QStringList{"--receipt", "4", "--json", "--csv"} << true << 3
                                 << "choose one of --json and --csv";
    QTest::newRow("unknown language") << QStringList{"--receipt", "4", "--language", "fr"} << true << 3
                                      << "--language takes pt, es or en, not \"fr\"";
    QTest::newRow("unknown option") << QStringList{"--lot", "40"} << true << 3 << "Unknown option 'lot'";
    QTest::newRow("stray argument") << QStringList{"B0001"} << true << 3 << "unexpected argument \"B0001\"";
    // The row brings its own conflicting database options, so those of the test plant are left
    // out.
    QTest::newRow("two databases") << QStringList{"--path", "/tmp", "--database", "x", "--receipt", "4"}
                                   << false << 3 << "choose one database";
    // A failure to reach the data is status 1, kept apart from 3: the arguments are well formed,
    // but there is no plant behind them.
    QTest::newRow("no plant in the folder")
        << QStringList{"--path", "/nonexistent/plant", "--receipt", "4"} << false << 1
        << "vorna-trace: no plant database in /nonexistent/plant";
    QTest::newRow("no server") << QStringList{"--host",     "/nonexistent-socket-dir",
                                              "--database", "plant",
                                              "--receipt",  "4"}
                               << false << 1 << "vorna-trace: database error:";
    // The program reached the database and the request was valid, but nothing matched: status 2,
    // not an error in the arguments.
    QTest::newRow("nothing from the table") << QStringList{"--production-table", "999"} << true << 2
                                            << "nothing traced from production table 999 in ";
    QTest::newRow("no such box") << QStringList{"--box", "NOPE"} << true << 2
                                 << "no label with box number \"NOPE\" in ";
    // Unlike NOPE, this label exists. Table 57 deboned the plant's own quarters, so no origin is
    // listed for its boxes, and that too is status 2 with a message of its own.
    QTest::newRow("box without origins")
        << QStringList{"--box", "B0001"} << true << 2 << "box number \"B0001\" has no origins in ";
    // The trace itself succeeds, since table 57 has boxes, and only writing the report fails: that
    // has its own status, 4.
    QTest::newRow("report not writable")
        << QStringList{"--production-table", "57", "--pdf", "/nonexistent/r.pdf"} << true << 4
        << "vorna-trace: cannot write /nonexistent/r.pdf";
}

void TstTraceCli::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, withDatabase);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    // Rows without the plant pass their arguments untouched, so the database they name, or fail to
    // name, is the only one the program sees.
    const Run r = run(withDatabase ? databaseArguments() + arguments : arguments);
    QCOMPARE(r.exitCode, exitCode);
    // Only a part of the message is required. Several rows end in "in " because the description of
    // the plant that follows depends on where the test runs.
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // Statuses 2 and 4 are left out: a trace that finds nothing may still print an answer, as
    // backwardJson shows for NOPE, and a failed report does not mean the table was withheld.
    if (exitCode == 3 || exitCode == 1)
        QVERIFY2(r.out.isEmpty(), r.out.constData()); // refused before any output
}

// The guiless main creates no graphical application, so the test runs without a display. The moc
// file is included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TstTraceCli)
#include "tst_trace_cli.moc"
