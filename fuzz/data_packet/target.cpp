// The serial line collector (DataPacket) fed a byte stream in chunks, with the port's input
// emptied, the collector reset or deleted between chunks and from packet handlers, and more
// bytes arriving from inside a handler (as from a nested event loop).
//
// Input: one byte picks the stop string (mostly the screen's CR LF, else one to three bytes from
// the input, none, or a character no byte can match); then, until the input ends, one step
// each: a chunk of bytes (copied from the input or a run of one byte, up to 2,040, to reach the
// size limit; 16 KiB in all), the input emptied, or the collector reset. Every packet handed
// over reads one more byte of the input: nothing, or one of the same steps from inside the
// handler (depth 4), or the collector deleted.
//
// The invariant checked. Every event is recorded in order: bytes arriving, the input emptied
// (after the bytes received so far), a reset or a deletion (after the packets handed over so
// far). Take the stream as the bytes in arrival order and cut it into segments: a segment ends
// where its text ends with the stop string (a packet: the segment without the stop string), or
// where it reaches maxLength characters without one (dropped), or where the input is emptied
// (the packet being collected is dropped; complete packets already received are not). A reset
// or deletion after n packets drops everything received after the n-th packet. The packets
// handed over are exactly the packets of that cutting, in order: each one followed by the stop
// string is a run of the stream, starting at or after the end of the previous one, and at most
// maxLength characters long with its stop string. Nothing is handed over without a stop string
// or after deletion.

#include "common/fuzz_input.h"
#include "platform/serial/com_port.h"
#include "platform/serial/data_packet.h"

#include <QPointer>
#include <QStringList>
#include <deque>
#include <vector>

using vorna::fuzz::FuzzInput;
using vorna::serial::ComPort;
using vorna::serial::DataPacket;

namespace {

constexpr qsizetype kStreamLimit = 16 * DataPacket::maxLength;

// A port that hands on bytes without a device, through the same path as the real one.
class FeedPort : public ComPort
{
public:
    using ComPort::deliver;
};

struct Event
{
    enum Kind
    {
        Bytes,
        InputEmptied,
        Reset,
        Deleted
    } kind;
    QByteArray bytes;
    qsizetype afterPackets = 0;
};

struct Packet
{
    QString text;
    qsizetype end = 0; // where its stop string ends in the stream of bytes received
};

// The packets the record calls for, cut as described above. The stream is cut lazily, as the
// collector does, so that a reset after n packets finds the bytes it drops still uncut.
std::vector<Packet> expectedPackets(const std::vector<Event>& events, const QString& stop, QByteArray& stream)
{
    std::vector<Packet> packets;
    QString text;
    qsizetype next = 0;            // the first byte of the stream not yet cut
    std::deque<qsizetype> emptied; // where the input was emptied, in stream order
    const auto cutOne = [&] {
        while (!emptied.empty() && emptied.front() <= next) {
            text.clear();
            emptied.pop_front();
        }
        text.append(QChar(uchar(stream.at(next++))));
        if (!stop.isEmpty() && text.endsWith(stop)) {
            packets.push_back({text.chopped(stop.size()), next});
            text.clear();
        } else if (text.size() >= DataPacket::maxLength) {
            text.clear();
        }
    };
    for (const Event& e : events) {
        switch (e.kind) {
        case Event::Bytes:
            stream += e.bytes;
            break;
        case Event::InputEmptied:
            emptied.push_back(stream.size());
            break;
        case Event::Reset:
        case Event::Deleted:
            while (next < stream.size() && qsizetype(packets.size()) < e.afterPackets)
                cutOne();
            // What was received and not handed over is gone: the stream goes on without it.
            stream.truncate(next);
            emptied.clear();
            text.clear();
            if (e.kind == Event::Deleted)
                return packets;
            break;
        }
    }
    while (next < stream.size())
        cutOne();
    return packets;
}

class Run
{
public:
    explicit Run(FuzzInput& in) : m_in(in) {}

