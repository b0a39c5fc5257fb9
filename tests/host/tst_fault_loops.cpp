// Every operator action of the module run again and again with one statement failing: the
// first, then the second, and so on until the action runs through with no fault left to fire,
// once with an engine error and once with the link to the server lost, on either engine. At
// every step: the operator sees the error window once with the catalogue's message (or the
// action's documented other path), nothing is half-written, no screen shows one label's fields
// beside another's history or address, and the same action without a fault works at once.

#include "label_module.h"

#include "U_ConsultaEtiqueta.h"
#include "U_ConsultaEtiquetaDetalhe.h"
#include "U_ConsultaEtiquetaEnderecamento.h"
#include "U_Datamodule_Library.h"
#include "U_ProcessarContabilizacaoInconsistencia.h"
#include "U_VORNA.h"
#include "application.h"
#include "com_port.h"
#include "db_error.h"
#include "entry_point.h"
#include "fault_plan.h"
#include "host_session.h"
#include "modal_answerer.h"
#include "pty_pair.h"
#include "query.h"
#include "recording_output.h"
#include "test_plant.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <optional>

using vorna::db::Database;
using vorna::db::DbError;
using vorna::db::FaultPlan;
using vorna::testplant::TestPlant;
using vorna::testsupport::ModalAnswerer;
using vorna::testsupport::PtyPair;

namespace {

const QString kHost = QStringLiteral("HOST");
const QString kModule = QStringLiteral("Data_Base");
const QString kBoxA = QStringLiteral("0000100001");
const QString kBoxB = QStringLiteral("0000100002");
const QString kMissing = QStringLiteral("0000100099");
const QString kLinkLostShown =
    QStringLiteral("Sem comunicação com o banco de dados. Verifique a rede e tente novamente.");

enum class Action
{
    DbSync,
    OpenModal,
    OpenModeless,
    FoundRead,
    NotFoundRead,
    SerialRead,
    F9,
    Detail,
    Address,
    Accounting,
    LibExit,
};

struct Fault
{
    FaultPlan::Fault kind;
    QString message; // what the engine says: the failure's own text
    QString nativeCode;
    QString shown; // what the error window says
};

// An engine error the catalogue knows, in each engine's own words.
Fault engineError()
{
    if (vorna::testplant::engine() == vorna::db::Engine::PostgreSql)
        return {FaultPlan::Fault::FailStatement,
                QStringLiteral("PG-42501: permission denied for table lote_entrada"), QStringLiteral("42501"),
                QStringLiteral("Usuário sem permissão para esta operação.")};
    return {FaultPlan::Fault::FailStatement, QStringLiteral("SQLITE_BUSY: database is locked"),
            QStringLiteral("SQLITE_BUSY"),
            QStringLiteral("Registro em uso por outro usuário. Aguarde e tente novamente.")};
}

Fault lostLink()
{
    return {FaultPlan::Fault::LoseConnection, QString(), QString(), kLinkLostShown};
}

int count(const QString& sql)
{
    return vorna::testplant::selectValue(kHost, sql).toInt();
}

// Rows of the tables behind the session-private views, every session's: a session that went
// with its link leaves its rows there, where nobody sees them any more.
int storedSessionRows()
{
    return count(QStringLiteral("select count(*) from vorna.vorna_session_dados where name like '*BDE*%'"));
}
int visibleSessionRows()
{
    return count(QStringLiteral("select count(*) from vorna.vorna_session where name like '*BDE*%'"));
}
int storedPending()
{
    return count(QStringLiteral("select count(*) from vorna_fis.inconsistencia_pendente_dados"));
}
int storedRecorded()
{
    return count(QStringLiteral("select count(*) from vorna_fis.inconsistencia_contabilizacao_dados"));
}

void insertSessionRows()
{
    vorna::hostapp::writeSessionParameters(kHost,
                                           {QStringLiteral("SERVER NAME=srv"), QStringLiteral("LANGUAGE=2")});
}

QString firstRowText(vorna::db::Query& q, const char* field)
{
    const int column = q.fieldIndex(QLatin1String(field));
    return column < 0 || q.recordCount() == 0 ? QString() : q.value(0, column).toString();
}

// Empty when the screen shows one label whole, or none at all; otherwise what does not fit.
QString halfFilled(TF_ConsultaEtiqueta& s)
{
    QStringList wrong;
    const bool label = s.Q_LoteEntrada->isOpen() && s.Q_LoteEntrada->recordCount() > 0;
    const bool history = s.Q_Operacoes->isOpen() || s.ctrlgrdOperacao->model()->rowCount() > 0;
    if (!label) {
        if (!s.txtProduto->text().isEmpty())
            wrong << QStringLiteral("a product");
        if (history)
            wrong << QStringLiteral("a history");
        if (!s.lblEndereco->text().isEmpty())
            wrong << QStringLiteral("the address ") + s.lblEndereco->text();
        if (s.pnlStatus->isVisible())
            wrong << QStringLiteral("the status panel");
        if (s.B_DetalhesEtiqueta->isEnabled())
            wrong << QStringLiteral("Detalhes enabled");
        return wrong.isEmpty() ? QString()
                               : QStringLiteral("no label, but ") + wrong.join(QStringLiteral(", "));
    }
    const QString box = firstRowText(*s.Q_LoteEntrada, "NUMERO_CAIXA");
    if (s.txtProduto->text().isEmpty())
        wrong << QStringLiteral("no product");
    if (!s.Q_Operacoes->isOpen())
        wrong << QStringLiteral("no history");
    else if (s.Q_Operacoes->paramByName(QStringLiteral("numero_caixa")).value().toString() != box)
        wrong << QStringLiteral("the history of ") +
                     s.Q_Operacoes->paramByName(QStringLiteral("numero_caixa")).value().toString();
    if (s.lblEndereco->text() != firstRowText(*s.Q_LoteEntrada, "ENDERECO"))
        wrong << QStringLiteral("the address ") + s.lblEndereco->text();
    if (!s.pnlStatus->isVisible())
        wrong << QStringLiteral("no status panel");
    if (!s.B_DetalhesEtiqueta->isEnabled())
        wrong << QStringLiteral("Detalhes disabled");
    return wrong.isEmpty() ? QString()
                           : QStringLiteral("label %1 with ").arg(box) + wrong.join(QStringLiteral(", "));
}

QString shownBox(TF_ConsultaEtiqueta& s)
{
    return s.Q_LoteEntrada->isOpen() ? firstRowText(*s.Q_LoteEntrada, "NUMERO_CAIXA") : QString();
}

template <class W> int liveWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int n = 0;
    for (QWidget* w : QApplication::allWidgets())
        if (qobject_cast<W*>(w))
            ++n;
    return n;
}

} // namespace

Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Fault)

