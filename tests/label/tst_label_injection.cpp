// The label query screen's barcode box against the hostile words, once per engine on the demo
// plant: each word is a read the plant's layouts decode by its length, and the piece they take
// is a value the lookup compares with box numbers, nothing more. The demo plant decodes reads
// of 10, 13, 20 and 44 characters; the test gives the plant a layout for every other length a
// word has, whose box number is the whole read, so that every word is what the lookup binds. No
// label shows, the operator gets the documented message, and no table of the plant changes.

#include "label/U_ConsultaEtiqueta.h"
#include "label/entry_point.h"
#include "platform/db/query.h"
#include "platform/sound/recording_output.h"
#include "platform/text/trim.h"
#include "support/hostile_words.h"
#include "support/modal_answerer.h"
#include "support/plant_checksum.h"
#include "support/test_plant.h"

#include "platform/app/application.h"
#include "platform/app/clock.h"

#include <QApplication>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace vorna;

namespace {

const QString kAlias = QStringLiteral("Data_Base");
const QString kNotFound = QStringLiteral("Caixa não localizada !");
const QString kInvalid = QStringLiteral("Código de barra inválido !");

using Screen = FormPtr<TF_ConsultaEtiqueta>;

void setEmpresa(int code)
{
    db::Query q;
    q.setSql(db::Database::find(kAlias)->connection().dialect().fragment(db::Fragment::SetEmpresa).first());
    q.paramByName(QStringLiteral("empresa")).setAsInteger(code);
    q.execSql();
}

// The lengths the demo plant's own barcode layouts decode (db/demo/README.md).
const QList<qsizetype> kDemoLengths{10, 13, 20, 44};

// What the screen must make of a read at company 1 of the demo plant, whose barcode layouts go
// by the read's length: 10 characters are a box number, 13 a company-2 box number of which
// company 1 takes the first ten, 44 a label barcode with the box number in characters 18 to 27,
// 20 a layout whose box number runs past the end; any other length, with the test's layouts,
// the whole read. Blanks and control characters around the read, and then around the piece
// taken, do not count.
struct Outcome
{
    bool invalid = false; // "Código de barra inválido !", no lookup
    QString box;          // otherwise the value looked up
};

Outcome expectedOutcome(const QString& typed)
{
    const QString read = vorna::text::trimControl(typed);
    switch (read.size()) {
    case 10:
        return {false, read};
    case 13:
        return {false, vorna::text::trimControl(read.left(10))};
    case 20:
        return {true, {}};
    case 44:
        return {false, vorna::text::trimControl(read.mid(17, 10))};
    default:
        return {false, read};
    }
}

// A layout for reads of this length whose box number is the whole read, as a station whose
// operators type box numbers of that length has.
void addWholeReadLayout(qsizetype length)
{
    const qint64 id = 910000 + length;
    testplant::execSql(kAlias,
                       QStringLiteral("INSERT INTO vorna_pcp.parametro_codigo_barras "
                                      "(id_parametro_codigo_barras, campo_chave, descricao) "
                                      "VALUES (:id, :tamanho, 'NUMERO DA CAIXA DIGITADO')"),
                       {{QStringLiteral("id"), id}, {QStringLiteral("tamanho"), length}});
    testplant::execSql(kAlias,
                       QStringLiteral("INSERT INTO vorna_pcp.item_parametro_codigo_barras "
                                      "(id_item_parametro_codigo_barras, id_parametro_codigo_barras, "
                                      "coluna_relacionada, posicao, qtd_digitos) "
                                      "VALUES (:id, :id, 'NUMERO_CAIXA', 1, :tamanho)"),
                       {{QStringLiteral("id"), id}, {QStringLiteral("tamanho"), length}});
}

// Every box number of the plant, live or reversed.
QSet<QString> boxNumbers()
{
    QSet<QString> boxes;
    for (const char* table : {"vorna_pcp.lote_entrada", "vorna_pcp.lote_entrada_estorno"})
        for (const QStringList& row : testplant::selectRows(
                 kAlias, QStringLiteral("select numero_caixa from %1").arg(QLatin1String(table))))
            boxes << row.first();
    return boxes;
}

} // namespace

class TstLabelInjection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void barcodeBox_data();
    void barcodeBox();

