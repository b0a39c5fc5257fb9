#include "connection.h"

#include "db_error.h"
#include "sqlite_functions.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <list>

#include <sqlite3.h>

namespace vorna::db {

namespace {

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

bool looksLikeStoredDate(const QString& s)
{
    // Our SQLite plants keep every date as 'YYYY-MM-DD HH:MM:SS'.
    if (s.size() != 19)
        return false;
    static constexpr int digits[] = {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18};
    for (int i : digits)
        if (!s.at(i).isDigit())
            return false;
    return s.at(4) == u'-' && s.at(7) == u'-' && s.at(10) == u' ' && s.at(13) == u':' && s.at(16) == u':';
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
        if (looksLikeStoredDate(s)) {
            // Read by position: a format parser per date of every row costs more than the query.
            const auto num = [&s](int at, int len) {
                int v = 0;
                for (int i = at; i < at + len; ++i)
                    v = v * 10 + (s.at(i).unicode() - u'0');
                return v;
            };
            const QDateTime dt(QDate(num(0, 4), num(5, 2), num(8, 2)),
                               QTime(num(11, 2), num(14, 2), num(17, 2)));
            if (dt.isValid())
                return dt;
        }
    }
    return v;
}

void openSqlite(QSqlDatabase& db, const QStringList& params)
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
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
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

} // namespace

// Statements prepared on this connection, most recently used first.
struct Connection::Cache
{
    static constexpr int kMaxEntries = 64;
    struct Entry
    {
        QString key;
        std::unique_ptr<QSqlQuery> query;
    };
    std::list<Entry> entries;
    QHash<QString, std::list<Entry>::iterator> index;

    QSqlQuery* find(const QString& key)
    {
        auto it = index.find(key);
        if (it == index.end())
            return nullptr;
        entries.splice(entries.begin(), entries, it.value());
        return entries.front().query.get();
    }
    QSqlQuery* insert(const QString& key, std::unique_ptr<QSqlQuery> q)
    {
        entries.push_front({key, std::move(q)});
        index.insert(key, entries.begin());
        if (int(entries.size()) > kMaxEntries) {
            index.remove(entries.back().key);
            entries.pop_back();
        }
        return entries.front().query.get();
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
    m_cache->clear();
    {
        QSqlDatabase db = QSqlDatabase::database(m_qtName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_qtName);
}

std::unique_ptr<Connection> Connection::open(const QString& driverName, const QStringList& params)
{
    const Engine engine = engineFromDriverName(driverName);
    const QString name = uniqueQtName();
    if (!QSqlDatabase::isDriverAvailable(QLatin1String(qtDriverFor(engine))))
        throw DbError(
            QStringLiteral("Database driver %1 is not installed").arg(QLatin1String(qtDriverFor(engine))));
    std::unique_ptr<Connection> conn(new Connection(name, Dialect::forEngine(engine)));
    QSqlDatabase db = QSqlDatabase::addDatabase(QLatin1String(qtDriverFor(engine)), name);
    if (engine == Engine::Sqlite)
        openSqlite(db, params);
    else
        openServer(db, engine, params);
    return conn;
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
    return QSqlDatabase::database(m_qtName, false);
}

int Connection::cachedStatementCount() const
{
    return int(m_cache->entries.size());
}

ResultSet Connection::execute(const QString& sql, const QVector<QVariant>& values, bool wantRows)
{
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
            throw DbError(errorText(e), e.nativeErrorCode());
        }
        q = direct.get();
    } else {
        q = m_cache->find(sql);
    }
    if (!q) {
        auto fresh = std::make_unique<QSqlQuery>(database());
        fresh->setForwardOnly(true);
        fresh->setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        if (!fresh->prepare(sql))
            throw DbError(errorText(fresh->lastError()), fresh->lastError().nativeErrorCode());
        q = m_cache->insert(sql, std::move(fresh));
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
        throw DbError(errorText(e), e.nativeErrorCode());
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
            if (!direct)
                m_cache->remove(sql);
            throw DbError(errorText(e), e.nativeErrorCode());
        }
    }
    q->finish();
    return rs;
}

} // namespace vorna::db
