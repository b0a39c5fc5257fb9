// The error window and the module's exception handler on a plant database, once per engine:
// the catalogue's operator message, what stands in for it when the lookup fails or the link
// to the server went, the accounting branch with and without inconsistencies, with a report
// that cannot be made and with a second accounting failure while a report is open, the
// technical information on the clipboard and masked passwords. Every modal window is answered
// by the test.

#include "framework/U_Erro.h"
#include "framework/U_ProcessarContabilizacaoInconsistencia.h"
#include "framework/modal_result.h"
#include "platform/app/application.h"
#include "platform/db/db_error.h"
#include "platform/db/fault_plan.h"
#include "platform/db/query.h"
#include "session/module_format.h"
#include "support/modal_answerer.h"
#include "support/test_plant.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <functional>
#include <memory>
#include <stdexcept>

using vorna::db::Database;
using vorna::db::DbError;
using vorna::testplant::TestPlant;
using namespace vorna::framework;

namespace {

// The plant's helpers reach the database by this name, so it must be the one m_db is connected
// under.
const QString kAlias = QStringLiteral("Data_Base");
// The catalogue's text for a failure it does not know. The window adds a line break and the
// failure's first line to it.
const QString kUnexpected = QStringLiteral("Erro inesperado no banco de dados. Informe o suporte.");

// What the test saw of the modal window that came up while a handler ran.
struct Seen
{
    // Stays empty when the handler showed no modal window, which is how a test recognises the
    // silent case.
    QString className;   // the first modal window
    QStringList windows; // every modal window, in the order they came up
    QString memo;
    QString technical;
    // Set by sending Escape to the error window before the real answer; that window must ignore
    // the key.
    bool stayedOpenOnEscape = false;
    // Stays at -1 when no report came up, so a report with 0 rows can be told from none.
    int rows = -1;
    bool reportIsModuleReference = false;
};

// Returns the count as text, so callers compare with "0" or "1". The table name is put into the
// statement as it stands.
QString countRows(const QString& table)
{
    return vorna::testplant::selectValue(kAlias, QStringLiteral("select count(*) from %1").arg(table));
}

} // namespace

// Fixture around one plant, one connection and one error window that serve all tests. The window
// keeps the last ordinary failure from one call to the next, and several tests build on that, so a
// test that needs a known starting text first shows a failure of its own.
class TestErrorWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestPlant> m_plant;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<TF_Erro> m_window;

    // Runs the handler with a failure and answers whatever modal window it shows with answer.
    Seen translate(const std::exception& failure, const std::function<void(QWidget*)>& answer)
    {
        Seen seen;
        vorna::testsupport::ModalAnswerer answerer;
        // Captures locals by reference, which holds because Translate returns only after the modal
        // windows it showed have closed.
        answerer.inspect = [&](QWidget* modal) {
            seen.windows << QString::fromLatin1(modal->metaObject()->className());
            // Class name, memo and technical text describe the first window only. Later ones add
            // just their name to the list.
            if (seen.windows.size() == 1) {
                seen.className = seen.windows.first();
                if (auto* erro = qobject_cast<TF_Erro*>(modal)) {
                    seen.memo = erro->Memo1->toPlainText();
                    seen.technical = erro->sMensagemTecnica;
                    // Tried on the visible window ahead of the answer, so every test that goes
                    // through translate with the error window sends this Escape as well.
                    QTest::keyClick(erro->Memo1, Qt::Key_Escape);
                    seen.stayedOpenOnEscape = erro->isVisible();
                }
            }
            // Outside the check for the first window, so with several reports the values of the
            // last one remain.
            if (auto* report = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(modal)) {
                seen.rows = report->DS_Inconsistencia->rowCount();
                // The module's global pointer must already name this report while it is on show.
                seen.reportIsModuleReference = F_ProcessarContabilizacaoInconsistencia == report;
            }
            // The answer has to close the window; otherwise Translate would wait for ever.
            answer(modal);
        };
        // Called directly and not through the application, so an exception that leaves the handler
        // arrives at the test.
        m_window->Translate(nullptr, failure);
        return seen;
    }

    // The usual answer for either window. The error window ignores Escape and needs its button;
    // the report closes on Escape.
    static void clickOk(QWidget* modal)
    {
        if (auto* erro = qobject_cast<TF_Erro*>(modal))
            QTest::mouseClick(erro->SpeedButton1, Qt::LeftButton);
        else
            QTest::keyClick(modal, Qt::Key_Escape);
    }

    // Breaks one read of the report window's header, or mends it again.
    void breakPlant(const QString& what, bool broken)
    {
        // Every call with true needs a matching call with false, because the plant is shared by
        // all tests and the renames and the drop outlive the one that made them.
        if (what == QLatin1String("clock")) {
            // So far ahead that the server's date can no longer be read.
            if (broken)
                vorna::testplant::setServerClockOffset(kAlias, qint64(1e13));
            else
                vorna::testplant::resetServerClockOffset(kAlias);
        } else if (what == QLatin1String("empresa")) {
            // Renaming makes the read fail but keeps the rows, so mending is just the rename back.
            vorna::testplant::execSql(
                kAlias, broken ? QStringLiteral("alter table vorna_fis.empresa rename to empresa_fora")
                               : QStringLiteral("alter table vorna_fis.empresa_fora rename to empresa"));
        } else if (m_plant->isPostgres()) {
            vorna::testplant::execSql(kAlias,
                                      broken ? QStringLiteral("alter view public.dual rename to dual_fora")
                                             : QStringLiteral("alter view public.dual_fora rename to dual"));
        } else {
            // The embedded plant's views cannot be renamed.
            vorna::testplant::execSql(kAlias,
                                      broken ? QStringLiteral("drop view main.dual")
                                             : QStringLiteral("create view main.dual as select 'X' as dummy, "
                                                              "vorna_sysdate() as sysdate"));
        }
    }

