// The label query screen on the demo plant: reader set-up, keyboard reads and their messages,
// status colours, numbers, the address link, F9, consult mode, and the entry point with its clock check.

#include "framework/U_ImpressaoEtiquetasMensagem.h"
#include "label/U_ConsultaEtiqueta.h"
#include "label/entry_point.h"
#include "platform/db/query.h"
#include "platform/serial/com_port.h"
#include "platform/serial/data_packet.h"
#include "platform/sound/recording_output.h"
#include "platform/sound/sound_player.h"
#include "session/U_VORNA.h"
#include "support/idle_cpu.h"
#include "support/pty_pair.h"
#include "support/test_plant.h"

#include "platform/app/application.h"
#include "platform/app/clock.h"
#include "support/modal_answerer.h"

#include <QApplication>
#include <QFontDatabase>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace vorna;

namespace {

// Makes the company current on the connection named Data_Base, with the statement the engine's
// dialect provides. The connection is used without a check, so it must be open. Decoding depends
// on the company, as the rows of keyboardRead_data show.
void setEmpresa(int code)
{
    db::Query q;
    q.setSql(db::Database::find(QStringLiteral("Data_Base"))
                 ->connection()
                 .dialect()
                 .fragment(db::Fragment::SetEmpresa)
                 .first());
    q.paramByName(QStringLiteral("empresa")).setAsInteger(code);
    q.execSql();
}

using Screen = FormPtr<TF_ConsultaEtiqueta>;

using vorna::testsupport::PtyPair;

// The path is relative and lands in the temporary directory that initTestCase makes current. It
// must be written before a serial screen is shown. A failed check here leaves only this helper,
// not the test that called it.
void writePortIni(const QString& port)
{
    QFile ini(QStringLiteral("PORT.INI"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // The section carries the name of the screen's port component, ComPort2. The file is closed,
    // and so written out, when the function returns.
    ini.write("[ComPort2]\r\nPort=" + port.toLocal8Bit() + "\r\nBaudRate=9600\r\nFlowControl=None\r\n");
}

// The 44-character barcodes of the demo plant.
const QString kBarcode1 = QStringLiteral("01078912345678901000010000100131020012500260");
// Positions 18 to 27 hold 0000200001 and positions 28 to 30 hold 077, so for a company that prints
// the plant code the box is 0000200001077.
const QString kBarcode2 = QStringLiteral("01078912345678901000020000107731020012500260");

} // namespace

// The tests share one demo plant and one connection, while the sound recorder and the window
// answerer are made anew for each test function and data row. The one test that alters the plant's
// tables, serialReadFailingResumesReader, restores them itself.
class TstConsultaEtiqueta : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void normalModeWithoutSerialReader_data();
    void normalModeWithoutSerialReader();
    void serialReaderThatCannotOpen();
    void keyboardRead_data();
    void keyboardRead();
    void enterReadsOnce_data();
    void enterReadsOnce();
    void enterReadsUnchangedTextAgain_data();
    void enterReadsUnchangedTextAgain();
    void tabOutReadsOnce();
    void invalidKeepsPreviousLabel();
    void notFoundClearsHistory();
    void f9WithEmptyBox();
    void status_data();
    void status();
    void numbersInWorkstationFormat();
    void consultMode();
    void consultModeWithBlanksOnly();
    void consultModeNotFound();
    void f10Closes();
    void detailAndAddressWindows();
    void addressLinkClick_data();
    void addressLinkClick();
    void handCursorGoesWithTheLink_data();
    void handCursorGoesWithTheLink();
    void clockCheck_data();
    void clockCheck();
    void twoModelessCalls();
    void everyWidgetAsksForAnInstalledFace();

    void serialReaderReady();
    void serialRead_data();
    void serialRead();
    void serialReadsWhileMessageIsUp();
    void serialReadFailingResumesReader();
    void serialPortVanishes_data();
    void serialPortVanishes();

private:
    // A shown screen at the serial station BALANCA01, its port on a fresh pseudo-terminal pair
    // (held open by another process too, when asked).
    Screen showSerialScreen(PtyPair& pair, bool held = false);
    // A screen shown in normal mode at the station, active, its modal windows answered.
    Screen showScreen(const QString& station = QStringLiteral("TERM02"));
    // Replaces the text in the barcode box by key presses, without Enter, so that nothing is read
    // until the test presses a key or moves the focus.
    void type(TF_ConsultaEtiqueta& screen, const QString& text);

    // Declared before the connection, which is therefore destroyed first.
    std::unique_ptr<testplant::TestPlant> m_plant;
    std::unique_ptr<db::Database> m_db;
    // Records what the screens would play: played lists the files, beeps counts the beeps, and
    // heard holds both in order.
    std::unique_ptr<sound::RecordingOutput> m_sound;
    // Answers modal windows, which would otherwise block the test. seen lists them in order,
    // messages as kind and text, other windows by class name; inspect, when set, runs while a
    // window is still up.
    std::unique_ptr<testsupport::ModalAnswerer> m_answerer;
    QTemporaryDir m_soundDir;
    QTemporaryDir m_workDir;
    // Full path of the success sound, compared with the paths the recorder notes.
    QString m_okWav;
};

// The locale, the sound directory and the current directory are set before any screen exists, so
// the screens of all tests start under the same conditions whatever machine runs them.
void TstConsultaEtiqueta::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QVERIFY(m_soundDir.isValid());
    QVERIFY(m_workDir.isValid());
    qputenv("VORNA_SOUND_DIR", m_soundDir.path().toLocal8Bit());
    // The success sound exists; the error sound does not, so messages beep.
    m_okWav = QDir(m_soundDir.path()).filePath(QStringLiteral("Ok.wav"));
    QVERIFY(sound::writeSilentWav(m_okWav));
    // Keeps PORT.INI out of the directory the program was started from.
    QVERIFY(QDir::setCurrent(m_workDir.path()));

    // The demo content supplies the boxes, stations and companies that the tests refer to by
    // number or name.
    m_plant = std::make_unique<testplant::TestPlant>(testplant::TestPlant::Content::Demo);
    // Found, but with nothing in its history; heavy enough for the thousands separator, and a
    // fractional quantity.
    m_plant->load(QStringLiteral("INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, numero_caixa, "
                                 "codigo_empresa, sequencial_produto, "
                                 "codigo_almoxarifado, data_producao, quantidade, peso, tara_total) VALUES "
                                 "(9777, '0000109777', 1, 502, "
                                 "10, '2026-03-05', 2.5, 1234.5, 0.25);"));
    // setEmpresa and execSql look the connection up by this name.
    m_db = m_plant->connect(QStringLiteral("Data_Base"));
}

// Runs before each test function and each of its data rows, so a company, a sound or a window
// noted by one row is gone for the next.
void TstConsultaEtiqueta::init()
{
    setEmpresa(1);
    m_sound = std::make_unique<sound::RecordingOutput>();
    m_answerer = std::make_unique<testsupport::ModalAnswerer>();
    // Drops the clock that clockCheck installs. That clock refers to local variables of the test,
    // so it must not be called once the test has returned.
    app::setWorkstationClock({});
}

