#pragma once

#include "platform/db/dialect.h"
#include "platform/db/result_set.h"
#include "platform/db/vornadb_export.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

struct sqlite3;

namespace vorna::db {

class Cursor;
class Link;

// Opaque handle of an open connection: what a host hands to a module. It is the address of
// a Connection living in this shared layer; the layer accepts only handles of connections
// that are open right now, so a stale or forged value is refused, never dereferenced.
using ConnectionHandle = void*;

// What a program adds to every SQLite connection: registers functions on the connection (the
// embedded plant's routines and session state, which the layer itself does not know) and
// returns SQLITE_OK, or an SQLite result code that makes the opening fail.
using SqliteHook = int (*)(sqlite3* db);

// One open connection of the layer: the link of its engine's own client (SQLite's library,
// PostgreSQL's, or Qt's Oracle and ODBC drivers), its dialect and what does not depend on the
// engine: the handle, making the link again, timeouts, transactions, the fault seam and the one
// stream a link may carry. Owned by the Database that opened it.
//
// The link to a server may go (the server stops, the network fails). The statement that finds
// it gone fails with DbError::connectionLost() and nothing is ever run again on its behalf; the
// next statement makes the link again, on the same Connection (its handle stays valid), when
// its owner said how (setReopening). Whatever lived on the old link (prepared statements, an
// open transaction, the server session's settings) went with it.
class VORNADB_EXPORT Connection
{
public:
    // driverName: SQLITE, POSTGRESQL, ORACLE or ODBC (case ignored). Throws DbError.
    // An ODBC data source speaks Oracle's SQL unless the list says otherwise (SQL DIALECT=
    // POSTGRESQL, for a PostgreSQL server reached through ODBC).
    static std::unique_ptr<Connection> open(const QString& driverName, const QStringList& params);

    // The connection behind a handle, or DbError when the handle names no open connection.
    static Connection& fromHandle(ConnectionHandle handle);

    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    ConnectionHandle handle() { return this; }
    const Dialect& dialect() const { return *m_dialect; }
    Engine engine() const { return m_dialect->engine(); }

    // Runs a statement already in the engine's own placeholder form, binding values in
    // placeholder order. With wantRows the whole result is copied to the client.
    ResultSet execute(const QString& sql, const QVector<QVariant>& values, bool wantRows);

    // Runs a statement that returns rows, as execute() does, but leaves its result on the
    // connection to be read as the caller asks (Cursor::fetch): the first rows are there as
    // soon as the engine has made them. What each engine does meanwhile: Cursor.
    std::unique_ptr<Cursor> openCursor(const QString& sql, const QVector<QVariant>& values);

    // Prepared statements kept on this connection, for tests and benchmarks.
    int cachedStatementCount() const;

    // How the link is made again once it has gone. params gives the whole parameter list, the
    // password read again from wherever the owner keeps it (the layer keeps none); prepare sets
    // the new server session up (role, company) before any other statement runs on it. Without
    // params a lost link stays lost: every statement fails with connectionLost().
    struct Reopening
    {
        std::function<QStringList()> params;
        std::function<void(Connection&)> prepare;
    };
    void setReopening(Reopening reopening);
    // The link has gone and has not been made again yet.
    bool isLost() const { return m_lost; }

    // The longest a statement may wait, in milliseconds; 0 leaves the engine's own default.
    // Applied at once (a statement on PostgreSQL) and again whenever the link is made again.
    // PostgreSQL: statement_timeout, with half of it as lock_timeout, so that a statement
    // blocked by another session's lock ends with the lock's own message; and on the station
    // no wait for the server lasts longer than the timeout plus 5 s (10 minutes with none): the
    // link is then closed and reported lost. SQLite: the busy timeout (only waits for a lock
    // end); Oracle and ODBC: not applied.
    void setStatementTimeout(int ms);
    int statementTimeout() const { return m_statementTimeoutMs; }

