// The database layer when things go wrong, on the engine named by VORNA_TEST_ENGINE: planned
// faults, a link to the server that goes and is made again (never replaying what met the
// loss), transactions that count whole or not at all, and a statement timeout that ends a wait
// for another session's lock.

#include "database.h"
#include "db_error.h"
#include "fault_plan.h"
#include "query.h"
#include "scratch_db.h"

#include <QtTest>
#include <memory>

using namespace vorna::db;

namespace {

const QString kAlias = QStringLiteral("Data_Base");

void exec(const QString& sql, const QString& alias = kAlias)
{
    Query q;
    q.setDatabaseName(alias);
    q.setSql(sql);
    q.execSql();
}

int rowCount(const QString& alias = kAlias)
{
    Query q;
    q.setDatabaseName(alias);
    q.setSql(QStringLiteral("select count(*) AS n from items"));
    q.open();
    return int(q.fieldByName(QStringLiteral("n")).asInteger());
}

void insert(int id, const QString& alias = kAlias)
{
    Query q;
    q.setDatabaseName(alias);
    q.setSql(QStringLiteral("insert into items (id) values (:id)"));
    q.paramByName(QStringLiteral("id")).setAsInteger(id);
    q.execSql();
}

// The failure a statement raised; fails the test when it raised none.
DbError failureOf(const std::function<void()>& statement)
{
    try {
        statement();
    } catch (const DbError& e) {
        return e;
    }
    throw std::runtime_error("the statement did not fail");
}

} // namespace

class TstDbFaults : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void plannedEngineErrorFailsOneStatement();
    void plannedLostLinkIsMadeAgain();
    void lostServerLinkIsMadeAgainOnce();
    void passwordIsReadAgainForTheNewLink();
    void linkThatCannotBeMadeStaysLost();
    void withoutReopeningALostLinkStaysLost();
    void failedPreparationOfTheNewLinkIsNotUsed();
    void transactionCountsWholeOrNotAtAll();
    void linkLostInsideATransactionReplaysNothing();
    void statementTimeoutEndsALockWait();
    void attachGivesTheTimeoutToTheOwnersConnection();

private:
    std::unique_ptr<ScratchDb> m_scratch;
    std::unique_ptr<Database> m_db;
    int m_afterConnect = 0;
};

void TstDbFaults::init()
{
    m_scratch = std::make_unique<ScratchDb>();
    m_db = std::make_unique<Database>(kAlias);
    m_db->setDriverName(m_scratch->driverName());
    m_db->setParams(m_scratch->params());
    m_afterConnect = 0;
    m_db->afterConnect = [this](Database&) { ++m_afterConnect; };
    exec(QStringLiteral("create table items (id numeric(18) primary key, txt varchar(20))"));
    insert(1);
}

void TstDbFaults::cleanup()
{
    m_db.reset();
    m_scratch.reset();
}

void TstDbFaults::plannedEngineErrorFailsOneStatement()
{
    FaultPlan plan(FaultPlan::Fault::FailStatement, 2, QStringLiteral("ERROR:  permission denied"),
                   QStringLiteral("42501"));
    QCOMPARE(rowCount(), 1);
    QVERIFY(!plan.fired());
    const DbError e = failureOf([] { insert(2); });
    QCOMPARE(e.message(), QStringLiteral("ERROR:  permission denied"));
    QCOMPARE(e.nativeCode(), QStringLiteral("42501"));
    QVERIFY(!e.connectionLost());
    QVERIFY(plan.fired());
    // It never reached the engine; the connection goes on as before.
    QCOMPARE(rowCount(), 1);
    insert(2);
    QCOMPARE(rowCount(), 2);
    QCOMPARE(plan.statementsSeen(), 5);
    QVERIFY(!m_db->connection().isLost());
    QCOMPARE(m_afterConnect, 1);
}

void TstDbFaults::plannedLostLinkIsMadeAgain()
{
    Connection* connection = &m_db->connection();
    {
        FaultPlan plan(FaultPlan::Fault::LoseConnection, 1);
        const DbError e = failureOf([] { insert(2); });
        QVERIFY(e.connectionLost());
        QVERIFY(connection->isLost());
    }
    // The next statement makes the link again on the same connection, prepared as at first;
    // the insert that met the loss is not run again.
    QCOMPARE(rowCount(), 1);
    QVERIFY(!connection->isLost());
    QCOMPARE(&m_db->connection(), connection);
    QCOMPARE(m_afterConnect, 2);
    insert(2);
    QCOMPARE(rowCount(), 2);
}