class TstFaultLoops : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void everyStatementFailingInTurn_data();
    void everyStatementFailingInTurn();

private:
    // What one run of an action left.
    struct Outcome
    {
        QStringList seen;    // what the operator was shown, as the answerer saw it
        QString hostFailure; // the failure a module call reported to the host
    };

    void prepare(Action action);
    void perform(Action action, ModalAnswerer& answerer, Outcome& outcome);
    void checkAfterFault(Action action, const Fault& fault, const Outcome& outcome);
    void checkWorks(Action action);
    void release();

    void startModule();
    TF_ConsultaEtiqueta* showScreen(const QString& station = QStringLiteral("TERM02"));
    void type(const QString& text);
    bool readSerial(const QString& box, ModalAnswerer& answerer);

    std::unique_ptr<TestPlant> m_plant;
    std::unique_ptr<Database> m_host;
    std::unique_ptr<vorna::sound::RecordingOutput> m_sound;
    std::unique_ptr<PtyPair> m_pair;
    QTemporaryDir m_workDir;
    FormPtr<TF_ConsultaEtiqueta> m_screen;
    QPointer<TF_ConsultaEtiqueta> m_opened; // by the entry point, without waiting
    std::optional<DbError> m_posting;
};

void TstFaultLoops::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    QVERIFY(QDir::setCurrent(m_workDir.path()));
    // No settings: the module works on the host's connection only.
    qputenv("VORNA_LABEL_CONFIG", m_workDir.filePath(QStringLiteral("none.conf")).toUtf8());
    qputenv("VORNA_SOUND_DIR", m_workDir.path().toLocal8Bit());
    m_plant = std::make_unique<TestPlant>(TestPlant::Content::Demo);
    m_host = m_plant->connect(kHost);
    // As vorna-host sets its connection up: made again after its link went, company 1 again.
    vorna::hostapp::prepareHostConnection(*m_host, 1);
}