void TstConsultaEtiqueta::cleanup()
{
    // Screens opened through label::consultaEtiqueta are not held by a variable of the test, so a
    // check that fails early would leave them open.
    label::closeAllScreens();
    // A hand cursor a failed test left behind must not fail the next one.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    // Goes after the screens, so that it is still there to answer while they close.
    m_answerer.reset();
    m_sound.reset();
    // Left behind, the file would give the next test the port of this one. Removing a file that is
    // not there does no harm.
    QFile::remove(QStringLiteral("PORT.INI"));
}

void TstConsultaEtiqueta::cleanupTestCase()
{
    m_db.reset();
    m_plant.reset();
}

// The screen learns its station from the ClientName variable, so this is set before the screen is
// created. The caller owns the screen returned, which goes with the caller's variable.
Screen TstConsultaEtiqueta::showScreen(const QString& station)
{
    qputenv("ClientName", station.toLocal8Bit());
    Screen screen(TF_Global_Form5::Create<TF_ConsultaEtiqueta>());
    screen->show();
    // Focus and key handling need an active window, and a test display may have nothing that
    // activates one.
    QApplication::setActiveWindow(screen.get());
    return screen;
}

void TstConsultaEtiqueta::type(TF_ConsultaEtiqueta& screen, const QString& text)
{
    screen.edtCodBar->setFocus();
    screen.edtCodBar->selectAll();
    QTest::keyClicks(screen.edtCodBar, text);
}

// Three ways to have no serial reader. Each must end in the same state: typing switched on and
// locked on.
void TstConsultaEtiqueta::normalModeWithoutSerialReader_data()
{
    QTest::addColumn<QString>("station");
    QTest::newRow("reader N") << "TERM02";
    QTest::newRow("reader s in lower case") << "TERM03";
    QTest::newRow("station without settings") << "NOWHERE9";
}

void TstConsultaEtiqueta::normalModeWithoutSerialReader()
{
    QFETCH(QString, station);
    Screen screen = showScreen(station);
    QVERIFY(screen->cbCodBarManual->isChecked());
    // Ticked and locked: with no reader to go back to, the operator cannot turn typing off.
    QVERIFY(!screen->cbCodBarManual->isEnabled());
    QVERIFY(screen->edtCodBar->isEnabled());
    // The box shows its state by its background: the normal base colour when it takes text, the
    // window colour when it does not, as serialReaderReady checks.
    QCOMPARE(screen->edtCodBar->palette().color(QPalette::Base),
             QApplication::palette().color(QPalette::Base));
    QCOMPARE(screen->focusWidget(), screen->edtCodBar);
    QVERIFY(!screen->ComPort2->isOpen());
    QVERIFY(screen->pnlStatus->isHidden());
    QVERIFY(!screen->B_DetalhesEtiqueta->isEnabled());
    QVERIFY(screen->lblEndereco->text().isEmpty());
    QVERIFY(screen->PlayerOK->isEnabled());
    // No window at all came up, so a missing reader is no error at such a station.
    QVERIFY(m_answerer->seen.isEmpty());
    // 990 by 614 below the 37-pixel tool bar; sizeable, with minimise and maximise.
    QCOMPARE(screen->size(), QSize(990, 614 + 37));
    QVERIFY(screen->windowFlags().testFlags(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    QVERIFY(screen->minimumSize() != screen->maximumSize());
    QCOMPARE(screen->B_Sair->text(), QStringLiteral("<F10> &Sair"));
    QCOMPARE(screen->btnLocalizar->toolTip(), QStringLiteral("Localiza Etiqueta"));
}

// The station expects a reader, but its port does not exist. The operator is told once, with the
// port's name, and can carry on by hand.
void TstConsultaEtiqueta::serialReaderThatCannotOpen()
{
    const QString missing = m_workDir.filePath(QStringLiteral("no-such-reader"));
    // The settings must be there before the screen is shown, since showing it is what tries to
    // open the port.
    writePortIni(missing);

    Screen screen = showScreen(QStringLiteral("BALANCA01"));
    QCOMPARE(m_answerer->seen,
             QStringList{QStringLiteral("mensagem: Não foi possível iniciar o leitor na porta: ") + missing});
    QVERIFY(!screen->mensagem()->SpeedButton2->isVisibleTo(screen->mensagem()));
    QVERIFY(!screen->ComPort2->isOpen());
    // The operator can still type after ticking the check box.
    QVERIFY(!screen->cbCodBarManual->isChecked());
    // Unlike a station without a reader, the check box stays free here, so typing can be switched
    // on and off again.
    QVERIFY(screen->cbCodBarManual->isEnabled());
    QVERIFY(!screen->edtCodBar->isEnabled());
    QCOMPARE(screen->edtCodBar->palette().color(QPalette::Base),
             QApplication::palette().color(QPalette::Window));
    screen->cbCodBarManual->click();
    QVERIFY(screen->edtCodBar->isEnabled());
    QCOMPARE(screen->focusWidget(), screen->edtCodBar);
    // A whole read by hand, to show that the screen works with its port closed.
    type(*screen, QStringLiteral("0000100002"));
    QTest::keyClick(screen->edtCodBar, Qt::Key_Return);
    QCOMPARE(screen->txtStatus->text(), QStringLiteral("Desbloqueada"));
    screen->cbCodBarManual->click();
    QVERIFY(!screen->edtCodBar->isEnabled());
}

// box is the text left in the barcode box after the read. An empty product means that no label was
// found, and the test derives its other expectations from that.
void TstConsultaEtiqueta::keyboardRead_data()
{
    QTest::addColumn<int>("empresa");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QStringList>("messages");

    const QStringList none;
    const QStringList notFound{QStringLiteral("mensagem: Caixa não localizada !")};
    const QStringList invalid{QStringLiteral("mensagem: Código de barra inválido !")};
    QTest::newRow("box number found") << 1 << "0000100001"
                                      << "0000100001"
                                      << "10502 - PICANHA" << none;
    // 13 characters as typed, 10 once the blanks are cut. The layout goes by the length, so the
    // cut has to come first.
    QTest::newRow("blanks around the box number") << 1 << "  0000100002 "
                                                  << "0000100002"
                                                  << "10504 - CONTRAFIL" << none;
    QTest::newRow("44 characters, company printing off") << 1 << kBarcode1 << "0000100001"
                                                         << "10502 - PICANHA" << none;
    // The company prints the plant code, so 13 digits are taken from position 18: 0000200001 and
    // 077.
    QTest::newRow("44 characters, company printing on") << 2 << kBarcode2 << "0000200001077"
                                                        << "10504 - CONTRAFIL" << none;
    // For company 2 this barcode decodes to 0000100001001, the 10 digits plus 001, and no such box
    // is found.
    QTest::newRow("44 characters, company printing on, other company's label") << 2 << kBarcode1 << ""
                                                                               << "" << notFound;
    QTest::newRow("not found") << 1 << "0000100099"
                               << ""
                               << "" << notFound;
    // The text stays in the box when the barcode is invalid, while a box that is not found leaves
    // it empty.
    QTest::newRow("box number beyond the end") << 1 << "12345678901234567890"
                                               << "12345678901234567890"
                                               << "" << invalid;
    // With no layout for 5 characters the decoded number is empty but counts as valid, so the
    // message is the one for a box not found, not the one for an invalid barcode.
    QTest::newRow("length without layout") << 1 << "12345"
                                           << ""
                                           << "" << notFound;
}

void TstConsultaEtiqueta::keyboardRead()
{
    QFETCH(int, empresa);
    QFETCH(QString, typed);
    QFETCH(QString, box);
    QFETCH(QString, product);
    QFETCH(QStringList, messages);

    setEmpresa(empresa);
    Screen screen = showScreen();
    type(*screen, typed);
    QTest::keyClick(screen->edtCodBar, Qt::Key_Return);

    QCOMPARE(m_answerer->seen, messages);
    QCOMPARE(screen->edtCodBar->text(), box);
    // One flag decides the rest: a found label enables the details button, plays the success sound
    // once and shows the status panel.
    const bool found = !product.isEmpty();
    if (found)
        QVERIFY2(screen->txtProduto->text().startsWith(product), qPrintable(screen->txtProduto->text()));
    else
        QVERIFY(screen->txtProduto->text().isEmpty());
    QCOMPARE(screen->B_DetalhesEtiqueta->isEnabled(), found);
    QCOMPARE(m_sound->played(), found ? QStringList{m_okWav} : QStringList{});
    // Each message comes with one beep, as the error sound file is missing, and a found label with
    // none.
    QCOMPARE(m_sound->beeps(), messages.size());
    QCOMPARE(screen->pnlStatus->isVisible(), found);
}

// The barcode row matters most: the read replaces the 44 characters by the decoded number, and
// this change must not count as new text to read when the focus leaves.
void TstConsultaEtiqueta::enterReadsOnce_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("box number") << "0000100001";
    QTest::newRow("44-character barcode") << kBarcode1;
}

void TstConsultaEtiqueta::enterReadsOnce()
{
    QFETCH(QString, typed);
    Screen screen = showScreen();
    // The query signals each opening, so the count is the number of label lookups, whether or not
    // the result looks the same.
    QSignalSpy lookups(screen->Q_LoteEntrada, &db::Query::opened);
    type(*screen, typed);
    QTest::keyClick(screen->edtCodBar, Qt::Key_Return);

    // Enter read the barcode, then moved the focus on without reading the decoded number.
    QVERIFY(screen->focusWidget() != screen->edtCodBar);
    QCOMPARE(lookups.count(), 1);
    // Compares everything heard, so a second sound or a beep would fail as well.
    QCOMPARE(m_sound->heard(), QStringList{QStringLiteral("play ") + m_okWav});
    QCOMPARE(screen->edtCodBar->text(), QStringLiteral("0000100001"));
    QVERIFY(m_answerer->seen.isEmpty());
    // No Enter character reached the box.
    QVERIFY(!screen->edtCodBar->text().contains(u'\r'));
}

void TstConsultaEtiqueta::enterReadsUnchangedTextAgain_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("messages"); // after both Enters
    QTest::addColumn<int>("found");            // success sounds after both Enters

    const QString invalid = QStringLiteral("mensagem: Código de barra inválido !");
    QTest::newRow("after a found label") << "0000100001" << QStringList{} << 2;
    // The second Enter reads the decoded box number the first one left in the box.
    QTest::newRow("after a found 44-character barcode") << kBarcode1 << QStringList{} << 2;
    QTest::newRow("after an invalid barcode") << "12345678901234567890" << QStringList{invalid, invalid} << 0;
}

