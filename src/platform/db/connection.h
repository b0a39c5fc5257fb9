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

// What a program adds to every SQLite connection: registers functions on the connection (the
// embedded plant's routines and session state, which the layer itself does not know) and
// returns SQLITE_OK, or an SQLite result code that makes the opening fail.
using SqliteHook = int (*)(sqlite3* db);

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

    // Calls hook on every SQLite connection of the process: at once on each one open now, then
    // on each new one when it opens, after the layer's Oracle functions and before anybody
    // else's first statement. The layer is one shared library, so a hook a host adds also
    // serves the connections a module it loads opens by itself. Adding a hook already added
    // does nothing; hooks are never removed, so the function must live as long as the process
    // (add none from a library that may be unloaded).
    // Order: add hooks first thing in main(), before any connection opens. A connection found
    // open gets the hook on the calling thread, so none may be in use by another thread then.
    // Throws DbError when a connection open now refuses the hook (it stays added for new ones).
    static void addSqliteHook(SqliteHook hook);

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
