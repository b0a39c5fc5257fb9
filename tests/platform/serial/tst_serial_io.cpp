#include "platform/serial/com_port.h"
#include "platform/serial/data_packet.h"
#include "support/idle_cpu.h"
#include "support/pty_pair.h"

#include <QFile>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <sys/stat.h>

using namespace vorna::serial;

namespace {

using Chunks = QList<QByteArray>;

// Lets a test hand bytes to the port as if the driver had read them.
class FedPort : public ComPort
{
public:
    using ComPort::deliver;
};

QString latin1(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes);
}

using vorna::testsupport::PtyPair;
using vorna::testsupport::runEventLoopFor;

// Collects packets; a port and collector wired the way the label screen wires them.
struct Reader
{
    Reader()
    {
        packet.setComPort(&port);
        port.afterOpen = [this](ComPort& p) {
            ++afterOpenRuns;
            openWhenAfterOpenRan = p.isOpen();
            packet.setStopString(QStringLiteral("\r\n"));
        };
        QObject::connect(&packet, &DataPacket::packet, [this](const QString& text) { received << text; });
    }

    ComPort port;
    DataPacket packet;
    QStringList received;
    int afterOpenRuns = 0;
    bool openWhenAfterOpenRan = false;
};

const QByteArray endMark = "END-OF-TEST\r\n";

} // namespace

class TestSerialIo : public QObject
{
    Q_OBJECT
private slots:
    void collects_data();
    void collects();
    void handlerReentry_data();
    void handlerReentry();
    void detachedCollectorIgnoresPort();

    void readsLinesFromDevice_data();
    void readsLinesFromDevice();
    void openFails_data();
    void openFails();
    void clearingInputDropsPartialLine();
    void lostPort_data();
    void lostPort();
    void closeStopsReopening();

private:
    // Waits until the reader has received the end mark, which the test sends last.
    static bool receivedUpToEndMark(Reader& r)
    {
        const QString mark = latin1(endMark.chopped(2));
        if (!QTest::qWaitFor([&] { return r.received.contains(mark); }, 5000))
            return false;
        r.received.removeAll(mark);
        return true;
    }
};

void TestSerialIo::collects_data()
{
    QTest::addColumn<Chunks>("chunks");
    QTest::addColumn<QString>("stop");
    QTest::addColumn<bool>("discardNull");
    QTest::addColumn<QStringList>("expected");

    const QString crlf = QStringLiteral("\r\n");
    QTest::newRow("one line") << Chunks{"0123456789\r\n"} << crlf << false << QStringList{"0123456789"};
    QTest::newRow("CR LF split across chunks")
        << Chunks{"ABC\r", "\nDEF\r", "\n"} << crlf << false << QStringList{"ABC", "DEF"};
    QTest::newRow("several lines in one chunk")
        << Chunks{"A\r\nBB\r\nCCC\r\nDD"} << crlf << false << QStringList{"A", "BB", "CCC"};
    QTest::newRow("line without terminator waits") << Chunks{"ABC"} << crlf << false << QStringList{};
    QTest::newRow("lone CR and LF are text")
        << Chunks{"A\rB\nC\n\r\r\n"} << crlf << false << QStringList{"A\rB\nC\n\r"};
    QTest::newRow("empty line") << Chunks{"\r\n", "X\r\n"} << crlf << false << QStringList{"", "X"};
    QTest::newRow("blanks and control characters are kept") << Chunks{"  \t\x01"
                                                                      "0123\x1F \r\n"}
                                                            << crlf << false
                                                            << QStringList{"  \t\x01"
                                                                           "0123\x1F "};
    QTest::newRow("1100 characters without terminator, then a short line")
        << Chunks{QByteArray(1100, 'x'), "SHORT\r\n"} << crlf << false
        << QStringList{QString(1100 - 1024, u'x') + "SHORT"};
    QTest::newRow("1024 characters dropped, next line clean")
        << Chunks{QByteArray(1024, 'x'), "SHORT\r\n"} << crlf << false << QStringList{"SHORT"};
    QTest::newRow("1022 characters and the terminator still fit")
        << Chunks{QByteArray(1022, 'y') + "\r\n"} << crlf << false << QStringList{QString(1022, u'y')};
    QTest::newRow("1023 characters and CR reach the limit")
        << Chunks{QByteArray(1023, 'y') + "\r\n", "OK\r\n"} << crlf << false << QStringList{"\nOK"};
    QTest::newRow("bytes above 127 keep their codes")
        << Chunks{"\xE7\xE3\x80\xFF\r\n"} << crlf << false << QStringList{latin1("\xE7\xE3\x80\xFF")};
    QTest::newRow("NUL kept") << Chunks{QByteArray("A\0B\r\n", 5)} << crlf << false
                              << QStringList{latin1(QByteArray("A\0B", 3))};
    QTest::newRow("NUL discarded") << Chunks{QByteArray("A\0B\r\n", 5)} << crlf << true << QStringList{"AB"};
    QTest::newRow("NUL inside the terminator discarded")
        << Chunks{QByteArray("A\r\0\nB\r\n", 7)} << crlf << true << QStringList{"A", "B"};
    QTest::newRow("chunk of NULs only discarded")
        << Chunks{QByteArray(3, '\0'), "X\r\n"} << crlf << true << QStringList{"X"};
    QTest::newRow("other stop string") << Chunks{"A#B", "#"} << "#" << false << QStringList{"A", "B"};
    QTest::newRow("no stop string hands nothing over") << Chunks{"A\r\n"} << "" << false << QStringList{};
}