void TstConsultaEtiqueta::enterReadsUnchangedTextAgain()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, messages);
    QFETCH(int, found);
    Screen screen = showScreen();
    type(*screen, typed);
    QTest::keyClick(screen->edtCodBar, Qt::Key_Return);
    // The focus must have moved on, or setting it below would not be a return to the box.
    QVERIFY(screen->focusWidget() != screen->edtCodBar);

    // Back in the box, Enter on the text as it is: a read of its own, and the leaving that
    // follows it again reads nothing more.
    screen->edtCodBar->setFocus();
    QTest::keyClick(screen->edtCodBar, Qt::Key_Return);
    QVERIFY(screen->focusWidget() != screen->edtCodBar);
    // For the invalid barcode the message has to come twice: the second Enter is not taken for a
    // repeat of the first.
    QCOMPARE(m_answerer->seen, messages);
    QCOMPARE(m_sound->played().size(), found);
}

// Leaving the box with Tab reads just as Enter does, and once per leaving.
void TstConsultaEtiqueta::tabOutReadsOnce()
{
    Screen screen = showScreen();
    QSignalSpy lookups(screen->Q_LoteEntrada, &db::Query::opened);
    type(*screen, QStringLiteral("0000100010"));
    // Typing alone looks nothing up.
    QCOMPARE(lookups.count(), 0);
    QTest::keyClick(screen->edtCodBar, Qt::Key_Tab);
    QVERIFY(screen->focusWidget() != screen->edtCodBar);
    QCOMPARE(lookups.count(), 1);
    QCOMPARE(screen->txtStatus->text(), QStringLiteral("Estornada"));
    // Coming back and leaving again reads again: only the leaving right after an Enter read
    // is skipped.
    screen->edtCodBar->setFocus();
    // The text has not changed since the first leaving, yet this is a second lookup and a second
    // success sound.
    QTest::keyClick(screen->edtCodBar, Qt::Key_Tab);
    QCOMPARE(lookups.count(), 2);
    QCOMPARE(m_sound->played().size(), 2);
}

// An invalid barcode never gets as far as the lookup, so the label read before stays on screen,
// details button included, while the box shows the rejected text.
void TstConsultaEtiqueta::invalidKeepsPreviousLabel()
{
    Screen screen = showScreen();
    type(*screen, QStringLiteral("0000100001"));
    QTest::keyClick(screen->edtCodBar, Qt::Key_Return);
    type(*screen, QStringLiteral("12345678901234567890"));
    QTest::keyClick(screen->edtCodBar, Qt::Key_Return);
    QCOMPARE(m_answerer->seen, QStringList{QStringLiteral("mensagem: Código de barra inválido !")});
    QCOMPARE(screen->edtCodBar->text(), QStringLiteral("12345678901234567890"));
    QVERIFY(screen->txtProduto->text().startsWith(QLatin1String("10502 - PICANHA")));
    QCOMPARE(screen->txtStatus->text(), QStringLiteral("Vendida"));
    QVERIFY(screen->B_DetalhesEtiqueta->isEnabled());
}