private:
    std::unique_ptr<testplant::TestPlant> m_plant;
    std::unique_ptr<db::Database> m_db;
    std::unique_ptr<sound::RecordingOutput> m_sound;
    std::unique_ptr<testsupport::ModalAnswerer> m_answerer;
    QTemporaryDir m_soundDir;
    QTemporaryDir m_workDir;
    QSet<QString> m_boxes;
};

void TstLabelInjection::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QVERIFY(m_soundDir.isValid());
    QVERIFY(m_workDir.isValid());
    qputenv("VORNA_SOUND_DIR", m_soundDir.path().toLocal8Bit());
    // No reader settings file: the station types.
    QVERIFY(QDir::setCurrent(m_workDir.path()));
    qputenv("ClientName", "TERM02");
    try {
        m_plant = std::make_unique<testplant::TestPlant>(testplant::TestPlant::Content::Demo);
        m_db = m_plant->connect(kAlias);
        m_boxes = boxNumbers();
        QSet<qsizetype> lengths;
        for (const testsupport::HostileWord& w : testsupport::hostileWords())
            lengths << vorna::text::trimControl(w.text).size();
        for (const qsizetype length : std::as_const(lengths))
            if (length > 0 && !kDemoLengths.contains(length))
                addWholeReadLayout(length);
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
    QVERIFY(m_boxes.contains(QStringLiteral("0000100001")));
}

void TstLabelInjection::init()
{
    setEmpresa(1);
    m_sound = std::make_unique<sound::RecordingOutput>();
    m_answerer = std::make_unique<testsupport::ModalAnswerer>();
    app::setWorkstationClock({});
}

void TstLabelInjection::cleanup()
{
    label::closeAllScreens();
    m_answerer.reset();
    m_sound.reset();
}

void TstLabelInjection::cleanupTestCase()
{
    m_db.reset();
    m_plant.reset();
}

void TstLabelInjection::barcodeBox_data()
{
    QTest::addColumn<QString>("word");
    for (const testsupport::HostileWord& w : testsupport::hostileWords())
        QTest::newRow(w.name) << w.text;
}

void TstLabelInjection::barcodeBox()
{
    QFETCH(QString, word);
    const Outcome expected = expectedOutcome(word);
    // The word must be one that finds nothing, so that any label shown is a fault.
    QVERIFY2(!m_boxes.contains(expected.box), "the word's box number is a label of the plant");
    const QStringList before = testsupport::plantChecksum(kAlias);

    Screen screen(TF_Global_Form5::Create<TF_ConsultaEtiqueta>());
    screen->show();
    QApplication::setActiveWindow(screen.get());
    QSignalSpy lookups(screen->Q_LoteEntrada, &db::Query::opened);
    QVERIFY(testsupport::enterWord(screen->edtCodBar, word));
    QTest::keyClick(screen->edtCodBar, Qt::Key_Return);

    QCOMPARE(m_answerer->seen,
             QStringList{QStringLiteral("mensagem: ") + (expected.invalid ? kInvalid : kNotFound)});
    if (expected.invalid) {
        QCOMPARE(lookups.count(), 0);
        QCOMPARE(screen->edtCodBar->text(), word);
    } else {
        // One lookup, of the decoded piece as it is: every word but an empty one reaches it.
        QVERIFY2(!expected.box.isEmpty() || vorna::text::trimControl(word).isEmpty(),
                 "the word is not bound");
        QCOMPARE(lookups.count(), 1);
        QCOMPARE(screen->Q_LoteEntrada->paramByName(QStringLiteral("numero_caixa")).value().toString(),
                 expected.box);
        QCOMPARE(screen->Q_LoteEntrada->recordCount(), 0);
        QVERIFY(screen->edtCodBar->text().isEmpty());
    }
    // No label, no history, no address.
    QVERIFY(screen->txtProduto->text().isEmpty());
    QVERIFY(screen->txtLote->text().isEmpty());
    QVERIFY(screen->lblEndereco->text().isEmpty());
    QVERIFY(!screen->B_DetalhesEtiqueta->isEnabled());
    QVERIFY(screen->pnlStatus->isHidden());
    QCOMPARE(screen->ctrlgrdOperacao->model() ? screen->ctrlgrdOperacao->model()->rowCount() : 0, 0);
    QVERIFY(m_sound->played().isEmpty());
    QVERIFY(screen->isVisible());

    QCOMPARE(testsupport::plantChecksum(kAlias), before);
}

QTEST_MAIN(TstLabelInjection)
#include "tst_label_injection.moc"
