// The database options of the suite's command-line programs: --plant DIR, --pg-host,
// --pg-port, --pg-database, --pg-user, --oracle TNS, --odbc DSN and --user, the "choose one
// database" check and the driver name and parameter list for vorna::db::Database. The
// password comes from the environment only, so that it never shows in a process list.
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

namespace vorna::apps {

// VORNA_DB_PASSWORD, else PGPASSWORD. Passed on to the driver, never printed.
QString serverPassword();

// A wrong combination of database options; the message is for the operator.
struct DatabaseOptionError
{
    QString message;
};

enum class DatabaseEngine
{
    Sqlite,
    PostgreSql,
    Oracle,
    Odbc
};

// Where the database is: what vorna::db::Database takes, without the password.
struct DatabaseTarget
{
    QString driver;
    QStringList params;
    QString description; // for messages: folder, host:port/database, "Oracle tns", "ODBC dsn"

    // The parameters with the server password, when one is set (SQLite has none).
    QStringList paramsWithPassword() const;
};

DatabaseTarget sqliteTarget(const QString& folder);

// Each program words its help and its two checks its own way; the options themselves agree.
struct DatabaseOptionTexts
{
    QString plant;
    QString pgHost;
    QString pgPort;
    QString pgDatabase;
    QString pgUser;
    QString pgUserDefault; // empty: no default
    QString oracle;
    QString odbc;
    QString user; // empty: --user is another name of --pg-user and serves every engine
    QString chooseOne;
    QString pgDatabaseRequired;
    // Whether --pg-port or --pg-database alone select PostgreSQL (else only --pg-host does).
    bool anyPgOptionSelectsPostgres = false;
    // Message for a --pg-port outside 1..65535, "%1" the text given; empty: the driver gets
    // the text as it is.
    QString invalidPort;
};

class DatabaseOptions
{
public:
    explicit DatabaseOptions(const DatabaseOptionTexts& texts);

    // In help order: plant, pg-host, pg-port, pg-database, pg-user, oracle, odbc, [user].
    QList<QCommandLineOption> options() const;

    // The database the options name (SQLite when none); throws DatabaseOptionError when more
    // than one is named.
    DatabaseEngine chosenEngine(const QCommandLineParser& parser) const;
    // The server database the options name; throws DatabaseOptionError. Not for SQLite, whose
    // plant folder each program finds its own way (--plant or its default).
    DatabaseTarget serverTarget(const QCommandLineParser& parser) const;

    bool plantSet(const QCommandLineParser& parser) const { return parser.isSet(m_plant); }
    QString plant(const QCommandLineParser& parser) const { return parser.value(m_plant); }

private:
    DatabaseOptionTexts m_texts;
    QCommandLineOption m_plant;
    QCommandLineOption m_pgHost;
    QCommandLineOption m_pgPort;
    QCommandLineOption m_pgDatabase;
    QCommandLineOption m_pgUser;
    QCommandLineOption m_oracle;
    QCommandLineOption m_odbc;
    QCommandLineOption m_user;
};

} // namespace vorna::apps