// Here the lookup did run and found nothing, so everything of the previous label goes: fields,
// history cards, status and address.
void TstConsultaEtiqueta::notFoundClearsHistory()
{
    Screen screen = showScreen();
    type(*screen, QStringLiteral("0000100001"));
    QTest::keyClick(screen->edtCodBar, Qt::Key_Return);
    // Makes sure that there is something to clear, so that the empty checks below prove a change.
    QCOMPARE(screen->ctrlgrdOperacao->model()->rowCount(), 3);
    QVERIFY(!screen->lblEndereco->text().isEmpty());
    type(*screen, QStringLiteral("0000100099"));
    QTest::keyClick(screen->edtCodBar, Qt::Key_Return);
    QCOMPARE(m_answerer->seen, QStringList{QStringLiteral("mensagem: Caixa não localizada !")});
    QVERIFY(screen->txtProduto->text().isEmpty());
    QVERIFY(screen->txtPesoLiquido->text().isEmpty());
    QCOMPARE(screen->ctrlgrdOperacao->model()->rowCount(), 0);
    QVERIFY(screen->txtStatus->text().isEmpty());
    QVERIFY(screen->pnlStatus->isHidden());
    QVERIFY(screen->lblEndereco->text().isEmpty());
    QVERIFY(!screen->B_DetalhesEtiqueta->isEnabled());
}

// F9 with nothing typed still runs the lookup, which finds no label and empties the screen, but it
// brings neither message nor sound.
void TstConsultaEtiqueta::f9WithEmptyBox()
{
    Screen screen = showScreen();
    type(*screen, QStringLiteral("0000100001"));
    QTest::keyClick(screen->edtCodBar, Qt::Key_Return);
    screen->edtCodBar->setFocus();
    screen->edtCodBar->clear();
    // Forgets the success sound of the first read, so that what is heard later comes from F9.
    m_sound->clear();
    // Attached after the first read, so the count holds only what F9 causes.
    QSignalSpy lookups(screen->Q_LoteEntrada, &db::Query::opened);
    QTest::keyClick(screen->edtCodBar, Qt::Key_F9);
    QCOMPARE(lookups.count(), 1);
    QVERIFY(screen->txtProduto->text().isEmpty());
    QVERIFY(!screen->B_DetalhesEtiqueta->isEnabled());
    QVERIFY(screen->pnlStatus->isHidden());
    QVERIFY(m_answerer->seen.isEmpty());
    QVERIFY(m_sound->heard().isEmpty());
    // F9 looks the box's text up as it is: no layout, no sound.
    screen->edtCodBar->setText(QStringLiteral(" 0000100002 "));
    // The blanks around the number do not hinder the lookup, and they stay in the box, as no
    // decoded number is written back.
    QTest::keyClick(screen->edtCodBar, Qt::Key_F9);
    QCOMPARE(screen->txtStatus->text(), QStringLiteral("Desbloqueada"));
    QCOMPARE(screen->edtCodBar->text(), QStringLiteral(" 0000100002 "));
    QVERIFY(m_sound->heard().isEmpty());
}

// The last column is the number of history entries shown. The label without history was added in
// initTestCase; it still gets the green panel, but no status text.
void TstConsultaEtiqueta::status_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("cards");
    QTest::newRow("Faturamento") << "0000100001"
                                 << "Vendida" << QColor(128, 128, 128) << 3;
    QTest::newRow("Estorno Produção") << "0000100010"
                                      << "Estornada" << QColor(255, 0, 0) << 1;
    QTest::newRow("Produção") << "0000100019"
                              << "Produzida" << QColor(0, 128, 0) << 1;
    QTest::newRow("empty history") << "0000109777"
                                   << "" << QColor(0, 128, 0) << 0;
}

void TstConsultaEtiqueta::status()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    QFETCH(int, cards);
    Screen screen = showScreen();
    // Start from a red panel, so that every colour is really set by the lookup.
    type(*screen, QStringLiteral("0000100010"));
    // The first label leaves the panel red with the text Estornada, so values merely left over
    // from it would fail the other rows.
    QTest::keyClick(screen->edtCodBar, Qt::Key_Return);
    type(*screen, box);
    QTest::keyClick(screen->edtCodBar, Qt::Key_Return);
    QVERIFY(m_answerer->seen.isEmpty());
    QVERIFY(screen->pnlStatus->isVisible());
    QCOMPARE(screen->pnlStatus->palette().color(QPalette::Window), colour);
    QCOMPARE(screen->txtStatus->text(), text);
    QCOMPARE(screen->ctrlgrdOperacao->model()->rowCount(), cards);
    // Only a label with several history entries can show that moving through them changes the
    // text.
    if (cards > 1) {
        // The text follows the history's current row; the colour stays.
        screen->Q_Operacoes->last();
        QCOMPARE(screen->txtStatus->text(), QStringLiteral("Produzida"));
        QCOMPARE(screen->pnlStatus->palette().color(QPalette::Window), colour);
    }
}

void TstConsultaEtiqueta::numbersInWorkstationFormat()
{
    // The workstation is set to Brazilian Portuguese (initTestCase): decimal comma, dot groups.
    Screen screen = showScreen();
    type(*screen, QStringLiteral("0000100001"));
    QTest::keyClick(screen->edtCodBar, Qt::Key_Return);
    // Gross weight is net plus tare: 12.500 and 0.750 give 13.250. Weights carry three decimals,
    // while the quantity shows only those it has.
    QCOMPARE(screen->txtPesoBruto->text(), QStringLiteral("13,250"));
    QCOMPARE(screen->txtTara->text(), QStringLiteral("0,750"));
    QCOMPARE(screen->txtPesoLiquido->text(), QStringLiteral("12,500"));
    QCOMPARE(screen->txtQuantidade->text(), QStringLiteral("10"));
    QCOMPARE(screen->txtDataProducao->text(), QStringLiteral("05/03/2026"));
    QCOMPARE(screen->txtEmissao->text(), QStringLiteral("05/03/2026 09:15:00"));
    type(*screen, QStringLiteral("0000109777"));
    QTest::keyClick(screen->edtCodBar, Qt::Key_Return);
    // From the row loaded in initTestCase: 1234.5 net and 0.25 tare give 1234.75, large enough for
    // the group separator.
    QCOMPARE(screen->txtPesoBruto->text(), QStringLiteral("1.234,750"));
    QCOMPARE(screen->txtTara->text(), QStringLiteral("0,250"));
    QCOMPARE(screen->txtPesoLiquido->text(), QStringLiteral("1.234,500"));
    QCOMPARE(screen->txtQuantidade->text(), QStringLiteral("2,5"));
}

