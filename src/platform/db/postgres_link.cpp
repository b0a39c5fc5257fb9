// The link to a PostgreSQL server, on the server's own client library: the PostgreSQL plug-in
// of the layer (libvornadb_postgresql.so), loaded on the first PostgreSQL connection.
//
// Every command is sent asynchronously and waited for with a deadline: the statement timeout
// plus kGrace, or kUnlimitedBound when no timeout is set. Whatever the network or the server
// does, the station waits no longer; at the deadline the link is closed and reported lost, and
// the connection makes it again for its next statement.

#include "platform/db/link.h"

#include "platform/db/db_error.h"
#include "platform/db/engine_values.h"
#include "platform/db/postgres_client.h"
#include "platform/db/sql_text.h"
#include "platform/db/statement_cache.h"

#include <QByteArray>
#include <chrono>

#include <libpq-fe.h>

namespace vorna::db {

namespace {

using namespace std::chrono_literals;

const QString kOneStatementOnly = QStringLiteral("Only one statement may be run at a time");

// How long the server may take past its own statement timeout before the station gives up on
// it: the server ends a statement at its timeout and says so within this.
constexpr std::chrono::milliseconds kGrace = 5s;
// The longest wait with no statement timeout set (0: the engine's default, none).
constexpr std::chrono::milliseconds kUnlimitedBound = 10min;
// Making the link: each address of the server is given this long.
constexpr std::chrono::milliseconds kConnectTimeout = 10s;

// A statement kept prepared on the server, under a name of the link's.
struct Prepared
{
    QByteArray name;
};

// Values as the client library sends them: text, typed by the server; null for a null.
class TextValues
{
public:
    explicit TextValues(const QVector<QVariant>& values) : m_texts(values.size()), m_pointers(values.size())
    {
        for (int i = 0; i < values.size(); ++i) {
            const QVariant v = enginevalues::toEngineValue(Engine::PostgreSql, values.at(i));
            if (v.isNull())
                continue;
            m_texts[i] = v.toString().toUtf8();
            m_pointers[i] = m_texts.at(i).constData();
        }
    }
    int count() const { return int(m_pointers.size()); }
    const char* const* data() const { return m_pointers.constData(); }

private:
    QVector<QByteArray> m_texts;
    QVector<const char*> m_pointers;
};

class PostgresLink;

class PostgresStream final : public LinkStream
{
public:
    PostgresStream(PostgresLink& link, PGresult* first);
    ~PostgresStream() override { stop(); }

    const QStringList& columns() const override { return m_columns; }
    int read(int maxRows, QVector<QVector<QVariant>>& rows) override;
    bool done() const override { return !m_link; }
    void stop() noexcept override;

private:
    friend class PostgresLink;
    void end() noexcept;

    PostgresLink* m_link;
    PGresult* m_pending; // the next row's result, already read
    QStringList m_columns;
    QVector<Oid> m_types;
};

class PostgresLink final : public Link
{
public:
    explicit PostgresLink(PGconn* conn) : m_conn(conn) {}
    ~PostgresLink() override
    {
        Q_ASSERT(!m_stream); // the connection ends its streams before its link
        close();
    }

    ResultSet execute(const QString& sql, const QVector<QVariant>& values, bool wantRows) override
    {
        if (m_timeoutLifted)
            restoreTimeout();
        return run(sql, values, wantRows);
    }

    std::unique_ptr<LinkStream> openStream(const QString& sql, const QVector<QVariant>& values) override
    {
        Q_ASSERT(!m_stream);
        if (ParsedSql::parse(sql).moreThanOneStatement)
            throw DbError(kOneStatementOnly);
        // The statement runs for as long as its rows are read: the server's statement timeout
        // would end it under an operator who has not scrolled for a while.
        if (!m_timeoutLifted) {
            run(QStringLiteral("select set_config('statement_timeout', '0', false)"), {}, false);
            m_timeoutLifted = true;
        }
        const TextValues texts(values);
        const pg::Deadline deadline(bound());
        if (!PQsendQueryParams(live(), sql.toUtf8().constData(), texts.count(), nullptr, texts.data(),
                               nullptr, nullptr, 0))
            throw lose(pg::failure(m_conn, nullptr, DbError::Cause::Statement));
        PQsetSingleRowMode(m_conn);
        sent(deadline);
        // The first row, the end or the failure: a statement the server refuses fails here.
        PGresult* first = nextOfList(deadline);
        const ExecStatusType status = first ? PQresultStatus(first) : PGRES_FATAL_ERROR;
        if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
            throw failed(first, deadline);
        auto stream = std::make_unique<PostgresStream>(*this, first);
        m_stream = stream.get();
        return stream;
    }

