#pragma once

// The PostgreSQL client library as the PostgreSQL link uses it: making the link, and every
// wait on it bounded by a deadline. Part of the PostgreSQL plug-in.
//
// Nothing here handles events while it waits: the station's statements run on its GUI thread,
// and a scan, a timer or a click must not run in the middle of one.

#include "platform/db/db_error.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <chrono>

#include <libpq-fe.h>

namespace vorna::db::pg {

using Clock = std::chrono::steady_clock;

// The moment a wait gives up.
class Deadline
{
public:
    explicit Deadline(std::chrono::milliseconds within) : m_at(Clock::now() + within) {}
    // Milliseconds left, for poll(): 0 once it has passed.
    int remainingMs() const;
    bool passed() const { return Clock::now() >= m_at; }

private:
    Clock::time_point m_at;
};

// A wait for the server that tells the program when it has lasted a noticeable while and when
// it ends (setWaitNotice), so that the hourglass shows; quick waits tell nothing.
class NoticedWait
{
public:
    static constexpr int kNoticeAfterMs = 300;
    NoticedWait();
    ~NoticedWait();
    NoticedWait(const NoticedWait&) = delete;
    NoticedWait& operator=(const NoticedWait&) = delete;
    // How long the next wait may last: until the notice is due, then until the deadline.
    int pollMs(const Deadline& deadline);

private:
    QElapsedTimer m_started;
    bool m_told = false;
};

// Asks the server to stop the statement running on the link. The client library makes the
// request over a connection of its own, blocking and without a time limit (after a pulled
// cable it waits out the network's retries): on a thread of its own, waited for until the
// deadline. True once the server has the request; false when it could not be made by then,
// and a request still under way could stop a later statement: the caller drops the link.
bool requestCancel(PGconn* conn, const Deadline& deadline);

// Makes the link from a parameter list (SERVER NAME, PORT, DATABASE NAME, USER NAME, PASSWORD):
// asynchronously, each address tried given at most connectTimeout. The link comes back in
// non-blocking mode. A failure's code is the server's SQLSTATE when the server refused the
// link (PG-28P01 a password refused, PG-3D000 no such database, PG-57P03 the server starting or
// stopping); otherwise, with no SQLSTATE to give, how far the attempt got decides it: the server
// never reached, PG-08001; a password it wanted and did not get, PG-28P01; reached but not
// answering, PG-08004.
PGconn* connect(const QStringList& params, std::chrono::milliseconds connectTimeout);

// How a wait ended.
enum class Wait
{
    Ready,    // done
    Deadline, // the deadline passed first: the link cannot be trusted any more
    Failed,   // the client library failed (the link has gone): its message says why
};

// Sends what the client library still holds of the last command.
Wait flush(PGconn* conn, const Deadline& deadline);
// The next result of the command sent last (null at its end, as PQgetResult), once it has
// come whole.
Wait nextResult(PGconn* conn, const Deadline& deadline, PGresult** result);

// The failure a result or the link reports, in the layer's one form: "PG-<SQLSTATE>: <the
// server's message>", then its detail and hint on lines of their own. The native code is the
// SQLSTATE. Without a result, or one the client library made (no SQLSTATE), the code is
// PG-08006 when the link is down and PG-XX000 otherwise.
DbError failure(PGconn* conn, const PGresult* result, DbError::Cause cause);
// A link whose wait passed its deadline.
DbError deadlineFailure(std::chrono::milliseconds bound);

// The value of one field of a result in text form, typed by its column's type.
QVariant value(const PGresult* result, int row, int column, Oid type);

} // namespace vorna::db::pg
