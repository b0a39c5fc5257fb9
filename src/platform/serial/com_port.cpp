#include "com_port.h"

#include "ini_file.h"

namespace vorna::serial {

ComPort::ComPort(QObject* parent) : QObject(parent), m_serial(new QSerialPort(this))
{
    // Queued: the handlers of our data may run nested event loops or close the port, which must
    // not happen inside QSerialPort's own notification code.
    connect(m_serial, &QSerialPort::readyRead, this, &ComPort::readPending, Qt::QueuedConnection);
    connect(m_serial, &QSerialPort::errorOccurred, this, &ComPort::onError);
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
    m_errorString.clear();
    applyLineLevels();
    emit opened();
    if (afterOpen)
        afterOpen(*this);
    return true;
}

void ComPort::close()
{
    m_serial->close();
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
    const QString reason = QStringLiteral("%1: %2").arg(m_serial->portName(), m_serial->errorString());
    m_errorString = reason;
    m_serial->close();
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