void TestSerialIo::collects()
{
    QFETCH(Chunks, chunks);
    QFETCH(QString, stop);
    QFETCH(bool, discardNull);
    QFETCH(QStringList, expected);

    // As chunked, then byte by byte: how the driver splits the bytes must not matter.
    QByteArray all;
    for (const QByteArray& c : chunks)
        all += c;
    Chunks bytes;
    for (char c : all)
        bytes << QByteArray(1, c);

    for (const Chunks& feed : {chunks, bytes}) {
        FedPort port;
        port.setDiscardNull(discardNull);
        DataPacket packet;
        packet.setComPort(&port);
        packet.setStopString(stop);
        QStringList received;
        connect(&packet, &DataPacket::packet, [&](const QString& text) { received << text; });
        for (const QByteArray& c : feed)
            port.deliver(c);
        QCOMPARE(received, expected);
    }
}

void TestSerialIo::handlerReentry_data()
{
    QTest::addColumn<QString>("action");   // what the handler of the first packet does
    QTest::addColumn<QByteArray>("first"); // the first bytes received; "D\r\n" follows
    QTest::addColumn<QStringList>("expected");

    const QByteArray abc = "A\r\nB\r\nC";
    // Bytes delivered inside the handler stand for reads that arrive while it runs a modal window.
    QTest::newRow("more data arrives") << "deliver" << abc << QStringList{"A", "B", "CX", "D"};
    // Emptying the input keeps B, received with A before A was handled; C was still arriving,
    // its rest may have gone with the input, so it goes and D, sent afterwards, comes clean.
    QTest::newRow("input emptied") << "clear" << abc << QStringList{"A", "B", "D"};
    // The part of a read that arrived while the handler ran goes with the emptied input.
    QTest::newRow("part of a read arrives, then input emptied")
        << "deliver part, clear" << abc << QStringList{"A", "B", "D"};
    // 1,023 characters and the CR reach the size limit, so that CR LF ends no packet there: the
    // LF and C are still the arriving read, and none of it may stick to D.
    QTest::newRow("input emptied, size limit splits a CR LF")
        << "clear"
        << "A\r\n" + QByteArray(DataPacket::maxLength - 1, 'x') + "\r\nC" << QStringList{"A", "D"};
    QTest::newRow("collector deleted") << "delete" << abc << QStringList{"A"};
}

void TestSerialIo::handlerReentry()
{
    QFETCH(QString, action);
    QFETCH(QByteArray, first);
    QFETCH(QStringList, expected);

    FedPort port;
    auto packet = std::make_unique<DataPacket>();
    packet->setComPort(&port);
    packet->setStopString(QStringLiteral("\r\n"));
    QStringList received;
    connect(packet.get(), &DataPacket::packet, [&](const QString& text) {
        received << text;
        if (received.size() > 1)
            return;
        if (action == "deliver")
            port.deliver("X\r\n");
        else if (action == "clear")
            port.clearBuffers(true, true);
        else if (action == "deliver part, clear") {
            port.deliver("X");
            port.clearBuffers(true, true);
        } else if (action == "delete")
            packet.reset();
    });
    port.deliver(first);
    port.deliver("D\r\n");
    QCOMPARE(received, expected);
}