void TstDbFaults::lostServerLinkIsMadeAgainOnce()
{
    if (!m_scratch->isPostgres())
        QSKIP("an embedded file has no server link to lose; the planned loss covers it");
    const auto backendPid = [] {
        Query pid;
        pid.setSql(QStringLiteral("select pg_backend_pid() AS pid from items where id = 1"));
        pid.open();
        return pid.fieldByName(QStringLiteral("pid")).asInteger();
    };
    const qint64 before = backendPid();

    Database admin(QStringLiteral("Admin_Db"));
    admin.setDriverName(m_scratch->driverName());
    admin.setParams(m_scratch->params());
    Query kill;
    kill.setDatabaseName(QStringLiteral("Admin_Db"));
    kill.setSql(
        QStringLiteral("select pg_terminate_backend(CAST(:pid AS integer)) AS done from items where id = 1"));
    kill.paramByName(QStringLiteral("pid")).setAsInteger(before);
    kill.open();

    // The statement that meets the loss fails, and says so; the next one runs on a new link.
    const DbError e = failureOf([] {
        Query q;
        q.setSql(QStringLiteral("select txt from items where id = 1"));
        q.open();
    });
    QVERIFY2(e.connectionLost(), qPrintable(e.message()));
    QVERIFY(backendPid() != before);
    QCOMPARE(m_afterConnect, 2);
}

void TstDbFaults::passwordIsReadAgainForTheNewLink()
{
    int reads = 0;
    m_db->passwordSource = [&] {
        ++reads;
        return QStringLiteral("never-kept");
    };
    QCOMPARE(rowCount(), 1);
    QCOMPARE(reads, 0); // the first link had the list's
    {
        FaultPlan plan(FaultPlan::Fault::LoseConnection, 1);
        QVERIFY(failureOf([] { rowCount(); }).connectionLost());
    }
    QCOMPARE(rowCount(), 1);
    QCOMPARE(reads, 1);
    for (const QString& line : m_db->params())
        QVERIFY2(!line.contains(QLatin1String("never-kept")), qPrintable(line));
}

void TstDbFaults::linkThatCannotBeMadeStaysLost()
{
    Connection& connection = m_db->connection();
    const Connection::Reopening working{[this] { return m_scratch->params(); }, {}};
    // Where the server (or the plant folder) cannot be found: every statement says the link
    // is lost, until it can be made again.
    connection.setReopening({[] {
                                 return QStringList{QStringLiteral("SERVER NAME=/nonexistent/vorna-plant"),
                                                    QStringLiteral("DATABASE NAME=none")};
                             },
                             {}});
    {
        FaultPlan plan(FaultPlan::Fault::LoseConnection, 1);
        QVERIFY(failureOf([] { rowCount(); }).connectionLost());
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        QVERIFY(failureOf([] { rowCount(); }).connectionLost());
        QVERIFY(connection.isLost());
    }
    connection.setReopening(working);
    QCOMPARE(rowCount(), 1);
}

void TstDbFaults::withoutReopeningALostLinkStaysLost()
{
    std::unique_ptr<Connection> bare = Connection::open(m_scratch->driverName(), m_scratch->params());
    const QString count = QStringLiteral("select count(*) AS n from items");
    QCOMPARE(bare->execute(count, {}, true).rows.size(), 1);
    {
        FaultPlan plan(FaultPlan::Fault::LoseConnection, 1);
        QVERIFY(failureOf([&] { bare->execute(count, {}, true); }).connectionLost());
    }
    QVERIFY(failureOf([&] { bare->execute(count, {}, true); }).connectionLost());
    QVERIFY(bare->isLost());
}

void TstDbFaults::failedPreparationOfTheNewLinkIsNotUsed()
{
    {
        FaultPlan plan(FaultPlan::Fault::LoseConnection, 1);
        QVERIFY(failureOf([] { rowCount(); }).connectionLost());
    }
    m_db->afterConnect = [this](Database&) {
        ++m_afterConnect;
        exec(QStringLiteral("select * from no_such_table"));
    };
    // A session that could not be set up is dropped again: no statement runs on it.
    QVERIFY(!failureOf([] { rowCount(); }).connectionLost());
    QVERIFY(m_db->connection().isLost());
    m_db->afterConnect = [this](Database&) { ++m_afterConnect; };
    QCOMPARE(rowCount(), 1);
    QCOMPARE(m_afterConnect, 3);
}