// Opening in consult mode returns only once the window has closed, so its state is noted by the
// inspect function while it is up and checked afterwards.
void TstConsultaEtiqueta::consultMode()
{
    qputenv("ClientName", "BALANCA01"); // a serial station: consult mode opens no port
    Screen screen(TF_Global_Form5::Create<TF_ConsultaEtiqueta>());
    QVERIFY(!screen->modoConsulta);
    // The starting values are the opposite of what is expected, so the checks fail if the inspect
    // function never runs for the screen.
    struct Seen
    {
        bool readOnly = false, checkEnabled = true, localizarVisible = true, portOpen = true;
        QString box, status, address;
        int lookupsBeforeF9 = 0, lookupsAfterF9 = 0;
    } seen;
    QSignalSpy lookups(screen->Q_LoteEntrada, &db::Query::opened);
    // It is called for whatever modal window comes up, so anything but the screen itself is passed
    // over.
    m_answerer->inspect = [&](QWidget* modal) {
        if (modal != screen.get())
            return;
        seen.readOnly = screen->edtCodBar->isReadOnly();
        seen.checkEnabled = screen->cbCodBarManual->isEnabled();
        seen.localizarVisible = screen->btnLocalizar->isVisible();
        seen.portOpen = screen->ComPort2->isOpen();
        seen.box = screen->edtCodBar->text();
        seen.status = screen->txtStatus->text();
        seen.address = screen->lblEndereco->text();
        seen.lookupsBeforeF9 = int(lookups.count());
        // Keys go to the widget with the focus, or to the screen itself when none has it.
        QTest::keyClick(screen->focusWidget() ? screen->focusWidget() : screen.get(), Qt::Key_F9);
        seen.lookupsAfterF9 = int(lookups.count());
    };
    // The leading blank must be cut before decoding, or the text would have 45 characters and miss
    // the layout for 44.
    screen->AbrirFormModoConsulta(QStringLiteral(" ") + kBarcode1);

    QCOMPARE(m_answerer->seen, QStringList{QStringLiteral("TF_ConsultaEtiqueta")});
    QVERIFY(screen->modoConsulta);
    QVERIFY(seen.readOnly);
    QVERIFY(!seen.checkEnabled);
    QVERIFY(!seen.localizarVisible);
    QVERIFY(!seen.portOpen);
    QCOMPARE(seen.box, QStringLiteral("0000100001"));
    QCOMPARE(seen.status, QStringLiteral("Vendida"));
    QVERIFY(!seen.address.isEmpty()); // the address found stays reachable
    // Opening did the first lookup by itself, without a key press.
    QCOMPARE(seen.lookupsBeforeF9, 1);
    QCOMPARE(seen.lookupsAfterF9, 2); // F9 works with the button hidden
    // Consult mode never enables the success sound file.
    QCOMPARE(m_sound->heard(), QStringList{QStringLiteral("beep")});
}

// Blanks and tabs alone count as no barcode: the call returns without showing the screen or
// entering consult mode.
void TstConsultaEtiqueta::consultModeWithBlanksOnly()
{
    Screen screen(TF_Global_Form5::Create<TF_ConsultaEtiqueta>());
    screen->AbrirFormModoConsulta(QStringLiteral(" \t "));
    QVERIFY(!screen->modoConsulta);
    QVERIFY(!screen->isVisible());
    QVERIFY(screen->edtCodBar->text().isEmpty());
    QVERIFY(m_answerer->seen.isEmpty());
}

// The order matters: the message comes first, and the screen still opens afterwards, empty.
void TstConsultaEtiqueta::consultModeNotFound()
{
    Screen screen(TF_Global_Form5::Create<TF_ConsultaEtiqueta>());
    screen->AbrirFormModoConsulta(QStringLiteral("0000100099"));
    QCOMPARE(m_answerer->seen, (QStringList{QStringLiteral("mensagem: Caixa não localizada !"),
                                            QStringLiteral("TF_ConsultaEtiqueta")}));
    QVERIFY(screen->edtCodBar->text().isEmpty());
    QVERIFY(!screen->B_DetalhesEtiqueta->isEnabled());
    QVERIFY(screen->pnlStatus->isHidden());
}

// The button and the link open modal windows; the click calls return once the answerer has closed
// them, so seen can be checked straight after.
void TstConsultaEtiqueta::detailAndAddressWindows()
{
    Screen screen = showScreen();
    type(*screen, QStringLiteral("0000100001"));
    QTest::keyClick(screen->edtCodBar, Qt::Key_Return);
    screen->B_DetalhesEtiqueta->click();
    QCOMPARE(m_answerer->seen, QStringList{QStringLiteral("TF_ConsultaEtiquetaDetalhe")});

    // The address link: hovering, then a click on a label with storage movements.
    QEvent enter(QEvent::Enter);
    // The hover events are sent by hand, so the result does not depend on where the real pointer
    // is.
    QApplication::sendEvent(screen->lblEndereco, &enter);
    QVERIFY(screen->lblEndereco->font().bold());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(screen->lblEndereco, &leave);
    QVERIFY(!screen->lblEndereco->font().bold());
    QVERIFY(screen->lblEndereco->font().underline());
    QTest::mouseClick(screen->lblEndereco, Qt::LeftButton);
    // Checked before reading the last entry, as hovering alone must not have opened anything.
    QCOMPARE(m_answerer->seen.size(), 2);
    QCOMPARE(m_answerer->seen.last(), QStringLiteral("TF_ConsultaEtiquetaEnderecamento"));

    // An address without movements.
    type(*screen, QStringLiteral("0000100002"));
    QTest::keyClick(screen->edtCodBar, Qt::Key_Return);
    QTest::mouseClick(screen->lblEndereco, Qt::LeftButton);
    // The label has an address to click but no movements to list, so a message takes the place of
    // the window.
    QCOMPARE(m_answerer->seen.last(), QStringLiteral("mensagem: Etiqueta sem Histórico de Endereçamento!"));
}

// A click counts only with the left button and only when it is both pressed and released over the
// link.
void TstConsultaEtiqueta::addressLinkClick_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("releasedOver"); // the button comes up over the link, or away from it
    QTest::addColumn<bool>("opens");
    QTest::newRow("left click") << Qt::LeftButton << true << true;
    QTest::newRow("right click") << Qt::RightButton << true << false;
    QTest::newRow("middle click") << Qt::MiddleButton << true << false;
    QTest::newRow("left press, released away from the link") << Qt::LeftButton << false << false;
}

void TstConsultaEtiqueta::addressLinkClick()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, releasedOver);
    QFETCH(bool, opens);
    Screen screen = showScreen();
    type(*screen, QStringLiteral("0000100001")); // a label with storage movements
    QTest::keyClick(screen->edtCodBar, Qt::Key_Return);
    QVERIFY(!screen->lblEndereco->text().isEmpty());

    const QPoint centre = screen->lblEndereco->rect().center();
    // 40 pixels beyond the lower right corner, so outside the link. The release is still delivered
    // to the link, as for a real button held down while the pointer moves off.
    const QPoint away = screen->lblEndereco->rect().bottomRight() + QPoint(40, 40);
    QTest::mousePress(screen->lblEndereco, button, {}, centre);
    QTest::mouseRelease(screen->lblEndereco, button, {}, releasedOver ? centre : away);
    QCOMPARE(m_answerer->seen,
             opens ? QStringList{QStringLiteral("TF_ConsultaEtiquetaEnderecamento")} : QStringList{});
}

void TstConsultaEtiqueta::handCursorGoesWithTheLink_data()
{
    QTest::addColumn<QString>("action"); // what empties the link, or takes it away, under the pointer
    QTest::newRow("read not found") << "not found";
    QTest::newRow("F9 with an empty box") << "F9";
    QTest::newRow("screen closed with F10") << "F10";
}

