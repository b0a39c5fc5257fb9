/*
 * Runs a PostgreSQL cluster in a folder of its own through outside programs: the cluster script to
 * start, resume and tear down, pg_ctl for a stop that keeps the data, and pg_isready to wait for
 * it. The constructor only chooses the folder's name, so start() must succeed before plants are
 * made or sessions signalled. Session processes are checked against the main process read from the
 * folder, and those left stopped are remembered in m_stopped for the destructor to continue.
 */
#include "support/own_server.h"

#include "support/scoped_env.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QUuid>
#include <algorithm>
#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vorna::testsupport {

namespace {

QString serverBinaries()
{
    QStringList versions =
        QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Sorted as numbers, so that 16 comes after 9; as text it would come before, and the older
    // version would be taken. A name that is no number counts as 0.
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    return versions.isEmpty() ? QString() : QStringLiteral("/usr/lib/postgresql/%1/bin").arg(versions.last());
}

// Gives empty text only when the program ended normally with exit code 0 within 120 s. An empty
// env leaves the child the environment of this process.
QString run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env = {})
{
    QProcess p;
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    p.start(program, arguments);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("%1 %2: %3")
            .arg(program, arguments.join(u' '), QString::fromLocal8Bit(p.readAllStandardError()));
    return {};
}

// The server runs as the postgres user, as the project's script runs it.
QString asPostgres(const QString& command)
{
    // The effective user decides: postgres runs the command directly, root changes over with su,
    // and anyone else goes through sudo.
    const passwd* user = getpwuid(geteuid());
    if (user && qstrcmp(user->pw_name, "postgres") == 0)
        return run(QStringLiteral("bash"), {QStringLiteral("-c"), command});
    if (geteuid() == 0)
        return run(QStringLiteral("su"), {QStringLiteral("postgres"), QStringLiteral("-s"),
                                          QStringLiteral("/bin/bash"), QStringLiteral("-c"), command});
    return run(QStringLiteral("sudo"), {QStringLiteral("-u"), QStringLiteral("postgres"),
                                        QStringLiteral("bash"), QStringLiteral("-c"), command});
}

// The parent of a process, from /proc; 0 when it is gone.
qint64 parentOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // "pid (name) state ppid ...": the name may hold blanks and parentheses, the last ")" ends it.
    const QByteArray text = stat.readAll();
    // From "812 (postgres) S 640 ..." the text two places after the last ")" is "S 640 ...", so
    // item 1 is the parent, 640.
    const QList<QByteArray> rest = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return rest.size() > 1 ? rest.at(1).toLongLong() : 0;
}

} // namespace

QStringList OwnServer::deadPeerSettings()
{
    // The keepalive times are in seconds and tcp_user_timeout in milliseconds, so 10000 is 10 s.
    return {QStringLiteral("tcp_keepalives_idle=5"), QStringLiteral("tcp_keepalives_interval=2"),
            QStringLiteral("tcp_keepalives_count=3"), QStringLiteral("tcp_user_timeout=10000")};
}

// Gives 0 on failure. The socket is closed before the return, so the port is free at that moment
// but not reserved.
int OwnServer::freeTcpPort()
{
    // The kernel picks a free port for a socket bound to port 0.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    // getsockname reads back the port the kernel chose, in network byte order.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

OwnServer::OwnServer() : OwnServer(Options{}) {}

// Twelve hex digits tell the folders of different objects apart and keep the path short, as the
// system allows a unix socket's path only about 100 bytes.
OwnServer::OwnServer(Options options)
    : m_options(std::move(options)),
      m_base(QStringLiteral("/tmp/vorna-own-") + QUuid::createUuid().toString(QUuid::Id128).left(12))
{
}

OwnServer::~OwnServer()
{
    // A stopped process would hold the shutdown up for ever.
    for (const qint64 pid : std::as_const(m_stopped))
        ::kill(pid_t(pid), SIGCONT);
    script(QStringLiteral("stop"));
}

QString OwnServer::script(const QString& verb) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VORNA_PG_TEST_DIR"), m_base);
    env.insert(QStringLiteral("VORNA_PG_TEST_PORT"), QString::number(m_options.port));
    env.insert(QStringLiteral("VORNA_PG_TEST_LISTEN"), m_options.listenAddress);
    env.insert(QStringLiteral("VORNA_PG_TEST_SETTINGS"), m_options.settings.join(u' '));
    return run(QStringLiteral("bash"), {QStringLiteral(PG_TEST_CLUSTER_SCRIPT), verb}, env);
}

