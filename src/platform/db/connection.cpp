#include "connection.h"

#include "db_error.h"
#include "fault_plan.h"
#include "sql_text.h"
#include "sqlite_functions.h"
#include "stored_date.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <dlfcn.h>
#include <list>
#include <optional>
#include <utility>

#include <sqlite3.h>

namespace vorna::db {

namespace {

const QString kOneStatementOnly = QStringLiteral("Only one statement may be run at a time");
const QString kLinkLost = QStringLiteral("The connection to the database server was lost");
const QString kCursorLinkClosed =
    QStringLiteral("The connection the rows were being read on has been closed");
const QString kLostInTransaction =
    QStringLiteral("The connection to the database server was lost during a transaction: the "
                   "transaction was undone and must be rolled back before anything else runs");

// SQLite waits this long for another connection's lock when nobody chose a timeout.
constexpr int kDefaultSqliteBusyMs = 5000;

// The client library's functions the layer calls itself. libpq is loaded with Qt's driver;
// they are looked up there rather than linked, so that the layer builds without the client's
// development files.
void* libpqFunction(const char* name)
{
    static void* const library = dlopen("libpq.so.5", RTLD_LAZY | RTLD_NOLOAD);
    return library ? dlsym(library, name) : nullptr;
}

// The client library's connection behind Qt's PostgreSQL driver; null when there is none.
void* postgresConnection(const QSqlDatabase& db)
{
    if (!db.isValid() || !db.driver() || !db.isOpen())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // The type is named after libpq's own struct.
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<void* const*>(handle.constData());
}

// Whether libpq reports the link of a PostgreSQL connection down. Qt's driver reports a
// broken link as one more failed statement; only the client library's connection status tells
// them apart.
bool postgresLinkDown(const QSqlDatabase& db)
{
    using StatusFunction = int (*)(const void*);
    static const auto status = reinterpret_cast<StatusFunction>(libpqFunction("PQstatus"));
    if (!db.isValid() || !db.driver())
        return false;
    if (!db.isOpen())
        return true; // Qt's driver gave the link up itself
    const QVariant handle = db.driver()->handle();
    if (!status || !handle.isValid() ||
        (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return false;
    const void* conn = *static_cast<const void* const*>(handle.constData());
    constexpr int kConnectionOk = 0;
    return !conn || status(conn) != kConnectionOk;
}

// Asks the server to stop the statement running on the link (libpq's cancel request, made on
// a connection of its own). Returns once the server has the request: whatever the statement
// still sends ends with a cancellation error. A server that has finished the statement ignores
// it, so it can never stop the link's next statement.
void cancelPostgresStatement(const QSqlDatabase& db)
{
    using GetCancel = void* (*)(void*);
    using Cancel = int (*)(void*, char*, int);
    using FreeCancel = void (*)(void*);
    static const auto getCancel = reinterpret_cast<GetCancel>(libpqFunction("PQgetCancel"));
    static const auto cancel = reinterpret_cast<Cancel>(libpqFunction("PQcancel"));
    static const auto freeCancel = reinterpret_cast<FreeCancel>(libpqFunction("PQfreeCancel"));
    void* conn = postgresConnection(db);
    if (!conn || !getCancel || !cancel || !freeCancel)
        return;
    void* request = getCancel(conn);
    if (!request)
        return;
    char error[256];
    cancel(request, error, int(sizeof error));
    freeCancel(request);
}

// The client library's functions a cursor reads a PostgreSQL result with, itself: Qt's driver
// runs a statement with values as the SQL commands PREPARE and EXECUTE, and the server makes
// the whole result of an EXECUTE before it sends the first row. The client library sends the
// statement and its values apart (the extended protocol), and the server then sends each row
// as it makes it.
struct Libpq
{
    enum Status
    {
        CommandOk = 1,
        TuplesOk = 2,
        SingleTuple = 9,
    };
    static constexpr int kDiagSqlState = 'C';
    using Result = void*;

    int (*sendQueryParams)(void* conn, const char* command, int nParams, const unsigned* paramTypes,
                           const char* const* paramValues, const int* paramLengths, const int* paramFormats,
                           int resultFormat) = nullptr;
    int (*setSingleRowMode)(void* conn) = nullptr;
    Result (*getResult)(void* conn) = nullptr;
    int (*resultStatus)(const void* res) = nullptr;
    int (*nfields)(const void* res) = nullptr;
    char* (*fname)(const void* res, int field) = nullptr;
    unsigned (*ftype)(const void* res, int field) = nullptr;
    char* (*getvalue)(const void* res, int row, int field) = nullptr;
    int (*getisnull)(const void* res, int row, int field) = nullptr;
    int (*getlength)(const void* res, int row, int field) = nullptr;
    void (*clear)(void* res) = nullptr;
    char* (*errorMessage)(const void* conn) = nullptr;
    char* (*resultErrorField)(const void* res, int code) = nullptr;
    unsigned char* (*unescapeBytea)(const unsigned char* from, size_t* length) = nullptr;
    void (*freemem)(void* ptr) = nullptr;

    bool loaded() const { return freemem != nullptr; }

    static const Libpq& instance()
    {
        static const Libpq pq = [] {
            Libpq l;
            const auto find = [](auto& function, const char* name) {
                function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(libpqFunction(name));
                return function != nullptr;
            };
            const bool all = find(l.sendQueryParams, "PQsendQueryParams") &&
                             find(l.setSingleRowMode, "PQsetSingleRowMode") &&
                             find(l.getResult, "PQgetResult") && find(l.resultStatus, "PQresultStatus") &&
                             find(l.nfields, "PQnfields") && find(l.fname, "PQfname") &&
                             find(l.ftype, "PQftype") && find(l.getvalue, "PQgetvalue") &&
                             find(l.getisnull, "PQgetisnull") && find(l.getlength, "PQgetlength") &&
                             find(l.clear, "PQclear") && find(l.errorMessage, "PQerrorMessage") &&
                             find(l.resultErrorField, "PQresultErrorField") &&
                             find(l.unescapeBytea, "PQunescapeBytea") && find(l.freemem, "PQfreemem");
            if (!all)
                l.freemem = nullptr;
            return l;
        }();
        return pq;
    }

    // Reads and drops whatever the link still has for the statement sent last.
    void discard(void* conn) const
    {
        while (Result res = getResult(conn))
            clear(res);
    }
};

// The failure a PostgreSQL result reports, in the words Qt's driver gives it: the client
// library's message and the state code.
std::pair<QString, QString> postgresFailure(const Libpq& pq, void* conn, const void* res)
{
    QString text = QString::fromUtf8(pq.errorMessage(conn));
    QString code;
    if (res) {
        code = QString::fromLatin1(pq.resultErrorField(res, Libpq::kDiagSqlState));
        text += QStringLiteral("(%1)").arg(code);
    }
    return {text.trimmed(), code};
}

// The types of PostgreSQL's catalogue a result column may have (pg_type), as Qt's driver
// reads them.
namespace pgtype {
constexpr unsigned Bool = 16, Bytea = 17, Int8 = 20, Int2 = 21, Int4 = 23, Regproc = 24, Oid = 26, Xid = 28,
                   Cid = 29, Float4 = 700, Float8 = 701, Date = 1082, Time = 1083, Timestamp = 1114,
                   TimestampTz = 1184, TimeTz = 1266, Numeric = 1700;
}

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
                  QString::number(rc));
}

QString uniqueQtName()
{
    static quint64 counter = 0;
    return QStringLiteral("vornadb-%1").arg(++counter);
}

QString errorText(const QSqlError& e)
{
    // The engine's own text, unchanged; the driver's words only when the engine said nothing.
    QString text = e.databaseText();
    if (text.isEmpty())
        text = e.driverText();
    if (text.isEmpty())
        text = e.text();
    return text.trimmed();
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

// Our SQLite plants keep every date as 'YYYY-MM-DD HH:MM:SS'; such text reads as a date and
// time (an invalid QVariant when it is not one). Parsed by position: a format parser per date
// of every row costs more than the query.
template <typename Ch> QVariant storedDateTime(const Ch* s, qsizetype size)
{
    if (size != 19 || !s)
        return {};
    const auto digit = [s](int i) { return s[i] >= Ch('0') && s[i] <= Ch('9'); };
    static constexpr int digits[] = {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18};
    for (int i : digits)
        if (!digit(i))
            return {};
    if (s[4] != Ch('-') || s[7] != Ch('-') || s[10] != Ch(' ') || s[13] != Ch(':') || s[16] != Ch(':'))
        return {};
    const auto num = [s](int at, int len) {
        int v = 0;
        for (int i = at; i < at + len; ++i)
            v = v * 10 + int(s[i] - Ch('0'));
        return v;
    };
    const StoredDateTime dt{QDate(num(0, 4), num(5, 2), num(8, 2)),
                            QTime(num(11, 2), num(14, 2), num(17, 2))};
    if (!dt.date.isValid() || !dt.time.isValid())
        return {};
    return QVariant::fromValue(dt);
}

QString isoText(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Converts a value to what the engine's client is given.
QVariant toEngineValue(Engine engine, const QVariant& v)
{
    if (v.isNull())
        return QVariant();
    const int type = v.typeId();
    if (type == QMetaType::QString && v.toString().isEmpty())
        return QVariant(); // the plant database stores no empty text: it is null
    if (type == QMetaType::QString && v.toString().contains(QChar(0))) {
        // No engine takes U+0000 inside a text: the PostgreSQL client cuts the value there
        // (breaking the statement), SQLite's LIKE reads it as the pattern's end. U+FFFD goes in
        // its place, as a decoder marks a character it cannot carry: the value keeps its length
        // and, like the text given, equals or matches no stored text but one holding that mark.
        QString text = v.toString();
        text.replace(QChar(0), QChar(QChar::ReplacementCharacter));
        return toEngineValue(engine, text);
    }
    if (type == QMetaType::QDate || type == QMetaType::QDateTime) {
        if (engine == Engine::Sqlite || engine == Engine::PostgreSql)
            return isoText(v);
        return v;
    }
    if (engine == Engine::PostgreSql) {
        if (type == QMetaType::Double)
            return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
        return v.toString();
    }
    return v;
}

QVariant fromEngineValue(Engine engine, const QVariant& v)
{
    if (v.isNull())
        return QVariant();
    if (engine == Engine::Sqlite && v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        if (QVariant dt = storedDateTime(s.utf16(), s.size()); dt.isValid())
            return dt;
    }
    return v;
}

// A value of a PostgreSQL result row (text format), as Qt's driver gives it with low precision
// numbers and fromEngineValue() passes it on (a null invalid), except that a date and time
// without zone is kept as StoredDateTime, as SQLite's are: making a QDateTime per row costs
// more than reading the row.
QVariant postgresValue(const Libpq& pq, const void* res, int column, unsigned type)
{
    if (pq.getisnull(res, 0, column))
        return QVariant();
    const char* text = pq.getvalue(res, 0, column);
    const int size = pq.getlength(res, 0, column);
    const QByteArray bytes = QByteArray::fromRawData(text, size);
    switch (type) {
    case pgtype::Bool:
        return QVariant(size > 0 && text[0] == 't');
    case pgtype::Int8:
        return QVariant(bytes.toLongLong());
    case pgtype::Int2:
    case pgtype::Int4:
    case pgtype::Oid:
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
        if (QVariant stored = storedDateTime(text, size); stored.isValid())
            return stored;
        return QVariant(QDateTime::fromString(QLatin1StringView(text, size), Qt::ISODate));
    case pgtype::TimestampTz:
        return QVariant(QDateTime::fromString(QLatin1StringView(text, size), Qt::ISODate).toLocalTime());
    case pgtype::Bytea: {
        size_t length = 0;
        unsigned char* data = pq.unescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
        const QByteArray value(reinterpret_cast<const char*>(data), qsizetype(length));
        pq.freemem(data);
        return QVariant(value);
    }
    default:
        return QVariant(QString::fromUtf8(text, size));
    }
}

sqlite3* openSqlite(QSqlDatabase& db, const QStringList& params)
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
        for (const QString& f : dir.entryList({QStringLiteral("*.db")}, QDir::Files, QDir::Name))
            if (f != QLatin1String("plant.db"))
                attached << dir.filePath(f);
    } else if (!info.exists()) {
        throw DbError(QStringLiteral("No plant database at %1").arg(path));
    }
    db.setDatabaseName(mainFile);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        throw DbError(errorText(db.lastError()));
    QSqlQuery q(db);
    // LIKE compares exactly, as on the plant's server: "*BDE*%" must not match "*bde*x".
    if (!q.exec(QStringLiteral("PRAGMA case_sensitive_like = ON")))
        throw DbError(errorText(q.lastError()));
    for (const QString& file : attached) {
        q.prepare(QStringLiteral("ATTACH DATABASE ? AS \"%1\"").arg(QFileInfo(file).completeBaseName()));
        q.addBindValue(file);
        if (!q.exec())
            throw DbError(errorText(q.lastError()));
    }
    const QVariant handle = db.driver()->handle();
    auto* sqlite = handle.isValid() ? *static_cast<sqlite3* const*>(handle.constData()) : nullptr;
    if (!sqlite)
        throw DbError(QStringLiteral("SQLite driver gave no connection handle"));
    registerSqliteFunctions(sqlite);
    return sqlite;
}

void openServer(QSqlDatabase& db, Engine engine, const QStringList& params)
{
    const QString server = paramValue(params, QStringLiteral("SERVER NAME"));
    const QString database = paramValue(params, QStringLiteral("DATABASE NAME"));
    const QString port = paramValue(params, QStringLiteral("PORT"));
    if (engine == Engine::PostgreSql) {
        db.setHostName(server);
        db.setDatabaseName(database);
        if (!port.isEmpty())
            db.setPort(port.toInt());
        // A server that cannot be reached is given up after 10 s; a link that dies without a
        // word (a cable pulled) is noticed by TCP keepalives within about 11 s of silence.
        db.setConnectOptions(QStringLiteral("connect_timeout=10;keepalives=1;keepalives_idle=5;"
                                            "keepalives_interval=2;keepalives_count=3"));
    } else {
        // Oracle: a TNS alias or connect descriptor; ODBC: a data source name or string.
        db.setDatabaseName(server);
    }
    db.setUserName(paramValue(params, QStringLiteral("USER NAME")));
    db.setPassword(paramValue(params, QStringLiteral("PASSWORD")));
    if (!db.open())
        throw DbError(errorText(db.lastError()));
    db.setPassword(QString()); // nothing keeps the secret once the connection is made
}

const char* qtDriverFor(Engine e)
{
    switch (e) {
    case Engine::Sqlite:
        return "QSQLITE";
    case Engine::PostgreSql:
        return "QPSQL";
    case Engine::Oracle:
        return "QOCI";
    case Engine::Odbc:
        return "QODBC";
    }
    return "QSQLITE";
}

// A prepared SQLite statement with what stays the same from run to run: the result's
// column names and where each named placeholder ":pN" is bound.
struct SqliteStatement
{
    sqlite3_stmt* stmt = nullptr;
    QStringList columns;
    QVector<int> markers; // markers[n - 1]: the statement's index of ":pN", 0 when absent

