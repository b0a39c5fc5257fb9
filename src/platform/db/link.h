#pragma once

// What one engine's client does for a Connection: the link to the database, the statements on
// it and the rows they return. Each engine has a link of its own (sqlite_link, postgres_link in
// its plug-in, qt_sql_link for Oracle and ODBC); everything that does not depend on the engine
// (the handle, making the link again, timeouts, transactions, the fault seam, the one-open-
// stream rule) stays in Connection. Internal to the layer and its plug-in: nothing outside
// includes it.

#include "platform/db/dialect.h"
#include "platform/db/result_set.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

struct sqlite3;

namespace vorna::db {

// The rows of a statement left on the link, read as they are asked for.
class LinkStream
{
public:
    virtual ~LinkStream() = default;
    virtual const QStringList& columns() const = 0;
    // Appends up to maxRows rows and returns how many; fewer only at the end, after which the
    // stream is done and no longer uses the link. A failure throws DbError and ends it too.
    virtual int read(int maxRows, QVector<QVector<QVariant>>& rows) = 0;
    virtual bool done() const = 0;
    // Ends the stream before its last row; the link is free for another statement when it
    // returns. Never blocks longer than a statement may.
    virtual void stop() noexcept = 0;
};

class Link
{
public:
    virtual ~Link() = default;

    // One statement, already in the engine's placeholder form, values in placeholder order.
    // With wantRows the whole result comes back. Throws DbError; a link found down throws it
    // with the ConnectionLost cause, and is not used again.
    virtual ResultSet execute(const QString& sql, const QVector<QVariant>& values, bool wantRows) = 0;

    // Whether the engine's client can leave a result on the link and hand its rows out as they
    // are asked for; without, a list is read whole (execute) when it opens.
    virtual bool readsOnDemand() const = 0;
    // A statement whose rows are read as asked for (only where readsOnDemand()).
    virtual std::unique_ptr<LinkStream> openStream(const QString& sql, const QVector<QVariant>& values) = 0;
    // Whether a stream still reading keeps every other statement off the link until its rows
    // have been read (a PostgreSQL link carries one result at a time).
    virtual bool streamHoldsLink() const = 0;

    virtual void beginTransaction() = 0;
    virtual void commitTransaction() = 0;
    // Never throws: a rollback that fails leaves nothing to undo on a link that stays usable.
    virtual void rollbackTransaction() noexcept = 0;

    // The longest a statement may wait, in milliseconds; 0 leaves the engine's own default.
    virtual void setStatementTimeout(int ms) = 0;
    // Whether setting it runs a statement on the server (which may fail as statements do).
    virtual bool timeoutRunsStatement() const = 0;

    virtual int cachedStatementCount() const = 0;

    // The link found itself gone outside a statement (ending a stream): the connection makes it
    // again before the next one, with nothing to report.
    virtual bool isDown() const { return false; }
    // Closes the link at once, without a goodbye that could wait: the connection drops it
    // (lost, or closed with streams still open, which then end without reading their rest).
    virtual void drop() noexcept {}

    // SQLite only: the library's handle, for the functions every connection gets.
    virtual sqlite3* sqliteHandle() const { return nullptr; }
};

// The server engines' links live in plug-ins of the layer, loaded on the first connection that
// needs one, so that their client libraries stay out of every SQLite station: PostgreSQL's
// (libvornadb_postgresql.so) with the TLS, Kerberos and LDAP libraries it brings, and Qt's SQL
// drivers with the ODBC driver manager (libvornadb_qtsql.so). Each exports one function of
// these types under these names; it connects or throws DbError.
using PostgresLinkOpen = Link* (*)(const QStringList& params);
inline constexpr char kPostgresLinkEntry[] = "vornadb_postgresql_open";
using QtSqlLinkOpen = Link* (*)(Engine engine, const QStringList& params);
inline constexpr char kQtSqlLinkEntry[] = "vornadb_qtsql_open";

} // namespace vorna::db