void TstFaultLoops::cleanupTestCase()
{
    m_host.reset();
    m_plant.reset();
}

void TstFaultLoops::init()
{
    m_sound = std::make_unique<vorna::sound::RecordingOutput>();
}

void TstFaultLoops::cleanup()
{
    release();
    m_sound.reset();
}

void TstFaultLoops::release()
{
    m_screen.reset();
    if (vorna::host::isStarted())
        vorna::host::libExit();
    m_pair.reset();
    QFile::remove(QStringLiteral("PORT.INI"));
    m_posting.reset();
    // Every run starts alike: the host's connection without the statement timeout the module
    // gives it on attaching.
    m_host->connection().setStatementTimeout(0);
    // What a lost link left behind in the session-private tables, and the postings.
    for (const char* table : {"vorna.vorna_session_dados", "vorna_fis.inconsistencia_pendente_dados",
                              "vorna_fis.inconsistencia_contabilizacao_dados"})
        vorna::testplant::execSql(kHost, QStringLiteral("delete from %1").arg(QLatin1String(table)));
}

void TstFaultLoops::startModule()
{
    vorna::host::startUp();
    vorna::host::dbSync(m_host->handle());
}

TF_ConsultaEtiqueta* TstFaultLoops::showScreen(const QString& station)
{
    qputenv("ClientName", station.toLocal8Bit());
    m_screen.reset(TF_Global_Form5::Create<TF_ConsultaEtiqueta>());
    m_screen->show();
    QApplication::setActiveWindow(m_screen.get());
    return m_screen.get();
}

void TstFaultLoops::type(const QString& text)
{
    TF_ConsultaEtiqueta* screen = m_screen ? m_screen.get() : m_opened.data();
    screen->edtCodBar->setFocus();
    screen->edtCodBar->selectAll();
    QTest::keyClicks(screen->edtCodBar, text);
    QTest::keyClick(screen->edtCodBar, Qt::Key_Return);
}

bool TstFaultLoops::readSerial(const QString& box, ModalAnswerer& answerer)
{
    // The read comes from another process: wait for what it does, never for a set time. A
    // label read ends with the success sound, anything else with a window.
    m_sound->clear();
    const qsizetype before = answerer.seen.size();
    return m_pair->send(box.toLatin1() + "\r\n") &&
           QTest::qWaitFor(
               [&] {
                   return answerer.seen.size() > before ||
                          (shownBox(*m_screen) == box && m_sound->heard().size() > 0);
               },
               10000);
}

