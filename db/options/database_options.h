// The options that name a database, one set for every program of the suite:
//
//   --engine sqlite|postgresql|oracle|odbc   (optional: the options below name their engine)
//   --path DIR                               SQLite plant folder             (also --plant)
//   --host HOST --port N --database NAME     PostgreSQL                      (also --pg-host,
//                                                                  --pg-port, --pg-database)
//   --oracle TNS                             Oracle
//   --odbc DSN                               ODBC
//   --user NAME                              user of any server engine       (also --pg-user)
//
// A server password comes from the environment only (VORNA_DB_PASSWORD, else PGPASSWORD), so
// that it never shows in a process list; it is never printed.
#pragma once

#include "platform/db/location.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <stdexcept>

namespace vorna::cli {

// VORNA_DB_PASSWORD, else PGPASSWORD.
QString serverPassword();
// One sentence on where passwords come from, for the programs' help.
QString passwordNote();

// A wrong combination of database options; the message is for the operator.
class DatabaseOptionError : public std::runtime_error
{
public:
    explicit DatabaseOptionError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// What one program does its own way.
struct DatabaseOptionSettings
{
    // The engines the program works on; the options of the others are not offered.
    QList<vorna::db::Engine> engines{vorna::db::Engine::Sqlite, vorna::db::Engine::PostgreSql,
                                     vorna::db::Engine::Oracle, vorna::db::Engine::Odbc};
    // The SQLite folder when no database is named; empty: --path is required for SQLite.
    QString defaultPath;
    // The help's words for that default; empty: the folder itself.
    QString defaultPathHelp;
    // The PostgreSQL user when --user is not given; empty: the client's own default.
    QString postgresUser;

    // The tools that build plants (vorna-plantdb, vorna-plantgen): plants are made on SQLite
    // or PostgreSQL only; no default folder; PostgreSQL user postgres.
    static DatabaseOptionSettings plantBuilders();
};

class DatabaseOptions
{
public:
    explicit DatabaseOptions(const DatabaseOptionSettings& settings = {});

    // The options to add to the program's parser, in help order.
    QList<QCommandLineOption> options() const;

    // The database the options name: SQLite at the default folder when none is named. Throws
    // DatabaseOptionError when more than one is named, a required name is missing or the port
    // is not one. Errors name the options as the operator spelt them (--pg-database after
    // --pg-host).
    vorna::db::Location location(const QCommandLineParser& parser) const;

private:
    bool offers(vorna::db::Engine engine) const { return m_settings.engines.contains(engine); }
    QList<const QCommandLineOption*> optionsOf(vorna::db::Engine engine) const;
    vorna::db::Engine chosenEngine(const QCommandLineParser& parser) const;
    QString spelling(const QCommandLineOption& option, const QCommandLineParser& parser) const;

    DatabaseOptionSettings m_settings;
    QCommandLineOption m_engine;
    QCommandLineOption m_path;
    QCommandLineOption m_host;
    QCommandLineOption m_port;
    QCommandLineOption m_database;
    QCommandLineOption m_oracle;
    QCommandLineOption m_odbc;
    QCommandLineOption m_user;
};

} // namespace vorna::cli
