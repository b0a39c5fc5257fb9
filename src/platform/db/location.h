#pragma once

#include "platform/db/dialect.h"
#include "platform/db/vornadb_export.h"

#include <QString>
#include <QStringList>

namespace vorna::db {

// Where a database is, on any engine: what Database and Connection take (driverName() and
// params()) and what messages say about it (describe()). Every tool and test names its
// database with one of these.
struct VORNADB_EXPORT Location
{
    Engine engine = Engine::Sqlite;
    QString path;     // SQLite: the plant folder (plant.db plus one <schema>.db per schema)
    QString host;     // PostgreSQL: host name or unix-socket folder
    int port = 5432;  // PostgreSQL
    QString database; // PostgreSQL: database name
    QString server;   // Oracle: TNS alias or connect descriptor; ODBC: data source name or connection string
    QString user;     // every server engine
    QString password; // every server engine; never printed

    static Location sqlite(const QString& folder);
    static Location postgres(const QString& host, int port, const QString& database, const QString& user,
                             const QString& password = {});
    static Location oracle(const QString& tns, const QString& user, const QString& password = {});
    static Location odbc(const QString& dsn, const QString& user, const QString& password = {});

    // SQLITE, POSTGRESQL, ORACLE or ODBC.
    QString driverName() const;
    // The NAME=value list, with PASSWORD only when one is set.
    QStringList params() const;
    // For messages: the folder, host:port/database, "Oracle <tns>" or "ODBC <dsn>"; never the
    // password, also not one written into an ODBC connection string.
    QString describe() const;
};

} // namespace vorna::db
