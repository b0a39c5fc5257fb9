// The label screen and a search list when the network between the station and the server
// fails as it does in a plant: the cable pulled (every packet to and from the server's port
// dropped, inside a network of the test process's own) while a lookup waits for its answer,
// while the link is idle before a read, and while a long list is half read (read on, or
// closed); a server process that stops answering but keeps the link; and a server process
// killed in the middle of a list. Each on the module's own connection and on the host's. Every
// time: the error window once with the lost link's message (none for a list the operator
// closed), within the statement's bound (its timeout plus the grace the client gives), nothing
// half shown, and once the link can be made again the next action works without a window.
//
// Root only: the test process takes a network of its own first thing, so that the packets it
// drops are its own server's, and no other test's or program's.

#include "host/label_module.h"

#include "framework/U_Erro.h"
#include "host/host_session.h"
#include "label/U_ConsultaEtiqueta.h"
#include "label/entry_point.h"
#include "platform/db/query.h"
#include "search/C_PesquisaGlobal2.h"
#include "support/modal_answerer.h"
#include "support/own_server.h"
#include "support/test_plant.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <QtTest>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <sched.h>
#include <thread>
#include <unistd.h>

using vorna::db::Database;
using vorna::testplant::TestPlant;
using vorna::testsupport::ModalAnswerer;
using vorna::testsupport::OwnServer;
using Clock = std::chrono::steady_clock;

namespace {

// Set by main() before the application object and any thread exist.
bool g_root = false;
QString g_ownNetworkFailure;

const QString kHost = QStringLiteral("HOST");
const QString kModule = QStringLiteral("Data_Base");
const QString kLocker = QStringLiteral("LOCKER");
const QString kAddress = QStringLiteral("127.0.0.1");
constexpr int kPort = 54329;
const QString kBoxA = QStringLiteral("0000100001");
const QString kBoxB = QStringLiteral("0000100002");
// A reversed label: its lookup takes the reversal's day through the plant's TRUNC, which the
// test makes wait for its advisory lock.
const QString kReversed = QStringLiteral("0000100010");
constexpr int kAdvisoryKey = 7342;
const QString kNoLink =
    QStringLiteral("erro: Sem comunicação com o banco de dados. Verifique a rede e tente novamente.");
// How long the client waits past the statement timeout; the margin on top of that bound only
// proves that the wait ends, on a loaded machine.
constexpr int kGraceSeconds = 5;
constexpr int kMarginSeconds = 15;
// A long list, about 100 bytes a row: far more than the kernel's buffers hold, so that reading
// on after the cable is pulled soon needs the server.
const QString kLongList = QStringLiteral(
    "select g CODIGO, rpad(concat('LINHA ', g), 90, '.') DESCRICAO from generate_series(1, 1000000) g");

qint64 msSince(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

QString run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("%1 %2: %3 %4")
            .arg(program, arguments.join(u' '), QString::fromLocal8Bit(p.readAllStandardError()),
                 p.errorString());
    return {};
}

// The cable between the station and the server: pulled, every packet to and from the
// server's port is dropped in the test's network; plugged in, they pass again. The server's
// socket folder stays reachable for the test's own sessions.
class Cable
{
public:
    explicit Cable(const QString& folder) : m_rules(folder + QStringLiteral("/pulled-cable.nft")) {}
    ~Cable()
    {
        if (m_pulled)
            plugIn();
    }
    Cable(const Cable&) = delete;
    Cable& operator=(const Cable&) = delete;