// The hand is set as the application's override cursor, which stays over every window until it is
// taken back. When the link empties or its screen closes, it must go too.
void TstConsultaEtiqueta::handCursorGoesWithTheLink()
{
    QFETCH(QString, action);
    Screen screen = showScreen();
    type(*screen, QStringLiteral("0000100001"));
    QTest::keyClick(screen->edtCodBar, Qt::Key_Return);

    QEvent enter(QEvent::Enter);
    // Stands for the pointer moving onto the link, where it stays while the action runs.
    QApplication::sendEvent(screen->lblEndereco, &enter);
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);

    if (action == "not found") {
        type(*screen, QStringLiteral("0000100099"));
        QTest::keyClick(screen->edtCodBar, Qt::Key_Return);
    } else if (action == "F9") {
        screen->edtCodBar->setFocus();
        screen->edtCodBar->clear();
        QTest::keyClick(screen->edtCodBar, Qt::Key_F9);
    } else {
        screen->edtCodBar->setFocus();
        QTest::keyClick(screen->edtCodBar, Qt::Key_F10);
        // After closing no Leave event is sent, so the screen itself must have given the cursor
        // back.
        QVERIFY(!screen->isVisible());
    }
    if (screen->isVisible()) {
        QVERIFY(screen->lblEndereco->text().isEmpty());
        // The pointer moves off the emptied link.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(screen->lblEndereco, &leave);
    }
    // Override cursors are stacked, so one set twice and restored once would still show here.
    QVERIFY(!QGuiApplication::overrideCursor());
    // The next address found shows as after any hover: underlined, not bold.
    QVERIFY(!screen->lblEndereco->font().bold());
}

// Closing takes the focus from a box that still holds text, which would otherwise count as leaving
// it and read it again.
void TstConsultaEtiqueta::f10Closes()
{
    Screen screen = showScreen();
    type(*screen, QStringLiteral("0000100001"));
    // A successful read comes first, so that the success sound has been used before the check that
    // the player is closed.
    QTest::keyClick(screen->edtCodBar, Qt::Key_Tab);
    screen->edtCodBar->setFocus();
    // Attached after that read, so it must stay at zero.
    QSignalSpy lookups(screen->Q_LoteEntrada, &db::Query::opened);
    QTest::keyClick(screen->edtCodBar, Qt::Key_F10);
    QVERIFY(!screen->isVisible());
    QVERIFY(!screen->PlayerOK->isOpen());
    // The box losing the focus with its window is no read.
    QCOMPARE(lookups.count(), 0);
}

// The limit itself is allowed in both directions: 10,800,000 ms apart opens the screen, 10,800,001
// ms is refused. A modeless call shows no warning even at 5 hours, and its window is not modal, so
// nothing is noted.
void TstConsultaEtiqueta::clockCheck_data()
{
    QTest::addColumn<bool>("modal");
    QTest::addColumn<qint64>("serverAheadMs");
    QTest::addColumn<QStringList>("seen");
    const QStringList opened{QStringLiteral("TF_ConsultaEtiqueta")};
    const QStringList refused{
        QStringLiteral("aviso: Data/hora do servidor é muito diferente do computador local.")};
    const qint64 hours3 = 3LL * 3600 * 1000;
    QTest::newRow("server exactly 3 hours ahead") << true << hours3 << opened;
    QTest::newRow("server exactly 3 hours behind") << true << -hours3 << opened;
    QTest::newRow("server 3 hours and 1 second ahead") << true << hours3 + 1000 << refused;
    QTest::newRow("server 3 hours and 1 second behind") << true << -hours3 - 1000 << refused;
    QTest::newRow("server 3 hours and 1 ms ahead") << true << hours3 + 1 << refused;
    QTest::newRow("same clock") << true << qint64(0) << opened;
    QTest::newRow("modeless, 5 hours apart") << false << 5 * 3600 * 1000LL << QStringList{};
}

void TstConsultaEtiqueta::clockCheck()
{
    QFETCH(bool, modal);
    QFETCH(qint64, serverAheadMs);
    QFETCH(QStringList, seen);
    qputenv("ClientName", "TERM02");

    // The workstation's clock is set from the server's reading; the server's clock has whole
    // seconds, so a reading taken in the same second before and after the call is the one the
    // call saw.
    QPointer<TF_ConsultaEtiqueta> created;
    // If the server's second changed during the call, the difference was not exactly the one
    // wanted, which matters for the rows at the limit. The call is then repeated, up to five
    // attempts in all.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Windows noted by a discarded attempt must not count.
        m_answerer->seen.clear();
        const QDateTime before = session::DataHoraServidor();
        // The clock also serves as a probe: when it is asked, the screen already exists, so its
        // pointer can be noted. The time returned lies serverAheadMs behind the server's reading,
        // or ahead of it when the value is negative.
        app::setWorkstationClock([&] {
            created = label::F_ConsultaEtiqueta;
            return before.addMSecs(-serverAheadMs);
        });
        TF_ConsultaEtiqueta* shown = label::consultaEtiqueta(modal);
        const QDateTime after = session::DataHoraServidor();
        // A modal call returns null, since its screen is gone by then; a modeless call returns the
        // open screen.
        QCOMPARE(shown != nullptr, !modal);
        if (!modal)
            QVERIFY(shown->isVisible());
        if (after == before)
            break;
        label::closeAllScreens();
    }
    QCOMPARE(m_answerer->seen, seen);
    // For a modeless call, the screen noted by the clock must still be alive.
    QVERIFY(!created.isNull() || modal);
    // created becomes null by itself when the screen is deleted, which is how the freeing is seen.
    if (modal) {
        // Freed before returning, refused or not.
        QVERIFY(created.isNull());
        QVERIFY(label::F_ConsultaEtiqueta.isNull());
        QVERIFY(label::openScreens().isEmpty());
    }
}

void TstConsultaEtiqueta::everyWidgetAsksForAnInstalledFace()
{
    // A face the system lacks sends Qt to fontconfig for fallbacks, for every face and size,
    // while the screen starts: the screen and the windows it makes ask for installed faces.
    const QStringList installed = QFontDatabase::families();
    if (!installed.contains(QStringLiteral("Liberation Sans")))
        QSKIP("The Liberation fonts are not installed");
    Screen screen = showScreen();
    QStringList missing;
    // The search goes through all levels below the screen but leaves out the screen itself, so
    // that is added next.
    QList<QWidget*> widgets = screen->findChildren<QWidget*>();
    widgets << screen.get();
    for (QWidget* w : widgets) {
        if (qobject_cast<QMenu*>(w)) // menus take the desktop's face, drawn when they pop up
            continue;
        w->ensurePolished(); // a style sheet's face counts too
        const QFont font = w->font();
        // A font may name several faces in order of preference; the first is the one asked for. An
        // empty list falls back to the single family name.
        const QString face = font.families().isEmpty() ? font.family() : font.families().first();
        if (!installed.contains(face, Qt::CaseInsensitive))
            missing << QStringLiteral("%1 (%2): %3")
                           .arg(w->objectName(), QLatin1String(w->metaObject()->className()), face);
    }
    // All offenders are gathered first, so one run names every widget to look at.
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral("; "))));
}

