#include "platform/serial/com_port.h"

#include "platform/serial/ini_file.h"

#include <QEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <poll.h>

namespace vorna::serial {

namespace {

// A terminal whose device went away is hung up: poll() reports it with POLLHUP or POLLERR, and
// every read() then returns end of file (0 bytes, no error code) at once, for as long as it stays
// open.
bool hungUp(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

} // namespace

ComPort::ComPort(QObject* parent)
    : QObject(parent), m_serial(new QSerialPort(this)), m_reopen(new QTimer(this))
{
    // Queued: the handlers of our data may run nested event loops or close the port, which must
    // not happen inside QSerialPort's own notification code.
    connect(m_serial, &QSerialPort::readyRead, this, &ComPort::readPending, Qt::QueuedConnection);
    connect(m_serial, &QSerialPort::errorOccurred, this, &ComPort::onError);
    m_reopen->setTimerType(Qt::CoarseTimer);
    connect(m_reopen, &QTimer::timeout, this, [this] {
        // Fails quietly while the device is still away, keeping why it went; open() stops the
        // timer once it is back.
        const QString lostBecause = m_errorString;
        if (!open())
            m_errorString = lostBecause;
    });
}

ComPort::~ComPort()
{
    m_serial->disconnect(this);
    m_serial->close();
}

bool ComPort::loadSettings(const QString& iniPath, const QString& section)
{
    const IniFile ini = IniFile::read(IniFile::localPath(iniPath));
    m_settings.load(ini, section);
    return ini.isLoaded();
}

bool ComPort::open()
{
    if (m_serial->isOpen())
        return true;
    m_settings.applyTo(*m_serial);
    if (!m_serial->open(QIODevice::ReadWrite)) {
        m_errorString = m_serial->errorString();
        return false;
    }
    ++m_opening;
    m_reopen->stop();
    m_errorString.clear();
    watchForHangUp();
    applyLineLevels();
    emit opened();
    if (afterOpen)
        afterOpen(*this);
    return true;
}

void ComPort::close()
{
    m_reopen->stop();
    m_serial->close();
}

void ComPort::setReopenInterval(int msec)
{
    m_reopenInterval = qMax(0, msec);
    if (m_reopenInterval == 0)
        m_reopen->stop();
    else if (m_reopen->isActive())
        m_reopen->start(m_reopenInterval);
}

bool ComPort::isReopening() const
{
    return m_reopen->isActive();
}

bool ComPort::isOpen() const
{
    return m_serial->isOpen();
}

bool ComPort::clearBuffers(bool input, bool output)
{
    QSerialPort::Directions dirs;
    if (input)
        dirs |= QSerialPort::Input;
    if (output)
        dirs |= QSerialPort::Output;
    const bool cleared = m_serial->isOpen() && m_serial->clear(dirs);
    if (input)
        emit inputCleared();
    return cleared;
}

void ComPort::deliver(QByteArray data)
{
    if (m_discardNull)
        data.removeIf([](char c) { return c == '\0'; });
    if (!data.isEmpty())
        emit dataReceived(data);
}

void ComPort::readPending()
{
    // Several notifications may be queued for data already taken by the first.
    if (m_serial->isOpen() && m_serial->bytesAvailable() > 0)
        deliver(m_serial->readAll());
}

void ComPort::onError(QSerialPort::SerialPortError error)
{
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError)
        return;
    if (!m_serial->isOpen())
        return;
    // Qt repeats a read error in a tight loop for as long as the port stays open.
    lose(QStringLiteral("%1: %2").arg(m_serial->portName(), m_serial->errorString()));
}

void ComPort::watchForHangUp()
{
    // Qt reads the port when its read notifier, a child of the QSerialPort, fires. On a hung-up
    // terminal it fires again at once, forever: Qt 6.4 reports each empty read as a ReadError
    // (with whatever errno was left), later versions skip it without a word, and the event loop
    // spins either way. The notifier's activations are therefore looked at before Qt reads.
    const auto notifiers = m_serial->findChildren<QSocketNotifier*>(Qt::FindDirectChildrenOnly);
    for (QSocketNotifier* n : notifiers)
        if (n->type() == QSocketNotifier::Read)
            n->installEventFilter(this);
}

bool ComPort::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::SockAct || !m_serial->isOpen() || !hungUp(int(m_serial->handle())))
        return QObject::eventFilter(watched, event);
    // Not closed here: closing deletes the notifier inside its own activation. Disabled, it
    // stays quiet until the port is closed one step later.
    static_cast<QSocketNotifier*>(watched)->setEnabled(false);
    const quint64 opening = m_opening;
    QMetaObject::invokeMethod(
        this,
        [this, opening] {
            if (opening == m_opening && m_serial->isOpen())
                lose(QStringLiteral("%1: the device hung up").arg(m_serial->portName()));
        },
        Qt::QueuedConnection);
    return true;
}

void ComPort::lose(const QString& reason)
{
    m_errorString = reason;
    m_serial->close();
    if (m_reopenInterval > 0)
        m_reopen->start(m_reopenInterval);
    QMetaObject::invokeMethod(
        this, [this, reason] { emit portLost(reason); }, Qt::QueuedConnection);
}

void ComPort::applyLineLevels()
{
    // Fixed levels only: handshake modes are the driver's business, and a pseudo-terminal or a
    // USB adapter without modem lines refuses them, which is no reason to fail the open.
    const FlowSettings& f = m_settings.flow;
    if (f.dtr != DtrControl::Handshake)
        m_serial->setDataTerminalReady(f.dtr == DtrControl::Enable);
    if (m_serial->flowControl() != QSerialPort::HardwareControl &&
        (f.rts == RtsControl::Disable || f.rts == RtsControl::Enable))
        m_serial->setRequestToSend(f.rts == RtsControl::Enable);
}

} // namespace vorna::serial
