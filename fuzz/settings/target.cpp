// The settings files: the serial reader's PORT.INI (IniFile, PortSettings) and the module's own
// settings file (ModuleSettings).
//
// Input: one byte picks the form. Any file: the rest of the input is the content of both files.
// A file as a person writes it: values for the keys of both files are read from the input (one
// line of text each, or missing), written as key=value lines with comments and other sections
// around them, and must come back as the files' documentation says.
//
// Checked on any file:
// - PORT.INI: every setting read is one the port knows (a speed above 0, a name for each
//   value), and writing the settings back as a PORT.INI section and reading that into the
//   defaults gives the same settings;
// - module settings: reading is repeatable, the statement timeout is between 0 and its
//   maximum, and loading the file from disk gives what its text gives, with the file's name,
//   ORACLE for a missing driver, and a password in the environment winning.
// Checked on a written file:
// - PORT.INI: Port comes back without blanks around it and without one pair of enclosing quotes;
// - module settings: each value comes back without blanks around it and without one pair of
//   double quotes, the two passwords exactly as written, the statement timeout as its
//   value so read gives it.

#include "common/fuzz_input.h"
#include "platform/serial/ini_file.h"
#include "platform/serial/port_settings.h"
#include "session/module_settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <cstdlib>
#include <optional>

using vorna::fuzz::FuzzInput;
using namespace vorna::serial;
using vorna::session::ModuleSettings;

namespace {

const QString kSection = QStringLiteral("ComPort2");

QString describe(const PortSettings& s)
{
    return QStringLiteral("port '%1' baud %2/%3 data %4 stop %5 parity %6 flow %7")
        .arg(s.port, iniName(s.baudRate))
        .arg(s.customBaudRate)
        .arg(int(s.dataBits))
        .arg(iniName(s.stopBits), iniName(s.parity), iniName(s.flowControl()));
}

// The settings as a PORT.INI section, every value quoted so that it comes back as it is.
QByteArray portIni(const PortSettings& s)
{
    QString text =
        QStringLiteral("[%1]\r\nPort=\"%2\"\r\nBaudRate=%3\r\n").arg(kSection, s.port, iniName(s.baudRate));
    if (s.baudRate == BaudRate::Custom)
        text += QStringLiteral("CustomBaudRate=%1\r\n").arg(s.customBaudRate);
    text += QStringLiteral("StopBits=%1\r\nDataBits=%2\r\nParity=%3\r\nFlowControl=%4\r\n")
                .arg(iniName(s.stopBits))
                .arg(int(s.dataBits))
                .arg(iniName(s.parity), iniName(s.flowControl()));
    return text.toLatin1();
}

void checkPortIni(const QByteArray& content)
{
    PortSettings s;
    s.load(IniFile::parse(content), kSection);
    const QString account = describe(s);
    VORNA_FUZZ_CHECK(s.bitsPerSecond() > 0, account);
    VORNA_FUZZ_CHECK(!iniName(s.baudRate).isEmpty(), account);
    VORNA_FUZZ_CHECK(!iniName(s.stopBits).isEmpty(), account);
    VORNA_FUZZ_CHECK(!iniName(s.parity).isEmpty(), account);
    VORNA_FUZZ_CHECK(int(s.dataBits) >= 5 && int(s.dataBits) <= 8, account);

    PortSettings again;
    again.load(IniFile::parse(portIni(s)), kSection);
    VORNA_FUZZ_CHECK(again == s, account + QStringLiteral(" / written back: ") + describe(again));
}

bool operator==(const ModuleSettings& a, const ModuleSettings& b)
{
    return a.fileName == b.fileName && a.driverName == b.driverName && a.serverName == b.serverName &&
           a.databaseName == b.databaseName && a.port == b.port && a.userName == b.userName &&
           a.password == b.password && a.rolePassword == b.rolePassword &&
           a.statementTimeoutMs == b.statementTimeoutMs;
}

// Loads the settings from a file with this content, as the module does at start-up.
ModuleSettings loadFromFile(const QByteArray& content)
{
    static QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("labelquery.conf"));
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            vorna::fuzz::fail("cannot write the settings file", file);
        f.write(content);
    }
    qputenv("VORNA_LABEL_CONFIG", file.toUtf8());
    return ModuleSettings::load();
}