// Each modeless call makes a screen of its own. The global pointer follows the latest one, while
// openScreens keeps them all.
void TstConsultaEtiqueta::twoModelessCalls()
{
    qputenv("ClientName", "TERM02");
    QPointer<TF_ConsultaEtiqueta> first = label::consultaEtiqueta(false);
    QPointer<TF_ConsultaEtiqueta> second = label::consultaEtiqueta(false);
    QVERIFY(first && second && first != second);
    QCOMPARE(label::F_ConsultaEtiqueta.data(), second.data());
    QVERIFY(first->isVisible() && second->isVisible());
    QCOMPARE(label::openScreens().size(), 2);

    // The operator closes the first: it is freed.
    first->B_SairClick(first->B_Sair);
    // The closed screen is deleted by a deferred event, which waits for an event loop that is not
    // running here, so it is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());
    QCOMPARE(label::openScreens(), QList<TF_ConsultaEtiqueta*>{second.data()});

    // Releasing the module closes and frees the other one.
    label::closeAllScreens();
    // No events are delivered in between, so closeAllScreens must delete the screen before it
    // returns.
    QVERIFY(second.isNull());
    QVERIFY(label::F_ConsultaEtiqueta.isNull());
    QVERIFY(m_answerer->seen.isEmpty());
}

// The terminal pair is started, held if asked, and named in PORT.INI before the screen is shown,
// because showing it opens the port. The pair belongs to the caller and has to outlive the screen,
// so it is declared first.
Screen TstConsultaEtiqueta::showSerialScreen(PtyPair& pair, bool held)
{
    QString failure = pair.start();
    if (failure.isEmpty() && held)
        failure = pair.holdPort();
    // The test macros leave a function with a plain return, which does not fit one that returns a
    // screen, so a failed set-up ends the program with its reason.
    if (!failure.isEmpty())
        qFatal("%s", qPrintable(failure));
    writePortIni(pair.portPath);
    return showScreen(QStringLiteral("BALANCA01"));
}

void TstConsultaEtiqueta::serialReaderReady()
{
    PtyPair pair(m_workDir.path());
    Screen screen = showSerialScreen(pair);
    QVERIFY(m_answerer->seen.isEmpty());
    QVERIFY(screen->ComPort2->isOpen());
    QCOMPARE(screen->ComPort2->port(), pair.portPath);
    // A read ends at carriage return and line feed; the bytes sent in the serial tests are cut
    // into reads there.
    QCOMPARE(screen->ComDataPacket2->stopString(), QStringLiteral("\r\n"));
    // With the reader working, typing is off but can still be switched on.
    QVERIFY(!screen->cbCodBarManual->isChecked());
    QVERIFY(screen->cbCodBarManual->isEnabled());
    QVERIFY(!screen->edtCodBar->isEnabled());
    QCOMPARE(screen->edtCodBar->palette().color(QPalette::Base),
             QApplication::palette().color(QPalette::Window));

    // The exit command closes the port.
    screen->B_SairClick(screen->B_Sair);
    QVERIFY(!screen->ComPort2->isOpen());
}

// found counts the success sounds over all reads of a row, while box is the text left after the
// last one.
void TstConsultaEtiqueta::serialRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("found");
    QTest::addColumn<int>("reads"); // the reads the collector hands the screen

    const QStringList none;
    const QString notSet = QStringLiteral("informacao: Códio de Barras não parametrizado!");
    // The control characters and blanks on both sides are cut, leaving the 44 characters that pick
    // the layout.
    QTest::newRow("barcode between blanks and control characters")
        << QByteArray("\x02 \t" + kBarcode1.toLatin1() + " \x03\r\n") << "0000100001" << none << 1 << 1;
    QTest::newRow("box number") << QByteArray("0000100002\r\n") << "0000100002" << none << 1 << 1;
    // Reads that queued up while the screen was busy arrive together: each is handled.
    QTest::newRow("two reads in one write")
        << QByteArray("0000100001\r\n0000100002\r\n") << "0000100002" << none << 2 << 2;
    // An empty line is still handed over as a read, and it is answered with the message for a
    // barcode without a layout.
    QTest::newRow("empty line") << QByteArray("\r\n") << "" << QStringList{notSet} << 0 << 1;
    // The long run of characters ends up as one read with no layout for it, hence one message. The
    // barcode after it must come through whole.
    QTest::newRow("1100 characters without terminator, then a barcode")
        << QByteArray(1100, 'x') + "\r\n" + kBarcode1.toLatin1() + "\r\n"
        << "0000100001" << QStringList{notSet} << 1 << 2;
    QTest::newRow("not found") << QByteArray("0000100099\r\n") << ""
                               << QStringList{QStringLiteral("mensagem: Caixa não localizada !")} << 0 << 1;
    // The box ends up empty here, whereas the same text typed by hand stays in it.
    QTest::newRow("box number beyond the end")
        << QByteArray("12345678901234567890\r\n") << ""
        << QStringList{QStringLiteral("mensagem: Código de barra inválido !")} << 0 << 1;
}

// The bytes go through a real terminal pair, so port, collector and screen are tested together.
void TstConsultaEtiqueta::serialRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, box);
    QFETCH(QStringList, messages);
    QFETCH(int, found);
    QFETCH(int, reads);

    PtyPair pair(m_workDir.path());
    Screen screen = showSerialScreen(pair);
    // Connected after the screen: a read is counted once the screen has handled it, windows
    // answered.
    QSignalSpy handled(screen->ComDataPacket2, &serial::DataPacket::packet);
    QVERIFY(pair.send(bytes));
    // The reads arrive from another process: wait until the screen has handled every one, never
    // for a set time; only then is what the operator saw whole.
    QTRY_COMPARE_WITH_TIMEOUT(handled.size(), reads, 5000);
    QCOMPARE(m_answerer->seen, messages);
    QCOMPARE(m_sound->played().size(), found);
    QCOMPARE(screen->edtCodBar->text(), box);
    // Holds for these rows because, where a row has a found label, it is the last read.
    QCOMPARE(screen->B_DetalhesEtiqueta->isEnabled(), found > 0);
    QVERIFY(screen->DadosEntrada.isEmpty() || found == 0);
    // discardNull is on while a read is being handled; serialReadsWhileMessageIsUp sees it set
    // during a message.
    QVERIFY(!screen->ComPort2->discardNull()); // the reader resumed
    QVERIFY(screen->ComPort2->isOpen());
}

