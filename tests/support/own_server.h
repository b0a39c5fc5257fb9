#pragma once

#include "platform/db/location.h"
#include "support/test_plant.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

namespace vorna::testsupport {

// A PostgreSQL cluster of a test's own, made with the project's script in a folder of its own
// under /tmp: started, stopped and started again as a server is, its sessions' processes
// stopped, continued or killed, and removed with its folder when the object goes. It listens on
// a unix socket in its folder and, when asked, on a TCP address too, with any server settings
// the test needs. Everything that stops or kills a server process acts on this cluster only,
// never on the shared test server.
class OwnServer
{
public:
    struct Options
    {
        // The port, which also names the socket in the folder.
        int port = 55432;
        // A TCP address to listen on besides the socket ("127.0.0.1"); empty: the socket only.
        QString listenAddress;
        // More server settings, each "name=value".
        QStringList settings;
    };

    // Settings that make the server notice a station that went silent as a station notices the
    // server: keepalives after 5 s of silence, and data it sends that is never acknowledged
    // given up after 10 s, so that a session behind a pulled cable ends on the server as well.
    static QStringList deadPeerSettings();

    // A TCP port nobody listens on at 127.0.0.1 now, for a server that listens there beside
    // other tests' servers.
    static int freeTcpPort();

    OwnServer();
    explicit OwnServer(Options options);
    ~OwnServer();
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;

    // Each gives the failure's text, or empty text.
    // A fresh cluster, whatever the folder held.
    QString start();
    // As a server stops: every session is ended, the socket goes.
    QString stop();
    // The cluster in the folder started again, its databases kept.
    QString resume();

    QString folder() const { return m_base; }
    int port() const { return m_options.port; }
    // Where stations reach it: the TCP address when it listens on one, else the socket folder.
    QString stationHost() const;

    // A test plant on this server, made over its socket.
    std::unique_ptr<vorna::testplant::TestPlant>
    makePlant(vorna::testplant::TestPlant::Content content) const;
    // The plant's location as a station reaches it (stationHost).
    vorna::db::Location stationLocation(const vorna::testplant::TestPlant& plant) const;

    // The server's main process, from its folder; 0 when it does not run.
    qint64 postmasterPid() const;
    // The server process serving the connection under the alias, asked over that connection.
    static qint64 backendPid(const QString& alias);
    // Sends the signal (SIGSTOP, SIGCONT, SIGKILL) to one of this server's session processes.
    // Any other process is refused. Gives the failure's text, or empty text. Processes left
    // stopped are continued when the object goes, so that the server can stop.
    QString signalBackend(qint64 pid, int signal);
    // Whether the server accepts connections on its socket, waiting up to timeoutMs for it
    // (after a killed session made it restart every other).
    bool waitUntilAccepting(int timeoutMs) const;

private:
    QString script(const QString& verb) const;

    Options m_options;
    QString m_base;
    QSet<qint64> m_stopped;
};

} // namespace vorna::testsupport