void TestSerialIo::detachedCollectorIgnoresPort()
{
    FedPort first;
    FedPort second;
    DataPacket packet;
    packet.setStopString(QStringLiteral("\r\n"));
    QSignalSpy spy(&packet, &DataPacket::packet);
    packet.setComPort(&first);
    first.deliver("PART");
    packet.setComPort(&second); // starts afresh
    first.deliver("1\r\n");
    second.deliver("2\r\n");
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("2"));
    QCOMPARE(packet.comPort(), &second);
}

void TestSerialIo::readsLinesFromDevice_data()
{
    QTest::addColumn<Chunks>("writes");
    QTest::addColumn<bool>("discardNull");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("barcode between blanks and control characters")
        << Chunks{" \t\x02"
                  "00012345678901234567890123456789012345678901\x03 \r\n"}
        << false
        << QStringList{" \t\x02"
                       "00012345678901234567890123456789012345678901\x03 "};
    QTest::newRow("several lines in one write")
        << Chunks{"111\r\n222\r\n333\r\n"} << false << QStringList{"111", "222", "333"};
    QTest::newRow("line and terminator in separate writes")
        << Chunks{"4444", "\r", "\n"} << false << QStringList{"4444"};
    QTest::newRow("bytes above 127 and NUL arrive unchanged")
        << Chunks{QByteArray("\xC7\0\xFF\r\n", 5)} << false
        << QStringList{latin1(QByteArray("\xC7\0\xFF", 3))};
    QTest::newRow("NUL discarded") << Chunks{QByteArray("55\0"
                                                        "55\r\n",
                                                        7)}
                                   << true << QStringList{"5555"};
}

void TestSerialIo::readsLinesFromDevice()
{
    QFETCH(Chunks, writes);
    QFETCH(bool, discardNull);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    PtyPair pty(dir.path());
    const QString failure = pty.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    Reader r;
    r.port.setPort(pty.portPath);
    r.port.setDiscardNull(discardNull);
    QVERIFY2(r.port.open(), qPrintable(r.port.errorString()));
    QVERIFY(r.port.isOpen());
    QCOMPARE(r.afterOpenRuns, 1);
    QVERIFY(r.openWhenAfterOpenRan);

    for (const QByteArray& w : writes)
        QVERIFY(pty.send(w));
    QVERIFY(pty.send(endMark));
    QVERIFY(receivedUpToEndMark(r));
    QCOMPARE(r.received, expected);

    r.port.close();
    QVERIFY(!r.port.isOpen());
}

void TestSerialIo::openFails_data()
{
    QTest::addColumn<QString>("port"); // relative names are made inside a fresh folder

    QTest::newRow("windows port name") << "COM1";
    QTest::newRow("no such device") << "missing/ttyREADER";
    QTest::newRow("regular file, not a terminal") << "plain.txt";
    // Read as a port it would give end of file for ever once its writer closed.
    QTest::newRow("FIFO, not a terminal") << "fifo";
}

void TestSerialIo::openFails()
{
    QFETCH(QString, port);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile plain(dir.filePath("plain.txt"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600), 0);

    Reader r;
    QSignalSpy opened(&r.port, &ComPort::opened);
    r.port.setPort(port.startsWith("COM") ? port : dir.filePath(port));
    QVERIFY(!r.port.open());
    QVERIFY(!r.port.isOpen());
    QVERIFY(!r.port.errorString().isEmpty());
    QCOMPARE(r.afterOpenRuns, 0);
    QCOMPARE(opened.count(), 0);
    QVERIFY(!r.port.clearBuffers(true, true));
}

void TestSerialIo::clearingInputDropsPartialLine()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    PtyPair pty(dir.path());
    const QString failure = pty.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    Reader r;
    r.port.setPort(pty.portPath);
    QVERIFY2(r.port.open(), qPrintable(r.port.errorString()));
    QSignalSpy data(&r.port, &ComPort::dataReceived);
    QVERIFY(pty.send("STALE"));
    QVERIFY(data.wait(5000));
    QVERIFY(r.port.clearBuffers(true, true));
    QVERIFY(pty.send("FRESH\r\n"));
    QVERIFY(pty.send(endMark));
    QVERIFY(receivedUpToEndMark(r));
    QCOMPARE(r.received, QStringList{"FRESH"});
}

