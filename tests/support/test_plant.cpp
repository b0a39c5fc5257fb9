/*
 * Gives a database test a plant of its own and engine-neutral ways to query it. VORNA_TEST_ENGINE
 * picks the engine; the constructor derives a location from it, a temporary folder or a uniquely
 * named PostgreSQL database, builds the plant there, and the destructor removes it. Tests load
 * fixture rows, connect under an alias, and then reach that connection through the free functions
 * by the alias alone. The SQLite clock offset is shared by the process, so a test that moves it
 * has to reset it.
 */
#include "support/test_plant.h"

#include "platform/db/query.h"
#include "sqlite/routines.h"

#include <QDateTime>
#include <QUuid>
#include <cmath>
#include <stdexcept>

namespace vorna::testplant {

QString engineName()
{
    // Case and outer blanks do not matter: " PostgreSQL " gives "postgresql", and a variable
    // holding only blanks counts as unset.
    const QString e = qEnvironmentVariable("VORNA_TEST_ENGINE").trimmed().toLower();
    return e.isEmpty() ? QStringLiteral("sqlite") : e;
}

vorna::db::Engine engine()
{
    const QString e = engineName();
    if (e == QLatin1String("sqlite"))
        return vorna::db::Engine::Sqlite;
    if (e == QLatin1String("postgresql"))
        return vorna::db::Engine::PostgreSql;
    // A misspelt engine stops the run instead of falling back to SQLite, which would pass for a
    // PostgreSQL run.
    throw std::runtime_error("VORNA_TEST_ENGINE must be sqlite or postgresql, not " + e.toStdString());
}

TestPlant::TestPlant(Content content)
{
    // Every SQLite connection of the test gets the plant's routines, the module's included.
    vorna::plantdb::installSqliteRoutines();
    // The qualified name is needed: inside the class, engine() is the member, which reads
    // m_location, and that is not filled yet.
    if (vorna::testplant::engine() == vorna::db::Engine::PostgreSql) {
        const QString host = qEnvironmentVariable("VORNA_TEST_PGHOST");
        if (host.isEmpty())
            throw std::runtime_error(
                "VORNA_TEST_PGHOST is not set: the postgresql tests need the test server "
                "(start it with scripts/pg-test-cluster.sh or run scripts/test.sh)");
        const QString port = qEnvironmentVariable("VORNA_TEST_PGPORT");
        const QString user = qEnvironmentVariable("VORNA_TEST_PGUSER");
        // Id128 gives 32 hex digits without braces or dashes; 20 of them after "plant_" make a
        // 26-character name, well under PostgreSQL's limit of 63 bytes.
        const QString name = QStringLiteral("plant_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
        m_location = vorna::db::Location::postgres(host, port.isEmpty() ? 5432 : port.toInt(), name,
                                                   user.isEmpty() ? QStringLiteral("postgres") : user);
    } else {
        m_dir = std::make_unique<QTemporaryDir>();
        if (!m_dir->isValid())
            throw std::runtime_error("cannot create a temporary folder for the SQLite plant");
        m_location = vorna::db::Location::sqlite(m_dir->path());
    }
    try {
        if (content == Content::Demo)
            vorna::plantdb::buildDemoPlant(m_location);
        else
            vorna::plantdb::createPlant(m_location);
    } catch (const std::exception& e) {
        // A constructor that throws gets no destructor call, so a half-built server database has
        // to be dropped here. The inner catch keeps a failing drop from replacing the first error,
        // which is the one worth reporting. The SQLite folder needs no such step, as m_dir is a
        // finished member and cleans up itself.
        if (isPostgres()) {
            try {
                vorna::plantdb::dropPlant(m_location);
            } catch (...) {
            }
        }
        throw std::runtime_error(std::string("cannot create the test plant: ") + e.what());
    }
}

TestPlant::~TestPlant()
{
    // An exception must not leave a destructor, hence the catch-all. On SQLite the folder goes
    // with m_dir, after this body.
    if (isPostgres()) {
        try {
            vorna::plantdb::dropPlant(m_location);
        } catch (...) {
            // A leftover database on a throwaway test server harms nothing.
        }
    }
}

std::unique_ptr<vorna::db::Database> TestPlant::connect(const QString& alias) const
{
    auto db = std::make_unique<vorna::db::Database>(alias);
    db->setDriverName(m_location.driverName());
    db->setParams(m_location.params());
    db->open();
    return db;
}

void TestPlant::load(const QString& sql) const
{
    vorna::plantdb::loadScript(m_location, sql);
}

namespace {

void bind(vorna::db::Query& q, const QVariantMap& params)
{
    for (auto it = params.begin(); it != params.end(); ++it) {
        vorna::db::Param& p = q.paramByName(it.key());
        const QVariant& v = it.value();
        switch (v.typeId()) {
        case QMetaType::QString:
            p.setAsString(v.toString());
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
            p.setAsInteger(v.toLongLong());
            break;
        case QMetaType::Double:
            p.setAsFloat(v.toDouble());
            break;
        case QMetaType::QDate:
            p.setAsDate(v.toDate());
            break;
        case QMetaType::QDateTime:
            p.setAsDateTime(v.toDateTime());
            break;
        default:
            // Pass an invalid QVariant for null; a real value has to be converted to one of the
            // types above first, or it ends up here too.
            p.clear();
            break;
        }
    }
}

} // namespace

QString neutralText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double: {
        const double d = v.toDouble();
        // Whole doubles print like integers, so 20.0 gives "20" on an engine that returns floats
        // and on one that returns integers. Below 1e15 the cast to qint64 is exact. Others keep 15
        // significant digits, which hides binary noise: 0.1 + 0.2 gives "0.3".
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        // The midnight suffix makes a plain date equal to the text of a date-time at 00:00:00.
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    default:
        return v.toString();
    }
}

QList<QStringList> selectRows(const QString& alias, const QString& sql, const QVariantMap& params)
{
    vorna::db::Query q;
    q.setDatabaseName(alias);
    q.setSql(sql);
    bind(q, params);
    q.open();
    QList<QStringList> rows;
    for (int r = 0; r < q.recordCount(); ++r) {
        QStringList row;
        for (int c = 0; c < q.fieldCount(); ++c)
            row << neutralText(q.value(r, c));
        rows << row;
    }
    return rows;
}

QString selectValue(const QString& alias, const QString& sql, const QVariantMap& params)
{
    // An absent row throws while a null value returns "", so a caller can tell the two apart.
    // Further rows are ignored.
    const QList<QStringList> rows = selectRows(alias, sql, params);
    if (rows.isEmpty() || rows.first().isEmpty())
        throw std::runtime_error("no row from: " + sql.toStdString());
    return rows.first().first();
}

void addPendingInconsistencies(const QString& alias, int count, int firstKey)
{
    // i + 1 is the day of March, so count has to stay within 31. With count 2 and firstKey 101 the
    // rows are 01/03 key 101 DOC-1 and 02/03 key 102 DOC-2.
    for (int i = 0; i < count; ++i)
        execSql(alias,
                QStringLiteral("insert into vorna_fis.inconsistencia_pendente "
                               "(codigo_empresa, data, chave, especie, documento, descricao_erro) "
                               "values (1, :data, :chave, 'NF SAIDA', :doc, 'Conta contábil não informada')"),
                {{QStringLiteral("data"), QDate(2026, 3, i + 1)},
                 {QStringLiteral("chave"), firstKey + i},
                 {QStringLiteral("doc"), QStringLiteral("DOC-%1").arg(i + 1)}});
}

vorna::db::DbError failedAccountingPosting()
{
    // No alias is set, so the query runs on the default one. Only a DbError counts as the expected
    // failure; other exceptions pass through.
    try {
        vorna::db::Query q;
        q.setSql(QStringLiteral("select contabiliza_online() ok from dual"));
        q.open();
    } catch (const vorna::db::DbError& e) {
        return e;
    }
    throw std::runtime_error("the posting did not fail");
}

void execSql(const QString& alias, const QString& sql, const QVariantMap& params)
{
    vorna::db::Query q;
    q.setDatabaseName(alias);
    q.setSql(sql);
    bind(q, params);
    q.execSql();
}

namespace {

void setPostgresClockOffset(const QString& alias, qint64 seconds)
{
    // is_local false: the setting lasts for the session, not only this statement's transaction.
    execSql(alias,
            QStringLiteral("select set_config('vorna.clock_offset_seconds', '%1', false)").arg(seconds));
}

} // namespace

void setServerClockOffset(const QString& alias, qint64 seconds)
{
    vorna::db::Database* db = vorna::db::Database::find(alias);
    if (!db || !db->connected())
        throw std::runtime_error("no open database under the alias " + alias.toStdString());
    switch (db->connection().engine()) {
    case vorna::db::Engine::Sqlite:
        vorna::plantdb::setSqliteServerClockOffsetSeconds(seconds);
        return;
    case vorna::db::Engine::PostgreSql:
        setPostgresClockOffset(alias, seconds);
        return;
    case vorna::db::Engine::Oracle:
    case vorna::db::Engine::Odbc:
        break;
    }
    throw std::runtime_error("the test plant's clock cannot move on this engine");
}

void resetServerClockOffset(const QString& alias)
{
    // Done before looking at the alias, because this offset outlives the connection.
    vorna::plantdb::setSqliteServerClockOffsetSeconds(0);
    vorna::db::Database* db = vorna::db::Database::find(alias);
    if (db && db->connected() && db->connection().engine() == vorna::db::Engine::PostgreSql)
        setPostgresClockOffset(alias, 0);
}

} // namespace vorna::testplant
