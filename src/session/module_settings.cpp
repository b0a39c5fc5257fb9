#include "module_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>
#include <cmath>

namespace vorna::session {

namespace {

QString secretFromEnvironment(const char* name, const QString& fromFile)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fromFile : value;
}

} // namespace

QString ModuleSettings::locateFile()
{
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

ModuleSettings ModuleSettings::load()
{
    ModuleSettings s;
    s.fileName = locateFile();
    if (!s.fileName.isEmpty()) {
        const QSettings file(s.fileName, QSettings::IniFormat);
        const auto text = [&](const char* key) {
            return file.value(QLatin1String(key)).toString().trimmed();
        };
        s.driverName = text("database/driver");
        s.serverName = text("database/server_name");
        s.databaseName = text("database/database_name");
        s.port = text("database/port");
        s.userName = text("database/user_name");
        // Secrets are taken as written: blanks may belong to them.
        s.password = file.value(QStringLiteral("database/password")).toString();
        s.rolePassword = file.value(QStringLiteral("database/role_password")).toString();
        s.statementTimeoutMs = statementTimeoutFrom(text("database/statement_timeout"));
    }
    if (s.driverName.isEmpty())
        s.driverName = QStringLiteral("ORACLE");
    s.password = secretFromEnvironment("VORNA_DB_PASSWORD", s.password);
    s.rolePassword = secretFromEnvironment("VORNA_ROLE_PASSWORD", s.rolePassword);
    return s;
}

} // namespace vorna::session
