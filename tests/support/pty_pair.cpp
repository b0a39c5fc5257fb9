/*
 * Drives two child processes: socat, which makes and joins the terminals, and a shell that can
 * hold the port's end open. start() must succeed before holdPort() and send(), which reach the
 * terminals through socat's links. stop() lets the holder go, then asks socat to end, and falls
 * back on vanish() if it has not ended after 5 s.
 */
#include "support/pty_pair.h"

#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>

namespace vorna::testsupport {

PtyPair::PtyPair(const QString& dir) : portPath(dir + "/reader"), devicePath(dir + "/device") {}

PtyPair::~PtyPair()
{
    stop();
}

QString PtyPair::start()
{
    const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
    if (socat.isEmpty())
        return QStringLiteral("socat is not installed; the serial port tests need it "
                              "(scripts/install-deps.sh installs it)");
    QFile::remove(portPath); // links left by a pair that was killed
    QFile::remove(devicePath);
    m_log.clear();
    m_socat.setProgram(socat);
    // The doubled -d makes socat print its notices, which the wait below reads. Raw mode without
    // echo passes bytes on unchanged and sends none back.
    m_socat.setArguments(
        {"-d", "-d", "pty,raw,echo=0,link=" + portPath, "pty,raw,echo=0,link=" + devicePath});
    m_socat.setProcessChannelMode(QProcess::SeparateChannels);
    m_socat.start();
    if (!m_socat.waitForStarted(5000))
        return "socat did not start: " + m_socat.errorString();
    // socat says so once both terminals and their links exist.
    const auto relaying = [this] {
        // Collected over all reads, as the message may arrive in pieces.
        m_log += m_socat.readAllStandardError();
        return m_log.contains("starting data transfer loop");
    };
    QSignalSpy output(&m_socat, &QProcess::readyReadStandardError);
    while (!relaying()) {
        // The 5 s count anew after each output, not for the start as a whole.
        if (m_socat.state() != QProcess::Running || !output.wait(5000))
            return "socat made no terminal pair: " + QString::fromLocal8Bit(m_log);
    }
    return {};
}

void PtyPair::vanish()
{
    // A killed socat cannot clean up after itself, so the links are removed here.
    m_socat.kill();
    m_socat.waitForFinished(5000);
    QFile::remove(portPath);
    QFile::remove(devicePath);
}

void PtyPair::stop()
{
    release();
    if (m_socat.state() == QProcess::NotRunning)
        return;
    m_socat.terminate();
    if (!m_socat.waitForFinished(5000))
        vanish();
}

QString PtyPair::holdPort()
{
    // The shell opens the terminal itself (the test process never makes it a controlling
    // terminal), says so, and hands it on to a long sleep.
    m_holder.setProgram(QStringLiteral("sh"));
    // The path arrives as $0, so blanks in it need no further quoting. The second exec turns the
    // shell into the sleep under the same pid, so killing m_holder closes the terminal. If the
    // open fails, "held" is never printed.
    m_holder.setArguments(
        {QStringLiteral("-c"), QStringLiteral("exec <\"$0\" && echo held && exec sleep 3600"), portPath});
    m_holder.start();
    if (!m_holder.waitForStarted(5000))
        return "the holder did not start: " + m_holder.errorString();
    QByteArray said;
    while (!said.contains("held")) {
        if (!m_holder.waitForReadyRead(5000))
            return "the holder could not open the port: " +
                   QString::fromLocal8Bit(m_holder.readAllStandardError());
        said += m_holder.readAllStandardOutput();
    }
    return {};
}

void PtyPair::release()
{
    if (m_holder.state() == QProcess::NotRunning)
        return;
    m_holder.kill();
    m_holder.waitForFinished(5000);
}

bool PtyPair::send(const QByteArray& bytes)
{
    QFile device(devicePath);
    // Unbuffered, the bytes go straight to the terminal, and a write that took only some of them
    // counts as failed.
    return device.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && device.write(bytes) == bytes.size();
}

} // namespace vorna::testsupport