void TstDbFaults::transactionCountsWholeOrNotAtAll()
{
    Connection& connection = m_db->connection();
    {
        Transaction t(connection);
        insert(2);
        insert(3);
        t.commit();
    }
    QCOMPARE(rowCount(), 3);
    {
        // The second insert fails: the first goes with it.
        FaultPlan plan(FaultPlan::Fault::FailStatement, 3, QStringLiteral("disk full"));
        QVERIFY_THROWS_EXCEPTION(DbError, [&] {
            Transaction t(connection);
            insert(4);
            insert(5);
            t.commit();
        }());
        QVERIFY(plan.fired());
    }
    QVERIFY(!connection.inTransaction());
    QCOMPARE(rowCount(), 3);
}

void TstDbFaults::linkLostInsideATransactionReplaysNothing()
{
    Connection& connection = m_db->connection();
    connection.beginTransaction();
    insert(2);
    {
        FaultPlan plan(FaultPlan::Fault::LoseConnection, 1);
        QVERIFY(failureOf([] { insert(3); }).connectionLost());
    }
    // Nothing of the transaction may run outside it on a new link: not even its commit.
    QVERIFY(failureOf([] { insert(4); }).connectionLost());
    QVERIFY(failureOf([&] { connection.commitTransaction(); }).connectionLost());
    connection.rollbackTransaction();
    QCOMPARE(rowCount(), 1);
    insert(5);
    QCOMPARE(rowCount(), 2);
}

void TstDbFaults::statementTimeoutEndsALockWait()
{
    // Another session changes row 1 and keeps its transaction open.
    Database other(QStringLiteral("Other_Db"));
    other.setDriverName(m_scratch->driverName());
    other.setParams(m_scratch->params());
    Transaction held(other.connection());
    exec(QStringLiteral("update items set txt = 'outra' where id = 1"), QStringLiteral("Other_Db"));

    m_db->setStatementTimeout(300);
    QCOMPARE(m_db->connection().statementTimeout(), 300);
    const DbError e = failureOf([] { exec(QStringLiteral("update items set txt = 'minha' where id = 1")); });
    // The engine's own words, which the plant's catalogue turns into "record in use".
    QVERIFY2(e.message().contains(m_scratch->isPostgres() ? QLatin1String("lock timeout")
                                                          : QLatin1String("database is locked")),
             qPrintable(e.message()));
    QVERIFY(!e.connectionLost());
}

void TstDbFaults::attachGivesTheTimeoutToTheOwnersConnection()
{
    Database module(QStringLiteral("Module_Db"));
    module.setStatementTimeout(2500);
    QCOMPARE(m_db->connection().statementTimeout(), 0);
    module.attach(m_db->handle());
    QCOMPARE(m_db->connection().statementTimeout(), 2500);
    if (m_scratch->isPostgres()) {
        Query q;
        q.setSql(QStringLiteral("select current_setting('statement_timeout') AS st, "
                                "current_setting('lock_timeout') AS lt from items where id = 1"));
        q.open();
        QCOMPARE(q.fieldByName(QStringLiteral("st")).asString(), QStringLiteral("2500ms"));
        QCOMPARE(q.fieldByName(QStringLiteral("lt")).asString(), QStringLiteral("1250ms"));
    }
    // A link made again gets it again.
    {
        FaultPlan plan(FaultPlan::Fault::LoseConnection, 1);
        QVERIFY(failureOf([] { rowCount(); }).connectionLost());
    }
    if (m_scratch->isPostgres()) {
        Query q;
        q.setSql(QStringLiteral("select current_setting('statement_timeout') AS st from items where id = 1"));
        q.open();
        QCOMPARE(q.fieldByName(QStringLiteral("st")).asString(), QStringLiteral("2500ms"));
    }
    module.detach();
    QCOMPARE(m_db->connection().statementTimeout(), 2500);
}

QTEST_GUILESS_MAIN(TstDbFaults)
#include "tst_db_faults.moc"
