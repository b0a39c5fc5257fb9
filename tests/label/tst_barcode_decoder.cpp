// Barcode decoding: which layout a read's length picks, where its box number sits, and when
// the company's plant code lengthens it, and the account of it the decoder gives (layout and
// items used); each case on a plant holding only its own layouts.

#include "label/barcode_decoder.h"
#include "platform/db/query.h"
#include "support/test_plant.h"

#include <QtTest>
#include <limits>

using namespace vorna;

// Qt Test keeps the columns of a data table as typed values looked up by their meta-type, which
// the column of layout items in decodeLayoutsInMemory_data needs.
Q_DECLARE_METATYPE(vorna::label::BarcodeLayoutItem)

namespace {

// 44 characters. Counted from 1, positions 18 to 27 hold 0000100001, positions 28 to 30 hold 001,
// and positions 40 to 44 hold 00260; the expected values below are cut from these.
const QString kBarcode = QStringLiteral("01078912345678901000010000100131020012500260");

QString layout(int id, int length)
{
    return QStringLiteral("INSERT INTO vorna_pcp.parametro_codigo_barras (id_parametro_codigo_barras, "
                          "campo_chave) VALUES (%1, %2);\n")
        .arg(id)
        .arg(length);
}

// An item of a layout; an empty position or digit count loads as null.
QString item(int layoutId, const QString& name, const QString& position, const QString& digits)
{
    // The counter runs on through the whole program, so item keys never repeat even when one case
    // builds several layouts.
    static int nextId = 0;
    auto orNull = [](const QString& v) { return v.isEmpty() ? QStringLiteral("NULL") : v; };
    return QStringLiteral(
               "INSERT INTO vorna_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras, "
               "id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos) "
               "VALUES (%1, %2, '%3', %4, %5);\n")
        .arg(++nextId)
        .arg(layoutId)
        .arg(name, orNull(position), orNull(digits));
}

// The cases show that only the value 1 for imprime adds the plant code; 0, 2 and a company without
// a row leave it out.
QString company(int code, int imprime)
{
    return QStringLiteral("INSERT INTO vorna_pcp.parametro_numero_etiqueta (codigo_empresa, imprime_empresa) "
                          "VALUES (%1, %2);\n")
        .arg(code)
        .arg(imprime);
}

// The 44-character layout: an item the decoder must not pick up, the box number at 18 with
// 10 digits, the plant code right after it.
QString standardLayout()
{
    // PESO is inserted first on purpose for the check: a decoder that took the layout's first item
    // whatever its name would start at 31 with 6 digits instead of at 18 with 10.
    return layout(1, 44) + item(1, "PESO", "31", "6") + item(1, "NUMERO_CAIXA", "18", "10") +
           item(1, "CODIGO_FABRICA", "28", "3");
}

// Gives for example "1@18+10" for layout 1, position 18, 10 digits. The position is the stored
// one, so 0 or -4 shows here as it is, while the account's "from" part shows the start really
// used.
QString describe(const std::optional<label::BarcodeField>& f)
{
    return f ? QStringLiteral("%1@%2+%3").arg(f->layout).arg(f->posicao).arg(f->digitos)
             : QStringLiteral("-");
}

// What the decoding went by: "length L, box <item>, printed|not printed, code <item>, from S".
QString account(const label::BarcodeDecoding& d)
{
    // The first arg call fills %1, the second fills the next three places in one step, and the
    // last fills the start. A text inserted together with others in one call is not searched again
    // for place markers.
    return QStringLiteral("length %1, box %2, %3, code %4, from %5")
        .arg(d.tamanho)
        .arg(describe(d.caixa), d.imprimeEmpresa ? QStringLiteral("printed") : QStringLiteral("not printed"),
             describe(d.fabrica))
        .arg(d.inicio());
}

} // namespace

// One plant and one connection serve all cases. Cases that use the tables call loadLayouts first,
// so none depends on the rows of another; decodeLayoutsInMemory needs no rows.
class TstBarcodeDecoder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void decode_data();
    void decode();
    void callersLayoutQuery();
    void layoutOfLength_data();
    void layoutOfLength();
    void decodeLayoutsInMemory_data();
    void decodeLayoutsInMemory();

private:
    void loadLayouts(const QString& sql);
    // Declared before the connection, so that the connection is destroyed first, the order
    // cleanupTestCase follows too.
    std::unique_ptr<testplant::TestPlant> m_plant;
    std::unique_ptr<db::Database> m_db;
};

