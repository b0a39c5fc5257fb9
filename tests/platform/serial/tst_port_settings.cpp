/*
 * Checks how serial settings are read from INI text, how flow-control presets translate to single
 * line settings, and what reaches a QSerialPort. The load rows begin with startingPoint() and
 * state just the fields that the INI text should change, so a field touched by mistake shows up as
 * a mismatch. Loading from disk goes through ComPort, with a temporary folder as the working
 * directory. No test opens a port, so no device is needed.
 */
#include "platform/serial/com_port.h"
#include "platform/serial/ini_file.h"
#include "platform/serial/port_settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vorna::serial;

// Lets the structs travel through the test tables as column values. The macro specialises a Qt
// template, so it must stand outside any namespace.
Q_DECLARE_METATYPE(PortSettings)
Q_DECLARE_METATYPE(FlowSettings)

namespace vorna::serial {

// Let QCOMPARE show both sides of a mismatch.
char* toString(const FlowSettings& f)
{
    // QCOMPARE frees the result with delete[], so it must come from qstrdup. The copy is also
    // needed because the buffer behind qPrintable lasts only until the end of the statement.
    // QCOMPARE finds this overload because it sits in the namespace of its argument type.
    return qstrdup(qPrintable(QStringLiteral("[cts=%1 dsr=%2 dtr=%3 rts=%4 xout=%5 xin=%6]")
                                  .arg(f.outCtsFlow)
                                  .arg(f.outDsrFlow)
                                  .arg(int(f.dtr))
                                  .arg(int(f.rts))
                                  .arg(f.xonXoffOut)
                                  .arg(f.xonXoffIn)));
}

char* toString(const PortSettings& s)
{
    const FlowSettings& f = s.flow;
    // Each arg call fills the lowest numbers still open, so the calls must follow the order of the
    // markers: the first takes %1 and %2, customBaudRate takes %3, dataBits %4, and the call with
    // three strings %5 to %7.
    const QString text = QStringLiteral("port=%1 baud=%2/%3 data=%4 stop=%5 parity=%6 flow=%7 "
                                        "[cts=%8 dsr=%9 dtr=%10 rts=%11 xout=%12 xin=%13]")
                             .arg(s.port, vorna::serial::iniName(s.baudRate))
                             .arg(s.customBaudRate)
                             .arg(int(s.dataBits))
                             .arg(vorna::serial::iniName(s.stopBits), vorna::serial::iniName(s.parity),
                                  vorna::serial::iniName(s.flowControl()))
                             .arg(f.outCtsFlow)
                             .arg(f.outDsrFlow)
                             .arg(int(f.dtr))
                             .arg(int(f.rts))
                             .arg(f.xonXoffOut)
                             .arg(f.xonXoffIn);
    return qstrdup(qPrintable(text));
}

} // namespace vorna::serial

namespace {

// Differs from the defaults and from every fallback, so a test sees which of the two it got.
PortSettings startingPoint()
{
    PortSettings s;
    s.port = QStringLiteral("COM7");
    s.baudRate = BaudRate::BR19200;
    s.customBaudRate = 4800;
    s.dataBits = DataBits::Seven;
    s.stopBits = StopBits::Two;
    s.parity = Parity::Odd;
    // This mix matches no preset: flowPresets() relies on flowControl() reporting it as Custom,
    // and expects applyTo() to turn it into SoftwareControl.
    s.flow = {false, true, DtrControl::Enable, RtsControl::Toggle, false, true};
    return s;
}

// Applies the change to a fresh starting point and returns it, so no row can affect another.
template <class F> PortSettings changed(F change)
{
    PortSettings s = startingPoint();
    change(s);
    return s;
}

} // namespace

// Qt Test runs the private slots in the order declared here; those ending in _data only supply
// rows.
class TestPortSettings : public QObject
{
    Q_OBJECT
private slots:
    void defaults();
    void load_data();
    void load();
    void loadFromFile_data();
    void loadFromFile();
    void flowPresets_data();
    void flowPresets();
    void applyTo_data();
    void applyTo();
};