    // One transaction at a time; prefer Transaction, which rolls back on the way out of a
    // failure. A link lost inside a transaction takes the transaction's work with it: every
    // statement then fails with connectionLost() until the transaction has been rolled back,
    // so that no part of it runs outside it.
    void beginTransaction();
    void commitTransaction();
    void rollbackTransaction() noexcept;
    bool inTransaction() const { return m_inTransaction; }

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
    friend class FaultPlan;
    friend class Cursor;
    explicit Connection(const Dialect& dialect);
    // What every statement and transaction command passes first: a planned fault, the link
    // handed back by a cursor whose rows are still coming over it, and making a lost link
    // again. Hidden, so that the statement path tests them inline.
    Q_DECL_HIDDEN inline void beforeStatement();
    // Runs f on the link; a link found lost on the way is closed, to be made again.
    template <typename F> auto onLink(F&& f);
    // A cursor's rows from its link (its own rows read ahead aside); fewer than maxRows only at
    // the end. The end, or a failure, ends the cursor first. fetch() is what its reader asks
    // for, and meets the fault seam as a statement does; readCursor() reads for the layer.
    int fetch(Cursor& cursor, int maxRows, QVector<QVector<QVariant>>& rows);
    int readCursor(Cursor& cursor, int maxRows, QVector<QVector<QVariant>>& rows);
    // Reads the rest of the cursor's rows into its own copy, so that the link is free for
    // another statement; a failure is kept for the cursor's reader.
    void readAhead(Cursor& cursor) noexcept;
    // The cursor no longer uses the link; rows it still had there are not read.
    void endCursor(Cursor& cursor) noexcept;
    void makeLink(const QStringList& params);
    void closeLink() noexcept;
    // The link goes: closed here, made again by the next statement.
    [[noreturn]] void loseLink();
    void reopen();
    void applyStatementTimeout();
    std::unique_ptr<Link> m_link;
    const Dialect* m_dialect;
    Reopening m_reopening;
    bool m_lost = false;
    bool m_inTransaction = false;
    int m_statementTimeoutMs = 0;
    // Cursors whose statement still has rows on the link; the one among them whose rows keep
    // every other statement off the link until read (PostgreSQL), if any.
    QList<Cursor*> m_cursors;
    Cursor* m_stream = nullptr;
};

// The result of Connection::openCursor, read as its reader asks rather than all at once (what
// vorna::db::Query reads on demand with: Query::setFetchOnDemand).
//
// - SQLite: the prepared statement is stepped as rows are asked for. It is taken out of the
//   connection's statement cache while the cursor reads, so a second cursor or statement of the
//   same text gets a statement of its own; it goes back when the cursor ends. Other statements
//   run on the connection meanwhile as usual. An open statement keeps SQLite's shared lock on
//   the plant's files: another connection cannot commit a write until it ends.
// - PostgreSQL: the statement is sent with its values and read in the client library's
//   single-row mode: the server sends rows as it makes them and waits while the client does not
//   read. A link carries one such result at a time, so any other statement on the connection
//   (another cursor's included) first reads the rest of this one into the cursor's own copy:
//   both stay right, at the cost of that read. The statement runs as long as the cursor reads,
//   so the server's statement timeout is lifted meanwhile and set again before the next other
//   statement; the lock timeout stays, and each read waits no longer than a statement may. A
//   cursor that ends before its last row asks the server to stop the statement rather than
//   read its rest. While it reads, the server session keeps the statement's snapshot and its
//   tables' share locks.
// - Oracle and ODBC: the whole result is read when it opens, as execute() does.
//
// A failure while reading is thrown as DbError (a lost link as the connection reports it) once
// the rows read before it have been handed out, and ends the cursor. A cursor may outlive its
// link: once the link has closed (its owner closed the connection, or the link was lost)
// fetching throws DbError.
class VORNADB_EXPORT Cursor
{
public:
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    const QStringList& columns() const;
    // Appends up to maxRows rows to rows and returns how many; fewer only at the end.
    int fetch(int maxRows, QVector<QVector<QVariant>>& rows);
    // Every row has been handed out (or the failure that ended it has been thrown).
    bool atEnd() const;

private:
    friend class Connection;
    struct State;
    explicit Cursor(std::unique_ptr<State> state);
    std::unique_ptr<State> d;
};

// Runs statements as one unit on a connection: begun when made, rolled back when it goes
// without commit() (a failure on the way out), so that either all of them count or none.
class VORNADB_EXPORT Transaction
{
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Connection& m_connection;
    bool m_done = false;
};

} // namespace vorna::db
