/*
 * Drives libpq's asynchronous calls and turns its results and failures into QVariants and
 * DbErrors. connect(), flush() and nextResult() share one pattern: see what libpq waits for, sleep
 * in waitSocket(), then let libpq go on. NoticedWait may cut a sleep short to send the notice, so
 * a poll that times out is not yet a passed deadline. After a command is sent, flush() must report
 * Ready before nextResult(), which waits for reading alone. connect() closes a half-made link
 * itself and throws; the other waits only report a Wait and leave the link to the caller.
 */
#include "platform/db/postgres_client.h"

#include "platform/db/engine_values.h"
#include "platform/db/result_set.h"
#include "platform/db/wait_notice.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <future>
#include <poll.h>
#include <thread>
#include <vector>

namespace vorna::db::pg {

namespace {

// The types of PostgreSQL's catalogue a result column may have (pg_type).
namespace pgtype {
// value() switches on these. A column of a type not listed here still works, but comes back as the
// server's text.
constexpr Oid Bool = 16, Bytea = 17, Int8 = 20, Int2 = 21, Int4 = 23, Regproc = 24, Oid_ = 26, Xid = 28,
              Cid = 29, Float4 = 700, Float8 = 701, Date = 1082, Time = 1083, Timestamp = 1114,
              TimestampTz = 1184, TimeTz = 1266, Numeric = 1700;
}

// TCP settings of every link. A server that cannot be reached is given up by the connect
// deadline; a link that dies without a word is noticed by keepalives within about 11 s of
// silence; and data sent but never acknowledged (a cable pulled while a statement goes out)
// ends the link after tcp_user_timeout, where Linux would otherwise retransmit for about 15
// minutes and send no keepalive meanwhile. Over a unix socket none of them applies.
constexpr const char* kTcpKeywords[][2] = {
    {"keepalives", "1"},       {"keepalives_idle", "5"},      {"keepalives_interval", "2"},
    {"keepalives_count", "3"}, {"tcp_user_timeout", "10000"},
};

// Takes the place of libpq's default processor, which prints the server's notices to stderr.
void dropNotice(void*, const char*) {}

// Waits until the link's socket is ready for events, the deadline or a failure of poll().
Wait waitSocket(PGconn* conn, short events, const Deadline& deadline, NoticedWait& noticed,
                short* revents = nullptr)
{
    const int fd = PQsocket(conn);
    // libpq gives -1 when the link has no open socket; poll() would ignore a negative descriptor
    // and sleep out the whole wait.
    if (fd < 0)
        return Wait::Failed;
    for (;;) {
        pollfd p{fd, events, 0};
        const int rc = poll(&p, 1, noticed.pollMs(deadline));
        if (rc > 0) {
            if (revents)
                *revents = p.revents;
            // poll() also wakes for an error or a hang-up, which nobody has to ask for. That
            // counts as Ready too: the libpq call that follows meets the failure and has the
            // message for it.
            return Wait::Ready;
        }
        if (rc == 0) {
            // With 10 s allowed, the first poll ends after 300 ms for the notice; the deadline has
            // not passed, so the loop polls again for the remaining 9.7 s.
            if (deadline.passed())
                return Wait::Deadline;
            continue;
        }
        // A signal only interrupts the sleep. Trying again does not lengthen the wait, since the
        // deadline is a fixed moment and the time left is worked out anew.
        if (errno != EINTR)
            return Wait::Failed;
    }
}

// True for the states libpq passes through once the socket is connected. CONNECTION_OK is not
// among them, so connect() tests for it separately.
bool reachedServer(ConnStatusType s)
{
    switch (s) {
    case CONNECTION_MADE:
    case CONNECTION_AWAITING_RESPONSE:
    case CONNECTION_AUTH_OK:
    case CONNECTION_SETENV:
    case CONNECTION_SSL_STARTUP:
    case CONNECTION_CHECK_WRITABLE:
    case CONNECTION_CONSUME:
    case CONNECTION_GSS_STARTUP:
    case CONNECTION_CHECK_TARGET:
    case CONNECTION_CHECK_STANDBY:
        return true;
    default:
        return false;
    }
}

// The part of reachedServer()'s states that come after the server has accepted the login; a
// failure from here on is not about the password.
bool authenticated(ConnStatusType s)
{
    switch (s) {
    case CONNECTION_AUTH_OK:
    case CONNECTION_SETENV:
    case CONNECTION_CHECK_WRITABLE:
    case CONNECTION_CONSUME:
    case CONNECTION_CHECK_TARGET:
    case CONNECTION_CHECK_STANDBY:
        return true;
    default:
        return false;
    }
}

// The server's own SQLSTATE in a failure to connect, which the client library writes into its
// message when told to be verbose ("... failed: FATAL:  28P01: password authentication ..."):
// taken out of the text. Empty when the server said nothing (it was never reached).
QString takeServerCode(QString& text)
{
    // The lookahead wants a digit among the five characters. In "failed: FATAL:  28P01: password"
    // the word FATAL also has five capitals, but no digit, so the match moves on to 28P01.
    static const QRegularExpression code(QStringLiteral(R"(\S+:\s+((?=[A-Z]*[0-9])[0-9A-Z]{5}):\s+)"));
    const QRegularExpressionMatch m = code.match(text);
    if (!m.hasMatch())
        return {};
    const QString found = m.captured(1);
    // Cuts from the code to the text after its colon: "FATAL:  28P01: password" becomes "FATAL:
    // password". connectFailure() puts the code in front, and it would otherwise show twice.
    text.remove(m.capturedStart(1), m.capturedEnd(0) - m.capturedStart(1));
    return found;
}

// Ends an attempt to connect. The server's SQLSTATE wins over ourCode, which counts only when the
// message carries none. The message has to be a copy, as PQfinish() frees the buffer
// PQerrorMessage() points into.
[[noreturn]] void connectFailure(PGconn* conn, const char* ourCode, const QString& message)
{
    QString text = message.trimmed();
    QString code = takeServerCode(text);
    if (code.isEmpty())
        code = QLatin1String(ourCode);
    PQfinish(conn);
    throw DbError(QStringLiteral("PG-%1: %2").arg(code, text), code);
}

} // namespace

NoticedWait::NoticedWait()
{
    m_started.start();
}

NoticedWait::~NoticedWait()
{
    // Only a wait that announced itself announces its end, so the two calls come in pairs. Being
    // in the destructor, this also covers a wait left by an exception.
    if (m_told)
        if (WaitNotice notice = waitNotice())
            notice(false);
}

// Nothing but this call sends the notice, so a waiting loop must come back here after every
// timeout. With a deadline of 10 s: at 0 ms it returns 300, at 120 ms 180, and at 300 ms it gives
// the notice and returns the 9700 left.
int NoticedWait::pollMs(const Deadline& deadline)
{
    const int left = deadline.remainingMs();
    if (m_told)
        return left;
    const qint64 due = kNoticeAfterMs - m_started.elapsed();
    if (due <= 0) {
        m_told = true;
        if (WaitNotice notice = waitNotice())
            notice(true);
        return left;
    }
    // A deadline nearer than the notice wins, so a wait that short ends without one.
    return int(std::min<qint64>(left, due));
}

bool requestCancel(PGconn* conn, const Deadline& deadline)
{
    // A PGcancel holds its own copy of what the request needs, so the caller may close conn while
    // the thread is still at work.
    PGcancel* cancel = PQgetCancel(conn);
    if (!cancel)
        return false;
    std::packaged_task<void()> request([cancel] {
        char error[256];
        PQcancel(cancel, error, int(sizeof error));
        // The thread frees it, not the caller, who may have given up and returned long before
        // PQcancel() does.
        PQfreeCancel(cancel);
    });
    // Has to be taken before the task is moved into the thread. Unlike the future of std::async,
    // this one does not block when destroyed, so giving up at the deadline really returns.
    std::future<void> done = request.get_future();
    std::thread(std::move(request)).detach();
    NoticedWait noticed;
    for (;;) {
        const int ms = noticed.pollMs(deadline);
        if (done.wait_for(std::chrono::milliseconds(ms)) == std::future_status::ready)
            return true;
        if (deadline.passed())
            return false;
    }
}

int Deadline::remainingMs() const
{
    // Rounded up: with 0.4 ms left, rounding down would give 0 and the waiting loops would spin
    // without sleeping until the deadline. The upper clamp keeps a very long wait from overflowing
    // poll()'s int.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_at - Clock::now()).count();
    return left <= 0 ? 0 : left > 0x7fffffff ? 0x7fffffff : int(left);
}

PGconn* connect(const QStringList& params, std::chrono::milliseconds connectTimeout)
{
    // These byte arrays must outlive PQconnectStartParams(), because the values vector holds bare
    // pointers into them.
    const QByteArray host = paramValue(params, QStringLiteral("SERVER NAME")).toUtf8();
    const QByteArray port = paramValue(params, QStringLiteral("PORT")).toUtf8();
    const QByteArray database = paramValue(params, QStringLiteral("DATABASE NAME")).toUtf8();
    const QByteArray user = paramValue(params, QStringLiteral("USER NAME")).toUtf8();
    QByteArray password = paramValue(params, QStringLiteral("PASSWORD")).toUtf8();
    std::vector<const char*> keys;
    std::vector<const char*> values;
    const auto add = [&](const char* key, const QByteArray& value) {
        // An empty parameter is left out, and libpq then applies its own default for it.
        if (!value.isEmpty()) {
            keys.push_back(key);
            values.push_back(value.constData());
        }
    };
    add("host", host);
    add("port", port);
    add("dbname", database);
    add("user", user);
    add("password", password);
    // Every text that comes back is read with fromUtf8(), which relies on this setting.
    keys.push_back("client_encoding");
    values.push_back("UTF8");
    for (const auto& kv : kTcpKeywords) {
        keys.push_back(kv[0]);
        values.push_back(kv[1]);
    }
    // libpq takes no count: the null key ends the list.
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // The final 0 stops libpq from expanding the database name, so one containing "=" stays a name
    // and is not read as a connection string.
    PGconn* conn = PQconnectStartParams(keys.data(), values.data(), 0);
    password.fill('\0'); // the client library has its own copy
    if (!conn)
        throw DbError(QStringLiteral("PG-08001: the client library cannot make a connection"),
                      QStringLiteral("08001"));
    if (PQstatus(conn) == CONNECTION_BAD)
        connectFailure(conn, "08001", QString::fromUtf8(PQerrorMessage(conn)));
    // So that a refusal carries the server's SQLSTATE, whatever language it speaks.
    PQsetErrorVerbosity(conn, PQERRORS_VERBOSE);

    // Remembered over the whole attempt, because after a failure PQstatus() says only
    // CONNECTION_BAD and no longer how far it got.
    bool reached = false;
    bool pastAuthentication = false;
    int socket = PQsocket(conn);
    Deadline deadline(connectTimeout);
    NoticedWait noticed;
    // libpq's protocol for a new attempt: wait for writing first, before the first
    // PQconnectPoll().
    PostgresPollingStatusType polling = PGRES_POLLING_WRITING;
    while (polling != PGRES_POLLING_OK) {
        if (polling == PGRES_POLLING_FAILED) {
            const QString text = QString::fromUtf8(PQerrorMessage(conn));
            // Either a password was wanted and none given, or one was sent and the attempt ended
            // before the login was accepted. The code chosen here yields to an SQLSTATE in the
            // text.
            if (PQconnectionNeedsPassword(conn) ||
                (reached && !pastAuthentication && PQconnectionUsedPassword(conn)))
                connectFailure(conn, "28P01", text);
            connectFailure(conn, reached ? "08004" : "08001", text);
        }
        if (PQsocket(conn) != socket) {
            // The client library went on to the server's next address: it gets a time of its own.
            socket = PQsocket(conn);
            deadline = Deadline(connectTimeout);
        }
        const Wait wait =
            waitSocket(conn, polling == PGRES_POLLING_READING ? POLLIN : POLLOUT, deadline, noticed);
        if (wait == Wait::Deadline)
            connectFailure(
                conn, reached ? "08004" : "08001",
                QStringLiteral("no answer from the server within %1 s")
                    .arg(std::chrono::duration_cast<std::chrono::seconds>(connectTimeout).count()));
        if (wait == Wait::Failed)
            connectFailure(conn, reached ? "08004" : "08001", QString::fromLocal8Bit(strerror(errno)));
        // One step of the handshake, allowed only once the socket is ready for what the last step
        // asked. Status is read after each step, while it still tells the phase.
        polling = PQconnectPoll(conn);
        const ConnStatusType status = PQstatus(conn);
        reached = reached || reachedServer(status) || status == CONNECTION_OK;
        pastAuthentication = pastAuthentication || authenticated(status) || status == CONNECTION_OK;
    }
    PQsetErrorVerbosity(conn, PQERRORS_DEFAULT);
    // From now on a send may leave data in libpq's buffer instead of blocking, which is why
    // flush() has to follow every command.
    PQsetnonblocking(conn, 1);
    PQsetNoticeProcessor(conn, dropNotice, nullptr);
    return conn;
}

Wait flush(PGconn* conn, const Deadline& deadline)
{
    NoticedWait noticed;
    for (;;) {
        const int rc = PQflush(conn);
        if (rc == 0)
            return Wait::Ready;
        if (rc < 0)
            return Wait::Failed;
        // The server may be sending while we cannot: read what it sends, or neither side moves.
        short revents = 0;
        const Wait wait = waitSocket(conn, POLLIN | POLLOUT, deadline, noticed, &revents);
        if (wait != Wait::Ready)
            return wait;
        // This only moves input into libpq's buffer; results that arrive early stay there for
        // nextResult().
        if ((revents & POLLIN) && !PQconsumeInput(conn))
            return Wait::Failed;
    }
}

// Ready with a null result means the command has ended; with any other outcome the null says
// nothing. A result handed out belongs to the caller, who must PQclear() it.
Wait nextResult(PGconn* conn, const Deadline& deadline, PGresult** result)
{
    *result = nullptr;
    NoticedWait noticed;
    // PQgetResult() blocks without a limit while libpq is busy, so it is called only once a whole
    // result, or the end, has been read in.
    while (PQisBusy(conn)) {
        const Wait wait = waitSocket(conn, POLLIN, deadline, noticed);
        if (wait != Wait::Ready)
            return wait;
        if (!PQconsumeInput(conn))
            return Wait::Failed;
    }
    *result = PQgetResult(conn);
    return Wait::Ready;
}

// Has to be called before the link is closed, since it reads the link's status and message. Both
// conn and result may be null.
DbError failure(PGconn* conn, const PGresult* result, DbError::Cause cause)
{
    const auto field = [result](int code) {
        return result ? QString::fromUtf8(PQresultErrorField(result, code)).trimmed() : QString();
    };
    QString code = field(PG_DIAG_SQLSTATE);
    QString message = field(PG_DIAG_MESSAGE_PRIMARY);
    // A failure the server ends the session with (it stops, or the session was terminated).
    const QString severity = field(PG_DIAG_SEVERITY_NONLOCALIZED);
    // The severity is looked at too, because PQstatus() can still say the link is fine when the
    // server's last message has been read but its closing of the socket has not.
    const bool down = !conn || PQstatus(conn) == CONNECTION_BAD || severity == QLatin1String("FATAL") ||
                      severity == QLatin1String("PANIC");
    if (down)
        cause = DbError::Cause::ConnectionLost;
    // Only a missing code is filled in. A session ended by the server with 57P01 keeps that code,
    // and just its cause becomes ConnectionLost.
    if (code.isEmpty())
        code = cause == DbError::Cause::ConnectionLost ? QStringLiteral("08006") : QStringLiteral("XX000");
    if (message.isEmpty()) {
        // The client library's own words (it made the failure): without its severity prefix.
        message = QString::fromUtf8(result ? PQresultErrorMessage(result)
                                    : conn ? PQerrorMessage(conn)
                                           : "")
                      .trimmed();
        if (message.isEmpty())
            message = QStringLiteral("the link to the server failed");
    }
    QString text = QStringLiteral("PG-%1: %2").arg(code, message);
    for (const int extra : {PG_DIAG_MESSAGE_DETAIL, PG_DIAG_MESSAGE_HINT})
        if (const QString line = field(extra); !line.isEmpty())
            text += u'\n' + line;
    return DbError(text, code, cause);
}

DbError deadlineFailure(std::chrono::milliseconds bound)
{
    // Divided as a double so that a bound of 1500 ms reads "1.5 s" and not "1 s".
    return DbError(QStringLiteral("PG-08006: no answer from the database server within %1 s")
                       .arg(double(bound.count()) / 1000.0),
                   QStringLiteral("08006"), DbError::Cause::ConnectionLost);
}

QVariant value(const PGresult* result, int row, int column, Oid type)
{
    // Must come first: PQgetvalue() gives an empty string for a null, which could not be told from
    // a real empty text.
    if (PQgetisnull(result, row, column))
        return QVariant();
    const char* text = PQgetvalue(result, row, column);
    const int size = PQgetlength(result, row, column);
    // Shares the result's memory without copying, so it must not leave this function: each case
    // returns a value of its own that outlives PQclear().
    const QByteArray bytes = QByteArray::fromRawData(text, size);
    switch (type) {
    case pgtype::Bool:
        return QVariant(size > 0 && text[0] == 't');
    case pgtype::Int8:
        return QVariant(bytes.toLongLong());
    case pgtype::Int2:
    case pgtype::Int4:
    case pgtype::Oid_:
    case pgtype::Regproc:
    case pgtype::Xid:
    case pgtype::Cid:
        return QVariant(bytes.toInt());
    case pgtype::Numeric:
    case pgtype::Float4:
    case pgtype::Float8: {
        bool ok = false;
        const double number = bytes.toDouble(&ok);
        if (ok)
            return QVariant(number);
        // The server spells these three values as words, which are compared by name when the
        // conversion to a number fails. Any other unreadable text becomes a null.
        if (bytes.compare("NaN", Qt::CaseInsensitive) == 0)
            return QVariant(qQNaN());
        if (bytes.compare("Infinity", Qt::CaseInsensitive) == 0)
            return QVariant(qInf());
        if (bytes.compare("-Infinity", Qt::CaseInsensitive) == 0)
            return QVariant(-qInf());
        return QVariant();
    }
    case pgtype::Date:
        return QVariant(QDate::fromString(QLatin1StringView(text, size), Qt::ISODate));
    case pgtype::Time:
    case pgtype::TimeTz:
        return QVariant(QTime::fromString(QLatin1StringView(text, size), Qt::ISODate));
    case pgtype::Timestamp:
        // Kept as the plant keeps it, as SQLite's are: a QDateTime per row costs more than the row.
        if (QVariant stored = enginevalues::storedDateTime(text, size); stored.isValid())
            return stored;
        return QVariant(QDateTime::fromString(QLatin1StringView(text, size), Qt::ISODate));
    case pgtype::TimestampTz:
        // The server's text carries an offset: 12:00:00+00 becomes 14:00 on a station two hours
        // ahead of UTC.
        return QVariant(QDateTime::fromString(QLatin1StringView(text, size), Qt::ISODate).toLocalTime());
    case pgtype::Bytea: {
        size_t length = 0;
        // Decodes the server's text form, for instance \x4142 to the two bytes "AB", into memory
        // libpq allocates. The QByteArray copies it before PQfreemem() gives it back.
        unsigned char* data = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
        const QByteArray decoded(reinterpret_cast<const char*>(data), qsizetype(length));
        PQfreemem(data);
        return QVariant(decoded);
    }
    default:
        return QVariant(QString::fromUtf8(text, size));
    }
}

} // namespace vorna::db::pg