    // Each gives the failure's text, or empty text.
    QString pull()
    {
        QFile rules(m_rules);
        if (!rules.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QStringLiteral("cannot write ") + m_rules;
        rules.write(QStringLiteral("table inet pulledcable {\n"
                                   "  chain input {\n"
                                   "    type filter hook input priority 0; policy accept;\n"
                                   "    tcp dport %1 drop\n"
                                   "    tcp sport %1 drop\n"
                                   "  }\n"
                                   "}\n")
                        .arg(kPort)
                        .toLatin1());
        rules.close();
        const QString failure = run(QStringLiteral("nft"), {QStringLiteral("-f"), m_rules});
        if (failure.isEmpty())
            m_pulled = true;
        return failure;
    }
    QString plugIn()
    {
        m_pulled = false;
        return run(QStringLiteral("nft"), {QStringLiteral("delete"), QStringLiteral("table"),
                                           QStringLiteral("inet"), QStringLiteral("pulledcable")});
    }
    bool pulled() const { return m_pulled; }

private:
    QString m_rules;
    std::atomic<bool> m_pulled = false;
};

// Undoes a fault when the station still waits long past its bound: a wait the client does not
// end itself then fails the test on its bound, rather than holding it until ctest kills it.
// From a thread of its own, since the station's thread is the one waiting.
class Watchdog
{
public:
    Watchdog(int ms, std::function<void()> undo)
        : m_thread([this, ms, undo = std::move(undo)] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_ended.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_finished; }))
                  undo();
          })
    {
    }
    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_ended.notify_all();
        m_thread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_finished = false;
    std::thread m_thread; // last: it starts once the rest is made
};

enum class Fault
{
    CableWhileLookupWaits, // pulled while the lookup's statement waits on the server
    CableWhileIdle,        // pulled while the link is idle, before a read
    CableWhileListHalfRead,
    CableWhileListHalfReadThenCancel, // the operator gives up and closes the list
    ServerProcessStopped,             // the station's server process stops (SIGSTOP): the link stays, silent
    ServerProcessKilledWhileListHalfRead,
};

enum class LinkOf
{
    Module, // the module's own connection, from its settings file
    Host,   // the host's connection, handed over with DBSync
};

bool isList(Fault f)
{
    return f == Fault::CableWhileListHalfRead || f == Fault::CableWhileListHalfReadThenCancel ||
           f == Fault::ServerProcessKilledWhileListHalfRead;
}

QString firstRowText(vorna::db::Query& q, const char* field)
{
    const int column = q.fieldIndex(QLatin1String(field));
    return column < 0 || !q.isOpen() || q.recordCount() == 0 ? QString() : q.value(0, column).toString();
}

QString shownBox(TF_ConsultaEtiqueta& s)
{
    return firstRowText(*s.Q_LoteEntrada, "NUMERO_CAIXA");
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
    const QString box = shownBox(s);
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

// Pulls the cable once the server shows a session of the plant waiting for the test's advisory
// lock. It watches from a thread of its own: the station's thread is inside that statement.
struct PullWhenWaiting
{
    QString failure;
    Clock::time_point pulledAt;
};

QThread* pullWhenWaiting(const vorna::db::Location& socketSide, Cable& cable, PullWhenWaiting& out)
{
    return QThread::create([socketSide, &cable, &out] {
        const QString name = QStringLiteral("watcher");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(socketSide.host);
            db.setPort(socketSide.port);
            db.setDatabaseName(socketSide.database);
            db.setUserName(socketSide.user);
            if (!db.open()) {
                out.failure = QStringLiteral("the watcher cannot connect: ") + db.lastError().text();
            } else {
                const bool waiting = QTest::qWaitFor(
                    [&] {
                        QSqlQuery q(db);
                        return q.exec(
                                   QStringLiteral("select count(*) from pg_stat_activity "
                                                  "where datname = current_database() and "
                                                  "wait_event_type = 'Lock' and wait_event = 'advisory'")) &&
                               q.next() && q.value(0).toInt() > 0;
                    },
                    60000);
                if (waiting) {
                    out.failure = cable.pull();
                    out.pulledAt = Clock::now();
                } else {
                    out.failure = QStringLiteral("the lookup never waited for the test's lock");
                }
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(name);
    });
}

} // namespace

Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(LinkOf)

class TstPulledCable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void linkFails_data();
    void linkFails();

private:
    void startModule(LinkOf link, int statementTimeoutSeconds);
    void read(const QString& text);
    void labelCase(Fault fault, int boundMs);
    void listCase(Fault fault, int boundMs);

    QTemporaryDir m_dir;
    std::unique_ptr<OwnServer> m_server;
    std::unique_ptr<TestPlant> m_plant;
    std::unique_ptr<Cable> m_cable;
    std::unique_ptr<Database> m_host;
    std::unique_ptr<Database> m_locker;
    QPointer<TF_ConsultaEtiqueta> m_screen;
};