    bool readsOnDemand() const override { return true; }
    bool streamHoldsLink() const override { return true; }

    void beginTransaction() override { execute(QStringLiteral("BEGIN"), {}, false); }
    void commitTransaction() override
    {
        if (m_timeoutLifted)
            restoreTimeout();
        // The server answers COMMIT of a transaction a failure has spoiled with ROLLBACK, and
        // no error: nothing of it counted.
        run(QStringLiteral("COMMIT"), {}, false);
        if (m_lastCommand == "ROLLBACK")
            throw DbError(QStringLiteral("PG-25P02: the transaction failed and was rolled back"),
                          QStringLiteral("25P02"));
    }
    void rollbackTransaction() noexcept override
    {
        try {
            run(QStringLiteral("ROLLBACK"), {}, false);
        } catch (...) {
            // A link lost meanwhile took the transaction with it.
        }
    }

    void setStatementTimeout(int ms) override
    {
        // 0 is the server's own "no limit" for both; the lock timeout at half, so that a
        // statement blocked by another session's lock ends with the lock's own message.
        run(QStringLiteral("select set_config('statement_timeout', '%1', false), "
                           "set_config('lock_timeout', '%2', false)")
                .arg(ms)
                .arg(ms > 0 ? std::max(ms / 2, 1) : 0),
            {}, false);
        m_timeoutMs = ms;
        m_timeoutSet = true;
        m_timeoutLifted = false;
    }

    bool timeoutRunsStatement() const override { return true; }
    int cachedStatementCount() const override { return m_cache.size(); }
    bool isDown() const override { return !m_conn; }
    void drop() noexcept override { close(); }

private:
    friend class PostgresStream;

    std::chrono::milliseconds bound() const
    {
        return m_timeoutMs > 0 ? std::chrono::milliseconds(m_timeoutMs) + kGrace : kUnlimitedBound;
    }

    PGconn* live()
    {
        if (!m_conn)
            throw DbError(QStringLiteral("PG-08003: the link to the server is closed"),
                          QStringLiteral("08003"), DbError::Cause::ConnectionLost);
        return m_conn;
    }

    void close() noexcept
    {
        // Non-blocking: the goodbye goes if it can, the socket closes at once either way.
        if (m_conn)
            PQfinish(m_conn);
        m_conn = nullptr;
        m_cache.clear();
    }

    // The link goes with a failure: nothing is used over it again.
    DbError lose(const DbError& e)
    {
        close();
        return DbError(e.message(), e.nativeCode(), DbError::Cause::ConnectionLost);
    }

    void sent(const pg::Deadline& deadline)
    {
        switch (pg::flush(m_conn, deadline)) {
        case pg::Wait::Ready:
            return;
        case pg::Wait::Deadline:
            throw lose(pg::deadlineFailure(bound()));
        case pg::Wait::Failed:
            throw lose(pg::failure(m_conn, nullptr, DbError::Cause::ConnectionLost));
        }
    }

    // The next result of the command sent last, null at its end.
    PGresult* next(const pg::Deadline& deadline)
    {
        PGresult* result = nullptr;
        switch (pg::nextResult(m_conn, deadline, &result)) {
        case pg::Wait::Ready:
            return result;
        case pg::Wait::Deadline:
            throw lose(pg::deadlineFailure(bound()));
        case pg::Wait::Failed:
            break;
        }
        throw lose(pg::failure(m_conn, nullptr, DbError::Cause::ConnectionLost));
    }