void TestPortSettings::defaults()
{
    const FlowSettings expectedFlow{true, false, DtrControl::Disable, RtsControl::Handshake, false, false};
    // A bare PortSettings and the settings of a new ComPort must agree. The list holds copies, so
    // the temporary ComPort may be gone by the time the loop body runs.
    for (const PortSettings& s : {PortSettings{}, ComPort().settings()}) {
        QCOMPARE(s.port, QStringLiteral("COM1"));
        QCOMPARE(s.bitsPerSecond(), 9600);
        QCOMPARE(s.dataBits, DataBits::Eight);
        QCOMPARE(s.stopBits, StopBits::One);
        QCOMPARE(s.parity, Parity::None);
        QCOMPARE(s.flow, expectedFlow);
    }
}

void TestPortSettings::load_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("section");
    QTest::addColumn<PortSettings>("expected");

    // A key that is absent leaves its field as it was; load() does not reset the settings first.
    const PortSettings unchanged = startingPoint();
    QTest::newRow("empty section") << QByteArray("[ComPort2]\r\n") << "ComPort2" << unchanged;
    QTest::newRow("only another section")
        << QByteArray("[ComPort1]\r\nPort=COM3\r\nBaudRate=600\r\n") << "ComPort2" << unchanged;
    QTest::newRow("every key") << QByteArray("[ComPort2]\r\nPort=COM3\r\nBaudRate=115200\r\nStopBits=1.5\r\n"
                                             "DataBits=5\r\nParity=Mark\r\nFlowControl=Hardware\r\n")
                               << "ComPort2" << changed([](PortSettings& s) {
                                      s.port = "COM3";
                                      s.baudRate = BaudRate::BR115200;
                                      s.stopBits = StopBits::OneAndHalf;
                                      s.dataBits = DataBits::Five;
                                      s.parity = Parity::Mark;
                                      // A preset leaves DTR alone, so the expected value keeps
                                      // Enable from the starting point.
                                      s.setFlowControl(FlowControl::Hardware);
                                  });
    QTest::newRow("section and key names in any case")
        << QByteArray("[COMPORT2]\r\nPORT=COM4\r\nbaudrate=600\r\nsTOPbITS=1\r\n") << "ComPort2"
        << changed([](PortSettings& s) {
               s.port = "COM4";
               s.baudRate = BaudRate::BR600;
               s.stopBits = StopBits::One;
           });
    QTest::newRow("values in any case")
        << QByteArray("[ComPort2]\r\nBaudRate=CUSTOM\r\nCustomBaudRate=31250\r\nParity=sPaCe\r\n"
                      "FlowControl=SOFTWARE\r\n")
        << "ComPort2" << changed([](PortSettings& s) {
               s.baudRate = BaudRate::Custom;
               s.customBaudRate = 31250;
               s.parity = Parity::Space;
               s.setFlowControl(FlowControl::Software);
           });
    // This row also shows that lines may end in LF alone.
    QTest::newRow("flow control none")
        << QByteArray("[ComPort2]\nFlowControl=none\n") << "ComPort2"
        << changed([](PortSettings& s) { s.setFlowControl(FlowControl::None); });
    // A key that is present but not understood gets a fixed fallback instead of keeping the old
    // value: 19200 becomes 9600, Seven becomes Eight. FlowControl is the exception: for the
    // unknown value RTS the old flow settings stay, so the expected value does not mention them.
    QTest::newRow("unrecognised values fall back")
        << QByteArray("[ComPort2]\r\nBaudRate=9601\r\nStopBits=3\r\nDataBits=9\r\nParity=Evens\r\n"
                      "FlowControl=RTS\r\n")
        << "ComPort2" << changed([](PortSettings& s) {
               s.baudRate = BaudRate::BR9600;
               s.stopBits = StopBits::One;
               s.dataBits = DataBits::Eight;
               s.parity = Parity::None;
           });
    // An empty value counts as unrecognised, not as absent, so the fallbacks apply here too.
    QTest::newRow("empty values fall back")
        << QByteArray("[ComPort2]\r\nBaudRate=\r\nDataBits=\r\nParity=\r\n") << "ComPort2"
        << changed([](PortSettings& s) {
               s.baudRate = BaudRate::BR9600;
               s.dataBits = DataBits::Eight;
               s.parity = Parity::None;
           });
    // Choosing Custom always settles the rate as well: without a usable CustomBaudRate it becomes
    // 9600, and the earlier 4800 is not kept.
    QTest::newRow("custom baud without its rate")
        << QByteArray("[ComPort2]\r\nBaudRate=Custom\r\n") << "ComPort2" << changed([](PortSettings& s) {
               s.baudRate = BaudRate::Custom;
               s.customBaudRate = 9600;
           });
    QTest::newRow("custom baud with a rate that is not a number")
        << QByteArray("[ComPort2]\r\nBaudRate=Custom\r\nCustomBaudRate=fast\r\n") << "ComPort2"
        << changed([](PortSettings& s) {
               s.baudRate = BaudRate::Custom;
               s.customBaudRate = 9600;
           });
    // CustomBaudRate counts only together with BaudRate=Custom, so the field stays at 4800 here.
    QTest::newRow("custom rate ignored for a standard baud")
        << QByteArray("[ComPort2]\r\nBaudRate=57600\r\nCustomBaudRate=31250\r\n") << "ComPort2"
        << changed([](PortSettings& s) { s.baudRate = BaudRate::BR57600; });
    // Port=COM9 stands before any section and ;Port=COM8 is a comment, so neither counts. Blanks
    // around the section name, keys and values are dropped, as are the quotes, but the blank
    // inside "COM 2" stays. A line without an equals sign is skipped.
    QTest::newRow("blanks, quotes and comments")
        << QByteArray("; reader settings\r\nPort=COM9\r\n  [ ComPort2 ]  \r\n;Port=COM8\r\n"
                      "  Port  =  \"COM 2\"  \r\n StopBits =  2 \r\nno equals sign\r\n")
        << "ComPort2" << changed([](PortSettings& s) {
               s.port = "COM 2";
               s.stopBits = StopBits::Two;
           });
    // The comma must not split the value into a list, as it would with QSettings.
    QTest::newRow("port taken as written")
        << QByteArray("[ComPort2]\nPort=/dev/ttyUSB0, spare\n") << "ComPort2"
        << changed([](PortSettings& s) { s.port = "/dev/ttyUSB0, spare"; });
    // Repeated sections are not merged: Parity=Even in the second one is ignored and parity stays
    // Odd, although the first section has no Parity key.
    QTest::newRow("first section and first key win")
        << QByteArray("[ComPort2]\r\nPort=COM3\r\nPort=COM4\r\n[comport2]\r\nPort=COM5\r\nParity=Even\r\n")
        << "ComPort2" << changed([](PortSettings& s) { s.port = "COM3"; });
    // If the mark were taken as text, the first line would not begin with a bracket and the
    // section would be missed.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[ComPort2]\r\nDataBits=6\r\n") << "ComPort2"
                                     << changed([](PortSettings& s) { s.dataBits = DataBits::Six; });
    QTest::newRow("other section asked for")
        << QByteArray("[ComPort2]\r\nPort=COM3\r\n[ComPort1]\r\nPort=COM4\r\n") << "ComPort1"
        << changed([](PortSettings& s) { s.port = "COM4"; });
}

