#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

namespace vorna::serial {

class ComPort;

// Cuts a port's incoming bytes into packets that end with a stop string. Each byte becomes the
// character of the same code (Latin-1); the packet handed over excludes the stop string. Text
// that reaches maxLength characters without a stop string is dropped and collecting starts
// afresh. Without a stop string nothing is handed over.
//
// Handlers of packet() may run nested event loops: bytes arriving meanwhile are collected and
// handed over in order after the ones already received, and deleting the collector or emptying
// the port's input from a handler is safe.
//
// Emptying the port's input drops the packet being collected, whose rest may have gone with the
// port's input, but not the complete packets already received and still waiting: two reads that
// came in together are both handed over, even when the first one's handler empties the input.
class DataPacket : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype maxLength = 1024;

    explicit DataPacket(QObject* parent = nullptr);

    // Collects from this port from now on (nullptr detaches). Collecting starts afresh whenever
    // the port opens; when its input is emptied, see above.
    void setComPort(ComPort* port);
    ComPort* comPort() const { return m_port; }

    void setStopString(const QString& stop) { m_stop = stop; }
    QString stopString() const { return m_stop; }

    // Drops everything received and not yet handed over.
    void reset();

signals:
    void packet(const QString& text);

private:
    void take(const QByteArray& data);
    void dropPartial();
    // Adds one byte to a packet being collected: true when that completes it (the text then ends
    // with the stop string); a text that reaches maxLength without one is emptied.
    bool collect(QString& text, char byte) const;

    QPointer<ComPort> m_port;
    QString m_stop;
    QString m_text;     // the packet being collected
    QByteArray m_bytes; // received, not yet looked at
    qsizetype m_next = 0;
};

} // namespace vorna::serial