void TstFaultLoops::prepare(Action action)
{
    switch (action) {
    case Action::DbSync:
        vorna::host::startUp();
        insertSessionRows();
        return;
    case Action::OpenModal:
    case Action::OpenModeless:
        startModule();
        qputenv("ClientName", "TERM02");
        return;
    case Action::SerialRead: {
        startModule();
        m_pair = std::make_unique<PtyPair>(m_workDir.path());
        const QString failure = m_pair->start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QFile ini(QStringLiteral("PORT.INI"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[ComPort2]\r\nPort=" + m_pair->portPath.toLocal8Bit() + "\r\nBaudRate=9600\r\n");
        ini.close();
        showScreen(QStringLiteral("BALANCA01"));
        QVERIFY(m_screen->ComPort2->isOpen());
        ModalAnswerer answerer;
        QVERIFY(readSerial(kBoxA, answerer));
        QCOMPARE(answerer.seen, QStringList());
        return;
    }
    case Action::FoundRead:
    case Action::NotFoundRead:
    case Action::F9:
    case Action::Detail:
    case Action::Address: {
        startModule();
        showScreen();
        // A label on screen already: a failed read must not leave parts of it behind.
        ModalAnswerer answerer;
        type(kBoxA);
        QCOMPARE(answerer.seen, QStringList());
        QCOMPARE(shownBox(*m_screen), kBoxA);
        m_sound->clear();
        return;
    }
    case Action::Accounting:
        startModule();
        vorna::testplant::addPendingInconsistencies(kModule, 2);
        m_posting = vorna::testplant::failedAccountingPosting();
        QVERIFY(m_posting->message().contains(QLatin1String("CTB_ONLINE")));
        return;
    case Action::LibExit:
        startModule();
        qputenv("ClientName", "TERM02");
        m_opened = vorna::label::consultaEtiqueta(false);
        QVERIFY(m_opened);
        return;
    }
}

void TstFaultLoops::perform(Action action, ModalAnswerer& answerer, Outcome& outcome)
{
    // What an export does with a failure: the host reads its text.
    const auto asExport = [&](const auto& work) {
        try {
            work();
        } catch (const DbError& e) {
            outcome.hostFailure = e.message();
        } catch (const std::exception& e) {
            outcome.hostFailure = QString::fromUtf8(e.what());
        }
    };
    switch (action) {
    case Action::DbSync:
        asExport([&] { vorna::host::dbSync(m_host->handle()); });
        break;
    case Action::OpenModal:
        asExport([&] { vorna::label::consultaEtiqueta(true); });
        break;
    case Action::OpenModeless:
        asExport([&] { m_opened = vorna::label::consultaEtiqueta(false); });
        break;
    case Action::FoundRead:
        type(kBoxB);
        break;
    case Action::NotFoundRead:
        type(kMissing);
        break;
    case Action::SerialRead:
        QVERIFY2(readSerial(kBoxB, answerer), "the serial read was not handled");
        break;
    case Action::F9:
        m_screen->edtCodBar->setFocus();
        m_screen->edtCodBar->setText(kBoxB);
        QTest::keyClick(m_screen->edtCodBar, Qt::Key_F9);
        break;
    case Action::Detail:
        m_screen->B_DetalhesEtiqueta->click();
        break;
    case Action::Address:
        QTest::mouseClick(m_screen->lblEndereco, Qt::LeftButton);
        break;
    case Action::Accounting:
        vorna::app::Application::instance().guarded(nullptr, [&] { throw *m_posting; });
        break;
    case Action::LibExit:
        asExport([] { vorna::host::libExit(); });
        break;
    }
    outcome.seen = answerer.seen;
}

void TstFaultLoops::checkAfterFault(Action action, const Fault& fault, const Outcome& outcome)
{
    const QString erro = QStringLiteral("erro: ") + fault.shown;
    // The failure as the layer raised it: the engine's text, or the lost link's.
    const auto isTheFault = [&](const QString& text) {
        return fault.kind == FaultPlan::Fault::FailStatement ? text == fault.message
                                                             : text.contains(QLatin1String("lost"));
    };
    switch (action) {
    case Action::DbSync: {
        // An export's failure goes to the host, not to a window.
        QVERIFY2(isTheFault(outcome.hostFailure), qPrintable(outcome.hostFailure));
        QCOMPARE(outcome.seen, QStringList());
        const int stored = storedSessionRows();
        QVERIFY2(stored == 0 || stored == 2, qPrintable(QString::number(stored)));
        break;
    }
    case Action::OpenModal:
    case Action::OpenModeless:
        if (!outcome.hostFailure.isEmpty()) {
            // The server clock, read before the screen shows: the call fails, nothing shows.
            QVERIFY2(isTheFault(outcome.hostFailure), qPrintable(outcome.hostFailure));
            QCOMPARE(outcome.seen, QStringList());
            QVERIFY(vorna::label::openScreens().isEmpty());
        } else {
            // Made while the screen shows: the screen stays, the error window says it once.
            QStringList expected{erro};
            if (action == Action::OpenModal)
                expected << QStringLiteral("TF_ConsultaEtiqueta");
            QCOMPARE(outcome.seen, expected);
        }
        break;
    case Action::FoundRead:
    case Action::NotFoundRead:
    case Action::SerialRead:
    case Action::F9:
        QCOMPARE(outcome.seen, QStringList{erro});
        QVERIFY2(halfFilled(*m_screen).isEmpty(), qPrintable(halfFilled(*m_screen)));
        QVERIFY(m_sound->played().isEmpty());
        if (action == Action::SerialRead) {
            QVERIFY(!m_screen->ComPort2->discardNull()); // the reader resumed
            QVERIFY(m_screen->ComPort2->isOpen());
        }
        break;
    case Action::Detail:
    case Action::Address:
        QCOMPARE(outcome.seen, QStringList{erro});
        QCOMPARE(liveWindows<TF_ConsultaEtiquetaDetalhe>(), 0);
        QCOMPARE(liveWindows<TF_ConsultaEtiquetaEnderecamento>(), 0);
        QCOMPARE(shownBox(*m_screen), kBoxA);
        QVERIFY2(halfFilled(*m_screen).isEmpty(), qPrintable(halfFilled(*m_screen)));
        break;
    case Action::Accounting: {
        // A failure of the accounting branch leaves the handler: the plain box shows it, after
        // the report when that was shown before the reset failed.
        const QString report = QStringLiteral("TF_ProcessarContabilizacaoInconsistencia");
        QVERIFY2((outcome.seen.size() == 1 || (outcome.seen.size() == 2 && outcome.seen.first() == report)) &&
                     outcome.seen.last().startsWith(QLatin1String("critico: ")),
                 qPrintable(outcome.seen.join(u'|')));
        QCOMPARE(liveWindows<TF_ProcessarContabilizacaoInconsistencia>(), 0);
        QCOMPARE(F_ProcessarContabilizacaoInconsistencia, nullptr);
        // Nothing recorded yet, recorded and not reset, or reset: never half of the reset.
        const QPair<int, int> rows{storedPending(), storedRecorded()};
        QVERIFY2(rows == qMakePair(2, 0) || rows == qMakePair(2, 2) || rows == qMakePair(0, 0),
                 qPrintable(QStringLiteral("pending %1, recorded %2").arg(rows.first).arg(rows.second)));
        break;
    }
    case Action::LibExit:
        QFAIL("LibExit runs no statement");
        break;
    }
}

void TstFaultLoops::checkWorks(Action action)
{
    ModalAnswerer answerer;
    switch (action) {
    case Action::DbSync:
        // The rows that are still there, or new ones when the fault consumed them or took them
        // with its session.
        if (visibleSessionRows() == 0)
            insertSessionRows();
        vorna::host::dbSync(m_host->handle());
        QCOMPARE(vorna::session::DataModule_Library->siLangDispatcher_Main->activeLanguage(), 2);
        QCOMPARE(visibleSessionRows(), 0);
        QCOMPARE(answerer.seen, QStringList());
        break;
    case Action::OpenModal:
        vorna::label::consultaEtiqueta(true);
        QCOMPARE(answerer.seen, QStringList{QStringLiteral("TF_ConsultaEtiqueta")});
        QVERIFY(vorna::label::openScreens().isEmpty());
        break;
    case Action::OpenModeless:
        // The screen the fault left open goes on working; without one, a new one opens.
        if (!m_opened)
            m_opened = vorna::label::consultaEtiqueta(false);
        QVERIFY(m_opened && m_opened->isVisible());
        QApplication::setActiveWindow(m_opened);
        type(kBoxA);
        QCOMPARE(answerer.seen, QStringList());
        QCOMPARE(shownBox(*m_opened), kBoxA);
        QVERIFY2(halfFilled(*m_opened).isEmpty(), qPrintable(halfFilled(*m_opened)));
        break;
    case Action::FoundRead:
    case Action::F9:
    case Action::SerialRead:
        if (action == Action::SerialRead)
            QVERIFY(readSerial(kBoxB, answerer));
        else if (action == Action::F9)
            QTest::keyClick(m_screen->edtCodBar, Qt::Key_F9);
        else
            type(kBoxB);
        QCOMPARE(answerer.seen, QStringList());
        QCOMPARE(shownBox(*m_screen), kBoxB);
        QVERIFY2(halfFilled(*m_screen).isEmpty(), qPrintable(halfFilled(*m_screen)));
        break;
    case Action::NotFoundRead:
        type(kMissing);
        QCOMPARE(answerer.seen, QStringList{QStringLiteral("mensagem: Caixa não localizada !")});
        QCOMPARE(shownBox(*m_screen), QString());
        QVERIFY2(halfFilled(*m_screen).isEmpty(), qPrintable(halfFilled(*m_screen)));
        break;
    case Action::Detail:
        m_screen->B_DetalhesEtiqueta->click();
        QCOMPARE(answerer.seen, QStringList{QStringLiteral("TF_ConsultaEtiquetaDetalhe")});
        break;
    case Action::Address:
        QTest::mouseClick(m_screen->lblEndereco, Qt::LeftButton);
        QCOMPARE(answerer.seen, QStringList{QStringLiteral("TF_ConsultaEtiquetaEnderecamento")});
        break;
    case Action::Accounting: {
        // A posting of its own, from a clean start.
        for (const char* table :
             {"vorna_fis.inconsistencia_pendente_dados", "vorna_fis.inconsistencia_contabilizacao_dados"})
            vorna::testplant::execSql(kHost, QStringLiteral("delete from %1").arg(QLatin1String(table)));
        vorna::testplant::addPendingInconsistencies(kModule, 2);
        const DbError posting = vorna::testplant::failedAccountingPosting();
        vorna::app::Application::instance().guarded(nullptr, [&] { throw posting; });
        QCOMPARE(answerer.seen, QStringList{QStringLiteral("TF_ProcessarContabilizacaoInconsistencia")});
        QCOMPARE(storedPending(), 0);
        QCOMPARE(storedRecorded(), 0);
        break;
    }
    case Action::LibExit:
        QVERIFY(!vorna::session::DataModule_Library);
        QVERIFY(vorna::label::openScreens().isEmpty());
        startModule();
        QCOMPARE(vorna::session::EmpresaAtual(), 1);
        break;
    }
}

void TstFaultLoops::everyStatementFailingInTurn_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<Fault>("fault");
    const struct
    {
        const char* name;
        Action action;
    } actions[] = {
        {"module start and DBSync", Action::DbSync},
        {"entry point, modal", Action::OpenModal},
        {"entry point, not modal", Action::OpenModeless},
        {"read found", Action::FoundRead},
        {"read not found", Action::NotFoundRead},
        {"read by the serial reader", Action::SerialRead},
        {"F9", Action::F9},
        {"detail window", Action::Detail},
        {"address window", Action::Address},
        {"accounting branch and its report", Action::Accounting},
        {"LibExit", Action::LibExit},
    };
    for (const auto& a : actions) {
        QTest::addRow("%s, engine error", a.name) << a.action << engineError();
        QTest::addRow("%s, link lost", a.name) << a.action << lostLink();
    }
}

void TstFaultLoops::everyStatementFailingInTurn()
{
    QFETCH(Action, action);
    QFETCH(Fault, fault);
    constexpr int kMostStatements = 100; // far more than any action runs
    for (int n = 1;; ++n) {
        QVERIFY2(n <= kMostStatements, "the action never ran through");
        prepare(action);
        if (QTest::currentTestFailed())
            return;
        Outcome outcome;
        bool fired = false;
        {
            ModalAnswerer answerer;
            FaultPlan plan(fault.kind, n, fault.message, fault.nativeCode);
            perform(action, answerer, outcome);
            fired = plan.fired();
        }
        if (QTest::currentTestFailed())
            return;
        if (fired) {
            checkAfterFault(action, fault, outcome);
            if (QTest::currentTestFailed()) {
                qWarning("with statement %d failing", n);
                return;
            }
        }
        // The same action with no fault works, without anything started again.
        checkWorks(action);
        if (QTest::currentTestFailed()) {
            qWarning("after statement %d failed", n);
            return;
        }
        release();
        if (!fired) {
            // Every action but LibExit runs statements: the loop must have failed some.
            QVERIFY2(n > 1 || action == Action::LibExit, "the action ran no statement");
            qInfo("ran through with %d statements", n - 1);
            break;
        }
    }
}

QTEST_MAIN(TstFaultLoops)
#include "tst_fault_loops.moc"