void TestPortSettings::load()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, section);
    QFETCH(PortSettings, expected);

    // Starting from values other than the defaults tells a kept field from one that fell back.
    PortSettings s = startingPoint();
    s.load(IniFile::parse(ini), section);
    QCOMPARE(s, expected);
}

void TestPortSettings::loadFromFile_data()
{
    QTest::addColumn<QString>("fileOnDisk"); // empty: no file
    QTest::addColumn<QString>("pathGiven");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("port");

    // Paths written with backslashes must work on every platform the test runs on.
    QTest::newRow("windows relative path") << "PORT.INI"
                                           << ".\\PORT.INI" << true << "COM3";
    QTest::newRow("plain name") << "PORT.INI"
                                << "PORT.INI" << true << "COM3";
    // The name on disk differs in case from the one given, which matters on file systems that tell
    // the two apart.
    QTest::newRow("file name in another case") << "port.ini"
                                               << ".\\PORT.INI" << true << "COM3";
    QTest::newRow("missing file keeps the defaults") << ""
                                                     << ".\\PORT.INI" << false << "COM1";
    QTest::newRow("missing folder keeps the defaults") << ""
                                                       << "nowhere\\PORT.INI" << false << "COM1";
}

void TestPortSettings::loadFromFile()
{
    QFETCH(QString, fileOnDisk);
    QFETCH(QString, pathGiven);
    QFETCH(bool, loaded);
    QFETCH(QString, port);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (!fileOnDisk.isEmpty()) {
        // The file object ends with this block, which closes the file and writes out its contents
        // before loadSettings reads it.
        QFile f(dir.filePath(fileOnDisk));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[ComPort2]\r\nPort=COM3\r\nBaudRate=Custom\r\nCustomBaudRate=250000\r\n");
    }
    const QString previous = QDir::currentPath();
    // The paths given are relative, so they resolve against the working directory.
    QVERIFY(QDir::setCurrent(dir.path()));
    ComPort com;
    const bool result = com.loadSettings(pathGiven, QStringLiteral("ComPort2"));
    // Goes back before any comparison: a failing QCOMPARE returns at once and would leave later
    // tests in a folder that QTemporaryDir has deleted.
    QVERIFY(QDir::setCurrent(previous));

    QCOMPARE(result, loaded);
    QCOMPARE(com.port(), port);
    // 250000 can come only from the file's CustomBaudRate, and 9600 is the default, so this tells
    // the two outcomes apart.
    QCOMPARE(com.settings().bitsPerSecond(), loaded ? 250000 : 9600);
}