// Reads keep arriving while the message of an earlier one waits for its answer. They must be
// handled at once and must not raise a second window.
void TstConsultaEtiqueta::serialReadsWhileMessageIsUp()
{
    // Showing the window again while it is up would be a recursive modal wait.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("[Rr]ecursive")));
    PtyPair pair(m_workDir.path());
    Screen screen = showSerialScreen(pair);
    // Noted from within the window and checked afterwards, since a test macro inside the function
    // below would only leave that function.
    bool pausedMeanwhile = false;
    bool allReadsSeen = false;
    m_answerer->inspect = [&](QWidget* modal) {
        auto* mensagem = qobject_cast<TF_ImpressaoEtiquetasMensagem*>(modal);
        if (!mensagem)
            return;
        pausedMeanwhile = screen->ComPort2->discardNull();
        // Each read that arrives while the window is up only changes its text.
        const auto readShows = [&](const QByteArray& bytes, const QString& text) {
            // Waiting runs the event loop inside the open window, and this is what lets the screen
            // handle the read that was just sent.
            return pair.send(bytes) &&
                   QTest::qWaitFor([&] { return mensagem->Panel1->text() == text; }, 5000);
        };
        // The window opens with the text for an invalid barcode, so the first read sent is one
        // that is not found: each step changes the text and can be seen. The last read is a good
        // one, known by the number in the box. A step that fails stops the chain.
        allReadsSeen =
            readShows("0000100099\r\n", QStringLiteral("Caixa não localizada !")) &&
            readShows("12345678901234567890\r\n", QStringLiteral("Código de barra inválido !")) &&
            pair.send("0000100001\r\n") &&
            QTest::qWaitFor([&] { return screen->edtCodBar->text() == QStringLiteral("0000100001"); }, 5000);
    };
    QVERIFY(pair.send("12345678901234567890\r\n"));
    QTRY_COMPARE_WITH_TIMEOUT(m_answerer->seen.size(), 1, 5000);
    // One window on screen all along: the later reads only changed its text.
    QCOMPARE(m_answerer->seen, QStringList{QStringLiteral("mensagem: Código de barra inválido !")});
    QVERIFY(pausedMeanwhile);
    QVERIFY(allReadsSeen);
    // The good read was shown in full behind the message, with its success sound.
    QVERIFY(screen->txtProduto->text().startsWith(QLatin1String("10502 - PICANHA")));
    QCOMPARE(m_sound->played(), QStringList{m_okWav});
    QVERIFY(!screen->ComPort2->discardNull());
    QVERIFY(screen->ComPort2->isOpen());
}

// A read that ends in an exception must not leave the reader paused, or the station would take no
// further reads.
void TstConsultaEtiqueta::serialReadFailingResumesReader()
{
    PtyPair pair(m_workDir.path());
    Screen screen = showSerialScreen(pair);
    QStringList failures;
    // Gathers the exception instead of letting the application show it. The function refers to a
    // local list, so it is removed before the test can return.
    app::Application::instance().setExceptionHandler(
        [&](QObject*, const std::exception& e) { failures << QString::fromLocal8Bit(e.what()); });
    const auto rename = [](const char* from, const char* to) {
        testplant::execSql(QStringLiteral("Data_Base"),
                           QStringLiteral("ALTER TABLE vorna_pcp.%1 RENAME TO %2")
                               .arg(QLatin1String(from), QLatin1String(to)));
    };
    // Decoding looks up the company's printing setting in this table, so without it the next read
    // fails in the database.
    rename("parametro_numero_etiqueta", "parametro_numero_etiqueta_x");
    QVERIFY(pair.send("0000100001\r\n"));
    // The result is kept and checked further down: a check failing here would return with the
    // table still renamed and spoil the tests that follow.
    const bool failed = QTest::qWaitFor([&] { return !failures.isEmpty(); }, 5000);
    rename("parametro_numero_etiqueta_x", "parametro_numero_etiqueta");
    app::Application::instance().clearExceptionHandler();
    QVERIFY(failed);
    QVERIFY(!screen->ComPort2->discardNull());
    // The next read works.
    QVERIFY(pair.send("0000100002\r\n"));
    QTRY_COMPARE_WITH_TIMEOUT(screen->edtCodBar->text(), QStringLiteral("0000100002"), 5000);
    // Still one, so the read after the table came back raised nothing.
    QCOMPARE(failures.size(), 1);
}

// Both ways back are covered: the operator opens the screen again, or the screen finds the reader
// by itself. Another process holding the terminal is a case of its own, as the terminal then stays
// open after the loss.
void TstConsultaEtiqueta::serialPortVanishes_data()
{
    QTest::addColumn<bool>("held");      // another process keeps the port's terminal open
    QTest::addColumn<bool>("showAgain"); // the operator closes and opens the screen

    QTest::newRow("unplugged, screen shown again") << false << true;
    QTest::newRow("unplugged, plugged in again") << false << false;
    QTest::newRow("unplugged while another process holds the port, plugged in again") << true << false;
}

void TstConsultaEtiqueta::serialPortVanishes()
{
    QFETCH(bool, held);
    QFETCH(bool, showAgain);

    PtyPair pair(m_workDir.path());
    Screen screen = showSerialScreen(pair, held);
    pair.vanish();
    // The loss is noticed without any action in the screen, so it is awaited rather than expected
    // at once.
    QTRY_COMPARE_WITH_TIMEOUT(m_answerer->seen.size(), 1, 5000);
    QCOMPARE(m_answerer->seen,
             QStringList{QStringLiteral("mensagem: Leitor desconectado da porta: ") + pair.portPath});
    QVERIFY(!screen->ComPort2->isOpen());

    // No busy loop on the hung-up terminal, and no second message, while the reader is away.
    const auto window = testsupport::runEventLoopFor(1000);
    // The event loop runs for one second after the loss, and the share of processor time used in
    // it must stay under the idle limit.
    QVERIFY2(window.share() < testsupport::kIdleCpuShare,
             qPrintable(QStringLiteral("%1 ms of processor time in %2 ms after the loss")
                            .arg(window.cpuMs, 0, 'f', 1)
                            .arg(window.wallMs, 0, 'f', 0)));
    qInfo("processor time after the loss: %.1f ms in %.0f ms", window.cpuMs, window.wallMs);
    // Still the one message: failed attempts to open the port again stay silent.
    QCOMPARE(m_answerer->seen.size(), 1);
    QVERIFY(!screen->ComPort2->isOpen());

    // The reader is back under the same port name.
    QCOMPARE(pair.start(), QString());
    // Showing the screen again opens the port there and then, so no wait is needed; otherwise the
    // screen has to notice the reader, which takes a while.
    if (showAgain) {
        screen->hide();
        screen->show();
        QVERIFY(screen->ComPort2->isOpen());
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(screen->ComPort2->isOpen(), 5000);
    }
    QVERIFY(pair.send("0000100001\r\n"));
    QTRY_COMPARE_WITH_TIMEOUT(screen->edtCodBar->text(), QStringLiteral("0000100001"), 5000);
    // Neither the return of the reader nor the read that follows brings a message.
    QCOMPARE(m_answerer->seen.size(), 1);

    // Leaving the screen stops looking for a reader that goes away again.
    pair.vanish();
    // A second loss is reported anew, so the silence covers only the time of one absence.
    QTRY_COMPARE_WITH_TIMEOUT(m_answerer->seen.size(), 2, 5000);
    QVERIFY(screen->ComPort2->isReopening());
    screen->B_SairClick(screen->B_Sair);
    // The search must end with the screen, or it would go on opening the port for a screen no
    // longer in use.
    QVERIFY(!screen->ComPort2->isReopening());
}

// Widgets, fonts and palettes need a full application object, unlike the decoder tests.
QTEST_MAIN(TstConsultaEtiqueta)
#include "tst_consulta_etiqueta.moc"
