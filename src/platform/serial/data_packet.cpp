#include "data_packet.h"

#include "com_port.h"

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

void DataPacket::dropPartial()
{
    m_text.clear();
    // What is still queued ends with the packet that was arriving when the input was emptied;
    // everything up to the last stop string is whole.
    qsizetype keep = m_next;
    if (!m_stop.isEmpty()) {
        const qsizetype stop = m_bytes.lastIndexOf(m_stop.toLatin1());
        if (stop >= m_next)
            keep = stop + m_stop.size();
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
        m_text.append(QChar(uchar(m_bytes.at(m_next++))));
        if (!m_stop.isEmpty() && m_text.endsWith(m_stop)) {
            const QString text = m_text.first(m_text.size() - m_stop.size());
            m_text.clear();
            emit packet(text);
            if (!alive)
                return;
        } else if (m_text.size() >= maxLength) {
            m_text.clear();
        }
    }
    m_bytes.clear();
    m_next = 0;
}

} // namespace vorna::serial