    ~SqliteStatement() { sqlite3_finalize(stmt); }
};

// Resets a statement however a run ends, so that it holds no lock and no stale binding.
struct SqliteResetGuard
{
    sqlite3_stmt* stmt;
    ~SqliteResetGuard()
    {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

[[noreturn]] void throwSqlite(sqlite3* db)
{
    throw DbError(QString::fromUtf8(sqlite3_errmsg(db)).trimmed(), QString::number(sqlite3_errcode(db)));
}

std::unique_ptr<SqliteStatement> prepareSqlite(sqlite3* db, const QString& sql, int valueCount)
{
    auto st = std::make_unique<SqliteStatement>();
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    if (sqlite3_prepare_v3(db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &st->stmt,
                           &tail) != SQLITE_OK)
        throwSqlite(db);
    if (!st->stmt)
        throw DbError(QStringLiteral("Empty statement"));
    if (tail && *tail) {
        // Only blanks and comments may follow: a second statement would be silently ignored.
        sqlite3_stmt* rest = nullptr;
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
    st->markers.resize(valueCount);
    for (int i = 0; i < valueCount; ++i)
        st->markers[i] =
            sqlite3_bind_parameter_index(st->stmt, QByteArray(":p" + QByteArray::number(i + 1)).constData());
    return st;
}

void bindSqlite(sqlite3* db, sqlite3_stmt* stmt, int slot, const QVariant& v)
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

QVariant sqliteColumn(sqlite3_stmt* stmt, int c)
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
    const int size = sqlite3_column_bytes(stmt, c);
    if (QVariant dt = storedDateTime(text, size); dt.isValid())
        return dt;
    return QString::fromUtf8(text, size);
}

} // namespace

// Statements prepared on this connection, most recently used first.
struct Connection::Cache
{
    static constexpr int kMaxEntries = 64;
    // A statement on a server engine is a Qt query; on SQLite it is the library's own
    // statement, stepped directly (Qt's driver copies every value twice on the way).
    struct Entry
    {
        QString key;
        std::unique_ptr<QSqlQuery> query;
        std::unique_ptr<SqliteStatement> sqlite;
    };
    std::list<Entry> entries;
    QHash<QString, std::list<Entry>::iterator> index;