void TstPulledCable::initTestCase()
{
    if (!g_root)
        QSKIP("a network of the test's own and its packet filter need root: run the test as root");
    QVERIFY2(g_ownNetworkFailure.isEmpty(),
             qPrintable(QStringLiteral("unshare(CLONE_NEWNET) failed as root: ") + g_ownNetworkFailure));
    // The new network has only its loopback, down.
    QString failure = run(QStringLiteral("ip"), {QStringLiteral("link"), QStringLiteral("set"),
                                                 QStringLiteral("lo"), QStringLiteral("up")});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    failure = run(QStringLiteral("nft"), {QStringLiteral("list"), QStringLiteral("tables")});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    QVERIFY(m_dir.isValid());
    QVERIFY(QDir::setCurrent(m_dir.path()));
    qputenv("VORNA_SOUND_DIR", m_dir.path().toLocal8Bit());
    qputenv("ClientName", "TERM02");

    OwnServer::Options options;
    options.port = kPort;
    options.listenAddress = kAddress;
    options.settings = OwnServer::deadPeerSettings();
    m_server = std::make_unique<OwnServer>(options);
    failure = m_server->start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    m_plant = m_server->makePlant(TestPlant::Content::Demo);
    m_cable = std::make_unique<Cable>(m_dir.path());

    // The plant's TRUNC waits for an advisory lock the test may hold, with no lock timeout of
    // its own: a lookup of a reversed label then waits on the server for as long as the test
    // wants, up to the statement timeout.
    const std::unique_ptr<Database> admin = m_plant->connect(QStringLiteral("ADMIN"));
    vorna::testplant::execSql(QStringLiteral("ADMIN"),
                              QStringLiteral("create or replace function public.trunc(d timestamp) "
                                             "returns timestamp language plpgsql set lock_timeout = 0 as "
                                             "$$ begin perform pg_advisory_xact_lock_shared(%1); "
                                             "return date_trunc('day', d); end $$")
                                  .arg(kAdvisoryKey));
}

void TstPulledCable::cleanupTestCase()
{
    m_cable.reset();
    m_plant.reset();
    m_server.reset();
}

void TstPulledCable::cleanup()
{
    if (m_cable && m_cable->pulled())
        QVERIFY2(m_cable->plugIn().isEmpty(), "the cable cannot be plugged in again");
    vorna::label::closeAllScreens();
    if (vorna::host::isStarted())
        vorna::host::libExit();
    m_host.reset();
    m_locker.reset();
    // A server that restarted its sessions is back before the next case.
    if (m_server)
        QVERIFY(m_server->waitUntilAccepting(60000));
}

