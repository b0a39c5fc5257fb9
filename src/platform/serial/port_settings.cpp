/*
 * Translates between the text of a settings section, a PortSettings value and a QSerialPort.
 * Constant tables pair enumerators with their settings-file names; load searches them by name and
 * the iniName overloads by value, so one row serves both directions. load fills the fields, and
 * applyTo later copies them to a port. The flow-control choice itself is not stored:
 * setFlowControl writes a preset into the individual flow settings, and flowControl works the
 * choice out again from them.
 */
#include "platform/serial/port_settings.h"

#include "platform/serial/ini_file.h"

#include <array>
#include <optional>

namespace vorna::serial {

namespace {

struct BaudName
{
    BaudRate rate;
    const char* name;
    qint32 bps;
};

// The 0 of the Custom row is not a speed: bitsPerSecond answers customBaudRate before it searches
// the table. An enumerator without a row here would run at 9600 and have an empty iniName.
constexpr std::array<BaudName, 16> kBaudRates{{
    {BaudRate::Custom, "Custom", 0},
    {BaudRate::BR110, "110", 110},
    {BaudRate::BR300, "300", 300},
    {BaudRate::BR600, "600", 600},
    {BaudRate::BR1200, "1200", 1200},
    {BaudRate::BR2400, "2400", 2400},
    {BaudRate::BR4800, "4800", 4800},
    {BaudRate::BR9600, "9600", 9600},
    {BaudRate::BR14400, "14400", 14400},
    {BaudRate::BR19200, "19200", 19200},
    {BaudRate::BR38400, "38400", 38400},
    {BaudRate::BR56000, "56000", 56000},
    {BaudRate::BR57600, "57600", 57600},
    {BaudRate::BR115200, "115200", 115200},
    {BaudRate::BR128000, "128000", 128000},
    {BaudRate::BR256000, "256000", 256000},
}};

constexpr std::array<std::pair<StopBits, const char*>, 3> kStopBits{{
    {StopBits::One, "1"},
    {StopBits::OneAndHalf, "1.5"},
    {StopBits::Two, "2"},
}};

constexpr std::array<std::pair<DataBits, const char*>, 4> kDataBits{{
    {DataBits::Five, "5"},
    {DataBits::Six, "6"},
    {DataBits::Seven, "7"},
    {DataBits::Eight, "8"},
}};

constexpr std::array<std::pair<Parity, const char*>, 5> kParities{{
    {Parity::None, "None"},
    {Parity::Odd, "Odd"},
    {Parity::Even, "Even"},
    {Parity::Mark, "Mark"},
    {Parity::Space, "Space"},
}};

constexpr std::array<std::pair<FlowControl, const char*>, 4> kFlowControls{{
    {FlowControl::Hardware, "Hardware"},
    {FlowControl::Software, "Software"},
    {FlowControl::None, "None"},
    {FlowControl::Custom, "Custom"},
}};

// The whole text must match, though not its case: "none" finds Parity::None, while "1.50" finds no
// stop bits and gives the fallback.
template <class Table, class E> E lookup(const Table& table, const QString& text, E fallback)
{
    for (const auto& [value, name] : table) {
        if (text.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0)
            return value;
    }
    return fallback;
}

template <class Table, class E> QString nameOf(const Table& table, E value)
{
    for (const auto& [v, name] : table) {
        if (v == value)
            return QString::fromLatin1(name);
    }
    return {};
}

FlowSettings preset(FlowControl fc, FlowSettings current)
{
    // Starting from a copy carries dtr through unchanged, so DTR plays no part when flowControl
    // compares a preset with the settings.
    FlowSettings f = current;
    // Hardware, Software and None all clear DSR output flow, so settings that have it on match
    // none of them and count as Custom.
    f.outDsrFlow = false;
    switch (fc) {
    case FlowControl::Hardware:
        f.outCtsFlow = true;
        f.rts = RtsControl::Handshake;
        f.xonXoffOut = f.xonXoffIn = false;
        break;
    case FlowControl::Software:
        f.outCtsFlow = false;
        f.rts = RtsControl::Disable;
        f.xonXoffOut = f.xonXoffIn = true;
        break;
    case FlowControl::None:
        f.outCtsFlow = false;
        f.rts = RtsControl::Disable;
        f.xonXoffOut = f.xonXoffIn = false;
        break;
    case FlowControl::Custom:
        return current;
    }
    return f;
}

} // namespace

qint32 PortSettings::bitsPerSecond() const
{
    if (baudRate == BaudRate::Custom)
        return customBaudRate;
    for (const BaudName& b : kBaudRates) {
        if (b.rate == baudRate)
            return b.bps;
    }
    return 9600;
}

void PortSettings::setFlowControl(FlowControl fc)
{
    flow = preset(fc, flow);
}

FlowControl PortSettings::flowControl() const
{
    // A preset that changes nothing when applied is the one in force. With outCtsFlow on and rts
    // at Enable, Hardware would change rts and the other two would clear outCtsFlow, so the answer
    // is Custom.
    for (FlowControl fc : {FlowControl::Hardware, FlowControl::Software, FlowControl::None}) {
        if (preset(fc, flow) == flow)
            return fc;
    }
    return FlowControl::Custom;
}

void PortSettings::load(const IniFile& ini, const QString& section)
{
    const auto read = [&](const char* key) { return ini.value(section, QString::fromLatin1(key)); };

    if (const auto v = read("Port"))
        port = *v;
    if (const auto v = read("BaudRate")) {
        // Set before the search so that unknown text replaces the earlier rate: "19200" ends as
        // BR19200, "250000" matches no row and stays at BR9600.
        baudRate = BaudRate::BR9600;
        for (const BaudName& b : kBaudRates) {
            if (v->compare(QLatin1StringView(b.name), Qt::CaseInsensitive) == 0)
                baudRate = b.rate;
        }
    }
    // Tests the field, not the text just read, so it also runs when BaudRate is missing and the
    // rate was already Custom; a missing CustomBaudRate then resets the custom speed to 9600.
    if (baudRate == BaudRate::Custom) {
        bool ok = false;
        const auto v = read("CustomBaudRate");
        const int bps = v ? v->toInt(&ok) : 0;
        // ok stays false for a missing key and for text such as "fast"; "0" and "-5" convert but
        // fail the range test, so all four give 9600.
        customBaudRate = ok && bps > 0 ? bps : 9600;
    }
    if (const auto v = read("StopBits"))
        stopBits = lookup(kStopBits, *v, StopBits::One);
    if (const auto v = read("DataBits"))
        dataBits = lookup(kDataBits, *v, DataBits::Eight);
    if (const auto v = read("Parity"))
        parity = lookup(kParities, *v, Parity::None);
    if (const auto v = read("FlowControl"))
        setFlowControl(lookup(kFlowControls, *v, FlowControl::Custom));
}

void PortSettings::applyTo(QSerialPort& port) const
{
    port.setPortName(this->port);
    port.setBaudRate(bitsPerSecond());
    // The cast relies on the DataBits enumerators having the values 5 to 8, the same numbers
    // QSerialPort uses.
    port.setDataBits(static_cast<QSerialPort::DataBits>(static_cast<int>(dataBits)));
    switch (stopBits) {
    case StopBits::One:
        port.setStopBits(QSerialPort::OneStop);
        break;
    case StopBits::OneAndHalf:
        port.setStopBits(QSerialPort::OneAndHalfStop);
        break;
    case StopBits::Two:
        port.setStopBits(QSerialPort::TwoStop);
        break;
    }
    switch (parity) {
    case Parity::None:
        port.setParity(QSerialPort::NoParity);
        break;
    case Parity::Odd:
        port.setParity(QSerialPort::OddParity);
        break;
    case Parity::Even:
        port.setParity(QSerialPort::EvenParity);
        break;
    case Parity::Mark:
        port.setParity(QSerialPort::MarkParity);
        break;
    case Parity::Space:
        port.setParity(QSerialPort::SpaceParity);
        break;
    }
    // Qt takes a single mode, so CTS flow with RTS handshake wins over XON/XOFF when both are set.
    // CTS flow without the handshake does not count as hardware control, while one XON/XOFF
    // direction is enough for software control.
    if (flow.outCtsFlow && flow.rts == RtsControl::Handshake)
        port.setFlowControl(QSerialPort::HardwareControl);
    else if (flow.xonXoffOut || flow.xonXoffIn)
        port.setFlowControl(QSerialPort::SoftwareControl);
    else
        port.setFlowControl(QSerialPort::NoFlowControl);
}

QString iniName(BaudRate b)
{
    for (const BaudName& n : kBaudRates) {
        if (n.rate == b)
            return QString::fromLatin1(n.name);
    }
    return {};
}

QString iniName(StopBits s)
{
    return nameOf(kStopBits, s);
}

QString iniName(Parity p)
{
    return nameOf(kParities, p);
}

QString iniName(FlowControl f)
{
    return nameOf(kFlowControls, f);
}

} // namespace vorna::serial
