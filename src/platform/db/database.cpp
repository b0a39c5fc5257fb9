/*
 * Keeps one table of databases by alias and gives each database a single current connection, its
 * own or one borrowed through a handle. m_conn points at the connection in use, while m_owned is
 * set only when this object opened it; that difference decides what closing and timeouts do.
 * Driver and parameters are fixed while connected, and connection() opens on demand.
 */
#include "platform/db/database.h"

#include "platform/db/db_error.h"
#include "platform/db/query.h"

#include <QHash>
#include <algorithm>

namespace vorna::db {

namespace {

QHash<QString, Database*>& aliases()
{
    static QHash<QString, Database*> map;
    return map;
}

QString aliasKey(const QString& alias)
{
    return alias.trimmed().toLower();
}

} // namespace

Database::Database(const QString& alias, QObject* parent) : QObject(parent)
{
    setDatabaseName(alias);
}

Database::~Database()
{
    close();
    if (!m_alias.isEmpty() && aliases().value(aliasKey(m_alias)) == this)
        aliases().remove(aliasKey(m_alias));
}

void Database::setDatabaseName(const QString& alias)
{
    // Keys ignore case and outer spaces, so going from "Main" to " main " returns here and keeps
    // the old spelling.
    if (aliasKey(alias) == aliasKey(m_alias) && !m_alias.isEmpty())
        return;
    if (!alias.isEmpty()) {
        Database* other = aliases().value(aliasKey(alias));
        // Thrown before anything changes, so a refused rename leaves the old alias registered.
        if (other && other != this)
            throw DbError(QStringLiteral("Duplicate database name '%1'").arg(alias));
    }
    if (!m_alias.isEmpty())
        aliases().remove(aliasKey(m_alias));
    m_alias = alias;
    if (!alias.isEmpty())
        aliases().insert(aliasKey(alias), this);
}

Database* Database::find(const QString& alias)
{
    return aliases().value(aliasKey(alias));
}

void Database::setDriverName(const QString& driver)
{
    if (connected())
        throw DbError(QStringLiteral("Cannot change the driver of an open database"));
    m_driverName = driver;
}

void Database::setParams(const QStringList& lines)
{
    if (connected())
        throw DbError(QStringLiteral("Cannot change the parameters of an open database"));
    m_params = lines;
}

QString Database::param(const QString& name, bool* found) const
{
    return paramValue(m_params, name, found);
}

void Database::open()
{
    if (connected())
        return;
    m_owned = Connection::open(m_driverName, m_params);
    m_conn = m_owned.get();
    // Made: the list drops its copy of the password before anything else can read or show it.
    m_params.removeIf([](const QString& line) {
        // The name is what precedes the first '=', so "Password = a=b" matches too and is removed.
        return line.section(u'=', 0, 0).trimmed().compare(QLatin1String("PASSWORD"), Qt::CaseInsensitive) ==
               0;
    });
    m_owned->setReopening({[this] {
                               QStringList params = m_params;
                               if (passwordSource)
                                   if (const QString password = passwordSource(); !password.isEmpty())
                                       params << QStringLiteral("PASSWORD=") + password;
                               return params;
                           },
                           [this](Connection&) {
                               if (afterConnect)
                                   afterConnect(*this);
                           }});
    // Set before afterConnect, so the timeout already covers the statements it runs.
    m_owned->setStatementTimeout(m_statementTimeoutMs);
    if (afterConnect)
        afterConnect(*this);
}

void Database::close()
{
    // Queries close while the connection still exists; the reset below then destroys an own
    // connection and does nothing for an attached one.
    closeDataSets();
    m_conn = nullptr;
    m_owned.reset();
}

void Database::attach(ConnectionHandle handle)
{
    // Checked before close(), so a refused handle throws and leaves the present connection in
    // place.
    Connection& conn = Connection::fromHandle(handle);
    close();
    if (m_statementTimeoutMs > 0)
        conn.setStatementTimeout(m_statementTimeoutMs);
    m_conn = &conn;
}

void Database::setStatementTimeout(int ms)
{
    m_statementTimeoutMs = std::max(ms, 0);
    // An own connection also takes 0, the engine's default; an attached one gets only positive
    // values, so 0 leaves its owner's setting alone.
    if (m_conn && (m_owned || m_statementTimeoutMs > 0))
        connection().setStatementTimeout(m_statementTimeoutMs);
}

ConnectionHandle Database::handle() const
{
    return m_conn ? m_conn->handle() : nullptr;
}

void Database::closeDataSets()
{
    // Iterates over a copy, so a query that unregisters itself while closing cannot upset the
    // loop.
    const auto sets = m_dataSets;
    for (const QPointer<Query>& q : sets)
        if (q)
            q->close();
    m_dataSets.clear();
}

Connection& Database::connection()
{
    if (m_conn && !m_owned) {
        // An attached connection may have been closed by its owner since: never touch it then.
        Connection::fromHandle(m_conn);
    }
    if (!m_conn)
        open();
    return *m_conn;
}

void Database::registerDataSet(Query* q)
{
    if (!m_dataSets.contains(q))
        m_dataSets.append(q);
}

void Database::unregisterDataSet(Query* q)
{
    m_dataSets.removeAll(q);
}

} // namespace vorna::db