    // The next result of a list, whose statement runs without the server's timeout: past the
    // statement timeout the station asks the server to cancel it, and the server says so
    // ("Operação cancelada.") within the grace, as for any other statement.
    PGresult* nextOfList(const pg::Deadline& deadline)
    {
        if (m_timeoutMs <= 0)
            return next(deadline);
        PGresult* result = nullptr;
        switch (pg::nextResult(m_conn, pg::Deadline(std::chrono::milliseconds(m_timeoutMs)), &result)) {
        case pg::Wait::Ready:
            return result;
        case pg::Wait::Failed:
            throw lose(pg::failure(m_conn, nullptr, DbError::Cause::ConnectionLost));
        case pg::Wait::Deadline:
            break;
        }
        if (!pg::requestCancel(m_conn, deadline))
            throw lose(pg::deadlineFailure(bound()));
        return next(deadline);
    }

    // Reads the command's results to their end, so that the link is free for the next one.
    void drain(const pg::Deadline& deadline)
    {
        while (PGresult* rest = next(deadline))
            PQclear(rest);
    }

    // The failure a result reports, once the link is free again (or found gone).
    DbError failed(PGresult* result, const pg::Deadline& deadline)
    {
        DbError e = pg::failure(m_conn, result, DbError::Cause::Statement);
        PQclear(result);
        if (!e.connectionLost()) {
            try {
                drain(deadline);
            } catch (const DbError&) {
                return DbError(e.message(), e.nativeCode(), DbError::Cause::ConnectionLost);
            }
            if (PQstatus(m_conn) == CONNECTION_BAD)
                e = DbError(e.message(), e.nativeCode(), DbError::Cause::ConnectionLost);
        }
        if (e.connectionLost())
            close();
        return e;
    }

    // Keeps a statement with values prepared on the server, so that it is parsed and planned
    // once per link rather than on every run.
    const Prepared& prepared(const QString& sql, int valueCount, const pg::Deadline& deadline)
    {
        if (const Prepared* p = m_cache.find(sql))
            return *p;
        if (ParsedSql::parse(sql).moreThanOneStatement)
            throw DbError(kOneStatementOnly);
        auto p = std::make_unique<Prepared>();
        p->name = "vorna_" + QByteArray::number(++m_names);
        if (!PQsendPrepare(live(), p->name.constData(), sql.toUtf8().constData(), valueCount, nullptr))
            throw lose(pg::failure(m_conn, nullptr, DbError::Cause::Statement));
        sent(deadline);
        PGresult* result = next(deadline);
        if (!result || PQresultStatus(result) != PGRES_COMMAND_OK)
            throw failed(result, deadline);
        PQclear(result);
        drain(deadline);
        const Prepared& kept = *p;
        if (std::unique_ptr<Prepared> evicted = m_cache.insert(sql, std::move(p)))
            run(QStringLiteral("DEALLOCATE %1").arg(QString::fromLatin1(evicted->name)), {}, false);
        return kept;
    }

    ResultSet run(const QString& sql, const QVector<QVariant>& values, bool wantRows)
    {
        Q_ASSERT(!m_stream); // the connection reads a stream's rest before any other statement
        const pg::Deadline deadline(bound());
        if (values.isEmpty()) {
            if (ParsedSql::parse(sql).moreThanOneStatement)
                throw DbError(kOneStatementOnly);
            if (!PQsendQueryParams(live(), sql.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr,
                                   0))
                throw lose(pg::failure(m_conn, nullptr, DbError::Cause::Statement));
        } else {
            const Prepared& p = prepared(sql, int(values.size()), deadline);
            const TextValues texts(values);
            if (!PQsendQueryPrepared(live(), p.name.constData(), texts.count(), texts.data(), nullptr,
                                     nullptr, 0))
                throw lose(pg::failure(m_conn, nullptr, DbError::Cause::Statement));
        }
        sent(deadline);
        ResultSet rs;
        while (PGresult* result = next(deadline)) {
            const ExecStatusType status = PQresultStatus(result);
            if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
                const DbError e = failed(result, deadline);
                // A statement the session no longer knows (a DISCARD run through the layer) is
                // prepared again next time.
                if (e.nativeCode() == QLatin1String("26000") && m_conn)
                    m_cache.take(sql);
                throw e;
            }
            if (status == PGRES_TUPLES_OK && wantRows) {
                const int n = PQnfields(result);
                const int count = PQntuples(result);
                QVector<Oid> types(n);
                rs.columns.clear();
                for (int c = 0; c < n; ++c) {
                    rs.columns << QString::fromUtf8(PQfname(result, c));
                    types[c] = PQftype(result, c);
                }
                rs.rows.reserve(count);
                for (int r = 0; r < count; ++r) {
                    QVector<QVariant> row(n);
                    for (int c = 0; c < n; ++c)
                        row[c] = pg::value(result, r, c, types.at(c));
                    rs.rows.push_back(std::move(row));
                }
            }
            m_lastCommand = PQcmdStatus(result);
            PQclear(result);
        }
        return rs;
    }

