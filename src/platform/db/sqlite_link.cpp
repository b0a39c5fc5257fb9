/*
 * Runs statements on one SQLite connection through the C API and turns rows into QVariants, either
 * whole or a batch at a time. Opening resolves a path to a single file, or to a folder's main
 * database with its siblings attached, and sets the connection up before handing out the link.
 * Whole reads and streams share one cache of prepared statements; a stream takes its statement out
 * while it reads and gives it back when it ends, so it must end before its link is destroyed.
 * Failures that are thrown become a DbError led by SQLite's symbolic code name.
 */
#include "platform/db/sqlite_link.h"

#include "platform/db/db_error.h"
#include "platform/db/engine_values.h"
#include "platform/db/sqlite_functions.h"
#include "platform/db/statement_cache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <limits>

#include <sqlite3.h>

namespace vorna::db {

namespace {

using enginevalues::storedDateTime;
using enginevalues::toEngineValue;

const QString kOneStatementOnly = QStringLiteral("Only one statement may be run at a time");

// SQLite waits this long for another connection's lock when nobody chose a timeout.
constexpr int kDefaultBusyMs = 5000;

struct CodeName
{
    int code;
    const char* name;
};

// #c takes the argument's spelling before macro expansion, so CODE(SQLITE_BUSY) gives {5,
// "SQLITE_BUSY"} and a name cannot drift from its number.
#define CODE(c)                                                                                              \
    {                                                                                                        \
        c, #c                                                                                                \
    }
// Holds primary and extended codes side by side. They are matched by exact value, so 2067 is found
// as SQLITE_CONSTRAINT_UNIQUE and not as its primary code 19, SQLITE_CONSTRAINT.
constexpr CodeName kCodeNames[] = {
    CODE(SQLITE_ERROR),
    CODE(SQLITE_INTERNAL),
    CODE(SQLITE_PERM),
    CODE(SQLITE_ABORT),
    CODE(SQLITE_BUSY),
    CODE(SQLITE_LOCKED),
    CODE(SQLITE_NOMEM),
    CODE(SQLITE_READONLY),
    CODE(SQLITE_INTERRUPT),
    CODE(SQLITE_IOERR),
    CODE(SQLITE_CORRUPT),
    CODE(SQLITE_NOTFOUND),
    CODE(SQLITE_FULL),
    CODE(SQLITE_CANTOPEN),
    CODE(SQLITE_PROTOCOL),
    CODE(SQLITE_EMPTY),
    CODE(SQLITE_SCHEMA),
    CODE(SQLITE_TOOBIG),
    CODE(SQLITE_CONSTRAINT),
    CODE(SQLITE_MISMATCH),
    CODE(SQLITE_MISUSE),
    CODE(SQLITE_NOLFS),
    CODE(SQLITE_AUTH),
    CODE(SQLITE_FORMAT),
    CODE(SQLITE_RANGE),
    CODE(SQLITE_NOTADB),
    CODE(SQLITE_NOTICE),
    CODE(SQLITE_WARNING),
    CODE(SQLITE_ERROR_MISSING_COLLSEQ),
    CODE(SQLITE_ERROR_RETRY),
    CODE(SQLITE_ERROR_SNAPSHOT),
    CODE(SQLITE_IOERR_READ),
    CODE(SQLITE_IOERR_SHORT_READ),
    CODE(SQLITE_IOERR_WRITE),
    CODE(SQLITE_IOERR_FSYNC),
    CODE(SQLITE_IOERR_DIR_FSYNC),
    CODE(SQLITE_IOERR_TRUNCATE),
    CODE(SQLITE_IOERR_FSTAT),
    CODE(SQLITE_IOERR_UNLOCK),
    CODE(SQLITE_IOERR_RDLOCK),
    CODE(SQLITE_IOERR_DELETE),
    CODE(SQLITE_IOERR_BLOCKED),
    CODE(SQLITE_IOERR_NOMEM),
    CODE(SQLITE_IOERR_ACCESS),
    CODE(SQLITE_IOERR_CHECKRESERVEDLOCK),
    CODE(SQLITE_IOERR_LOCK),
    CODE(SQLITE_IOERR_CLOSE),
    CODE(SQLITE_IOERR_DIR_CLOSE),
    CODE(SQLITE_IOERR_SHMOPEN),
    CODE(SQLITE_IOERR_SHMSIZE),
    CODE(SQLITE_IOERR_SHMLOCK),
    CODE(SQLITE_IOERR_SHMMAP),
    CODE(SQLITE_IOERR_SEEK),
    CODE(SQLITE_IOERR_DELETE_NOENT),
    CODE(SQLITE_IOERR_MMAP),
    CODE(SQLITE_IOERR_GETTEMPPATH),
    CODE(SQLITE_IOERR_CONVPATH),
    CODE(SQLITE_IOERR_VNODE),
    CODE(SQLITE_IOERR_AUTH),
    CODE(SQLITE_IOERR_BEGIN_ATOMIC),
    CODE(SQLITE_IOERR_COMMIT_ATOMIC),
    CODE(SQLITE_IOERR_ROLLBACK_ATOMIC),
    CODE(SQLITE_IOERR_DATA),
    CODE(SQLITE_IOERR_CORRUPTFS),
    CODE(SQLITE_LOCKED_SHAREDCACHE),
    CODE(SQLITE_LOCKED_VTAB),
    CODE(SQLITE_BUSY_RECOVERY),
    CODE(SQLITE_BUSY_SNAPSHOT),
    CODE(SQLITE_BUSY_TIMEOUT),
    CODE(SQLITE_CANTOPEN_NOTEMPDIR),
    CODE(SQLITE_CANTOPEN_ISDIR),
    CODE(SQLITE_CANTOPEN_FULLPATH),
    CODE(SQLITE_CANTOPEN_CONVPATH),
    CODE(SQLITE_CANTOPEN_DIRTYWAL),
    CODE(SQLITE_CANTOPEN_SYMLINK),
    CODE(SQLITE_CORRUPT_VTAB),
    CODE(SQLITE_CORRUPT_SEQUENCE),
    CODE(SQLITE_CORRUPT_INDEX),
    CODE(SQLITE_READONLY_RECOVERY),
    CODE(SQLITE_READONLY_CANTLOCK),
    CODE(SQLITE_READONLY_ROLLBACK),
    CODE(SQLITE_READONLY_DBMOVED),
    CODE(SQLITE_READONLY_CANTINIT),
    CODE(SQLITE_READONLY_DIRECTORY),
    CODE(SQLITE_ABORT_ROLLBACK),
    CODE(SQLITE_CONSTRAINT_CHECK),
    CODE(SQLITE_CONSTRAINT_COMMITHOOK),
    CODE(SQLITE_CONSTRAINT_FOREIGNKEY),
    CODE(SQLITE_CONSTRAINT_FUNCTION),
    CODE(SQLITE_CONSTRAINT_NOTNULL),
    CODE(SQLITE_CONSTRAINT_PRIMARYKEY),
    CODE(SQLITE_CONSTRAINT_TRIGGER),
    CODE(SQLITE_CONSTRAINT_UNIQUE),
    CODE(SQLITE_CONSTRAINT_VTAB),
    CODE(SQLITE_CONSTRAINT_ROWID),
    CODE(SQLITE_CONSTRAINT_PINNED),
    CODE(SQLITE_CONSTRAINT_DATATYPE),
    CODE(SQLITE_NOTICE_RECOVER_WAL),
    CODE(SQLITE_NOTICE_RECOVER_ROLLBACK),
    CODE(SQLITE_WARNING_AUTOINDEX),
    CODE(SQLITE_AUTH_USER),
};
#undef CODE

// The code name goes both into the message and into DbError's second argument: code 5 with
// "database is locked" reads "SQLITE_BUSY: database is locked".
DbError sqliteError(int code, const QString& text)
{
    const QString name = sqliteCodeName(code);
    return DbError(name + QStringLiteral(": ") + text.trimmed(), name);
}

// Reads the connection's latest error, so call it straight after the failing call, before another
// call on the same connection replaces it.
[[noreturn]] void throwSqlite(sqlite3* db)
{
    throw sqliteError(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
}

// A prepared statement with what stays the same from run to run: the result's column names and
// where each named placeholder ":pN" is bound.
struct SqliteStatement
{
    // Owned. It stays null when preparing fails, which sqlite3_finalize accepts.
    sqlite3_stmt* stmt = nullptr;
    QStringList columns;
    QVector<int> markers; // markers[n - 1]: the statement's index of ":pN", 0 when absent

    ~SqliteStatement() { sqlite3_finalize(stmt); }
};

// Resets a statement however a run ends, so that it holds no lock and no stale binding.
struct ResetGuard
{
    sqlite3_stmt* stmt;
    ~ResetGuard()
    {
        // The result is ignored because sqlite3_reset only repeats the failure of the last step,
        // which run() reports itself. A reset keeps the bindings, so they are cleared separately.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

// Compiles one statement and looks up where ":p1" to ":p<valueCount>" are bound. keep tells SQLite
// that the statement will live long. When a check throws, the unique_ptr finalizes what was
// compiled so far.
std::unique_ptr<SqliteStatement> prepare(sqlite3* db, const QString& sql, int valueCount, bool keep)
{
    auto st = std::make_unique<SqliteStatement>();
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    if (sqlite3_prepare_v3(db, text.constData(), int(text.size()), keep ? SQLITE_PREPARE_PERSISTENT : 0,
                           &st->stmt, &tail) != SQLITE_OK)
        throwSqlite(db);
    // Blank or comment-only text compiles without error but yields no statement, so it needs a
    // check of its own.
    if (!st->stmt)
        throw DbError(QStringLiteral("Empty statement"));
    if (tail && *tail) {
        // Only blanks and comments may follow: a second statement would be silently ignored.
        sqlite3_stmt* rest = nullptr;
        // Compiling the tail settles what it holds: " -- end" gives no statement and passes, "
        // SELECT 1" gives one and is refused, and a tail that does not compile is refused too.
        // tail points into text, which must stay alive until here.
        const int rc = sqlite3_prepare_v2(db, tail, -1, &rest, nullptr);
        const bool more = rest != nullptr;
        sqlite3_finalize(rest);
        if (rc != SQLITE_OK || more)
            throw DbError(kOneStatementOnly);
    }
    const int n = sqlite3_column_count(st->stmt);
    st->columns.reserve(n);
    for (int c = 0; c < n; ++c)
        st->columns << QString::fromUtf8(sqlite3_column_name(st->stmt, c));
    // Values the text does not use get 0: two values with only ":p2" in the text give markers {0,
    // 1}. A placeholder that is repeated in the text has a single index.
    st->markers.resize(valueCount);
    for (int i = 0; i < valueCount; ++i)
        st->markers[i] =
            sqlite3_bind_parameter_index(st->stmt, QByteArray(":p" + QByteArray::number(i + 1)).constData());
    return st;
}

void bindOne(sqlite3* db, sqlite3_stmt* stmt, int slot, const QVariant& v)
{
    int rc = SQLITE_OK;
    if (v.isNull()) {
        rc = sqlite3_bind_null(stmt, slot);
    } else {
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(stmt, slot, v.toLongLong());
            break;
        case QMetaType::ULongLong:
            // SQLite integers are signed 64-bit. 9223372036854775807 still fits; from
            // 9223372036854775808 on the value is bound as a double and may lose its last digits.
            rc = v.toULongLong() <= quint64(std::numeric_limits<qint64>::max())
                     ? sqlite3_bind_int64(stmt, slot, v.toLongLong())
                     : sqlite3_bind_double(stmt, slot, v.toDouble());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt, slot, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, needed because b is gone before the
            // statement is stepped. The same holds for the text below.
            rc = sqlite3_bind_blob(stmt, slot, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray t = v.toString().toUtf8();
            rc = sqlite3_bind_text(stmt, slot, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        throwSqlite(db);
}

// The count is compared because the cache finds statements by text alone: one prepared for two
// values has two markers, whatever number a later run passes. Values whose marker is 0 are
// skipped.
void bindAll(sqlite3* db, SqliteStatement& st, const QVector<QVariant>& values)
{
    if (st.markers.size() != values.size())
        throw DbError(QStringLiteral("Statement expects %1 values, %2 given")
                          .arg(st.markers.size())
                          .arg(values.size()));
    for (int i = 0; i < values.size(); ++i)
        if (st.markers.at(i) > 0)
            bindOne(db, st.stmt, st.markers.at(i), toEngineValue(Engine::Sqlite, values.at(i)));
}

// Reads one cell of the current row by the type SQLite reports for that cell, so a column may give
// different types from row to row. The data is copied out, since SQLite's pointers do not outlive
// the next step or reset.
QVariant column(sqlite3_stmt* stmt, int c)
{
    switch (sqlite3_column_type(stmt, c)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(stmt, c));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, c);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, c)),
                          sqlite3_column_bytes(stmt, c));
    default:
        break;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
    // Asked after sqlite3_column_text, so that the size is that of the UTF-8 form just fetched.
    const int size = sqlite3_column_bytes(stmt, c);
    // Text that storedDateTime() recognises comes back as its value; other text falls through to a
    // plain QString.
    if (QVariant dt = storedDateTime(text, size); dt.isValid())
        return dt;
    return QString::fromUtf8(text, size);
}

class SqliteLink;

// Owns its statement while reading; a null m_statement marks the end. read() and stop() are
// defined after SqliteLink because they call its methods.
class SqliteStream final : public LinkStream
{
public:
    SqliteStream(SqliteLink& link, QString key, std::unique_ptr<SqliteStatement> statement)
        : m_link(&link), m_key(std::move(key)), m_statement(std::move(statement))
    {
    }
    ~SqliteStream() override { stop(); }

    const QStringList& columns() const override
    {
        return m_columns.isEmpty() ? m_statement->columns : m_columns;
    }
    int read(int maxRows, QVector<QVector<QVariant>>& rows) override;
    bool done() const override { return !m_statement; }
    void stop() noexcept override;

private:
    SqliteLink* m_link;
    QString m_key;
    std::unique_ptr<SqliteStatement> m_statement;
    QStringList m_columns; // kept once the statement has gone back
};

class SqliteLink final : public Link
{
public:
    explicit SqliteLink(sqlite3* db) : m_db(db) {}
    ~SqliteLink() override
    {
        // Members are destroyed only after this body, so the cache is emptied first:
        // sqlite3_close_v2 would otherwise keep the connection open until its last statement is
        // finalized.
        m_cache.clear();
        sqlite3_close_v2(m_db);
    }

    ResultSet execute(const QString& sql, const QVector<QVariant>& values, bool wantRows) override
    {
        // Statements with values are the module's, run again and again: they stay prepared.
        return run(sql, values, wantRows, !values.isEmpty());
    }

    // Steps to the end even when no rows are wanted, because a statement that returns rows is
    // finished only at SQLITE_DONE. keep chooses between a statement for this run alone and one
    // left in the cache.
    ResultSet run(const QString& sql, const QVector<QVariant>& values, bool wantRows, bool keep)
    {
        std::unique_ptr<SqliteStatement> once;
        SqliteStatement* st = nullptr;
        if (!keep) {
            once = prepare(m_db, sql, int(values.size()), false);
            st = once.get();
        } else if (!(st = m_cache.find(sql))) {
            std::unique_ptr<SqliteStatement> fresh = prepare(m_db, sql, int(values.size()), true);
            // Taken before the move empties fresh; the pointer relies on the cache keeping the
            // entry throughout this run.
            st = fresh.get();
            m_cache.insert(sql, std::move(fresh));
        }
        // Declared after once, so it is destroyed first and resets the statement before once
        // finalizes it.
        ResetGuard guard{st->stmt};
        bindAll(m_db, *st, values);
        ResultSet rs;
        const int n = int(st->columns.size());
        const bool copy = wantRows && n > 0;
        if (copy)
            rs.columns = st->columns;
        int rc;
        while ((rc = sqlite3_step(st->stmt)) == SQLITE_ROW) {
            if (!copy)
                continue;
            QVector<QVariant> row(n);
            for (int c = 0; c < n; ++c)
                row[c] = column(st->stmt, c);
            rs.rows.push_back(std::move(row));
        }
        // Any end other than SQLITE_DONE is a failure, such as a lock that outlasted the busy
        // timeout; the rows gathered so far are dropped.
        if (rc != SQLITE_DONE)
            throwSqlite(m_db);
        return rs;
    }

    std::unique_ptr<LinkStream> openStream(const QString& sql, const QVector<QVariant>& values) override
    {
        // Taken out of the cache while it steps: nobody else may reset or step it meanwhile.
        std::unique_ptr<SqliteStatement> st = m_cache.take(sql);
        // A cached statement prepared for another number of values is replaced by a fresh one,
        // where run() would throw.
        if (!st || st->markers.size() != values.size())
            st = prepare(m_db, sql, int(values.size()), true);
        try {
            bindAll(m_db, *st, values);
        } catch (...) {
            // Nothing has been stepped yet, so clearing the bindings is enough before the
            // statement goes back to the cache.
            sqlite3_clear_bindings(st->stmt);
            m_cache.giveBack(sql, std::move(st));
            throw;
        }
        return std::make_unique<SqliteStream>(*this, sql, std::move(st));
    }

    bool readsOnDemand() const override { return true; }
    // SQLite lets several statements be under way on one connection, so others can run between two
    // reads of a stream.
    bool streamHoldsLink() const override { return false; }

    void beginTransaction() override { execute(QStringLiteral("BEGIN"), {}, false); }
    void commitTransaction() override { execute(QStringLiteral("COMMIT"), {}, false); }
    void rollbackTransaction() noexcept override
    {
        // Fails only when nothing is open (SQLite may have rolled back by itself already).
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    // Only a wait for another connection's lock ends at it.
    void setStatementTimeout(int ms) override { sqlite3_busy_timeout(m_db, ms > 0 ? ms : kDefaultBusyMs); }
    bool timeoutRunsStatement() const override { return false; }

    int cachedStatementCount() const override { return m_cache.size(); }
    sqlite3* sqliteHandle() const override { return m_db; }

    sqlite3* db() const { return m_db; }
    void giveBack(const QString& key, std::unique_ptr<SqliteStatement> st)
    {
        m_cache.giveBack(key, std::move(st));
    }

private:
    sqlite3* m_db;
    // Keyed by the SQL text. While a stream has a statement out, a run of the same text prepares
    // another.
    StatementCache<SqliteStatement> m_cache;
};

// Appends to rows without clearing it and returns how many were added. A full batch leaves the
// stream open: 200 rows read by 100 give 100, 100 and then 0, and only that third call makes
// done() true.
int SqliteStream::read(int maxRows, QVector<QVector<QVariant>>& rows)
{
    if (!m_statement)
        return 0;
    sqlite3_stmt* stmt = m_statement->stmt;
    const int n = int(m_statement->columns.size());
    int got = 0;
    int rc = SQLITE_ROW;
    while (got < maxRows && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QVector<QVariant> row(n);
        for (int col = 0; col < n; ++col)
            row[col] = column(stmt, col);
        rows.push_back(std::move(row));
        ++got;
    }
    if (got < maxRows) {
        if (rc != SQLITE_DONE) {
            // Built before stop(), whose own calls on the connection could change the error. Rows
            // already appended by this call stay in rows.
            const DbError e = sqliteError(sqlite3_extended_errcode(m_link->db()),
                                          QString::fromUtf8(sqlite3_errmsg(m_link->db())));
            stop();
            throw e;
        }
        stop();
    }
    return got;
}

void SqliteStream::stop() noexcept
{
    if (!m_statement)
        return;
    m_columns = m_statement->columns;
    sqlite3_reset(m_statement->stmt);
    sqlite3_clear_bindings(m_statement->stmt);
    // The move leaves m_statement null, so a second stop(), such as the destructor's, returns at
    // once.
    m_link->giveBack(m_key, std::move(m_statement));
}

} // namespace

QString sqliteCodeName(int extendedCode)
{
    for (const CodeName& c : kCodeNames)
        if (c.code == extendedCode)
            return QString::fromLatin1(c.name);
    // Codes missing from the table keep their number, as in "SQLITE_9999".
    return QStringLiteral("SQLITE_%1").arg(extendedCode);
}

std::unique_ptr<Link> openSqliteLink(const QStringList& params)
{
    const QString path = paramValue(params, QStringLiteral("SERVER NAME"));
    if (path.isEmpty())
        throw DbError(QStringLiteral("No SQLite plant path given (SERVER NAME)"));
    const QFileInfo info(path);
    QString mainFile = path;
    QStringList attached;
    if (info.isDir()) {
        const QDir dir(path);
        mainFile = dir.filePath(QStringLiteral("plant.db"));
        if (!QFileInfo::exists(mainFile))
            throw DbError(QStringLiteral("No plant database in %1").arg(path));
        // Sorting by name keeps the attach order the same from one opening to the next.
        for (const QString& f : dir.entryList({QStringLiteral("*.db")}, QDir::Files, QDir::Name))
            if (f != QLatin1String("plant.db"))
                attached << dir.filePath(f);
    } else if (!info.exists()) {
        throw DbError(QStringLiteral("No plant database at %1").arg(path));
    }
    // Opened without SQLITE_OPEN_CREATE, so a missing file is an error and not a new, empty
    // database.
    sqlite3* db = nullptr;
    // A connection is used by one thread at a time (as every connection of the layer): SQLite's
    // own lock around each of its calls would cost a good part of reading a long list.
    const int rc = sqlite3_open_v2(QFile::encodeName(mainFile).constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still leaves a handle, which carries the message and must be
        // closed. The error is copied first because its text belongs to that handle.
        const DbError e =
            db ? sqliteError(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)))
               : sqliteError(rc, QString::fromUtf8(sqlite3_errstr(rc)));
        sqlite3_close_v2(db);
        throw e;
    }
    // The link owns db from here on, so a throw in the steps below closes it.
    auto link = std::make_unique<SqliteLink>(db);
    sqlite3_extended_result_codes(db, 1);
    // 0 selects the default wait of 5000 ms, set before the first statements, which may already
    // meet a lock.
    link->setStatementTimeout(0);
    // LIKE compares exactly, as on the plant's server: "*BDE*%" must not match "*bde*x".
    link->run(QStringLiteral("PRAGMA case_sensitive_like = ON"), {}, false, false);
    // The path is bound as a value, but a schema name cannot be, so it is written into the text:
    // "stock.db" is attached as "stock". These statements run once and are not cached, although
    // they carry a value.
    for (const QString& file : attached)
        link->run(QStringLiteral("ATTACH DATABASE :p1 AS \"%1\"").arg(QFileInfo(file).completeBaseName()),
                  {file}, false, false);
    registerSqliteFunctions(db);
    return link;
}

} // namespace vorna::db