void TestPortSettings::flowPresets_data()
{
    QTest::addColumn<FlowControl>("preset");
    QTest::addColumn<FlowSettings>("expected");
    QTest::addColumn<QSerialPort::FlowControl>("qtFlow");

    // Each preset starts from a mix that matches none of them; DTR belongs to no preset.
    QTest::newRow("hardware") << FlowControl::Hardware
                              << FlowSettings{true,  false, DtrControl::Enable, RtsControl::Handshake,
                                              false, false}
                              << QSerialPort::HardwareControl;
    QTest::newRow("software") << FlowControl::Software
                              << FlowSettings{false, false, DtrControl::Enable, RtsControl::Disable,
                                              true,  true}
                              << QSerialPort::SoftwareControl;
    QTest::newRow("none") << FlowControl::None
                          << FlowSettings{false, false, DtrControl::Enable, RtsControl::Disable, false, false}
                          << QSerialPort::NoFlowControl;
    // Setting Custom changes nothing; it only stands for a mix that is none of the presets.
    QTest::newRow("custom keeps the mix")
        << FlowControl::Custom << startingPoint().flow << QSerialPort::SoftwareControl;
}

void TestPortSettings::flowPresets()
{
    QFETCH(FlowControl, preset);
    QFETCH(FlowSettings, expected);
    QFETCH(QSerialPort::FlowControl, qtFlow);

    PortSettings s = startingPoint();
    // Makes sure the preset set next really has something to change.
    QCOMPARE(s.flowControl(), FlowControl::Custom);
    s.setFlowControl(preset);
    QCOMPARE(s.flow, expected);
    // The preset must be recognised again from the resulting settings, even with DTR still at
    // Enable.
    QCOMPARE(s.flowControl(), preset);

    // A QSerialPort that is not open just stores what it is given, so the values can be read back
    // without hardware.
    QSerialPort port;
    s.applyTo(port);
    QCOMPARE(port.flowControl(), qtFlow);
}

