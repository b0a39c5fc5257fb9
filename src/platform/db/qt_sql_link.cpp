// The link to an Oracle server, through Qt's OCI driver, or to a data source through Qt's ODBC
// driver: the Qt SQL plug-in of the layer (libvornadb_qtsql.so). Neither driver can wait for a
// statement asynchronously, so a statement waits as long as the client library does
// (docs/faults.md), and neither reads rows on demand: a list is read whole when it opens.
//
// A failure's text is the engine's own (on Oracle it begins with its ORA- number); on ODBC the
// native code is the SQLSTATE. A link is taken as lost when the failure's code says so:
// ORA-03113, ORA-03114, ORA-03135 and the network's ORA-12xxx on Oracle; an SQLSTATE of class
// 08 (connection exception), or 57P0x from a PostgreSQL server ending the session, on ODBC.

#include "platform/db/link.h"

#include "platform/db/db_error.h"
#include "platform/db/engine_values.h"
#include "platform/db/sql_text.h"
#include "platform/db/statement_cache.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <stdexcept>

#include <sql.h>
#include <sqlext.h>

namespace vorna::db {

namespace {

using enginevalues::toEngineValue;

QString uniqueQtName()
{
    static QAtomicInteger<quint64> counter = 0;
    return QStringLiteral("vornadb-%1").arg(++counter);
}

const char* qtDriverFor(Engine e)
{
    return e == Engine::Oracle ? "QOCI" : "QODBC";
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

// The SQLSTATE of an ODBC statement's failure, which Qt's driver does not pass on: read from
// the statement's handle, which Qt gives out for this.
QString odbcState(const QSqlQuery* query)
{
    if (!query || !query->result())
        return {};
    const QVariant handle = query->result()->handle();
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "SQLHANDLE") != 0 && qstrcmp(handle.typeName(), "void*") != 0))
        return {};
    SQLHANDLE stmt = *static_cast<const SQLHANDLE*>(handle.constData());
    if (!stmt)
        return {};
    SQLCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLCHAR message[8];
    SQLSMALLINT length = 0;
    const SQLRETURN rc = SQLGetDiagRecA(SQL_HANDLE_STMT, stmt, 1, state, &native, message,
                                        SQLSMALLINT(sizeof message), &length);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
        return {};
    return QString::fromLatin1(reinterpret_cast<const char*>(state), 5);
}

// Whether a failure says the link to the server has gone, in the engine's own codes.
bool saysLinkDown(Engine engine, const QSqlError& e, const QString& state)
{
    if (engine == Engine::Oracle) {
        // End of file on the channel, not connected, lost contact, and the network's failures
        // (no listener, timed out, TNS).
        static const QSet<QString> codes{
            QStringLiteral("3113"),  QStringLiteral("3114"),  QStringLiteral("3135"),
            QStringLiteral("12170"), QStringLiteral("12541"), QStringLiteral("12543"),
            QStringLiteral("12547"), QStringLiteral("12560"), QStringLiteral("12571")};
        return codes.contains(e.nativeErrorCode());
    }
    // ODBC: a connection exception (class 08), or a server that ended the session (PostgreSQL's
    // 57P01 to 57P03 through its driver).
    return state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P0"));
}

class QtSqlLink final : public Link
{
public:
    QtSqlLink(Engine engine, const QString& name) : m_engine(engine), m_name(name) {}
    ~QtSqlLink() override
    {
        m_cache.clear();
        // Qt forgets its named connections when an application object ends; a module may make
        // and end one inside a host without one: the link keeps its own reference until here.
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }

    void open(const QStringList& params)
    {
        // A PostgreSQL server behind ODBC runs every statement of a text (Oracle runs one, its
        // blocks holding semicolons of their own): refused here as the PostgreSQL link does.
        m_oneStatementOnly = paramValue(params, QStringLiteral("SQL DIALECT")).trimmed().toUpper() ==
                             QLatin1String("POSTGRESQL");
        m_db = QSqlDatabase::addDatabase(QLatin1String(qtDriverFor(m_engine)), m_name);
        // Oracle: a TNS alias or connect descriptor; ODBC: a data source name or string.
        m_db.setDatabaseName(paramValue(params, QStringLiteral("SERVER NAME")));
        m_db.setUserName(paramValue(params, QStringLiteral("USER NAME")));
        m_db.setPassword(paramValue(params, QStringLiteral("PASSWORD")));
        const bool opened = m_db.open();
        m_db.setPassword(QString()); // nothing keeps the secret once the connection is made
        if (!opened)
            throw DbError(errorText(m_db.lastError()), m_db.lastError().nativeErrorCode());
    }

