// The database layer when things go wrong, on the engine named by VORNA_TEST_ENGINE: planned
// faults, a link to the server that goes and is made again (never replaying what met the
// loss), transactions that count whole or not at all, and a statement timeout that ends a wait
// for another session's lock.

#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/fault_plan.h"
#include "platform/db/query.h"
#include "platform/db/scratch_db.h"
#include "platform/db/wait_notice.h"

#include <QElapsedTimer>
#include <QtTest>
#include <memory>

using namespace vorna::db;

Q_DECLARE_METATYPE(vorna::db::FaultPlan::Fault)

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
    void faultWhileReadingAnOpenList_data();
    void faultWhileReadingAnOpenList();
    void secondFailureWhileTheLinkIsMadeAgain_data();
    void secondFailureWhileTheLinkIsMadeAgain();
    void statementTimeoutEndsALockWait_data();
    void statementTimeoutEndsALockWait();
    void attachGivesTheTimeoutToTheOwnersConnection();
    void longWaitIsNoticed();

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

void TstDbFaults::faultWhileReadingAnOpenList_data()
{
    QTest::addColumn<FaultPlan::Fault>("fault");
    QTest::newRow("engine error") << FaultPlan::Fault::FailStatement;
    QTest::newRow("lost link") << FaultPlan::Fault::LoseConnection;
}

// A list read on demand meets the fault while its reader scrolls on: the reading fails, the list
// goes rather than look whole, and the next list is read whole on a link that works.
void TstDbFaults::faultWhileReadingAnOpenList()
{
    QFETCH(FaultPlan::Fault, fault);
    if (m_scratch->isOdbc())
        QSKIP("an ODBC link reads a list whole when it opens: no rows are read from it later");
    for (int id = 2; id <= 300; ++id)
        insert(id);
    const auto list = [] {
        auto q = std::make_unique<Query>();
        q->setSql(QStringLiteral("select id, txt from items order by id"));
        q->setFetchOnDemand(true, 16);
        q->open();
        return q;
    };
    std::unique_ptr<Query> q = list();
    QVERIFY(q->canFetchMore());
    const int before = q->recordCount();
    {
        FaultPlan plan(fault, 1, QStringLiteral("PG-57014: canceling statement due to user request"),
                       QStringLiteral("57014"));
        const DbError e = failureOf([&] { q->fetchMore(64); });
        QVERIFY(plan.fired());
        QCOMPARE(e.connectionLost(), fault == FaultPlan::Fault::LoseConnection);
        QCOMPARE(plan.statementsSeen(), 1); // the read itself, nothing before it
    }
    QVERIFY(!q->isOpen());
    QVERIFY(before < 300);
    q = list();
    q->fetchAll();
    QCOMPARE(q->recordCount(), 300);
    QCOMPARE(m_afterConnect, fault == FaultPlan::Fault::LoseConnection ? 2 : 1);
}

void TstDbFaults::secondFailureWhileTheLinkIsMadeAgain_data()
{
    QTest::addColumn<FaultPlan::Fault>("fault");
    QTest::newRow("engine error") << FaultPlan::Fault::FailStatement;
    QTest::newRow("lost link") << FaultPlan::Fault::LoseConnection;
}

// The link goes, and while it is being made again (the statement timeout, the owner's set-up of
// the session) each of those statements in turn fails too: the half-made session is never used,
// and the statement after makes it again whole.
void TstDbFaults::secondFailureWhileTheLinkIsMadeAgain()
{
    QFETCH(FaultPlan::Fault, fault);
    m_db->setStatementTimeout(2000);
    m_db->afterConnect = [this](Database&) {
        ++m_afterConnect;
        exec(QStringLiteral("update items set txt = 'sessao' where id = 1"));
    };
    Connection& connection = m_db->connection();
    // How many statements making the link again runs.
    int remaking = 0;
    {
        FaultPlan counter(FaultPlan::Fault::LoseConnection, 1);
        QVERIFY(failureOf([] { rowCount(); }).connectionLost());
        const int before = counter.statementsSeen();
        QCOMPARE(rowCount(), 1);
        remaking = counter.statementsSeen() - before - 1;
    }
    // The owner's set-up, and on PostgreSQL's own link the timeout too.
    QCOMPARE(remaking, m_scratch->isPostgres() && !m_scratch->isOdbc() ? 2 : 1);
    for (int n = 1; n <= remaking; ++n) {
        const int sessions = m_afterConnect;
        {
            // The statement after the loss is counted first, then those that make the link.
            FaultPlan plan(FaultPlan::Fault::LoseConnection, 1);
            plan.then(fault, n + 1, QStringLiteral("PG-42501: permission denied for function set_config"),
                      QStringLiteral("42501"));
            QVERIFY(failureOf([] { rowCount(); }).connectionLost());
            const DbError second = failureOf([] { rowCount(); });
            QVERIFY2(plan.fired(), qPrintable(QString::number(n)));
            QCOMPARE(second.connectionLost(), fault == FaultPlan::Fault::LoseConnection);
            QVERIFY(connection.isLost());
        }
        QCOMPARE(rowCount(), 1);
        QVERIFY(!connection.isLost());
        // Set up whole once more; the timeout is the one set.
        QCOMPARE(m_afterConnect, sessions + (n == remaking ? 2 : 1));
        QCOMPARE(connection.statementTimeout(), 2000);
    }
}

