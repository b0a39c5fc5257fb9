// The database layer's hook for SQLite connections, on the engine under test: a hook reaches
// the connections open when it is added and every one opened later, each once; a hook that
// refuses fails the opening; server connections never call it.

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "support/test_plant.h"

#include <QtTest>

#include <sqlite3.h>

using vorna::db::Connection;
using vorna::db::DbError;
using vorna::testplant::TestPlant;

namespace {

int g_probeCalls = 0;
bool g_refuse = false;

void fnProbe(sqlite3_context* ctx, int, sqlite3_value**)
{
    sqlite3_result_int(ctx, 42);
}

int probeHook(sqlite3* db)
{
    ++g_probeCalls;
    // SQLite keeps functions per connection, so a working hook_probe() shows that the hook ran on
    // that very connection. The result code is returned so that a failed registration counts as a
    // refusal.
    return sqlite3_create_function_v2(db, "hook_probe", 0, SQLITE_UTF8, nullptr, fnProbe, nullptr, nullptr,
                                      nullptr);
}

// Refuses while g_refuse is set, the way a failed registration does.
int gateHook(sqlite3*)
{
    return g_refuse ? SQLITE_ERROR : SQLITE_OK;
}

} // namespace

// Added hooks outlast the test that added them, since none is removed here. Slots run in
// declaration order, and the first one's counts need probeHook not to have been added before.
class TstConnectionHooks : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestPlant> m_plant;

    std::unique_ptr<Connection> open() const
    {
        return Connection::open(m_plant->location().driverName(), m_plant->location().params());
    }

    // Gives the function's result or the error message as text, so a caller can compare either.
    static QString probe(Connection& c)
    {
        try {
            const auto rows = c.execute(QStringLiteral("select hook_probe()"), {}, true).rows;
            return rows.size() == 1 ? rows.first().first().toString() : QStringLiteral("no row");
        } catch (const DbError& e) {
            return e.message();
        }
    }

private slots:
    void initTestCase()
    {
        try {
            m_plant = std::make_unique<TestPlant>();
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
    }
    void cleanupTestCase() { m_plant.reset(); }

    void hookReachesOpenAndNewConnectionsOnce()
    {
        const bool sqlite = !m_plant->isPostgres();
        auto before = open();
        if (sqlite)
            QVERIFY2(probe(*before).contains(QLatin1String("no such function")), qPrintable(probe(*before)));
        Connection::addSqliteHook(probeHook);
        // Adding runs the hook at once on the one connection open, so 0 becomes 1. The next
        // opening makes it 2, and adding the same function again leaves it at 2.
        QCOMPARE(g_probeCalls, sqlite ? 1 : 0);
        auto after = open();
        QCOMPARE(g_probeCalls, sqlite ? 2 : 0);
        Connection::addSqliteHook(probeHook); // a second time: nothing more
        QCOMPARE(g_probeCalls, sqlite ? 2 : 0);
        if (sqlite) {
            QCOMPARE(probe(*before), QStringLiteral("42"));
            QCOMPARE(probe(*after), QStringLiteral("42"));
        }
    }

    void refusingHookFailsTheOpening()
    {
        if (m_plant->isPostgres())
            QSKIP("Server connections never call the hooks");
        // Added again so that this test also works when run alone.
        Connection::addSqliteHook(probeHook);
        // Kept open so that adding gateHook has a connection to refuse.
        auto already = open();
        g_refuse = true;
        QVERIFY_THROWS_EXCEPTION(DbError, Connection::addSqliteHook(gateHook));
        QString failure;
        try {
            // gateHook is expected to stay registered although adding it threw, so it refuses this
            // opening too.
            open();
        } catch (const DbError& e) {
            failure = e.message();
        }
        // Cleared before the check, because a failing QVERIFY2 returns from the test at once and
        // the flag is global.
        g_refuse = false;
        QVERIFY2(failure.startsWith(QLatin1String("Cannot prepare the SQLite connection")),
                 qPrintable(failure));
        QCOMPARE(probe(*open()), QStringLiteral("42"));
    }
};

QTEST_GUILESS_MAIN(TstConnectionHooks)
#include "tst_connection_hooks.moc"