    ResultSet execute(const QString& sql, const QVector<QVariant>& values, bool wantRows) override
    {
        // Statements without values run directly: servers prepare only plain DML, and such
        // statements (DDL, blocks, role and session settings) gain nothing from it.
        if (m_oneStatementOnly && ParsedSql::parse(sql).moreThanOneStatement)
            throw DbError(QStringLiteral("Only one statement may be run at a time"));
        std::unique_ptr<QSqlQuery> direct;
        QSqlQuery* q = nullptr;
        if (values.isEmpty()) {
            direct = newQuery();
            if (!direct->exec(sql))
                fail(direct->lastError(), direct.get());
            q = direct.get();
        } else if (!(q = m_cache.find(sql))) {
            std::unique_ptr<QSqlQuery> fresh = newQuery();
            if (!fresh->prepare(sql))
                fail(fresh->lastError(), fresh.get());
            q = fresh.get();
            m_cache.insert(sql, std::move(fresh));
        }
        const bool byName = m_engine == Engine::Oracle;
        for (int i = 0; i < values.size(); ++i) {
            const QVariant v = toEngineValue(m_engine, values.at(i));
            if (byName)
                q->bindValue(QStringLiteral(":p%1").arg(i + 1), v);
            else
                q->bindValue(i, v);
        }
        if (!direct && !q->exec()) {
            // A statement that failed may be unusable, e.g. after a lost link.
            const std::unique_ptr<QSqlQuery> failed = m_cache.take(sql);
            fail(q->lastError(), q);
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
                    row[c] = q->value(c).isNull() ? QVariant() : q->value(c);
                rs.rows.push_back(std::move(row));
            }
            if (q->lastError().isValid()) {
                const std::unique_ptr<QSqlQuery> failed = direct ? nullptr : m_cache.take(sql);
                fail(q->lastError(), q);
            }
        }
        q->finish();
        return rs;
    }

    bool readsOnDemand() const override { return false; }
    std::unique_ptr<LinkStream> openStream(const QString&, const QVector<QVariant>&) override
    {
        throw std::logic_error("Qt's SQL drivers read every result whole");
    }
    bool streamHoldsLink() const override { return false; }

    void beginTransaction() override
    {
        if (!m_db.transaction())
            fail(m_db.lastError());
    }
    void commitTransaction() override
    {
        if (!m_db.commit())
            fail(m_db.lastError());
    }
    void rollbackTransaction() noexcept override { m_db.rollback(); }

    // Neither driver sets a statement timeout.
    void setStatementTimeout(int) override {}
    bool timeoutRunsStatement() const override { return false; }

    int cachedStatementCount() const override { return m_cache.size(); }

private:
    std::unique_ptr<QSqlQuery> newQuery()
    {
        auto q = std::make_unique<QSqlQuery>(m_db);
        q->setForwardOnly(true);
        q->setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        return q;
    }

    [[noreturn]] void fail(const QSqlError& e, const QSqlQuery* query = nullptr)
    {
        const QString state = m_engine == Engine::Odbc ? odbcState(query) : QString();
        const bool down = saysLinkDown(m_engine, e, state) || !m_db.isOpen();
        // The text stays the driver's: an Oracle plant behind ODBC is told apart by the ORA-
        // numbers in it, as through Oracle's own client. The SQLSTATE is the native code.
        throw DbError(errorText(e), state.isEmpty() ? e.nativeErrorCode() : state,
                      down ? DbError::Cause::ConnectionLost : DbError::Cause::Statement);
    }

    Engine m_engine;
    bool m_oneStatementOnly = false;
    QString m_name;
    QSqlDatabase m_db;
    StatementCache<QSqlQuery> m_cache;
};

} // namespace

} // namespace vorna::db

extern "C" Q_DECL_EXPORT vorna::db::Link* vornadb_qtsql_open(vorna::db::Engine engine,
                                                             const QStringList& params)
{
    using namespace vorna::db;
    static_assert(std::is_same_v<decltype(&vornadb_qtsql_open), QtSqlLinkOpen>);
    const QLatin1String driver(qtDriverFor(engine));
    if (!QSqlDatabase::isDriverAvailable(driver))
        throw DbError(QStringLiteral("Database driver %1 is not installed").arg(driver));
    auto link = std::make_unique<QtSqlLink>(engine, uniqueQtName());
    link->open(params);
    return link.release();
}