    void restoreTimeout()
    {
        // The value the layer set, else the session's own default.
        m_timeoutLifted = false;
        run(m_timeoutSet
                ? QStringLiteral("select set_config('statement_timeout', '%1', false)").arg(m_timeoutMs)
                : QStringLiteral("reset statement_timeout"),
            {}, false);
    }

    PGconn* m_conn;
    PostgresStream* m_stream = nullptr; // the stream whose rows are coming over the link
    StatementCache<Prepared> m_cache;
    quint64 m_names = 0;
    QByteArray m_lastCommand; // the command tag of the last result
    int m_timeoutMs = 0;
    bool m_timeoutSet = false;    // the layer has set the session's value
    bool m_timeoutLifted = false; // lifted for a stream
};

PostgresStream::PostgresStream(PostgresLink& link, PGresult* first) : m_link(&link), m_pending(first)
{
    const int n = PQnfields(first);
    for (int col = 0; col < n; ++col) {
        m_columns << QString::fromUtf8(PQfname(first, col));
        m_types << PQftype(first, col);
    }
}

void PostgresStream::end() noexcept
{
    if (m_pending)
        PQclear(m_pending);
    m_pending = nullptr;
    if (m_link && m_link->m_stream == this)
        m_link->m_stream = nullptr;
    m_link = nullptr;
}

int PostgresStream::read(int maxRows, QVector<QVector<QVariant>>& rows)
{
    const int n = int(m_columns.size());
    int got = 0;
    while (m_link && got < maxRows) {
        PostgresLink& link = *m_link;
        // Each row's wait has the statement's bound: the operator may scroll minutes apart.
        const pg::Deadline deadline(link.bound());
        PGresult* res = std::exchange(m_pending, nullptr);
        try {
            if (!res)
                res = link.nextOfList(deadline);
        } catch (...) {
            end();
            throw;
        }
        const ExecStatusType status = res ? PQresultStatus(res) : PGRES_TUPLES_OK;
        if (status == PGRES_SINGLE_TUPLE) {
            QVector<QVariant> row(n);
            for (int col = 0; col < n; ++col)
                row[col] = pg::value(res, 0, col, m_types.at(col));
            PQclear(res);
            rows.push_back(std::move(row));
            ++got;
            continue;
        }
        // The end, or a failure: either way the link is free once the rest is read.
        end();
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
            throw link.failed(res, deadline);
        PQclear(res);
        link.drain(deadline);
    }
    return got;
}

void PostgresStream::stop() noexcept
{
    if (!m_link)
        return;
    PostgresLink& link = *m_link;
    end();
    if (!link.m_conn)
        return;
    const pg::Deadline deadline(link.bound());
    // The server is asked to stop sending rather than the rest read; a request that could not
    // be made in time takes the link with it.
    if (!pg::requestCancel(link.m_conn, deadline)) {
        link.close();
        return;
    }
    try {
        // Whatever the server still sends is read and dropped; a cancelled statement sends little.
        link.drain(deadline);
    } catch (...) {
        // The link went (closed by the wait): the next statement makes it again.
    }
}

} // namespace

} // namespace vorna::db

extern "C" Q_DECL_EXPORT vorna::db::Link* vornadb_postgresql_open(const QStringList& params)
{
    static_assert(std::is_same_v<decltype(&vornadb_postgresql_open), vorna::db::PostgresLinkOpen>);
    return new vorna::db::PostgresLink(vorna::db::pg::connect(params, vorna::db::kConnectTimeout));
}
