#pragma once

#include <QSerialPort>
#include <QString>

namespace vorna::serial {

class IniFile;

enum class BaudRate
{
    Custom,
    BR110,
    BR300,
    BR600,
    BR1200,
    BR2400,
    BR4800,
    BR9600,
    BR14400,
    BR19200,
    BR38400,
    BR56000,
    BR57600,
    BR115200,
    BR128000,
    BR256000
};

enum class DataBits
{
    Five = 5,
    Six = 6,
    Seven = 7,
    Eight = 8
};

enum class StopBits
{
    One,
    OneAndHalf,
    Two
};

enum class Parity
{
    None,
    Odd,
    Even,
    Mark,
    Space
};

// How the settings file names the flow control; Custom means "the individual settings as they are".
enum class FlowControl
{
    Hardware,
    Software,
    None,
    Custom
};

enum class DtrControl
{
    Disable,
    Enable,
    Handshake
};

enum class RtsControl
{
    Disable,
    Enable,
    Handshake,
    Toggle
};

// The individual flow settings. Qt can only express RTS/CTS handshake, XON/XOFF and fixed DTR and
// RTS levels; DSR output flow, DTR handshake and RTS toggle are kept as values and left to the
// driver's defaults when the port opens.
struct FlowSettings
{
    bool outCtsFlow = true;
    bool outDsrFlow = false;
    DtrControl dtr = DtrControl::Disable;
    RtsControl rts = RtsControl::Handshake;
    bool xonXoffOut = false;
    bool xonXoffIn = false;

    bool operator==(const FlowSettings&) const = default;
};

struct PortSettings
{
    QString port = QStringLiteral("COM1");
    BaudRate baudRate = BaudRate::BR9600;
    qint32 customBaudRate = 9600; // used when baudRate is Custom
    DataBits dataBits = DataBits::Eight;
    StopBits stopBits = StopBits::One;
    Parity parity = Parity::None;
    FlowSettings flow;

    bool operator==(const PortSettings&) const = default;

    // The speed the port runs at.
    qint32 bitsPerSecond() const;

    // Hardware, Software and None set the individual flow settings to a preset (DTR is left
    // alone); Custom leaves them as they are.
    void setFlowControl(FlowControl fc);
    // The preset the individual settings match, Custom when none.
    FlowControl flowControl() const;

    // Reads the keys Port, BaudRate, CustomBaudRate, StopBits, DataBits, Parity and FlowControl
    // of one section. A missing key leaves the current value; an unrecognised one falls back to
    // 9600 baud, 1 stop bit, 8 data bits, no parity or Custom flow control. CustomBaudRate is
    // read only when the baud rate is Custom; missing or not a positive integer it is 9600.
    void load(const IniFile& ini, const QString& section);

    // Configures a QSerialPort (name, speed, framing, flow control) with what Qt can express.
    void applyTo(QSerialPort& port) const;
};

// The names the settings file uses.
QString iniName(BaudRate b);
QString iniName(StopBits s);
QString iniName(Parity p);
QString iniName(FlowControl f);

} // namespace vorna::serial
