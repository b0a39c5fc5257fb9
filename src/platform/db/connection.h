#pragma once

#include "dialect.h"
#include "vornadb_export.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

struct sqlite3;

namespace vorna::db {

// Opaque handle of an open connection: what a host hands to a module. It is the address of
// a Connection living in this shared layer; the layer accepts only handles of connections
// that are open right now, so a stale or forged value is refused, never dereferenced.
using ConnectionHandle = void*;

struct ResultSet
{
    QStringList columns; // names as the engine returns them
    // Client-side copy. Dates the plant keeps as text (SQLite) come as StoredDateTime:
    // plainValue() makes them QDateTime.
    QVector<QVector<QVariant>> rows;
};

// One open connection of the layer: a Qt SQL connection, its engine's dialect and the
// statements already prepared on it. Owned by the Database that opened it.
class VORNADB_EXPORT Connection
{
public:
    // driverName: SQLITE, POSTGRESQL, ORACLE or ODBC (case ignored). Throws DbError.
    static std::unique_ptr<Connection> open(const QString& driverName, const QStringList& params);

    // The connection behind a handle, or DbError when the handle names no open connection.
    static Connection& fromHandle(ConnectionHandle handle);

    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    ConnectionHandle handle() { return this; }
    QSqlDatabase database() const;
    const Dialect& dialect() const { return *m_dialect; }
    Engine engine() const { return m_dialect->engine(); }

    // Runs a statement already in the engine's own placeholder form, binding values in
    // placeholder order. With wantRows the whole result is copied to the client.
    ResultSet execute(const QString& sql, const QVector<QVariant>& values, bool wantRows);

    // Prepared statements kept on this connection, for tests and benchmarks.
    int cachedStatementCount() const;

private:
    Connection(const QString& qtName, const Dialect& dialect);
    ResultSet executeSqlite(const QString& sql, const QVector<QVariant>& values, bool wantRows);
    struct Cache;
    QString m_qtName;
    QSqlDatabase m_db;
    const Dialect* m_dialect;
    std::unique_ptr<Cache> m_cache;
    sqlite3* m_sqlite = nullptr; // the SQLite library's handle behind Qt's driver, on SQLite only
};

// Parses a NAME=value parameter list; names compare without regard to case.
VORNADB_EXPORT QString paramValue(const QStringList& params, const QString& name, bool* found = nullptr);

} // namespace vorna::db