void TestSerialIo::lostPort_data()
{
    QTest::addColumn<bool>("held");          // another process keeps the port's terminal open
    QTest::addColumn<int>("reopenInterval"); // 0: the caller opens the port again

    // The terminal is hung up either way: every read returns end of file at once, without an
    // error code. Held by another process, it outlives the device end.
    QTest::newRow("unplugged, opened again by the caller") << false << 0;
    QTest::newRow("unplugged while another process holds the port, opened again by the caller") << true << 0;
    QTest::newRow("unplugged, opens again by itself when the device is back") << false << 200;
    QTest::newRow("unplugged while held, opens again by itself") << true << 200;
}

void TestSerialIo::lostPort()
{
    QFETCH(bool, held);
    QFETCH(int, reopenInterval);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto pty = std::make_unique<PtyPair>(dir.path());
    QString failure = pty->start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    if (held) {
        failure = pty->holdPort();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    Reader r;
    r.port.setPort(pty->portPath);
    r.port.setReopenInterval(reopenInterval);
    QVERIFY2(r.port.open(), qPrintable(r.port.errorString()));
    auto* serial = r.port.findChild<QSerialPort*>();
    QVERIFY(serial);
    int readErrors = 0;
    connect(serial, &QSerialPort::errorOccurred, [&](QSerialPort::SerialPortError e) {
        if (e == QSerialPort::ReadError || e == QSerialPort::ResourceError)
            ++readErrors;
    });
    QSignalSpy lost(&r.port, &ComPort::portLost);

    QVERIFY(pty->send("HALF-A-LI")); // cut off by the loss: must not reach the next line
    QSignalSpy data(&r.port, &ComPort::dataReceived);
    QVERIFY(data.wait(5000));
    pty->vanish();

    // A port left open on a hung-up terminal spins the event loop: Qt's read notifier fires
    // again at once after every empty read. The process's processor time over the time after
    // the loss tells; the event loop runs all along (exec, never a polling wait).
    const auto window = runEventLoopFor(1000);
    QVERIFY2(window.share() < vorna::testsupport::kIdleCpuShare,
             qPrintable(QStringLiteral("%1 ms of processor time in %2 ms after the loss")
                            .arg(window.cpuMs, 0, 'f', 1)
                            .arg(window.wallMs, 0, 'f', 0)));
    qInfo("processor time after the loss: %.1f ms in %.0f ms", window.cpuMs, window.wallMs);
    QCOMPARE(lost.count(), 1);
    QVERIFY(!r.port.isOpen());
    // Seen from the terminal's state before Qt read it: whatever Qt makes of an empty read
    // (a ReadError with a stale error code in 6.4, nothing at all in later versions) never
    // comes into it.
    QCOMPARE(readErrors, 0);
    const QString reason = lost.at(0).at(0).toString();
    QVERIFY2(reason.contains(pty->portPath), qPrintable(reason));
    QCOMPARE(r.port.errorString(), reason);
    QVERIFY(r.received.isEmpty());
    QCOMPARE(r.port.isReopening(), reopenInterval > 0);

    // The device is back under the same name.
    pty = std::make_unique<PtyPair>(dir.path());
    failure = pty->start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    if (reopenInterval > 0)
        QTRY_VERIFY_WITH_TIMEOUT(r.port.isOpen(), 5000);
    else
        QVERIFY2(r.port.open(), qPrintable(r.port.errorString()));
    QVERIFY(!r.port.isReopening());
    QCOMPARE(r.afterOpenRuns, 2);
    QVERIFY(pty->send("NE\r\n"));
    QVERIFY(pty->send(endMark));
    QVERIFY(receivedUpToEndMark(r));
    QCOMPARE(r.received, QStringList{"NE"});
    QCOMPARE(lost.count(), 1);
}

void TestSerialIo::closeStopsReopening()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    PtyPair pty(dir.path());
    const QString failure = pty.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    Reader r;
    r.port.setPort(pty.portPath);
    r.port.setReopenInterval(50);
    QVERIFY2(r.port.open(), qPrintable(r.port.errorString()));
    QSignalSpy lost(&r.port, &ComPort::portLost);
    pty.vanish();
    QVERIFY(lost.wait(5000));
    QVERIFY(r.port.isReopening());
    r.port.close();
    QVERIFY(!r.port.isReopening());
}

QTEST_GUILESS_MAIN(TestSerialIo)
#include "tst_serial_io.moc"