private slots:
    // The connection comes from the plant, so the plant is made first. The error window is made
    // last and lives as long as the fixture's tests run.
    void initTestCase()
    {
        vorna::session::setShortDateFormat(QStringLiteral("dd/mm/yyyy"));
        m_plant = std::make_unique<TestPlant>();
        m_db = m_plant->connect(kAlias);
        // As the module makes it: its widgets come with the first failure shown.
        m_window = std::make_unique<TF_Erro>(nullptr, TF_Erro::Contents::OnFirstShow);
    }

    void cleanupTestCase()
    {
        // Taken down in the reverse order of making: the window, then the connection, then the
        // plant it belongs to.
        m_window.reset();
        m_db.reset();
        m_plant.reset();
    }

    // Empties both accounting tables before each test and data row, so that the row counts start
    // at 0. The error window is left as the previous test had it.
    void init()
    {
        vorna::testplant::execSql(kAlias, QStringLiteral("delete from vorna_fis.inconsistencia_pendente"));
        vorna::testplant::execSql(kAlias,
                                  QStringLiteral("delete from vorna_fis.inconsistencia_contabilizacao"));
    }

    void contentsComeWithTheFirstShow()
    {
        // Uses a window of its own, since the shared one may already have been filled by an
        // earlier failure.
        TF_Erro w(nullptr, TF_Erro::Contents::OnFirstShow);
        QVERIFY(!w.hasContents());
        QVERIFY(!w.Memo1);
        // Size and title must be right before any widget exists, and the first showing must not
        // change the size.
        QCOMPARE(w.size(), QSize(479, 208));
        QCOMPARE(w.windowTitle(), QStringLiteral("Mensagem"));
        // Copying before anything was shown gives the empty entries, not a crash.
        QCOMPARE(w.technicalInformation(), QStringLiteral("****** Mensagem Exibida ******\r\n\r\n\r\n"
                                                          "****** Mensagem Técnica ******\r\n\r\n"));
        // Showing the window is what builds the widgets; up to here Memo1 is null.
        w.show();
        QVERIFY(w.hasContents());
        QVERIFY(w.Memo1->isVisible());
        QVERIFY(w.SpeedButton1->isVisible());
        QCOMPARE(w.Memo1->geometry(), QRect(159, 71, 305, 90));
        QCOMPARE(w.Image2->pixmap().size(), QSize(48, 49));
        QCOMPARE(w.size(), QSize(479, 208));
    }

    void layout()
    {
        TF_Erro w;
        w.show();
        QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(w.size(), QSize(479, 208));
        QCOMPARE(w.windowTitle(), QStringLiteral("Mensagem"));
        QCOMPARE(w.Image1->geometry(), QRect(0, 0, 479, 208));
        // The picture is one pixel taller than the label that shows it, 209 against 208, so the
        // two sizes are checked separately.
        QCOMPARE(w.Image1->pixmap().size(), QSize(479, 209));
        QCOMPARE(w.Image2->geometry(), QRect(164, 14, 53, 57));
        QCOMPARE(w.Image2->pixmap().size(), QSize(48, 49));
        QCOMPARE(w.SpeedButton1->geometry(), QRect(270, 169, 100, 25));
        QCOMPARE(w.SpeedButton1->text(), QStringLiteral("&OK"));
        QCOMPARE(w.SpeedButton1->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(w.SpeedButton1->font().bold());
        QCOMPARE(w.Memo1->geometry(), QRect(159, 71, 305, 90));
        QVERIFY(w.Memo1->isReadOnly());
        QCOMPARE(w.Memo1->frameShape(), QFrame::NoFrame);
        // Compares the whole list, so an extra entry or another order fails as well.
        QCOMPARE(w.PopupMenu1->actions(), (QList<QAction*>{w.Copiarinformaestcnicas1, w.Fechar1}));
        QCOMPARE(w.Copiarinformaestcnicas1->text(), QStringLiteral("Copiar informações técnicas"));
        QCOMPARE(w.Fechar1->text(), QStringLiteral("Fechar"));
        // This shortcut lets Enter close the window although the memo has the focus.
        QCOMPARE(w.Fechar1->shortcut(), QKeySequence(Qt::Key_Return));
        // The button sits on white, inside the frame, to the right of the band.
        const QImage background = w.Image1->pixmap().toImage();
        // One sample point at x 300 for the white area and one at x 10 for the blue band. The band
        // is checked against limits, not an exact colour.
        QCOMPARE(background.pixelColor(300, 100), QColor(Qt::white));
        QVERIFY(background.pixelColor(10, 100).blue() > 100 && background.pixelColor(10, 100).red() < 60);
    }

    void ordinaryFailureShowsTheCatalogueMessage_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        QTest::newRow("oracle unique key")
            << QStringLiteral("ORA-00001: unique constraint (VORNA.PK_X) violated")
            << QStringLiteral("Registro já cadastrado: o valor informado já existe.");
        // The operator sees the text without its code, and the ORA-06512 line that follows is
        // dropped. The technical text keeps both.
        QTest::newRow("application error keeps its text")
            << QStringLiteral("ORA-20123: Lote bloqueado para expedição\nORA-06512: at line 4")
            << QStringLiteral("Lote bloqueado para expedição");
        // Only the first line is added to the general message; the second is found in the
        // technical text alone.
        QTest::newRow("unknown failure carries its first line")
            << QStringLiteral("Conversão inválida de '12,x'\nsegunda linha")
            << kUnexpected + QStringLiteral("\nConversão inválida de '12,x'");
        // The accounting branch is chosen by the upper-case word CTB_ONLINE. In lower case the
        // text goes through the catalogue like any application error.
        QTest::newRow("ctb_online in lower case is ordinary")
            << QStringLiteral("ORA-20001: ctb_online - falha") << QStringLiteral("ctb_online - falha");
    }

    void ordinaryFailureShowsTheCatalogueMessage()
    {
        QFETCH(QString, failure);
        QFETCH(QString, message);
        vorna::testplant::addPendingInconsistencies(
            kAlias, 1); // the ordinary branch leaves the accounting rows alone
        // The text travels as UTF-8 in the exception and must come back with its accents intact,
        // for example in "expedição".
        const Seen seen = translate(std::runtime_error(failure.toStdString()), clickOk);
        QCOMPARE(seen.className, QStringLiteral("TF_Erro"));
        QCOMPARE(seen.memo, message);
        QCOMPARE(seen.technical, failure);
        // The window keeps its texts after closing, because the copy command reads them later.
        QCOMPARE(m_window->Memo1->toPlainText(), message);
        QCOMPARE(m_window->sMensagemTecnica, failure);
        QCOMPARE(m_window->result(), int(mrOk));
        QVERIFY(!m_window->isVisible());
        // The row added before is still there: an ordinary failure must not run the accounting
        // reset.
        QCOMPARE(countRows(QStringLiteral("vorna_fis.inconsistencia_pendente")), QStringLiteral("1"));
    }

    void engineFailureIsTranslated()
    {
        // A real failure of this engine, whatever its wording, reaches the catalogue.
        DbError failure(QString{});
        // Lets the engine itself produce the failure, since its code and wording differ from one
        // engine to the other while the operator message must be the same.
        try {
            vorna::db::Query q;
            q.setSql(QStringLiteral("select x from vorna.tabela_que_nao_existe"));
            q.open();
            QFAIL("the statement did not fail");
        } catch (const DbError& e) {
            // Copied, because the caught object ends with the catch block and the handler is
            // called after it.
            failure = e;
        }
        const Seen seen = translate(failure, clickOk);
        QCOMPARE(seen.memo,
                 QStringLiteral("Tabela ou visão não encontrada no banco de dados. Informe o suporte."));
        QCOMPARE(seen.technical, failure.message());
    }

    void windowClosesOnlyByItsAnswers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("OK button") << QStringLiteral("ok");
        QTest::newRow("Enter") << QStringLiteral("enter");
        // A row of its own, because keypad Enter arrives as Key_Enter and does not match the
        // Key_Return shortcut of Fechar1.
        QTest::newRow("keypad Enter") << QStringLiteral("keypad");
        QTest::newRow("Fechar in the pop-up menu") << QStringLiteral("fechar");
        // The access key is the O marked in "&OK", sent while the memo has the focus.
        QTest::newRow("access key of OK") << QStringLiteral("alt-o");
    }

    void windowClosesOnlyByItsAnswers()
    {
        QFETCH(QString, how);
        const Seen seen =
            translate(std::runtime_error("ORA-00001: unique constraint violated"), [&](QWidget* modal) {
                auto* erro = qobject_cast<TF_Erro*>(modal);
                if (how == QLatin1String("ok")) {
                    QTest::mouseClick(erro->SpeedButton1, Qt::LeftButton);
                } else if (how == QLatin1String("enter")) {
                    QTest::keyClick(erro->Memo1, Qt::Key_Return);
                } else if (how == QLatin1String("keypad")) {
                    QTest::keyClick(erro->Memo1, Qt::Key_Enter, Qt::KeypadModifier);
                } else if (how == QLatin1String("alt-o")) {
                    QTest::keyClick(erro->Memo1, Qt::Key_O, Qt::AltModifier);
                } else {
                    // Emits the memo's signal in place of a right click. The slot has to open the
                    // menu and return at once: if it waited for the menu to close, the click below
                    // would never be sent.
                    emit erro->Memo1->customContextMenuRequested(QPoint(4, 4));
                    QVERIFY(erro->PopupMenu1->isVisible());
                    // Clicks the middle of the entry's rectangle within the menu, so the choice
                    // goes through the menu itself and not through a direct trigger.
                    QTest::mouseClick(erro->PopupMenu1, Qt::LeftButton, {},
                                      erro->PopupMenu1->actionGeometry(erro->Fechar1).center());
                }
            });
        QVERIFY(seen.stayedOpenOnEscape);
        QCOMPARE(m_window->result(), int(mrOk));
    }

    // The flag carries the focus state out of the callback, because by the time translate returns
    // the window is closed and no longer has the focus to ask about.
    void memoHoldsTheFocusAndIsReadOnly()
    {
        bool focused = false;
        translate(std::runtime_error("x"), [&](QWidget* modal) {
            auto* erro = qobject_cast<TF_Erro*>(modal);
            focused = erro->focusWidget() == erro->Memo1;
            QTest::keyClicks(erro->Memo1, "abc");
            clickOk(modal);
        });
        QVERIFY(focused);
        QVERIFY(!m_window->Memo1->toPlainText().contains(QLatin1String("abc")));
    }

    void failedLookupShowsWhatItCan_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("shown");
        // All rows about a lost link expect this one text, whichever engine reported it and in
        // whatever language.
        const QString lost =
            QStringLiteral("Sem comunicação com o banco de dados. Verifique a rede e tente novamente.");
        // A link that went, in the engines' words: said as the catalogue says it.
        QTest::newRow("Oracle's lost link")
            << QStringLiteral("ORA-03113: end-of-file on communication channel") << lost;
        QTest::newRow("PostgreSQL's lost link")
            << QStringLiteral(
                   "PG-08006: server closed the connection unexpectedly\n\tThis probably means the "
                   "server terminated abnormally")
            << lost;
        // The words are Spanish and only the code PG-08006 is the same, so the code has to decide.
        QTest::newRow("PostgreSQL's lost link in Spanish")
            << QStringLiteral("PG-08006: el servidor ha cerrado la conexión inesperadamente") << lost;
        QTest::newRow("PostgreSQL's session ended by the server")
            << QStringLiteral("PG-57P01: terminando la conexión debido a una orden del administrador")
            << lost;
        QTest::newRow("PostgreSQL's server out of reach")
            << QStringLiteral("PG-08001: connection to server at \"db\" failed: Connection refused") << lost;
        // Words alone no longer decide: the same words under another code are shown as they are.
        QTest::newRow("lost-link words without the code")
            << QStringLiteral("PG-XX000: server closed the connection unexpectedly")
            << QStringLiteral("PG-XX000: server closed the connection unexpectedly");
        // Anything else: the operator still learns what failed.
        QTest::newRow("other failure") << QStringLiteral("ORA-00001: unique constraint violated")
                                       << QStringLiteral("ORA-00001: unique constraint violated");
    }

    void failedLookupShowsWhatItCan()
    {
        // Without the database the operator message cannot be read.
        QFETCH(QString, failure);
        QFETCH(QString, shown);
        // Closes the connection, so the handler's lookup of the operator message must fail.
        m_db.reset();
        Seen seen;
        bool escaped = false;
        // An exception is noted and not let through, so that the reconnection below happens in
        // every case. The checks come after it too, because a failed QVERIFY returns at once and
        // would leave later tests without a database.
        try {
            seen = translate(std::runtime_error(failure.toStdString()), clickOk);
        } catch (...) {
            escaped = true;
        }
        m_db = m_plant->connect(kAlias);
        QVERIFY(!escaped);
        QCOMPARE(seen.className, QStringLiteral("TF_Erro"));
        QCOMPARE(seen.memo, shown);
        // The technical text must be the original failure, not the second one that the failed
        // lookup caused.
        QCOMPARE(m_window->sMensagemTecnica, failure);
    }

    void lostLinkIsSaidWithoutAskingTheCatalogue()
    {
        // The catalogue is read over the link that went: the window does not try it again.
        const DbError failure(QStringLiteral("The connection to the database server was lost"), QString(),
                              DbError::Cause::ConnectionLost);
        // Here for its counter: the test asks it how many statements ran while the handler was at
        // work.
        vorna::db::FaultPlan counter(vorna::db::FaultPlan::Fault::FailStatement, 1000);
        const Seen seen = translate(failure, clickOk);
        // No statement at all: the cause stored in the DbError is enough to choose the message,
        // although its text carries no code.
        QCOMPARE(counter.statementsSeen(), 0);
        QCOMPARE(seen.memo,
                 QStringLiteral("Sem comunicação com o banco de dados. Verifique a rede e tente novamente."));
        QCOMPARE(seen.technical, failure.message());
    }

    void handlerInstalledOnTheApplication()
    {
        // Takes the whole path for once: guarded catches the exception, the installed handler
        // passes it to the window, and the answerer closes that and notes its text.
        installErrorTranslator(m_window.get());
        vorna::testsupport::ModalAnswerer answerer;
        vorna::app::Application::instance().guarded(nullptr,
                                                    [] { throw DbError(QStringLiteral("ORA-00001: x")); });
        // Removed before the check, since a failed QCOMPARE returns at once and would leave the
        // handler installed for the next tests.
        vorna::app::Application::instance().clearExceptionHandler();
        QCOMPARE(answerer.seen,
                 QStringList{QStringLiteral("erro: Registro já cadastrado: o valor informado já existe.")});
    }

    void accountingFailureListsTheInconsistencies()
    {
        // Gives the window a known ordinary failure, so that the end of the test can show the
        // accounting branch did not touch it.
        translate(std::runtime_error("ORA-00001: anterior"), clickOk);
        const QString memoBefore = m_window->Memo1->toPlainText();
        vorna::testplant::addPendingInconsistencies(kAlias, 3);
        const DbError failure = vorna::testplant::failedAccountingPosting();
        // Makes sure the posting failed with the word that selects the accounting branch; without
        // it the rest would test the ordinary one.
        QVERIFY(failure.message().contains(QLatin1String("CTB_ONLINE")));

        // Becomes null by itself when the report is deleted, which is how the test sees the
        // release.
        QPointer<QWidget> report;
        const Seen seen = translate(failure, [&](QWidget* modal) {
            report = modal;
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        QCOMPARE(seen.className, QStringLiteral("TF_ProcessarContabilizacaoInconsistencia"));
        QCOMPARE(seen.rows, 3);
        QVERIFY(seen.reportIsModuleReference);
        // The global pointer is cleared before the handler returns, while the window itself is
        // deleted only with the next deferred deletions.
        QCOMPARE(F_ProcessarContabilizacaoInconsistencia, nullptr);
        // Released: gone once the current message has been handled.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(report.isNull());
        // The reset ran: nothing pending, nothing recorded.
        QCOMPARE(countRows(QStringLiteral("vorna_fis.inconsistencia_pendente")), QStringLiteral("0"));
        QCOMPARE(countRows(QStringLiteral("vorna_fis.inconsistencia_contabilizacao")), QStringLiteral("0"));
        // The error window kept the last ordinary failure.
        QCOMPARE(m_window->Memo1->toPlainText(), memoBefore);
        QCOMPARE(m_window->sMensagemTecnica, QStringLiteral("ORA-00001: anterior"));
    }

    void accountingFailureWithoutInconsistenciesShowsNothing()
    {
        translate(std::runtime_error("ORA-00001: anterior"), clickOk);
        // Recorded rows of an earlier posting are gone after the reset as well.
        vorna::testplant::execSql(
            kAlias, QStringLiteral("insert into vorna_fis.inconsistencia_contabilizacao "
                                   "(codigo_empresa, chave, descricao_erro) values (1, 1, 'velha')"));
        // Nothing is pending, but the recorded row is enough for a report with 1 row. A plain
        // runtime_error will do here: the text selects the branch, not the exception's type.
        const Seen seen = translate(std::runtime_error("ORA-20001: CTB_ONLINE - nada pendente"), clickOk);
        QCOMPARE(seen.className, QStringLiteral("TF_ProcessarContabilizacaoInconsistencia"));
        QCOMPARE(seen.rows, 1);

        // The same failure again, now with nothing to list, because the reset of the first run
        // removed the old row. No window may appear, so the class name stays empty.
        const Seen nothing = translate(std::runtime_error("ORA-20001: CTB_ONLINE - nada pendente"), clickOk);
        QCOMPARE(nothing.className, QString());
        QCOMPARE(countRows(QStringLiteral("vorna_fis.inconsistencia_contabilizacao")), QStringLiteral("0"));
        QCOMPARE(m_window->sMensagemTecnica, QStringLiteral("ORA-00001: anterior"));
        QCOMPARE(F_ProcessarContabilizacaoInconsistencia, nullptr);
    }

    void accountingFailureWhoseReportCannotBeMade_data()
    {
        QTest::addColumn<QString>("broken");
        // What the failure that reaches the operator names, one engine's wording or the other's.
        QTest::addColumn<QString>("failureText");
        // The current company is read from the one-row view dual.
        QTest::newRow("current company") << QStringLiteral("dual") << QStringLiteral("dual");
        QTest::newRow("company name") << QStringLiteral("empresa") << QStringLiteral("empresa");
        // The second column is a regular expression: either wording, separated by the bar, counts
        // as the server date's failure.
        QTest::newRow("server date") << QStringLiteral("clock")
                                     << QStringLiteral("not a valid date|out of range");
    }

    void accountingFailureWhoseReportCannotBeMade()
    {
        // The report window reads the current company, its name and the server's date while it
        // is made; the plant is broken so that the named read fails.
        QFETCH(QString, broken);
        QFETCH(QString, failureText);
        vorna::testplant::addPendingInconsistencies(kAlias, 2);
        // The posting is made to fail on the intact plant. Only afterwards is the plant broken, so
        // the break hits the making of the report and not the posting.
        const DbError failure = vorna::testplant::failedAccountingPosting();
        breakPlant(broken, true);
        installErrorTranslator(m_window.get());
        QStringList windows;
        vorna::testsupport::ModalAnswerer answerer;
        // Collects the modal windows handed to inspect. The plain message box is expected in the
        // answerer's own list and not in this one.
        answerer.inspect = [&](QWidget* modal) {
            windows << QString::fromLatin1(modal->metaObject()->className());
        };
        vorna::app::Application::instance().guarded(nullptr, [&] { throw failure; });
        vorna::app::Application::instance().clearExceptionHandler();
        // Mended before the first check, as a check that fails ends the test function and would
        // leave the plant broken for the tests after it.
        breakPlant(broken, false);

        // The failure left the report's making and the handler, after the reset: no window,
        // neither the report nor the error window, only the plain box of the failure itself.
        QCOMPARE(windows, QStringList());
        QCOMPARE(answerer.seen.size(), 1);
        // The prefix tells the plain critical box from the error window, whose entries begin with
        // "erro: ".
        QVERIFY2(answerer.seen.first().startsWith(QLatin1String("critico: ")),
                 qPrintable(answerer.seen.first()));
        QVERIFY2(answerer.seen.first().contains(
                     QRegularExpression(failureText, QRegularExpression::CaseInsensitiveOption)),
                 qPrintable(answerer.seen.first()));
        QCOMPARE(F_ProcessarContabilizacaoInconsistencia, nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Looks through all widgets still alive, once the deferred deletions are done, so that a
        // half-made report left behind would be found even without a pointer to it.
        for (QWidget* w : QApplication::allWidgets())
            QVERIFY(!qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(w));
        // The rows are gone although no report was shown: the reset must run even when making the
        // report throws.
        QCOMPARE(countRows(QStringLiteral("vorna_fis.inconsistencia_pendente")), QStringLiteral("0"));
        QCOMPARE(countRows(QStringLiteral("vorna_fis.inconsistencia_contabilizacao")), QStringLiteral("0"));
    }

    void nestedAccountingFailureFreesBothReports()
    {
        installErrorTranslator(m_window.get());
        vorna::testplant::addPendingInconsistencies(kAlias, 2);
        const DbError failure = vorna::testplant::failedAccountingPosting();
        // Guarded pointers, one for each report, so the end of the test can tell that both were
        // deleted.
        QList<QPointer<QWidget>> reports;
        bool referenceBackToTheFirst = false;
        vorna::testsupport::ModalAnswerer answerer;
        answerer.inspect = [&](QWidget* modal) {
            reports << modal;
            // Only the first report starts another failure. Without this condition each new report
            // would raise the next one without end.
            if (reports.size() == 1) {
                // Another posting fails while the first report is on show.
                vorna::app::Application::instance().guarded(modal, [&] { throw failure; });
                // The inner report has been shown and closed by now, so the global pointer must
                // name the outer one again and not be null or point to the inner one.
                referenceBackToTheFirst = F_ProcessarContabilizacaoInconsistencia == modal;
            }
            // Runs for both reports: the inner one closes first, inside the guarded call above,
            // then the outer one.
            QTest::keyClick(modal, Qt::Key_Escape);
        };
        vorna::app::Application::instance().guarded(nullptr, [&] { throw failure; });
        vorna::app::Application::instance().clearExceptionHandler();

        QCOMPARE(answerer.seen, (QStringList{QStringLiteral("TF_ProcessarContabilizacaoInconsistencia"),
                                             QStringLiteral("TF_ProcessarContabilizacaoInconsistencia")}));
        QVERIFY(referenceBackToTheFirst);
        QCOMPARE(F_ProcessarContabilizacaoInconsistencia, nullptr);
        // Both released: gone once the current message has been handled.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(reports.size(), 2);
        QVERIFY(reports.at(0).isNull());
        QVERIFY(reports.at(1).isNull());
        QCOMPARE(countRows(QStringLiteral("vorna_fis.inconsistencia_contabilizacao")), QStringLiteral("0"));
    }

    void copiedTechnicalInformation()
    {
        translate(std::runtime_error("Falha X\nlinha 2"), clickOk);
        // In the displayed part the memo's line breaks become CR LF, while the technical part
        // keeps the failure's bare line feed between "Falha X" and "linha 2".
        const QString expected = QStringLiteral("****** Mensagem Exibida ******\r\n"
                                                "Erro inesperado no banco de dados. Informe o suporte.\r\n"
                                                "Falha X\r\n"
                                                "\r\n"
                                                "\r\n"
                                                "****** Mensagem Técnica ******\r\n"
                                                "Falha X\nlinha 2\r\n");
        // A different text beforehand, so that the comparison cannot pass on something an earlier
        // test copied.
        QGuiApplication::clipboard()->setText(QStringLiteral("antes"));
        m_window->Copiarinformaestcnicas1->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text().toUtf8(), expected.toUtf8());

        // An accounting failure in between changes nothing of it.
        vorna::testplant::addPendingInconsistencies(kAlias, 1);
        translate(vorna::testplant::failedAccountingPosting(), clickOk);
        // Emptied, so the second comparison proves a new copy and not the remains of the first.
        QGuiApplication::clipboard()->clear();
        m_window->Copiarinformaestcnicas1->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text().toUtf8(), expected.toUtf8());
    }

    void passwordsAreMasked_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("masked");
        // Unknown failures are shown with the first line the database was given.
        QTest::addColumn<bool>("shownWithFirstLine");
        // The password is on the second line, which the memo does not show; hence false, while the
        // technical text must contain the masked line.
        QTest::newRow("role statement")
            << QStringLiteral("ORA-01979: missing or invalid password for role 'VORNA_USER'\n"
                              "SET ROLE VORNA_USER IDENTIFIED BY S3CR3TO")
            << QStringLiteral("SET ROLE VORNA_USER IDENTIFIED BY ******") << false;
        // Lower-case keywords have to be recognised too, and this time the masked line is the
        // first one, so the memo shows it.
        QTest::newRow("role statement on the first line")
            << QStringLiteral("falha: set role vorna_user identified by S3CR3TO")
            << QStringLiteral("falha: set role vorna_user identified by ******") << true;
        // The value ends at the semicolon; the parameters before and after it must survive.
        QTest::newRow("connection parameters")
            << QStringLiteral("não conectou: USER NAME=vorna;PASSWORD=S3CR3TO;SERVER NAME=plant")
            << QStringLiteral("não conectou: USER NAME=vorna;PASSWORD=******;SERVER NAME=plant") << true;
        // Here a blank ends the value. The memo is expected without this line, so only the
        // technical text and the copy are searched for it.
        QTest::newRow("connection string")
            << QStringLiteral("PG-08001: could not connect: host=db user=x password=S3CR3TO dbname=p")
            << QStringLiteral("PG-08001: could not connect: host=db user=x password=****** dbname=p")
            << false;
        // The routine's argument is replaced between its quotes, which stay.
        QTest::newRow("role routine")
            << QStringLiteral("erro em select vorna.vorna_set_role('S3CR3TO')")
            << QStringLiteral("erro em select vorna.vorna_set_role('******')") << true;
    }

    void passwordsAreMasked()
    {
        QFETCH(QString, failure);
        QFETCH(QString, masked);
        QFETCH(bool, shownWithFirstLine);
        const Seen seen = translate(std::runtime_error(failure.toStdString()), clickOk);
        m_window->Copiarinformaestcnicas1->trigger();
        const QString copied = QGuiApplication::clipboard()->text();
        // Checks the three places where the text comes out: the memo, the stored technical text
        // and the clipboard.
        for (const QString& text : {seen.memo, seen.technical, copied})
            QVERIFY2(!text.contains(QLatin1String("S3CR3TO")), qPrintable(text));
        QVERIFY(seen.technical.contains(masked));
        QVERIFY(copied.contains(masked));
        // Works both ways: the masked line must be in the memo where the row says so and must be
        // missing where it does not.
        QCOMPARE(seen.memo.contains(masked), shownWithFirstLine);
    }
};

// Makes a QApplication, which the widgets and the clipboard need, and then runs the private slots
// as tests.
QTEST_MAIN(TestErrorWindow)
#include "tst_error_window.moc"