void checkModuleSettings(const QByteArray& content, bool fromDisk, bool passwordFromEnvironment)
{
    const ModuleSettings parsed = ModuleSettings::parse(content);
    VORNA_FUZZ_CHECK(ModuleSettings::parse(content) == parsed, QString());
    VORNA_FUZZ_CHECK(parsed.statementTimeoutMs >= 0 &&
                         parsed.statementTimeoutMs <= ModuleSettings::kMaxStatementTimeoutMs,
                     QString::number(parsed.statementTimeoutMs));
    if (!fromDisk)
        return;
    if (passwordFromEnvironment)
        qputenv("VORNA_DB_PASSWORD", "from-environment");
    const ModuleSettings loaded = loadFromFile(content);
    qunsetenv("VORNA_DB_PASSWORD");

    ModuleSettings wanted = parsed;
    wanted.fileName = qEnvironmentVariable("VORNA_LABEL_CONFIG");
    if (wanted.driverName.isEmpty())
        wanted.driverName = QStringLiteral("ORACLE");
    if (passwordFromEnvironment)
        wanted.password = QStringLiteral("from-environment");
    VORNA_FUZZ_CHECK(loaded == wanted, QString());
}

// One value as written on a line: anything but a line break.
QString lineValue(FuzzInput& in)
{
    QString v = in.text();
    v.remove(u'\r');
    v.remove(u'\n');
    return v;
}

void checkWrittenFiles(FuzzInput& in)
{
    // The module's keys, in the file's order, each present or not.
    static const std::array<const char*, 8> keys = {"driver",        "server_name",      "database_name",
                                                    "port",          "user_name",        "password",
                                                    "role_password", "statement_timeout"};
    std::array<std::optional<QString>, 8> values;
    QByteArray module = "; the module's own connection\n[other]\ndriver=SQLITE\n\n[database]\n";
    for (size_t i = 0; i < keys.size(); ++i) {
        if (!in.flag())
            continue;
        values[i] = lineValue(in);
        module += QByteArray(keys[i]) + '=' + values[i]->toUtf8() + (in.flag() ? "\r\n" : "\n");
        if (in.flag())
            module += "; a comment\n";
    }
    const ModuleSettings s = ModuleSettings::parse(module);
    const auto expected = [&](size_t i, bool asWritten) {
        if (!values[i])
            return QString();
        if (asWritten)
            return *values[i];
        QString v = values[i]->trimmed();
        if (v.size() >= 2 && v.front() == u'"' && v.back() == u'"')
            v = v.mid(1, v.size() - 2);
        return v;
    };
    const QString account = QString::fromUtf8(module);
    VORNA_FUZZ_CHECK(s.driverName == expected(0, false), account);
    VORNA_FUZZ_CHECK(s.serverName == expected(1, false), account);
    VORNA_FUZZ_CHECK(s.databaseName == expected(2, false), account);
    VORNA_FUZZ_CHECK(s.port == expected(3, false), account);
    VORNA_FUZZ_CHECK(s.userName == expected(4, false), account);
    VORNA_FUZZ_CHECK(s.password == expected(5, true), account);
    VORNA_FUZZ_CHECK(s.rolePassword == expected(6, true), account);
    // The timeout goes by the same rule as the other values before it is read as a number.
    VORNA_FUZZ_CHECK(s.statementTimeoutMs == ModuleSettings::statementTimeoutFrom(expected(7, false)),
                     account);

    // The same text as the port's name, in the file's code page.
    QString port;
    for (QChar c : lineValue(in))
        if (c.unicode() < 256)
            port += c;
    const QByteArray ini = "[ComPort1]\r\nPort=COM3\r\n[" + kSection.toLatin1() +
                           "]\r\nPort=" + port.toLatin1() + "\r\nParity=Even\r\n";
    PortSettings p;
    p.load(IniFile::parse(ini), kSection);
    QString wanted = port.trimmed();
    if (wanted.size() >= 2 && (wanted.front() == u'"' || wanted.front() == u'\'') &&
        wanted.back() == wanted.front())
        wanted = wanted.mid(1, wanted.size() - 2);
    VORNA_FUZZ_CHECK(p.port == wanted, QString::fromLatin1(ini));
    VORNA_FUZZ_CHECK(p.parity == Parity::Even, QString::fromLatin1(ini));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Secrets come from the environment only when a check puts them there.
    static const bool clean = [] {
        qunsetenv("VORNA_DB_PASSWORD");
        qunsetenv("VORNA_ROLE_PASSWORD");
        return true;
    }();
    (void)clean;

    FuzzInput in(data, size);
    const uint8_t form = in.byte();
    if (form & 1) {
        checkWrittenFiles(in);
    } else {
        const QByteArray content = in.rest();
        checkPortIni(content);
        // Now and then through a file on disk, and the environment.
        checkModuleSettings(content, (form & 0x0E) == 0, form & 0x10);
    }
    return 0;
}