    Entry* find(const QString& key)
    {
        auto it = index.find(key);
        if (it == index.end())
            return nullptr;
        entries.splice(entries.begin(), entries, it.value());
        return &entries.front();
    }
    Entry* insert(Entry entry)
    {
        const QString key = entry.key;
        entries.push_front(std::move(entry));
        index.insert(key, entries.begin());
        if (int(entries.size()) > kMaxEntries) {
            index.remove(entries.back().key);
            entries.pop_back();
        }
        return &entries.front();
    }
    // The entry, out of the cache: a cursor steps it while nobody else may.
    std::optional<Entry> take(const QString& key)
    {
        auto it = index.find(key);
        if (it == index.end())
            return std::nullopt;
        std::optional<Entry> entry(std::move(*it.value()));
        entries.erase(it.value());
        index.erase(it);
        return entry;
    }
    // An entry taken back; one made meanwhile for the same text stays instead.
    void giveBack(Entry entry)
    {
        if (!index.contains(entry.key))
            insert(std::move(entry));
    }
    void remove(const QString& key)
    {
        auto it = index.find(key);
        if (it == index.end())
            return;
        entries.erase(it.value());
        index.erase(it);
    }
    void clear()
    {
        index.clear();
        entries.clear();
    }
};

// What a cursor holds: its statement while it has rows on the link, and rows read ahead of
// its reader.
struct Cursor::State
{
    Connection* connection = nullptr; // while the statement has rows on the link
    QString key;                      // the statement's text: its entry in the cache
    QStringList columns;
    std::unique_ptr<SqliteStatement> sqlite; // SQLite: stepped as rows are asked for
    void* postgres = nullptr;                // PostgreSQL: the client library's link, rows coming
    void* pending = nullptr;                 // PostgreSQL: the next row's result, already read
    QVector<unsigned> types;                 // PostgreSQL: each column's type
    QVector<QVector<QVariant>> ahead;        // read before they were asked for
    qsizetype aheadAt = 0;                   // the next of them to hand out
    std::optional<DbError> failure;          // met while reading ahead, thrown after them
};

QString paramValue(const QStringList& params, const QString& name, bool* found)
{
    for (const QString& line : params) {
        const qsizetype eq = line.indexOf(u'=');
        const QString key = eq < 0 ? line : line.left(eq);
        if (key.trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            if (found)
                *found = true;
            return eq < 0 ? QString() : line.mid(eq + 1);
        }
    }
    if (found)
        *found = false;
    return {};
}

Connection::Connection(const QString& qtName, const Dialect& dialect)
    : m_qtName(qtName), m_dialect(&dialect), m_cache(std::make_unique<Cache>())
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
    const QString name = uniqueQtName();
    if (!QSqlDatabase::isDriverAvailable(QLatin1String(qtDriverFor(engine))))
        throw DbError(
            QStringLiteral("Database driver %1 is not installed").arg(QLatin1String(qtDriverFor(engine))));
    std::unique_ptr<Connection> conn(new Connection(name, Dialect::forEngine(engine)));
    conn->makeLink(params);
    return conn;
}

void Connection::makeLink(const QStringList& params)
{
    // The connection keeps its own reference: Qt forgets its named connections when an
    // application object ends, and a module may make and end one inside a host without one.
    m_db = QSqlDatabase::addDatabase(QLatin1String(qtDriverFor(engine())), m_qtName);
    if (engine() == Engine::Sqlite) {
        sqlite3* sqlite = openSqlite(m_db, params);
        // Under the hooks' lock: a hook added meanwhile reaches this connection exactly once,
        // here or in addSqliteHook.
        QMutexLocker lock(&hookMutex());
        for (SqliteHook hook : std::as_const(sqliteHooks()))
            runSqliteHook(sqlite, hook);
        m_sqlite = sqlite;
    } else {
        openServer(m_db, engine(), params);
    }
}

void Connection::closeLink() noexcept
{
    // Every statement goes before the link it runs on, a cursor's too: its reader is told. The
    // server stops sending the rest of a result still coming, rather than the link reading it.
    if (m_stream) {
        const Libpq& pq = Libpq::instance();
        Cursor::State& c = *m_stream->d;
        if (c.pending)
            pq.clear(c.pending);
        c.pending = nullptr;
        if (!postgresLinkDown(m_db)) {
            cancelPostgresStatement(m_db);
            pq.discard(c.postgres);
        }
    }
    const QList<Cursor*> cursors = m_cursors;
    for (Cursor* cursor : cursors) {
        Cursor::State& c = *cursor->d;
        c.failure = m_lost ? DbError(kLinkLost, {}, DbError::Cause::ConnectionLost)
                           : DbError(kCursorLinkClosed, {}, DbError::Cause::ConnectionLost);
        c.sqlite.reset();
        c.postgres = nullptr;
        c.connection = nullptr;
    }
    m_cursors.clear();
    m_stream = nullptr;
    m_timeoutLifted = false;
    m_statementTimeoutSet = false; // a new session starts with the server's own
    m_cache->clear();
    m_sqlite = nullptr;
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_qtName);
}

void Connection::loseLink()
{
    m_lost = true;
    closeLink();
    throw DbError(kLinkLost, {}, DbError::Cause::ConnectionLost);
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
    if (Q_UNLIKELY(m_lost))
        reopen();
}

void Connection::throwFailure(const QString& text, const QString& nativeCode)
{
    if (engine() == Engine::PostgreSql && postgresLinkDown(m_db)) {
        m_lost = true;
        closeLink();
        throw DbError(text.isEmpty() ? kLinkLost : text, nativeCode, DbError::Cause::ConnectionLost);
    }
    throw DbError(text, nativeCode);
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
    switch (engine()) {
    case Engine::Sqlite:
        if (m_sqlite)
            sqlite3_busy_timeout(m_sqlite,
                                 m_statementTimeoutMs > 0 ? m_statementTimeoutMs : kDefaultSqliteBusyMs);
        break;
    case Engine::PostgreSql:
        // 0 is the server's own "no limit" for both.
        execute(QStringLiteral("select set_config('statement_timeout', '%1', false), "
                               "set_config('lock_timeout', '%2', false)")
                    .arg(m_statementTimeoutMs)
                    .arg(m_statementTimeoutMs > 0 ? std::max(m_statementTimeoutMs / 2, 1) : 0),
                {}, false);
        m_statementTimeoutSet = true;
        break;
    case Engine::Oracle:
    case Engine::Odbc:
        break;
    }
}

void Connection::beginTransaction()
{
    beforeStatement();
    if (m_inTransaction)
        throw DbError(QStringLiteral("A transaction is already open on this connection"));
    if (m_timeoutLifted)
        restoreStatementTimeout();
    if (!m_db.transaction()) {
        const QSqlError e = m_db.lastError();
        throwFailure(errorText(e), e.nativeErrorCode());
    }
    m_inTransaction = true;
}

void Connection::commitTransaction()
{
    if (!m_inTransaction)
        throw DbError(QStringLiteral("No transaction is open on this connection"));
    beforeStatement();
    if (m_timeoutLifted)
        restoreStatementTimeout();
    if (!m_db.commit()) {
        const QSqlError e = m_db.lastError();
        throwFailure(errorText(e), e.nativeErrorCode());
    }
    m_inTransaction = false;
}

void Connection::rollbackTransaction() noexcept
{
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    // A lost link took the transaction with it; the server has undone it already.
    if (m_lost)
        return;
    if (m_stream)
        readAhead(*m_stream);
    m_db.rollback();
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
        if (conn->m_sqlite)
            runSqliteHook(conn->m_sqlite, hook);
}

Connection& Connection::fromHandle(ConnectionHandle handle)
{
    QMutexLocker lock(&registryMutex());
    auto* conn = static_cast<Connection*>(handle);
    if (!handle || !liveConnections().contains(conn))
        throw DbError(QStringLiteral("Invalid database handle"));
    return *conn;
}

QSqlDatabase Connection::database() const
{
    return m_db;
}

int Connection::cachedStatementCount() const
{
    return int(m_cache->entries.size());
}

ResultSet Connection::execute(const QString& sql, const QVector<QVariant>& values, bool wantRows)
{
    beforeStatement();
    if (Q_UNLIKELY(m_timeoutLifted))
        restoreStatementTimeout();
    return run(sql, values, wantRows);
}

ResultSet Connection::run(const QString& sql, const QVector<QVariant>& values, bool wantRows)
{
    if (m_sqlite && !values.isEmpty())
        return executeSqlite(sql, values, wantRows);
    const Engine eng = engine();
    // Statements without parameters run directly: servers prepare only plain DML, and
    // such statements (DDL, blocks, role and session settings) gain nothing from it.
    std::unique_ptr<QSqlQuery> direct;
    QSqlQuery* q = nullptr;
    if (values.isEmpty()) {
        direct = std::make_unique<QSqlQuery>(database());
        direct->setForwardOnly(true);
        direct->setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        if (!direct->exec(sql)) {
            const QSqlError e = direct->lastError();
            direct.reset(); // nothing may use the link when it turns out lost
            throwFailure(errorText(e), e.nativeErrorCode());
        }
        q = direct.get();
    } else if (Cache::Entry* cached = m_cache->find(sql)) {
        q = cached->query.get();
    }
    if (!q) {
        // Qt's PostgreSQL client prepares with one simple query, which would run a second
        // statement of the text at once; SQLite's is refused where it is prepared, below.
        if (eng == Engine::PostgreSql && ParsedSql::parse(sql).moreThanOneStatement)
            throw DbError(kOneStatementOnly);
        auto fresh = std::make_unique<QSqlQuery>(database());
        fresh->setForwardOnly(true);
        fresh->setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        if (!fresh->prepare(sql)) {
            const QSqlError e = fresh->lastError();
            fresh.reset();
            throwFailure(errorText(e), e.nativeErrorCode());
        }
        q = m_cache->insert({sql, std::move(fresh), nullptr})->query.get();
    }
    for (int i = 0; i < values.size(); ++i) {
        const QVariant v = toEngineValue(eng, values.at(i));
        if (m_dialect->bindsByName())
            q->bindValue(QStringLiteral(":p%1").arg(i + 1), v);
        else
            q->bindValue(i, v);
    }
    if (!direct && !q->exec()) {
        const QSqlError e = q->lastError();
        m_cache->remove(sql); // a statement that failed may be unusable, e.g. after a lost link
        throwFailure(errorText(e), e.nativeErrorCode());
    }
    ResultSet rs;
    if (wantRows && q->isSelect()) {
        const QSqlRecord rec = q->record();
        const int n = rec.count();
        rs.columns.reserve(n);
        for (int c = 0; c < n; ++c)
            rs.columns << rec.fieldName(c);
        while (q->next()) {
            QVector<QVariant> row(n);
            for (int c = 0; c < n; ++c)
                row[c] = fromEngineValue(eng, q->value(c));
            rs.rows.push_back(std::move(row));
        }
        if (q->lastError().isValid()) {
            const QSqlError e = q->lastError();
            if (direct)
                direct.reset();
            else
                m_cache->remove(sql);
            throwFailure(errorText(e), e.nativeErrorCode());
        }
    }
    q->finish();
    return rs;
}

std::unique_ptr<Cursor> Connection::openCursor(const QString& sql, const QVector<QVariant>& values)
{
    beforeStatement();
    auto state = std::make_unique<Cursor::State>();
    state->key = sql;
    const Engine eng = engine();
    if (m_sqlite) {
        // Taken out of the cache while it steps: nobody else may reset or step it meanwhile.
        std::optional<Cache::Entry> entry = m_cache->take(sql);
        if (!entry || !entry->sqlite || entry->sqlite->markers.size() != values.size())
            entry = Cache::Entry{sql, nullptr, prepareSqlite(m_sqlite, sql, int(values.size()))};
        SqliteStatement& st = *entry->sqlite;
        try {
            for (int i = 0; i < values.size(); ++i)
                if (st.markers.at(i) > 0)
                    bindSqlite(m_sqlite, st.stmt, st.markers.at(i),
                               toEngineValue(Engine::Sqlite, values.at(i)));
        } catch (...) {
            sqlite3_clear_bindings(st.stmt);
            m_cache->giveBack(std::move(*entry));
            throw;
        }
        state->columns = st.columns;
        state->sqlite = std::move(entry->sqlite);
    } else if (eng == Engine::PostgreSql) {
        const Libpq& pq = Libpq::instance();
        void* conn = postgresConnection(m_db);
        if (!pq.loaded() || !conn)
            throw DbError(QStringLiteral("The PostgreSQL client library cannot be reached"));
        if (ParsedSql::parse(sql).moreThanOneStatement)
            throw DbError(kOneStatementOnly);
        // The statement runs for as long as the cursor reads: the statement timeout would end
        // it under an operator who has not scrolled for a while.
        if (!m_timeoutLifted) {
            run(QStringLiteral("select set_config('statement_timeout', '0', false)"), {}, false);
            m_timeoutLifted = true;
        }
        QVector<QByteArray> texts(values.size());
        QVector<const char*> pointers(values.size(), nullptr);
        for (int i = 0; i < values.size(); ++i) {
            const QVariant v = toEngineValue(eng, values.at(i));
            if (v.isNull())
                continue;
            texts[i] = v.toString().toUtf8();
            pointers[i] = texts.at(i).constData();
        }
        pq.discard(conn); // the end of Qt's last result, which its driver leaves unread
        if (!pq.sendQueryParams(conn, sql.toUtf8().constData(), int(values.size()), nullptr,
                                pointers.constData(), nullptr, nullptr, 0)) {
            const auto [text, code] = postgresFailure(pq, conn, nullptr);
            throwFailure(text, code);
        }
        pq.setSingleRowMode(conn);
        // The first row, or the end, or the failure: a statement the server refuses fails here.
        Libpq::Result first = pq.getResult(conn);
        const int status = first ? pq.resultStatus(first) : -1;
        if (status != Libpq::SingleTuple && status != Libpq::TuplesOk && status != Libpq::CommandOk) {
            const auto [text, code] = postgresFailure(pq, conn, first);
            if (first)
                pq.clear(first);
            pq.discard(conn);
            throwFailure(text, code);
        }
        const int n = pq.nfields(first);
        for (int col = 0; col < n; ++col) {
            state->columns << QString::fromUtf8(pq.fname(first, col));
            state->types << pq.ftype(first, col);
        }
        state->postgres = conn;
        state->pending = first;
    } else {
        // Read whole, as execute() does: these engines are not read on demand.
        ResultSet rs = run(sql, values, true);
        state->columns = std::move(rs.columns);
        state->ahead = std::move(rs.rows);
        return std::unique_ptr<Cursor>(new Cursor(std::move(state)));
    }
    state->connection = this;
    std::unique_ptr<Cursor> cursor(new Cursor(std::move(state)));
    m_cursors.append(cursor.get());
    if (cursor->d->postgres)
        m_stream = cursor.get();
    return cursor;
}

int Connection::readCursor(Cursor& cursor, int maxRows, QVector<QVector<QVariant>>& rows)
{
    Cursor::State& c = *cursor.d;
    const int n = int(c.columns.size());
    int got = 0;
    if (c.sqlite) {
        sqlite3_stmt* stmt = c.sqlite->stmt;
        int rc = SQLITE_ROW;
        while (got < maxRows && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            QVector<QVariant> row(n);
            for (int col = 0; col < n; ++col)
                row[col] = sqliteColumn(stmt, col);
            rows.push_back(std::move(row));
            ++got;
        }
        if (got < maxRows) {
            if (rc != SQLITE_DONE) {
                const DbError e(QString::fromUtf8(sqlite3_errmsg(m_sqlite)).trimmed(),
                                QString::number(sqlite3_errcode(m_sqlite)));
                endCursor(cursor, false);
                throw e;
            }
            endCursor(cursor, false);
        }
        return got;
    }
    const Libpq& pq = Libpq::instance();
    while (got < maxRows) {
        Libpq::Result res = std::exchange(c.pending, nullptr);
        if (!res)
            res = pq.getResult(c.postgres);
        const int status = res ? pq.resultStatus(res) : Libpq::TuplesOk;
        if (status != Libpq::SingleTuple) {
            // The end, or a failure: either way the link is free once the rest is read.
            const bool failed = status != Libpq::TuplesOk && status != Libpq::CommandOk;
            const auto [text, code] =
                failed ? postgresFailure(pq, c.postgres, res) : std::pair<QString, QString>();
            if (res)
                pq.clear(res);
            pq.discard(c.postgres);
            endCursor(cursor, false);
            if (failed)
                throwFailure(text, code);
            break;
        }
        QVector<QVariant> row(n);
        for (int col = 0; col < n; ++col)
            row[col] = postgresValue(pq, res, col, c.types.at(col));
        pq.clear(res);
        rows.push_back(std::move(row));
        ++got;
    }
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

void Connection::endCursor(Cursor& cursor, bool cancel) noexcept
{
    Cursor::State& c = *cursor.d;
    if (m_stream == &cursor)
        m_stream = nullptr;
    m_cursors.removeOne(&cursor);
    c.connection = nullptr;
    if (c.sqlite) {
        sqlite3_reset(c.sqlite->stmt);
        sqlite3_clear_bindings(c.sqlite->stmt);
        m_cache->giveBack({c.key, nullptr, std::move(c.sqlite)});
    }
    if (c.postgres) {
        const Libpq& pq = Libpq::instance();
        if (c.pending)
            pq.clear(c.pending);
        c.pending = nullptr;
        if (cancel) {
            // Whatever the server still sends is read and dropped here, so that the link is
            // free for the next statement; a cancelled statement sends little.
            cancelPostgresStatement(m_db);
            pq.discard(c.postgres);
        }
        c.postgres = nullptr;
    }
}

void Connection::restoreStatementTimeout()
{
    // The value the layer set, else the session's own default.
    run(m_statementTimeoutSet
            ? QStringLiteral("select set_config('statement_timeout', '%1', false)").arg(m_statementTimeoutMs)
            : QStringLiteral("reset statement_timeout"),
        {}, false);
    m_timeoutLifted = false;
}

// ---- Cursor ----

Cursor::Cursor(std::unique_ptr<State> state) : d(std::move(state)) {}

Cursor::~Cursor()
{
    if (d->connection)
        d->connection->endCursor(*this, true);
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
        got += d->connection->readCursor(*this, maxRows - got, rows);
    return got;
}

bool Cursor::atEnd() const
{
    return !d->connection && d->aheadAt >= d->ahead.size() && !d->failure;
}

ResultSet Connection::executeSqlite(const QString& sql, const QVector<QVariant>& values, bool wantRows)
{
    Cache::Entry* entry = m_cache->find(sql);
    if (!entry)
        entry = m_cache->insert({sql, nullptr, prepareSqlite(m_sqlite, sql, int(values.size()))});
    SqliteStatement& st = *entry->sqlite;
    if (st.markers.size() != values.size())
        throw DbError(QStringLiteral("Statement expects %1 values, %2 given")
                          .arg(st.markers.size())
                          .arg(values.size()));
    SqliteResetGuard guard{st.stmt};
    for (int i = 0; i < values.size(); ++i)
        if (st.markers.at(i) > 0)
            bindSqlite(m_sqlite, st.stmt, st.markers.at(i), toEngineValue(Engine::Sqlite, values.at(i)));
    ResultSet rs;
    const int n = int(st.columns.size());
    const bool copy = wantRows && n > 0;
    if (copy)
        rs.columns = st.columns;
    int rc;
    while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
        if (!copy)
            continue;
        QVector<QVariant> row(n);
        for (int c = 0; c < n; ++c)
            row[c] = sqliteColumn(st.stmt, c);
        rs.rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
        throwSqlite(m_sqlite);
    return rs;
}

} // namespace vorna::db