QString OwnServer::start()
{
    // Processes noted earlier were sessions of the former cluster; the destructor must not signal
    // their numbers, which the system may have given to others.
    m_stopped.clear();
    return script(QStringLiteral("start"));
}

QString OwnServer::resume()
{
    return script(QStringLiteral("resume"));
}

// Fast mode ends the sessions instead of waiting for them to leave, and -w returns only when the
// shutdown is over or has timed out. pg_ctl refuses to run as root, hence asPostgres().
QString OwnServer::stop()
{
    return asPostgres(
        QStringLiteral("'%1/pg_ctl' -D '%2/data' -m fast -w stop").arg(serverBinaries(), m_base));
}

QString OwnServer::stationHost() const
{
    return m_options.listenAddress.isEmpty() ? m_base : m_options.listenAddress;
}

std::unique_ptr<vorna::testplant::TestPlant>
OwnServer::makePlant(vorna::testplant::TestPlant::Content content) const
{
    // These must be named objects that live until the plant is made; a temporary would be gone by
    // the next line. PostgreSQL clients take a host that begins with a slash as a socket folder.
    const ScopedEnv host("VORNA_TEST_PGHOST", m_base);
    const ScopedEnv port("VORNA_TEST_PGPORT", QString::number(m_options.port));
    const ScopedEnv user("VORNA_TEST_PGUSER", QStringLiteral("postgres"));
    return std::make_unique<vorna::testplant::TestPlant>(content);
}

vorna::db::Location OwnServer::stationLocation(const vorna::testplant::TestPlant& plant) const
{
    vorna::db::Location where = plant.location();
    where.host = stationHost();
    where.port = m_options.port;
    return where;
}

qint64 OwnServer::postmasterPid() const
{
    QFile file(m_base + QStringLiteral("/data/postmaster.pid"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const qint64 pid = file.readLine().trimmed().toLongLong();
    // Signal 0 delivers nothing and only asks whether the process can be signalled, so a pid file
    // whose process is gone gives 0.
    return pid > 0 && ::kill(pid_t(pid), 0) == 0 ? pid : 0;
}

qint64 OwnServer::backendPid(const QString& alias)
{
    // The function names the process that runs the query, so the answer holds for this connection
    // only and changes when it reconnects.
    return vorna::testplant::selectValue(alias, QStringLiteral("select pg_backend_pid() pid")).toLongLong();
}

QString OwnServer::signalBackend(qint64 pid, int signal)
{
    const qint64 server = postmasterPid();
    if (server == 0)
        return QStringLiteral("the server of %1 does not run").arg(m_base);
    // The main process forks every session, so a pid with another parent is refused, and so is the
    // main process itself. Zero and negative numbers go first because kill() takes them for groups
    // of processes.
    if (pid <= 0 || parentOf(pid) != server)
        return QStringLiteral("process %1 is not a session of the server of %2").arg(pid).arg(m_base);
    if (::kill(pid_t(pid), signal) != 0)
        return QStringLiteral("kill(%1, %2): %3")
            .arg(pid)
            .arg(signal)
            .arg(QString::fromLocal8Bit(strerror(errno)));
    // SIGKILL ends a stopped process too, so a killed one needs no SIGCONT later.
    if (signal == SIGSTOP)
        m_stopped.insert(pid);
    else if (signal == SIGCONT || signal == SIGKILL)
        m_stopped.remove(pid);
    return {};
}

bool OwnServer::waitUntilAccepting(int timeoutMs) const
{
    const QString ready = serverBinaries() + QStringLiteral("/pg_isready");
    const QStringList arguments{QStringLiteral("-q"),
                                QStringLiteral("-h"),
                                m_base,
                                QStringLiteral("-p"),
                                QString::number(m_options.port),
                                QStringLiteral("-U"),
                                QStringLiteral("postgres")};
    // Exit code 0 means that the server accepts connections; while it starts up or is away the
    // code differs and the call is repeated until the time is up.
    return QTest::qWaitFor([&] { return QProcess::execute(ready, arguments) == 0; }, timeoutMs);
}

} // namespace vorna::testsupport