void TestPortSettings::applyTo_data()
{
    QTest::addColumn<PortSettings>("settings");
    QTest::addColumn<qint32>("baud");
    QTest::addColumn<QSerialPort::DataBits>("dataBits");
    QTest::addColumn<QSerialPort::StopBits>("stopBits");
    QTest::addColumn<QSerialPort::Parity>("parity");
    QTest::addColumn<QSerialPort::FlowControl>("flow");

    QTest::newRow("defaults") << PortSettings{} << 9600 << QSerialPort::Data8 << QSerialPort::OneStop
                              << QSerialPort::NoParity << QSerialPort::HardwareControl;
    // The custom rate of 4800 is set here as well, but 19200 must win because the baud rate is a
    // standard one.
    QTest::newRow("starting point") << startingPoint() << 19200 << QSerialPort::Data7 << QSerialPort::TwoStop
                                    << QSerialPort::OddParity << QSerialPort::SoftwareControl;
    PortSettings custom;
    custom.baudRate = BaudRate::Custom;
    custom.customBaudRate = 31250;
    custom.stopBits = StopBits::OneAndHalf;
    custom.dataBits = DataBits::Five;
    custom.parity = Parity::Space;
    custom.setFlowControl(FlowControl::None);
    QTest::newRow("custom baud") << custom << 31250 << QSerialPort::Data5 << QSerialPort::OneAndHalfStop
                                 << QSerialPort::SpaceParity << QSerialPort::NoFlowControl;
    PortSettings fast;
    fast.baudRate = BaudRate::BR256000;
    // Set only to show that it does not reach the port: 256000 is expected.
    fast.customBaudRate = 31250;
    fast.dataBits = DataBits::Six;
    fast.parity = Parity::Mark;
    fast.flow.rts = RtsControl::Enable; // CTS watched without RTS handshake: Qt has no such mode
    QTest::newRow("standard baud ignores the custom rate")
        << fast << 256000 << QSerialPort::Data6 << QSerialPort::OneStop << QSerialPort::MarkParity
        << QSerialPort::NoFlowControl;
    // Flow is left at its default, CTS with RTS handshake, which maps to HardwareControl.
    PortSettings even;
    even.baudRate = BaudRate::BR14400;
    even.parity = Parity::Even;
    QTest::newRow("even parity") << even << 14400 << QSerialPort::Data8 << QSerialPort::OneStop
                                 << QSerialPort::EvenParity << QSerialPort::HardwareControl;
}

void TestPortSettings::applyTo()
{
    QFETCH(PortSettings, settings);
    QFETCH(qint32, baud);
    QFETCH(QSerialPort::DataBits, dataBits);
    QFETCH(QSerialPort::StopBits, stopBits);
    QFETCH(QSerialPort::Parity, parity);
    QFETCH(QSerialPort::FlowControl, flow);

    QSerialPort port;
    // Passes on the port name as well as the line settings, so the name is compared too.
    settings.applyTo(port);
    QCOMPARE(port.portName(), settings.port);
    QCOMPARE(port.baudRate(), baud);
    QCOMPARE(port.dataBits(), dataBits);
    QCOMPARE(port.stopBits(), stopBits);
    QCOMPARE(port.parity(), parity);
    QCOMPARE(port.flowControl(), flow);
}

// Runs with a QCoreApplication, so no display is needed. The moc include below is required because
// a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestPortSettings)
#include "tst_port_settings.moc"
