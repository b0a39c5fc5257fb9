#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

namespace vorna::testsupport {

// A pair of connected pseudo-terminals made by socat, reachable through two links in a folder:
// the port under test opens portPath, the test writes as the device would at devicePath.
class PtyPair
{
public:
    explicit PtyPair(const QString& dir);
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    // Empty on success, otherwise why the pair could not be made.
    QString start();
    // The device end goes away at once, as when a reader is unplugged: the terminal the port
    // opened is hung up, and its link removed as the system removes an unplugged device's node.
    void vanish();
    void stop();
    // Another process opens the port's terminal and keeps it open until stop(), also after
    // vanish(): the terminal outlives the device end. Empty on success, otherwise why not.
    QString holdPort();
    // Writes as the device would.
    bool send(const QByteArray& bytes);

    const QString portPath;
    const QString devicePath;

private:
    void release();

    QProcess m_socat;
    QProcess m_holder;
    QByteArray m_log;
};

} // namespace vorna::testsupport
