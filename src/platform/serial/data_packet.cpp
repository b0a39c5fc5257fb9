#include "platform/serial/data_packet.h"

#include "platform/serial/com_port.h"

namespace vorna::serial {

DataPacket::DataPacket(QObject* parent) : QObject(parent) {}

void DataPacket::setComPort(ComPort* port)
{
    if (m_port)
        m_port->disconnect(this);
    m_port = port;
    reset();
    if (!port)
        return;
    connect(port, &ComPort::dataReceived, this, &DataPacket::take);
    connect(port, &ComPort::opened, this, &DataPacket::reset);
    connect(port, &ComPort::inputCleared, this, &DataPacket::dropPartial);
}

void DataPacket::reset()
{
    m_text.clear();
    m_bytes.clear();
    m_next = 0;
}

bool DataPacket::collect(QString& text, char byte) const
{
    text.append(QChar(uchar(byte)));
    if (!m_stop.isEmpty() && text.endsWith(m_stop))
        return true;
    if (text.size() >= maxLength)
        text.clear();
    return false;
}

void DataPacket::dropPartial()
{
    // What is still queued ends with the packet that was arriving when the input was emptied.
    // Keep the bytes up to the end of the last packet they complete, found by cutting them as
    // take() will (a stop string the size limit splits, or one that overlaps the previous
    // packet's, ends none); with no such packet the text collected so far goes too.
    qsizetype keep = -1;
    QString text = m_text;
    for (qsizetype i = m_next; i < m_bytes.size(); ++i) {
        if (collect(text, m_bytes.at(i))) {
            keep = i + 1;
            text.clear();
        }
    }
    if (keep < 0) {
        m_text.clear();
        keep = m_next;
    }
    m_bytes.truncate(keep);
}

void DataPacket::take(const QByteArray& data)
{
    // The byte queue and its cursor are members so that a nested call (from a handler's event
    // loop) goes on where this one stopped, keeping packets in arrival order.
    m_bytes.append(data);
    const QPointer<DataPacket> alive(this);
    while (m_next < m_bytes.size()) {
        if (collect(m_text, m_bytes.at(m_next++))) {
            const QString text = m_text.first(m_text.size() - m_stop.size());
            m_text.clear();
            emit packet(text);
            if (!alive)
                return;
        }
    }
    m_bytes.clear();
    m_next = 0;
}

} // namespace vorna::serial
