/*
 * Builds the module's connection settings in layers: struct defaults, then the first settings file
 * found, then the driver's default and the secrets from the environment. parse() handles only the
 * file's text, so load() adds what comes from elsewhere.
 */
#include "session/module_settings.h"

#include "session/ini_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace vorna::session {

namespace {

QString secretFromEnvironment(const char* name, const QString& fromFile)
{
    // An empty variable counts as unset, so it cannot blank out a secret given in the file.
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fromFile : value;
}

} // namespace

QString ModuleSettings::locateFile()
{
    // The named file is returned without checking that it exists, so a wrong path does not fall
    // back to the candidates below.
    const QString explicitFile = qEnvironmentVariable("VORNA_LABEL_CONFIG");
    if (!explicitFile.isEmpty())
        return explicitFile;
    const QString candidates[] = {
        QStringLiteral("/etc/vorna/labelquery.conf"),
        QDir::homePath() + QStringLiteral("/.config/vorna/labelquery.conf"),
    };
    for (const QString& file : candidates)
        if (QFileInfo(file).isFile())
            return file;
    return {};
}

int ModuleSettings::statementTimeoutFrom(const QString& seconds)
{
    bool ok = false;
    const double value = seconds.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0 || value * 1000 > kMaxStatementTimeoutMs)
        return kDefaultStatementTimeoutMs;
    // A positive value never rounds down to "no limit".
    return value > 0 ? std::max(1, int(std::lround(value * 1000))) : 0;
}

ModuleSettings ModuleSettings::parse(const QByteArray& content)
{
    const IniText ini = IniText::parse(content);
    const auto read = [&](const char* key) {
        return ini.value(QStringLiteral("database"), QLatin1String(key)).value_or(QString());
    };
    ModuleSettings s;
    s.driverName = plainValue(read("driver"));
    s.serverName = plainValue(read("server_name"));
    s.databaseName = plainValue(read("database_name"));
    s.port = plainValue(read("port"));
    s.userName = plainValue(read("user_name"));
    // Secrets are taken as written: blanks and quotes may belong to them.
    s.password = read("password");
    s.rolePassword = read("role_password");
    s.statementTimeoutMs = statementTimeoutFrom(plainValue(read("statement_timeout")));
    return s;
}

ModuleSettings ModuleSettings::load()
{
    ModuleSettings s;
    const QString fileName = locateFile();
    if (!fileName.isEmpty()) {
        QFile file(fileName);
        if (file.open(QIODevice::ReadOnly))
            s = parse(file.readAll());
        // Set after parsing, because assigning the parsed result replaces the whole struct, file
        // name included.
        s.fileName = fileName;
    }
    if (s.driverName.isEmpty())
        s.driverName = QStringLiteral("ORACLE");
    s.password = secretFromEnvironment("VORNA_DB_PASSWORD", s.password);
    s.rolePassword = secretFromEnvironment("VORNA_ROLE_PASSWORD", s.rolePassword);
    return s;
}

} // namespace vorna::session
