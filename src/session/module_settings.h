#pragma once

#include <QByteArray>
#include <QString>

namespace vorna::session {

// The module's own configuration: what a connection the module opens by itself (before any
// host handed it a connection) needs, and the database role's password. No value is built in.
// Every key is described in docs/settings.md. The secrets are never logged or shown.
struct ModuleSettings
{
    QString fileName; // the settings file read, empty when there is none

    QString driverName; // database layer driver; ORACLE when not set
    QString serverName;
    QString databaseName;
    QString port;
    QString userName;
    QString password;     // VORNA_DB_PASSWORD wins over the file
    QString rolePassword; // VORNA_ROLE_PASSWORD wins over the file

    // The longest an operator waits for one statement, on every connection the module uses
    // (its own and the host's): statement_timeout, in seconds, fractions allowed; 0 for no
    // limit. Missing, unreadable, negative or above an hour: the default.
    static constexpr int kDefaultStatementTimeoutMs = 15000;
    static constexpr int kMaxStatementTimeoutMs = 3600 * 1000;
    int statementTimeoutMs = kDefaultStatementTimeoutMs;
    // The setting's text as milliseconds, by the rules above.
    static int statementTimeoutFrom(const QString& seconds);

    // Reads the settings file (VORNA_LABEL_CONFIG, else /etc/vorna/labelquery.conf, else
    // ~/.config/vorna/labelquery.conf: the first that exists) and the environment.
    static ModuleSettings load();
    static QString locateFile();
    // The keys of a settings file's text (UTF-8), without the file's name, the environment or
    // the driver's default. Format: docs/settings.md.
    static ModuleSettings parse(const QByteArray& content);
};

} // namespace vorna::session