void TstPulledCable::startModule(LinkOf link, int statementTimeoutSeconds)
{
    QByteArray settings =
        "[database]\nstatement_timeout=" + QByteArray::number(statementTimeoutSeconds) + '\n';
    if (link == LinkOf::Module)
        settings += QStringLiteral("driver=POSTGRESQL\nserver_name=%1\nport=%2\ndatabase_name=%3\n"
                                   "user_name=postgres\nrole_password=CABO1\n")
                        .arg(kAddress)
                        .arg(kPort)
                        .arg(m_plant->location().database)
                        .toUtf8();
    QFile file(m_dir.filePath(QStringLiteral("labelquery.conf")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(settings);
    file.close();
    qputenv("VORNA_LABEL_CONFIG", file.fileName().toUtf8());

    if (link == LinkOf::Module) {
        vorna::host::startUp();
        installErrorTranslator(F_Erro);
    } else {
        const vorna::db::Location station = m_server->stationLocation(*m_plant);
        m_host = std::make_unique<Database>(kHost);
        m_host->setDriverName(station.driverName());
        m_host->setParams(station.params());
        vorna::hostapp::prepareHostConnection(*m_host, 1);
        m_host->open();
        vorna::host::dbSync(m_host->handle());
    }
    m_screen = vorna::label::consultaEtiqueta(false);
    QVERIFY(m_screen);
    QApplication::setActiveWindow(m_screen);

    ModalAnswerer answerer;
    read(kBoxA);
    QCOMPARE(answerer.seen, QStringList());
    QCOMPARE(shownBox(*m_screen), kBoxA);
    // The station's link goes over the network the test cuts.
    QCOMPARE(
        vorna::testplant::selectValue(kModule, QStringLiteral("select coalesce(host(inet_client_addr()), "
                                                              "'socket') client")),
        kAddress);
}

void TstPulledCable::read(const QString& text)
{
    m_screen->edtCodBar->setFocus();
    m_screen->edtCodBar->selectAll();
    QTest::keyClicks(m_screen->edtCodBar, text);
    QTest::keyClick(m_screen->edtCodBar, Qt::Key_Return);
}

void TstPulledCable::linkFails_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<LinkOf>("link");
    QTest::addColumn<int>("statementTimeout"); // seconds, the module's setting

    const struct
    {
        const char* name;
        Fault fault;
        int timeout;
    } faults[] = {
        // The default timeout: the link's own checks notice a pulled cable well before it.
        {"cable pulled while the lookup waits", Fault::CableWhileLookupWaits, 15},
        {"cable pulled while idle, then a read", Fault::CableWhileIdle, 15},
        {"cable pulled while a list is half read", Fault::CableWhileListHalfRead, 15},
        {"cable pulled while a list is half read, the list closed", Fault::CableWhileListHalfReadThenCancel,
         15},
        // Only the client's own deadline ends this wait: a short timeout keeps it short.
        {"server process stopped, then a read", Fault::ServerProcessStopped, 1},
        {"server process killed while a list is half read", Fault::ServerProcessKilledWhileListHalfRead, 15},
    };
    for (const auto& f : faults) {
        QTest::addRow("%s, module's own connection", f.name) << f.fault << LinkOf::Module << f.timeout;
        QTest::addRow("%s, host's connection", f.name) << f.fault << LinkOf::Host << f.timeout;
    }
}

void TstPulledCable::linkFails()
{
    QFETCH(Fault, fault);
    QFETCH(LinkOf, link);
    QFETCH(int, statementTimeout);
    startModule(link, statementTimeout);
    if (QTest::currentTestFailed())
        return;
    const int boundMs = (statementTimeout + kGraceSeconds) * 1000;
    if (isList(fault))
        listCase(fault, boundMs);
    else
        labelCase(fault, boundMs);
}

void TstPulledCable::labelCase(Fault fault, int boundMs)
{
    ModalAnswerer answerer;
    Clock::time_point shownAt;
    QString technical;
    answerer.inspect = [&](QWidget* modal) {
        if (auto* erro = qobject_cast<TF_Erro*>(modal)) {
            shownAt = Clock::now();
            technical = erro->sMensagemTecnica;
        }
    };

    Clock::time_point faultAt;
    QString box = kBoxB;
    QString left = kBoxA; // what the screen shows after the failed read
    qint64 pid = 0;
    switch (fault) {
    case Fault::CableWhileLookupWaits: {
        m_locker = m_plant->connect(kLocker);
        vorna::testplant::execSql(kLocker, QStringLiteral("select pg_advisory_lock(%1)").arg(kAdvisoryKey));
        PullWhenWaiting pulled;
        std::unique_ptr<QThread> watcher(pullWhenWaiting(m_plant->location(), *m_cable, pulled));
        watcher->start();
        // The lookup closes the label shown before, then waits: the cable goes meanwhile.
        box = kReversed;
        left.clear();
        {
            const Watchdog watchdog(boundMs + kMarginSeconds * 1000, [this] { m_cable->plugIn(); });
            read(box);
        }
        QVERIFY(watcher->wait(QDeadlineTimer(120000)));
        QVERIFY2(pulled.failure.isEmpty(), qPrintable(pulled.failure));
        faultAt = pulled.pulledAt;
        break;
    }
    case Fault::CableWhileIdle: {
        const QString failure = m_cable->pull();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        faultAt = Clock::now();
        const Watchdog watchdog(boundMs + kMarginSeconds * 1000, [this] { m_cable->plugIn(); });
        read(box);
        break;
    }
    case Fault::ServerProcessStopped: {
        pid = OwnServer::backendPid(kModule);
        const QString failure = m_server->signalBackend(pid, SIGSTOP);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        faultAt = Clock::now();
        const Watchdog watchdog(boundMs + kMarginSeconds * 1000, [pid] { ::kill(pid_t(pid), SIGCONT); });
        read(box);
        break;
    }
    default:
        QFAIL("not a label case");
    }

    QVERIFY2(answerer.seen == QStringList{kNoLink},
             qPrintable(answerer.seen.join(u'\n') + QStringLiteral("\ntechnical: ") + technical));
    const qint64 waited = msSince(faultAt, shownAt);
    qInfo("the error window after %lld ms (bound %d ms): %s", waited, boundMs, qPrintable(technical));
    QVERIFY2(waited <= boundMs + kMarginSeconds * 1000, qPrintable(QString::number(waited)));
    QCOMPARE(shownBox(*m_screen), left);
    QVERIFY2(halfFilled(*m_screen).isEmpty(), qPrintable(halfFilled(*m_screen)));

    // The link can be made again: the next read works at once.
    switch (fault) {
    case Fault::CableWhileLookupWaits:
        vorna::testplant::execSql(kLocker, QStringLiteral("select pg_advisory_unlock(%1)").arg(kAdvisoryKey));
        [[fallthrough]];
    case Fault::CableWhileIdle: {
        const QString failure = m_cable->plugIn();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        break;
    }
    default: {
        const QString failure = m_server->signalBackend(pid, SIGCONT);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        break;
    }
    }
    ModalAnswerer after;
    read(box);
    QCOMPARE(after.seen, QStringList());
    QCOMPARE(shownBox(*m_screen), box);
    QVERIFY2(halfFilled(*m_screen).isEmpty(), qPrintable(halfFilled(*m_screen)));
}

void TstPulledCable::listCase(Fault fault, int boundMs)
{
    // Asked before the list opens: once it reads, any other statement on the link would first
    // read the whole list.
    const qint64 pid = OwnServer::backendPid(kModule);
    TF_PesquisaGlobal2* dialog = F_PesquisaGlobal2;
    QVERIFY(dialog);

    ModalAnswerer answerer;
    Clock::time_point faultAt;
    Clock::time_point shownAt;
    QString technical;
    QStringList atFailure;
    int rowsBefore = 0;
    int rowsRead = 0;
    int rowsAfter = -1;
    bool driven = false;
    answerer.inspect = [&](QWidget* modal) {
        if (auto* erro = qobject_cast<TF_Erro*>(modal)) {
            shownAt = Clock::now();
            technical = erro->sMensagemTecnica;
            return;
        }
        if (modal != dialog)
            return;
        driven = true;
        // Half read: the first rows shown, the server holding the rest.
        rowsBefore = dialog->DBGrid1->model()->rowCount();
        QVERIFY(rowsBefore > 0);
        QVERIFY(dialog->Query->isOpen() && dialog->Query->canFetchMore());

        if (fault == Fault::ServerProcessKilledWhileListHalfRead) {
            const QString failure = m_server->signalBackend(pid, SIGKILL);
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        } else {
            const QString failure = m_cable->pull();
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        }
        faultAt = Clock::now();
        if (fault == Fault::CableWhileListHalfReadThenCancel) {
            // The list ends as the dialog closes, after this wait.
            dialog->B_Cancela->click();
            return;
        }
        // The operator reads on, to the end of the list and again, until the rows stop coming.
        // The dialog itself is in the answerer's list already.
        const qsizetype before = answerer.seen.size();
        dialog->DBGrid1->setFocus();
        QElapsedTimer reading;
        reading.start();
        {
            const Watchdog watchdog(boundMs + kMarginSeconds * 1000, [this] {
                if (m_cable->pulled())
                    m_cable->plugIn();
            });
            while (answerer.seen.size() == before && reading.elapsed() < boundMs + kMarginSeconds * 1000) {
                rowsRead = std::max(rowsRead, dialog->DBGrid1->model()->rowCount());
                QTest::keyClick(dialog->DBGrid1, Qt::Key_End, Qt::ControlModifier);
            }
        }
        atFailure = answerer.seen.mid(before);
        // Nothing of the list is left beside the failure: the dialog stays, its list empty.
        QVERIFY(!dialog->Query->isOpen());
        QCOMPARE(dialog->DBGrid1->model()->rowCount(), 0);

        // The link can be made again: a search in the same dialog works at once.
        if (m_cable->pulled()) {
            const QString failure = m_cable->plugIn();
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        } else {
            QVERIFY(m_server->waitUntilAccepting(60000));
        }
        const qsizetype windowsBefore = answerer.seen.size();
        const int column = dialog->ComboBox1->findText(QStringLiteral("DESCRICAO"), Qt::MatchFixedString);
        QVERIFY(column >= 0);
        dialog->ComboBox1->setCurrentIndex(column);
        dialog->ComboBox2->setCurrentIndex(dialog->ComboBox2->findText(QStringLiteral("Contendo")));
        dialog->RadioMaiuscula->click();
        // Rows 77777 and 777770 to 777779: more than one, so the dialog stays on the first.
        dialog->Word_Search->setText(QStringLiteral("LINHA 77777"));
        dialog->B_Pesquisa->click();
        QCOMPARE(answerer.seen.size(), windowsBefore);
        QVERIFY(dialog->Query->isOpen());
        rowsAfter = dialog->DBGrid1->model()->rowCount();
        QCOMPARE(firstRowText(*dialog->Query, "CODIGO"), QStringLiteral("77777"));
    };
    if (fault == Fault::CableWhileListHalfReadThenCancel) {
        QVariant answer;
        {
            const Watchdog watchdog(boundMs + kMarginSeconds * 1000, [this] { m_cable->plugIn(); });
            answer = dialog->Open(kLongList, 1, 1, 1, vorna::search::pgWordSearch);
        }
        const qint64 waited = msSince(faultAt, Clock::now());
        QVERIFY(driven);
        qInfo("%d rows shown; the list closed after %lld ms (bound %d ms)", rowsBefore, waited, boundMs);
        // Closed quietly: the operator asked for nothing more from the server.
        QCOMPARE(answerer.seen, QStringList{QStringLiteral("TF_PesquisaGlobal2")});
        QVERIFY(answer.isNull());
        QVERIFY(!dialog->Query->isOpen());
        QVERIFY2(waited <= boundMs + kMarginSeconds * 1000, qPrintable(QString::number(waited)));
        QVERIFY2(m_cable->plugIn().isEmpty(), "the cable cannot be plugged in again");
        ModalAnswerer after;
        read(kBoxB);
        QCOMPARE(after.seen, QStringList());
        QCOMPARE(shownBox(*m_screen), kBoxB);
        QVERIFY2(halfFilled(*m_screen).isEmpty(), qPrintable(halfFilled(*m_screen)));
        return;
    }
    dialog->Open(kLongList, 1, 1, 1, vorna::search::pgWordSearch);

    QVERIFY(driven);
    QVERIFY2(atFailure == QStringList{kNoLink},
             qPrintable(atFailure.join(u'\n') + QStringLiteral("\ntechnical: ") + technical));
    const qint64 waited = msSince(faultAt, shownAt);
    qInfo("%d rows shown, %d read on; the error window after %lld ms (bound %d ms): %s", rowsBefore, rowsRead,
          waited, boundMs, qPrintable(technical));
    QVERIFY2(waited <= boundMs + kMarginSeconds * 1000, qPrintable(QString::number(waited)));
    QCOMPARE(rowsAfter, 11);
    // The label screen behind it was never touched.
    QCOMPARE(shownBox(*m_screen), kBoxA);
    QVERIFY2(halfFilled(*m_screen).isEmpty(), qPrintable(halfFilled(*m_screen)));
}

int main(int argc, char** argv)
{
    // First thing, while the process has its only thread: a network of its own, which every
    // thread and process it starts from here on shares.
    g_root = geteuid() == 0;
    if (g_root && ::unshare(CLONE_NEWNET) != 0)
        g_ownNetworkFailure = QString::fromLocal8Bit(std::strerror(errno));
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TstPulledCable test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pulled_cable.moc"
