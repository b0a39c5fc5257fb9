#pragma once

#include "plantdb/plantdb.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>
#include <memory>

namespace vorna::testplant {

// The engine a database test runs on, from VORNA_TEST_ENGINE: "sqlite" (also when unset) or
// "postgresql".
QString engineName();
vorna::db::Engine engine();

// A fresh plant database of its own for one test: a temporary folder on SQLite, a database
// with a unique name on the test PostgreSQL server (VORNA_TEST_PGHOST, VORNA_TEST_PGPORT,
// VORNA_TEST_PGUSER), dropped again when the object goes. Throws std::runtime_error with a
// clear message when the server is not configured or the plant cannot be made.
class TestPlant
{
public:
    enum class Content
    {
        Empty, // schemas, tables, functions and the message catalogue only
        Demo,  // plus the demo plant's data
    };

    explicit TestPlant(Content content = Content::Empty);
    ~TestPlant();
    TestPlant(const TestPlant&) = delete;
    TestPlant& operator=(const TestPlant&) = delete;

    const vorna::db::Location& location() const { return m_location; }
    vorna::db::Engine engine() const { return m_location.engine; }
    bool isPostgres() const { return m_location.engine == vorna::db::Engine::PostgreSql; }

    // A database object under the alias, with a connection of its own to this plant, open.
    std::unique_ptr<vorna::db::Database> connect(const QString& alias = QStringLiteral("Data_Base")) const;

    // Loads fixture SQL (INSERTs naming schema.table; ISO dates; '' loads as null).
    void load(const QString& sql) const;

private:
    vorna::db::Location m_location;
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Statements through the database layer, on a query bound to the alias. Parameters bind by
// the QVariant's type: text, integer, floating point, QDate, QDateTime; an invalid QVariant
// binds null. Values come back as engine-neutral text: null and empty text as "", whole
// numbers without decimals, dates and times as "yyyy-MM-dd HH:mm:ss".
QList<QStringList> selectRows(const QString& alias, const QString& sql, const QVariantMap& params = {});
QString selectValue(const QString& alias, const QString& sql, const QVariantMap& params = {});
void execSql(const QString& alias, const QString& sql, const QVariantMap& params = {});
QString neutralText(const QVariant& v);

// Pending accounting inconsistencies of company 1, days 1 to count of March 2026 with keys
// firstKey, firstKey + 1, ...: while any is pending the plant's online posting fails.
void addPendingInconsistencies(const QString& alias, int count, int firstKey = 101);
// The failure of the plant's online posting (contabiliza_online) on the default alias, as the
// accounting branch of the error window receives it; std::runtime_error when it succeeds.
vorna::db::DbError failedAccountingPosting();

// Puts the server clock of the plant behind the alias that many seconds ahead of the
// workstation's (behind when negative), for what that alias's connection reads next. SQLite:
// the embedded plant's clock, shared by every connection of the process; PostgreSQL: the
// session setting vorna.clock_offset_seconds on the alias's own connection, which must be open.
void setServerClockOffset(const QString& alias, qint64 seconds);
// Back to the workstation's time. Also fine when the alias is closed: a server connection's
// setting went with it.
void resetServerClockOffset(const QString& alias);

} // namespace vorna::testplant
