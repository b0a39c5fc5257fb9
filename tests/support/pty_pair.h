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
    // The device end goes away at once, as when a reader is unplugged.
    void vanish();
    void stop();
    // Writes as the device would.
    bool send(const QByteArray& bytes);

    const QString portPath;
    const QString devicePath;

private:
    QProcess m_socat;
    QByteArray m_log;
};

} // namespace vorna::testsupport