void TstDbFaults::statementTimeoutEndsALockWait_data()
{
    QTest::addColumn<int>("ms");
    QTest::newRow("300 ms") << 300;
    QTest::newRow("1.5 s") << 1500;
}

void TstDbFaults::statementTimeoutEndsALockWait()
{
    QFETCH(int, ms);
    if (m_scratch->isOdbc())
        QSKIP("Qt's ODBC driver sets no statement timeout: a lock wait lasts as the server's own");
    // Another session changes row 1 and keeps its transaction open.
    Database other(QStringLiteral("Other_Db"));
    other.setDriverName(m_scratch->driverName());
    other.setParams(m_scratch->params());
    Transaction held(other.connection());
    exec(QStringLiteral("update items set txt = 'outra' where id = 1"), QStringLiteral("Other_Db"));

    m_db->setStatementTimeout(ms);
    QCOMPARE(m_db->connection().statementTimeout(), ms);
    QElapsedTimer waited;
    waited.start();
    const DbError e = failureOf([] { exec(QStringLiteral("update items set txt = 'minha' where id = 1")); });
    const qint64 elapsed = waited.elapsed();
    // The engine's own code, which the plant's catalogue turns into "record in use".
    const QString code = m_scratch->isPostgres() ? QStringLiteral("55P03") : QStringLiteral("SQLITE_BUSY");
    QCOMPARE(e.nativeCode(), code);
    QVERIFY2(
        e.message().startsWith((m_scratch->isPostgres() ? QStringLiteral("PG-") : QString()) + code + u':'),
        qPrintable(e.message()));
    QVERIFY(!e.connectionLost());
    // It ends by the timeout set (the lock's wait at half of it on a server), not by the engine's
    // default: none on PostgreSQL, 5 s on SQLite.
    QVERIFY2(elapsed >= ms / 2 - 50 && elapsed < ms + 2500, qPrintable(QString::number(elapsed)));
}

void TstDbFaults::attachGivesTheTimeoutToTheOwnersConnection()
{
    Database module(QStringLiteral("Module_Db"));
    module.setStatementTimeout(2500);
    QCOMPARE(m_db->connection().statementTimeout(), 0);
    module.attach(m_db->handle());
    QCOMPARE(m_db->connection().statementTimeout(), 2500);
    if (m_scratch->isPostgres() && !m_scratch->isOdbc()) {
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
    if (m_scratch->isPostgres() && !m_scratch->isOdbc()) {
        Query q;
        q.setSql(QStringLiteral("select current_setting('statement_timeout') AS st from items where id = 1"));
        q.open();
        QCOMPARE(q.fieldByName(QStringLiteral("st")).asString(), QStringLiteral("2500ms"));
    }
    module.detach();
    QCOMPARE(m_db->connection().statementTimeout(), 2500);
}

namespace {
QList<bool> g_notices;
void recordNotice(bool waiting)
{
    g_notices << waiting;
}
} // namespace

// A wait for the server that lasts is told (the hourglass), once, and its end too; a quick
// statement tells nothing.
void TstDbFaults::longWaitIsNoticed()
{
    if (!m_scratch->isPostgres() || m_scratch->isOdbc())
        QSKIP("only the PostgreSQL link waits for its server itself");
    g_notices.clear();
    setWaitNotice(recordNotice);
    QCOMPARE(rowCount(), 1);
    QCOMPARE(g_notices, QList<bool>());
    exec(QStringLiteral("select pg_sleep(0.8)"));
    QCOMPARE(g_notices, (QList<bool>{true, false}));
    setWaitNotice(nullptr);
}

QTEST_GUILESS_MAIN(TstDbFaults)
#include "tst_db_faults.moc"
