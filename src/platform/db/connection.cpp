#include "platform/db/connection.h"

#include "platform/db/db_error.h"
#include "platform/db/fault_plan.h"
#include "platform/db/link.h"
#include "platform/db/link_plugins.h"
#include "platform/db/sqlite_link.h"

#include <QMutex>
#include <QSet>
#include <optional>
#include <utility>

#include <sqlite3.h>

namespace vorna::db {

namespace {

const QString kLinkLost = QStringLiteral("The connection to the database server was lost");
const QString kCursorLinkClosed =
    QStringLiteral("The connection the rows were being read on has been closed");
const QString kLostInTransaction =
    QStringLiteral("The connection to the database server was lost during a transaction: the "
                   "transaction was undone and must be rolled back before anything else runs");

QMutex& registryMutex()
{
    static QMutex m;
    return m;
}

QSet<const Connection*>& liveConnections()
{
    static QSet<const Connection*> set;
    return set;
}

// Hooks every SQLite connection gets (Connection::addSqliteHook). Taken before registryMutex
// when both are held.
QMutex& hookMutex()
{
    static QMutex m;
    return m;
}

QVector<SqliteHook>& sqliteHooks()
{
    static QVector<SqliteHook> hooks;
    return hooks;
}

void runSqliteHook(sqlite3* db, SqliteHook hook)
{
    const int rc = hook(db);
    if (rc == SQLITE_OK)
        return;
    // The hook's own failing call left its text on the connection; a code it made up has none.
    const char* text = sqlite3_errcode(db) == rc ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    throw DbError(QStringLiteral("Cannot prepare the SQLite connection: %1").arg(QString::fromUtf8(text)),
                  sqliteCodeName(rc));
}

Engine engineFromDriverName(const QString& driverName)
{
    const QString d = driverName.trimmed().toUpper();
    if (d.isEmpty() || d == QLatin1String("SQLITE"))
        return Engine::Sqlite;
    if (d == QLatin1String("POSTGRESQL") || d == QLatin1String("PSQL") || d == QLatin1String("POSTGRES"))
        return Engine::PostgreSql;
    if (d == QLatin1String("ORACLE") || d == QLatin1String("OCI"))
        return Engine::Oracle;
    if (d == QLatin1String("ODBC"))
        return Engine::Odbc;
    throw DbError(QStringLiteral("Unknown database driver: %1").arg(driverName));
}

const Dialect& dialectFor(Engine engine, const QStringList& params)
{
    if (engine != Engine::Odbc)
        return Dialect::forEngine(engine);
    const QString server = paramValue(params, QStringLiteral("SQL DIALECT")).trimmed().toUpper();
    if (server.isEmpty() || server == QLatin1String("ORACLE"))
        return Dialect::forEngine(Engine::Odbc);
    if (server == QLatin1String("POSTGRESQL"))
        return Dialect::odbcTo(Engine::PostgreSql);
    throw DbError(QStringLiteral("Unknown SQL dialect for ODBC: %1").arg(server));
}

} // namespace

// What a cursor holds: its stream while it has rows on the link, and rows read ahead of its
// reader.
struct Cursor::State
{
    Connection* connection = nullptr; // while the stream has rows on the link
    std::unique_ptr<LinkStream> stream;
    QStringList columns;
    QVector<QVector<QVariant>> ahead; // read before they were asked for
    qsizetype aheadAt = 0;            // the next of them to hand out
    std::optional<DbError> failure;   // met while reading ahead, thrown after them
};

Connection::Connection(const Dialect& dialect) : m_dialect(&dialect)
{
    QMutexLocker lock(&registryMutex());
    liveConnections().insert(this);
}

Connection::~Connection()
{
    {
        QMutexLocker lock(&registryMutex());
        liveConnections().remove(this);
    }
    closeLink();
}

std::unique_ptr<Connection> Connection::open(const QString& driverName, const QStringList& params)
{
    const Engine engine = engineFromDriverName(driverName);
    std::unique_ptr<Connection> conn(new Connection(dialectFor(engine, params)));
    conn->makeLink(params);
    return conn;
}

void Connection::makeLink(const QStringList& params)
{
    Q_ASSERT(!m_link);
    switch (engine()) {
    case Engine::Sqlite: {
        std::unique_ptr<Link> link = openSqliteLink(params);
        // Under the hooks' lock: a hook added meanwhile reaches this connection exactly once,
        // here or in addSqliteHook.
        QMutexLocker lock(&hookMutex());
        for (SqliteHook hook : std::as_const(sqliteHooks()))
            runSqliteHook(link->sqliteHandle(), hook);
        m_link = std::move(link);
        return;
    }
    case Engine::PostgreSql:
        m_link.reset(postgresLinkOpen()(params));
        return;
    case Engine::Oracle:
    case Engine::Odbc:
        m_link.reset(qtSqlLinkOpen()(engine(), params));
        return;
    }
}

void Connection::closeLink() noexcept
{
    if (!m_link)
        return;
    // Every stream goes before the link it reads on, and its reader is told; the link goes at
    // once, so that a stream with rows left does not read or stop them first.
    m_link->drop();
    const QList<Cursor*> cursors = std::exchange(m_cursors, {});
    for (Cursor* cursor : cursors) {
        Cursor::State& c = *cursor->d;
        c.failure = m_lost ? DbError(kLinkLost, {}, DbError::Cause::ConnectionLost)
                           : DbError(kCursorLinkClosed, {}, DbError::Cause::ConnectionLost);
        c.stream.reset();
        c.connection = nullptr;
    }
    m_stream = nullptr;
    m_link.reset();
}

void Connection::loseLink()
{
    m_lost = true;
    closeLink();
    throw DbError(kLinkLost, {}, DbError::Cause::ConnectionLost);
}

template <typename F> auto Connection::onLink(F&& f)
{
    try {
        return f(*m_link);
    } catch (const DbError& e) {
        if (e.connectionLost()) {
            m_lost = true;
            closeLink();
        }
        throw;
    }
}

void Connection::setReopening(Reopening reopening)
{
    m_reopening = std::move(reopening);
}

void Connection::reopen()
{
    if (m_inTransaction || !m_reopening.params)
        throw DbError(m_inTransaction ? kLostInTransaction : kLinkLost, {}, DbError::Cause::ConnectionLost);
    const QStringList params = m_reopening.params();
    closeLink();
    try {
        makeLink(params);
    } catch (const DbError& e) {
        closeLink();
        throw DbError(e.message(), e.nativeCode(), DbError::Cause::ConnectionLost);
    }
    m_lost = false;
    try {
        // A new session starts with the engine's defaults: only a chosen limit needs setting.
        if (m_statementTimeoutMs > 0)
            applyStatementTimeout();
        if (m_reopening.prepare)
            m_reopening.prepare(*this);
    } catch (...) {
        // Never a session half set up: the next statement starts over.
        m_lost = true;
        closeLink();
        throw;
    }
}

inline void Connection::beforeStatement()
{
    if (Q_UNLIKELY(FaultPlan::s_active != nullptr))
        FaultPlan::s_active->beforeStatement(*this);
    if (Q_UNLIKELY(m_stream != nullptr))
        readAhead(*m_stream);
    if (Q_UNLIKELY(m_lost || m_link->isDown())) {
        // Found gone outside a statement (ending a list): made again without a word.
        m_lost = true;
        reopen();
    }
}

void Connection::setStatementTimeout(int ms)
{
    ms = std::max(ms, 0);
    if (ms == m_statementTimeoutMs)
        return;
    m_statementTimeoutMs = ms;
    // A lost link gets it when it is made again.
    if (!m_lost)
        applyStatementTimeout();
}

void Connection::applyStatementTimeout()
{
    if (m_link->timeoutRunsStatement())
        beforeStatement();
    onLink([this](Link& link) { link.setStatementTimeout(m_statementTimeoutMs); });
}

void Connection::beginTransaction()
{
    beforeStatement();
    if (m_inTransaction)
        throw DbError(QStringLiteral("A transaction is already open on this connection"));
    onLink([](Link& link) { link.beginTransaction(); });
    m_inTransaction = true;
}

void Connection::commitTransaction()
{
    if (!m_inTransaction)
        throw DbError(QStringLiteral("No transaction is open on this connection"));
    beforeStatement();
    onLink([](Link& link) { link.commitTransaction(); });
    m_inTransaction = false;
}

void Connection::rollbackTransaction() noexcept
{
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    // A lost link took the transaction with it; the server has undone it already.
    if (m_lost || !m_link)
        return;
    if (m_stream)
        readAhead(*m_stream);
    if (m_lost)
        return;
    m_link->rollbackTransaction();
    if (m_link->isDown()) {
        m_lost = true;
        closeLink();
    }
}

Transaction::Transaction(Connection& connection) : m_connection(connection)
{
    m_connection.beginTransaction();
}

Transaction::~Transaction()
{
    if (!m_done)
        m_connection.rollbackTransaction();
}

void Transaction::commit()
{
    m_connection.commitTransaction();
    m_done = true;
}

void Connection::addSqliteHook(SqliteHook hook)
{
    if (!hook)
        return;
    QMutexLocker hooksLock(&hookMutex());
    if (sqliteHooks().contains(hook))
        return;
    sqliteHooks().append(hook);
    // Connections opened before the hook: held under the registry's lock, so none closes
    // while it gets the hook.
    QMutexLocker lock(&registryMutex());
    for (const Connection* conn : std::as_const(liveConnections()))
        if (conn->m_link && conn->m_link->sqliteHandle())
            runSqliteHook(conn->m_link->sqliteHandle(), hook);
}

Connection& Connection::fromHandle(ConnectionHandle handle)
{
    QMutexLocker lock(&registryMutex());
    auto* conn = static_cast<Connection*>(handle);
    if (!handle || !liveConnections().contains(conn))
        throw DbError(QStringLiteral("Invalid database handle"));
    return *conn;
}

int Connection::cachedStatementCount() const
{
    return m_link ? m_link->cachedStatementCount() : 0;
}

ResultSet Connection::execute(const QString& sql, const QVector<QVariant>& values, bool wantRows)
{
    beforeStatement();
    return onLink([&](Link& link) { return link.execute(sql, values, wantRows); });
}

std::unique_ptr<Cursor> Connection::openCursor(const QString& sql, const QVector<QVariant>& values)
{
    beforeStatement();
    auto state = std::make_unique<Cursor::State>();
    if (!m_link->readsOnDemand()) {
        // Read whole, as execute() does.
        ResultSet rs = onLink([&](Link& link) { return link.execute(sql, values, true); });
        state->columns = std::move(rs.columns);
        state->ahead = std::move(rs.rows);
        return std::unique_ptr<Cursor>(new Cursor(std::move(state)));
    }
    state->stream = onLink([&](Link& link) { return link.openStream(sql, values); });
    state->columns = state->stream->columns();
    state->connection = this;
    std::unique_ptr<Cursor> cursor(new Cursor(std::move(state)));
    m_cursors.append(cursor.get());
    if (m_link->streamHoldsLink())
        m_stream = cursor.get();
    return cursor;
}

int Connection::fetch(Cursor& cursor, int maxRows, QVector<QVector<QVariant>>& rows)
{
    if (Q_UNLIKELY(FaultPlan::s_active != nullptr)) {
        try {
            FaultPlan::s_active->beforeStatement(*this);
        } catch (...) {
            // A planned failure of this read ends the cursor, as an engine's would.
            endCursor(cursor);
            throw;
        }
        if (!cursor.d->connection) // the plan took the link, and the cursor's rows with it
            return 0;
    }
    return readCursor(cursor, maxRows, rows);
}

int Connection::readCursor(Cursor& cursor, int maxRows, QVector<QVector<QVariant>>& rows)
{
    Cursor::State& c = *cursor.d;
    int got = 0;
    try {
        got = onLink([&](Link&) { return c.stream->read(maxRows, rows); });
    } catch (...) {
        // What is thrown now is the cursor's failure, not one still to come.
        c.failure.reset();
        endCursor(cursor);
        throw;
    }
    if (c.stream && c.stream->done())
        endCursor(cursor);
    return got;
}

void Connection::readAhead(Cursor& cursor) noexcept
{
    Cursor::State& c = *cursor.d;
    constexpr int kRowsAtATime = 4096;
    try {
        while (c.connection && readCursor(cursor, kRowsAtATime, c.ahead) == kRowsAtATime) {
        }
    } catch (const DbError& e) {
        c.failure = e;
    } catch (const std::exception& e) {
        c.failure = DbError(QString::fromUtf8(e.what()));
    }
}

void Connection::endCursor(Cursor& cursor) noexcept
{
    Cursor::State& c = *cursor.d;
    if (m_stream == &cursor)
        m_stream = nullptr;
    m_cursors.removeOne(&cursor);
    c.connection = nullptr;
    c.stream.reset();
}

// ---- Cursor ----

Cursor::Cursor(std::unique_ptr<State> state) : d(std::move(state)) {}

Cursor::~Cursor()
{
    if (d->connection)
        d->connection->endCursor(*this);
}

const QStringList& Cursor::columns() const
{
    return d->columns;
}

int Cursor::fetch(int maxRows, QVector<QVector<QVariant>>& rows)
{
    int got = 0;
    while (got < maxRows && d->aheadAt < d->ahead.size()) {
        rows.push_back(std::move(d->ahead[d->aheadAt++]));
        ++got;
    }
    if (d->aheadAt >= d->ahead.size()) {
        d->ahead.clear();
        d->aheadAt = 0;
    }
    if (got == maxRows)
        return got;
    if (d->failure) {
        const DbError failure = *d->failure;
        d->failure.reset();
        throw failure;
    }
    if (d->connection)
        got += d->connection->fetch(*this, maxRows - got, rows);
    return got;
}

bool Cursor::atEnd() const
{
    return !d->connection && d->aheadAt >= d->ahead.size() && !d->failure;
}

} // namespace vorna::db