void TstBarcodeDecoder::initTestCase()
{
    // An exception leaving a test function would end the program; turned into a failure here, its
    // text is reported and the cases are not run.
    try {
        m_plant = std::make_unique<testplant::TestPlant>();
        m_db = m_plant->connect();
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
}

void TstBarcodeDecoder::cleanupTestCase()
{
    // The connection goes before the plant it is connected to.
    m_db.reset();
    m_plant.reset();
}

// Replaces all barcode settings of the plant with the rows of sql. Items are emptied before the
// layouts they belong to.
void TstBarcodeDecoder::loadLayouts(const QString& sql)
{
    for (const char* table :
         {"item_parametro_codigo_barras", "parametro_codigo_barras", "parametro_numero_etiqueta"})
        testplant::execSql(QStringLiteral("Data_Base"), QStringLiteral("DELETE FROM vorna_pcp.") + table);
    m_plant->load(sql);
}

// Each row gives a plant's settings, a company and a read, then the result. boxes and accounts are
// parallel lists: the account at an index belongs to the box at the same index.
void TstBarcodeDecoder::decode_data()
{
    QTest::addColumn<QString>("layouts");
    QTest::addColumn<int>("empresa");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QStringList>("boxes"); // any of these is right (ties)
    QTest::addColumn<qint64>("digits");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QStringList>("accounts"); // the account that goes with each of the boxes

    const QString off = company(1, 0);
    QTest::newRow("company printing off")
        << standardLayout() + off << 1 << kBarcode << QStringList{"0000100001"} << qint64(10) << true
        << QStringList{"length 44, box 1@18+10, not printed, code -, from 18"};
    // 10 digits of the box number plus 3 of the plant code make 13, still read from 18, so the
    // text is positions 18 to 30: 0000100001001.
    QTest::newRow("company printing on: plant code digits added")
        << standardLayout() + company(1, 1) << 1 << kBarcode << QStringList{"0000100001001"} << qint64(13)
        << true << QStringList{"length 44, box 1@18+10, printed, code 1@28+3, from 18"};
    QTest::newRow("printing on for another company")
        << standardLayout() + off + company(2, 1) << 2 << kBarcode << QStringList{"0000100001001"}
        << qint64(13) << true << QStringList{"length 44, box 1@18+10, printed, code 1@28+3, from 18"};
    QTest::newRow("printing value other than 1")
        << standardLayout() + company(1, 2) << 1 << kBarcode << QStringList{"0000100001"} << qint64(10)
        << true << QStringList{"length 44, box 1@18+10, not printed, code -, from 18"};
    QTest::newRow("company without settings")
        << standardLayout() + company(2, 1) << 1 << kBarcode << QStringList{"0000100001"} << qint64(10)
        << true << QStringList{"length 44, box 1@18+10, not printed, code -, from 18"};
    // Printing is on but there is no plant code item to add, so the count stays at 10.
    QTest::newRow("printing on, layout without plant code")
        << layout(1, 44) + item(1, "NUMERO_CAIXA", "18", "10") + company(1, 1) << 1 << kBarcode
        << QStringList{"0000100001"} << qint64(10) << true
        << QStringList{"length 44, box 1@18+10, printed, code -, from 18"};
    // From 15 with 10 digits the number would end at 24, past the 20 characters. The six that
    // exist, 567890, are still returned, but the result is not valid.
    QTest::newRow("box number ends beyond the text")
        << layout(1, 20) + item(1, "NUMERO_CAIXA", "15", "10") + off << 1 << "12345678901234567890"
        << QStringList{"567890"} << qint64(10) << false
        << QStringList{"length 20, box 1@15+10, not printed, code -, from 15"};
    // 10 plus 2 digits from position 3 would end at 14 in a text of 12 characters. Without the
    // plant code the same number ends at 12 and would fit.
    QTest::newRow("plant code takes it beyond the text")
        << layout(1, 12) + item(1, "NUMERO_CAIXA", "3", "10") + item(1, "CODIGO_FABRICA", "1", "2") +
               company(1, 1)
        << 1 << "AB0000100001" << QStringList{"0000100001"} << qint64(12) << false
        << QStringList{"length 12, box 1@3+10, printed, code 1@1+2, from 3"};
    QTest::newRow("position past the end")
        << layout(1, 10) + item(1, "NUMERO_CAIXA", "11", "1") + off << 1 << "0000100001" << QStringList{""}
        << qint64(1) << false << QStringList{"length 10, box 1@11+1, not printed, code -, from 11"};
    // No layout gives an empty number and 0 digits, yet counts as valid; validity says that the
    // digits fit the text, not that a number was found.
    QTest::newRow("no layout for the length")
        << standardLayout() + off << 1 << "12345" << QStringList{""} << qint64(0) << true
        << QStringList{"length 5, box -, not printed, code -, from 1"};
    QTest::newRow("position 0 counts as 1")
        << layout(1, 10) + item(1, "NUMERO_CAIXA", "0", "10") + off << 1 << "0000100001"
        << QStringList{"0000100001"} << qint64(10) << true
        << QStringList{"length 10, box 1@0+10, not printed, code -, from 1"};
    QTest::newRow("negative position counts as 1")
        << layout(1, 12) + item(1, "NUMERO_CAIXA", "-4", "10") + off << 1 << "000010000199"
        << QStringList{"0000100001"} << qint64(10) << true
        << QStringList{"length 12, box 1@-4+10, not printed, code -, from 1"};
    QTest::newRow("null digits and position")
        << layout(1, 10) + item(1, "NUMERO_CAIXA", "", "") + off << 1 << "0000100001" << QStringList{""}
        << qint64(0) << true << QStringList{"length 10, box 1@0+0, not printed, code -, from 1"};
    // The plant code item adds its 3 digits, but its own position 10 plays no part; without a box
    // item the start is 1, which gives AB0.
    QTest::newRow("plant code only, printed: taken from the start")
        << layout(3, 12) + item(3, "CODIGO_FABRICA", "10", "3") + company(1, 1) << 1 << "AB0000100001"
        << QStringList{"AB0"} << qint64(3) << true
        << QStringList{"length 12, box -, printed, code 3@10+3, from 1"};
    // No order is promised between the two layouts, so either box is accepted, each with the
    // account of its own layout.
    QTest::newRow("two layouts of the same length: the first row")
        << layout(1, 12) + item(1, "NUMERO_CAIXA", "1", "10") + layout(2, 12) +
               item(2, "NUMERO_CAIXA", "3", "10") + off
        << 1 << "AB0000100001" << QStringList{"AB00001000", "0000100001"} << qint64(10) << true
        << QStringList{"length 12, box 1@1+10, not printed, code -, from 1",
                       "length 12, box 2@3+10, not printed, code -, from 3"};
}

void TstBarcodeDecoder::decode()
{
    QFETCH(QString, layouts);
    QFETCH(int, empresa);
    QFETCH(QString, read);
    QFETCH(QStringList, boxes);
    QFETCH(qint64, digits);
    QFETCH(bool, valid);
    QFETCH(QStringList, accounts);

    loadLayouts(layouts);
    const label::BarcodeDecoding d = label::decodeBarcode(read, empresa);
    // Finds which of the accepted boxes was decoded; the same index then picks the account, so a
    // box from one layout described with the items of the other fails.
    const qsizetype which = boxes.indexOf(d.numeroCaixa);
    QVERIFY2(which >= 0, qPrintable(d.numeroCaixa));
    QCOMPARE(d.digitos, digits);
    QCOMPARE(d.isValid(), valid);
    QCOMPARE(account(d), accounts.at(which));
}

// The screen keeps its layout query: the decoder runs on it and leaves it on the plant-code
// items of the read's layout.
void TstBarcodeDecoder::callersLayoutQuery()
{
    loadLayouts(standardLayout() + company(1, 1));
    db::Query layoutQuery;
    // The caller prepares the query once; decodeBarcode then only uses it, and the test goes on
    // using it afterwards.
    label::prepareParametroCodigoBarras(layoutQuery);
    const label::BarcodeDecoding d = label::decodeBarcode(layoutQuery, kBarcode, 1);
    QCOMPARE(d.numeroCaixa, QStringLiteral("0000100001001"));
    QVERIFY(layoutQuery.isOpen());
    // The query is left on the single CODIGO_FABRICA item, at position 28, since that item was the
    // last one looked up.
    QCOMPARE(layoutQuery.recordCount(), 1);
    QCOMPARE(layoutQuery.fieldByName(QStringLiteral("posicao")).asInteger(), 28);

    // An empty item name selects every item of the layout.
    label::carregarParametroCodigoBarras(layoutQuery, QString(), 44);
    QCOMPARE(layoutQuery.recordCount(), 3);
}

void TstBarcodeDecoder::layoutOfLength_data()
{
    // A layout's key is expected when at least one item, of whatever name, belongs to a layout of
    // that length. A layout row without items gives none.
    QTest::addColumn<QString>("layouts");
    QTest::addColumn<int>("length");
    QTest::addColumn<qint64>("expected"); // -1 for none

    QTest::newRow("layout with a box number") << standardLayout() << 44 << qint64(1);
    QTest::newRow("no layout of that length") << standardLayout() << 12 << qint64(-1);
    QTest::newRow("layout of other items only")
        << layout(7, 12) + item(7, "PESO", "1", "6") << 12 << qint64(7);
    QTest::newRow("layout without items") << layout(7, 12) << 12 << qint64(-1);
    QTest::newRow("empty read, no layout for 0") << standardLayout() << 0 << qint64(-1);
}

void TstBarcodeDecoder::layoutOfLength()
{
    QFETCH(QString, layouts);
    QFETCH(int, length);
    QFETCH(qint64, expected);
    loadLayouts(layouts);
    // The empty optional becomes -1, which none of the layouts loaded here has as its key.
    QCOMPARE(label::barcodeLayout(length).value_or(-1), expected);
}

// The decoding step without the database, on layout items given in row order: the cases the
// plant's tables cannot easily hold.
void TstBarcodeDecoder::decodeLayoutsInMemory_data()
{
    QTest::addColumn<QList<label::BarcodeLayoutItem>>("items");
    QTest::addColumn<bool>("printed");
    QTest::addColumn<QString>("box");
    QTest::addColumn<qint64>("digits");
    QTest::addColumn<bool>("valid");

    // The two ends of the 64-bit range, used for counts whose sum does not fit.
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    constexpr qint64 bottom = std::numeric_limits<qint64>::min();
    // All items get layout key 1, since these cases check the position, the digits and the text
    // but not the layout.
    const auto item = [](qint64 length, const char* name, qint64 position, qint64 digits) {
        return label::BarcodeLayoutItem{length, QString::fromLatin1(name), {1, position, digits}};
    };
    // Passed over in turn: length 12 and the name PESO. Of the two matching box items the first,
    // 18 with 10 digits, wins over 1 with 2.
    QTest::newRow("other lengths and names ignored, first item taken")
        << QList{item(12, "NUMERO_CAIXA", 1, 3), item(44, "PESO", 1, 5), item(44, "NUMERO_CAIXA", 18, 10),
                 item(44, "NUMERO_CAIXA", 1, 2)}
        << false << QStringLiteral("0000100001") << qint64(10) << true;
    QTest::newRow("plant code not printed")
        << QList{item(44, "NUMERO_CAIXA", 18, 10), item(44, "CODIGO_FABRICA", 28, 3)} << false
        << QStringLiteral("0000100001") << qint64(10) << true;
    // Counts from the plant's tables as stored: a sum past the integer range is held at its end.
    QTest::newRow("digit counts past the top of the range")
        << QList{item(44, "NUMERO_CAIXA", 40, top), item(44, "CODIGO_FABRICA", 28, 1)} << true
        << QStringLiteral("00260") << top << false;
    // The lowest value plus -1 would wrap round to a large positive count; it is held at the
    // lowest value instead, which yields no text and is not valid.
    QTest::newRow("negative digit counts past the bottom of the range")
        << QList{item(44, "NUMERO_CAIXA", 18, bottom), item(44, "CODIGO_FABRICA", 28, -1)} << true
        << QString() << bottom << false;
}

void TstBarcodeDecoder::decodeLayoutsInMemory()
{
    QFETCH(QList<label::BarcodeLayoutItem>, items);
    QFETCH(bool, printed);
    QFETCH(QString, box);
    QFETCH(qint64, digits);
    QFETCH(bool, valid);
    // This overload takes the items and the printing flag directly, so the case decides both
    // without a company or a table.
    const label::BarcodeDecoding d = label::decodeBarcode(kBarcode, items, printed);
    QCOMPARE(d.numeroCaixa, box);
    QCOMPARE(d.digitos, digits);
    QCOMPARE(d.isValid(), valid);
}

// Runs without a GUI application, so these tests need no display.
QTEST_GUILESS_MAIN(TstBarcodeDecoder)
#include "tst_barcode_decoder.moc"