    void start()
    {
        switch (m_in.below(8)) {
        case 4:
            m_stop = QString::fromLatin1(m_in.bytes(1));
            break;
        case 5:
            m_stop = QString::fromLatin1(m_in.bytes(2));
            break;
        case 6:
            m_stop = QString::fromLatin1(m_in.bytes(3));
            break;
        case 7:
            m_stop = m_in.flag() ? QString(QChar(0x0100)) : QString();
            break;
        default:
            m_stop = QStringLiteral("\r\n");
            break;
        }
        m_collector = new DataPacket;
        m_collector->setComPort(&m_port);
        m_collector->setStopString(m_stop);
        QObject::connect(m_collector, &DataPacket::packet, m_collector,
                         [this](const QString& p) { onPacket(p); });

        while (!m_in.empty() && m_collector)
            step(0);
        delete m_collector.data();
        check();
    }

private:
    // One step: a chunk, the input emptied or a reset; from a handler also a deletion.
    void step(int depth)
    {
        const unsigned kind = m_in.below(depth == 0 ? 6 : 7);
        if (kind <= 3) {
            QByteArray chunk;
            if (kind == 3)
                chunk = QByteArray(qsizetype(m_in.byte()) * 8, char(m_in.byte()));
            else
                chunk = m_in.run();
            // A bounded stream keeps every run quick; the limit is many times maxLength.
            if (chunk.isEmpty() || m_delivered + chunk.size() > kStreamLimit)
                return;
            m_delivered += chunk.size();
            m_events.push_back({Event::Bytes, chunk, 0});
            ++m_depth;
            m_port.deliver(chunk);
            --m_depth;
        } else if (kind == 4) {
            m_events.push_back({Event::InputEmptied, {}, 0});
            (void)m_port.clearBuffers(true, false);
        } else if (kind == 5) {
            m_events.push_back({Event::Reset, {}, qsizetype(m_received.size())});
            m_collector->reset();
        } else {
            m_events.push_back({Event::Deleted, {}, qsizetype(m_received.size())});
            delete m_collector.data();
        }
    }

    void onPacket(const QString& packet)
    {
        m_received << packet;
        // A handler that does something reads one more byte; most do nothing.
        if (m_in.empty() || m_depth > 4 || m_in.below(4) != 0)
            return;
        step(m_depth);
    }

    void check()
    {
        QByteArray stream;
        const std::vector<Packet> expected = expectedPackets(m_events, m_stop, stream);
        QStringList wanted;
        qsizetype previousEnd = 0;
        for (const Packet& p : expected) {
            wanted << p.text;
            const QString withStop = p.text + m_stop;
            const qsizetype start = p.end - withStop.size();
            VORNA_FUZZ_CHECK(start >= previousEnd, p.text);
            VORNA_FUZZ_CHECK(QString::fromLatin1(stream.mid(start, withStop.size())) == withStop, p.text);
            VORNA_FUZZ_CHECK(withStop.size() <= DataPacket::maxLength, p.text);
            previousEnd = p.end;
        }
        if (m_stop.isEmpty())
            VORNA_FUZZ_CHECK(m_received.isEmpty(), m_received.join(u'|'));
        VORNA_FUZZ_CHECK(m_received == wanted,
                         QStringLiteral("stop '%1'\nhanded over %2: %3\nexpected %4: %5")
                             .arg(m_stop)
                             .arg(m_received.size())
                             .arg(m_received.join(u'|'))
                             .arg(wanted.size())
                             .arg(wanted.join(u'|')));
    }

    FuzzInput& m_in;
    FeedPort m_port;
    QPointer<DataPacket> m_collector;
    QString m_stop;
    std::vector<Event> m_events;
    QStringList m_received;
    int m_depth = 0;
    qsizetype m_delivered = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    Run run(in);
    run.start();
    return 0;
}
