// Queries that read their rows as they are asked for (Query::setFetchOnDemand), on the engine
// named by VORNA_TEST_ENGINE: partial reads, reading to the end, closing and opening again
// half way, two of them on one connection with other statements between, failures while
// reading, the fault seam, and on PostgreSQL the statement timeout around an open result.

#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/fault_plan.h"
#include "platform/db/query.h"
#include "platform/db/scratch_db.h"

#include <QElapsedTimer>
#include <QtTest>
#include <memory>

using namespace vorna::db;

namespace {

const QString kAlias = QStringLiteral("Data_Base");

// The numbers from :first to :last, in order (as the series makes them), with their double.
const QString kNumbers =
    QStringLiteral("WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                   ":last) SELECT i AS num, i * 2 AS dbl FROM n WHERE i >= :first");

// Fails at its third row on both engines: abs() of the least 64-bit integer overflows.
const QString kFailsAtRowThree =
    QStringLiteral("WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10) "
                   "SELECT i AS num, abs(-9223372036854775807 + 2 - i) AS bad FROM n");

void numbers(Query& q, int first, int last, int firstRows = 10)
{
    q.close();
    q.setSql(kNumbers);
    q.setFetchOnDemand(true, firstRows);
    q.paramByName(QStringLiteral("first")).setAsInteger(first);
    q.paramByName(QStringLiteral("last")).setAsInteger(last);
}

// The numbers the query has read, in order.
QList<qint64> readNumbers(const Query& q)
{
    QList<qint64> values;
    for (int row = 0; row < q.recordCount(); ++row)
        values << q.value(row, 0).toLongLong();
    return values;
}

QList<qint64> range(qint64 first, qint64 last)
{
    QList<qint64> values;
    for (qint64 i = first; i <= last; ++i)
        values << i;
    return values;
}

qint64 plainCount(int last)
{
    Query q;
    q.setSql(
        QStringLiteral("WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :last) "
                       "SELECT count(*) AS c FROM n"));
    q.paramByName(QStringLiteral("last")).setAsInteger(last);
    q.open();
    return q.fieldByName(QStringLiteral("c")).asInteger();
}

} // namespace

class TstDbFetchOnDemand : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readsOnlyWhatIsAskedFor();
    void movingPastTheRowsReadReadsMore_data();
    void movingPastTheRowsReadReadsMore();
    void valuesAsAWholeReadGivesThem();
    void shortResultsAreWholeAtOpen_data();
    void shortResultsAreWholeAtOpen();
    void closedHalfWayAndOpenedAgain();
    void closingHalfWayStopsTheServer();
    void twoOnOneConnectionWithStatementsBetween();
    void transactionWhileAResultIsOpen_data();
    void transactionWhileAResultIsOpen();
    void refusedStatementFailsAsAWholeReadDoes_data();
    void refusedStatementFailsAsAWholeReadDoes();
    void failureWhileReadingClosesTheQuery();
    void faultSeamFiresOnTheOpening_data();
    void faultSeamFiresOnTheOpening();
    void lostLinkEndsAnOpenResult();
    void closedConnectionEndsAnOpenResult();
    void statementTimeoutIsLiftedWhileAResultIsOpen();
    void slowListIsCancelledNotLost_data();
    void slowListIsCancelledNotLost();

private:
    std::unique_ptr<ScratchDb> m_scratch;
    std::unique_ptr<Database> m_db;
};

void TstDbFetchOnDemand::init()
{
    m_scratch = std::make_unique<ScratchDb>();
    m_db = std::make_unique<Database>(kAlias);
    m_db->setDriverName(m_scratch->driverName());
    m_db->setParams(m_scratch->params());
}

void TstDbFetchOnDemand::cleanup()
{
    m_db.reset();
    m_scratch.reset();
}

void TstDbFetchOnDemand::readsOnlyWhatIsAskedFor()
{
    Query q;
    numbers(q, 1, 1000);
    QVERIFY(q.fetchOnDemand());
    q.open();
    QCOMPARE(readNumbers(q), range(1, 10));
    QVERIFY(q.canFetchMore());
    QCOMPARE(q.fieldByName(QStringLiteral("DBL")).asInteger(), 2);
    QCOMPARE(q.fetchMore(25), 25);
    QCOMPARE(readNumbers(q), range(1, 35));
    QCOMPARE(q.value(34, 1).toLongLong(), 70);
    QCOMPARE(q.recNo(), 0);
    q.fetchAll();
    QCOMPARE(readNumbers(q), range(1, 1000));
    QVERIFY(!q.canFetchMore());
    QCOMPARE(q.fetchMore(5), 0);

    // Off again: the next opening reads everything, as every other statement does.
    q.close();
    q.setFetchOnDemand(false);
    q.open();
    QCOMPARE(q.recordCount(), 1000);
    QVERIFY(!q.canFetchMore());
}

void TstDbFetchOnDemand::movingPastTheRowsReadReadsMore_data()
{
    QTest::addColumn<QString>("move");
    QTest::addColumn<int>("recNo");
    QTest::addColumn<bool>("whole"); // every row read afterwards
    QTest::newRow("next") << "next" << 10 << false;
    QTest::newRow("setRecNo") << "setRecNo" << 500 << false;
    QTest::newRow("setRecNo past the end") << "setRecNo past" << 999 << true;
    QTest::newRow("last") << "last" << 999 << true;
}

void TstDbFetchOnDemand::movingPastTheRowsReadReadsMore()
{
    QFETCH(QString, move);
    QFETCH(int, recNo);
    QFETCH(bool, whole);
    Query q;
    numbers(q, 1, 1000);
    q.open();
    QSignalSpy moved(&q, &Query::currentRowChanged);
    if (move == "next") {
        for (int i = 0; i < 10; ++i)
            q.next();
    } else if (move == "setRecNo") {
        q.setRecNo(500);
    } else if (move == "setRecNo past") {
        q.setRecNo(5000);
    } else {
        q.last();
        QVERIFY(q.eof());
    }
    QCOMPARE(q.recNo(), recNo);
    QCOMPARE(q.fieldByName(QStringLiteral("num")).asInteger(), recNo + 1);
    QCOMPARE(q.canFetchMore(), !whole);
    QVERIFY(q.recordCount() > recNo);
    if (whole)
        QCOMPARE(q.recordCount(), 1000);
    QVERIFY(moved.count() >= 1);

    // Walking to the end visits every row of the result.
    int seen = 0;
    for (q.first(); !q.eof(); q.next())
        ++seen;
    QCOMPARE(seen, 1000);
    QVERIFY(!q.canFetchMore());
}

void TstDbFetchOnDemand::valuesAsAWholeReadGivesThem()
{
    Query create;
    create.setSql(QStringLiteral("create table items (id numeric(18) primary key, txt varchar(200), "
                                 "num numeric(24,6), whole integer, dt timestamp(0), day date)"));
    create.execSql();
    const QStringList rows = {
        QStringLiteral("(1, 'Câmara 1', 12.375, 7, '2026-03-05 14:30:00', '2026-03-05')"),
        QStringLiteral("(2, 'meia-noite', -0.5, -3, '2026-12-31 00:00:00', '2026-12-31')"),
        QStringLiteral("(3, null, null, null, null, null)"),
    };
    for (const QString& values : rows) {
        Query insert;
        insert.setSql(QStringLiteral("insert into items (id, txt, num, whole, dt, day) values ") + values);
        insert.execSql();
    }
    const auto read = [](bool onDemand) {
        Query q;
        q.setSql(QStringLiteral("select id, txt, num, whole, dt, day, :word AS word, :stamp AS stamp "
                                "from items where id >= :first order by id"));
        q.paramByName(QStringLiteral("word")).setAsString(QStringLiteral("O'Brien; --"));
        q.paramByName(QStringLiteral("stamp")).setAsDateTime(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
        q.paramByName(QStringLiteral("first")).setAsInteger(1);
        q.setFetchOnDemand(onDemand, 2);
        q.open();
        q.fetchAll();
        QList<QStringList> texts;
        for (q.first(); !q.eof(); q.next()) {
            QStringList row;
            for (int c = 0; c < q.fieldCount(); ++c) {
                const QVariant v = q.field(c).asVariant();
                row << q.field(c).asString() + u'|' + QString::number(v.isNull()) + u'|' +
                           QString::number(v.typeId());
                if (v.typeId() == QMetaType::QDateTime)
                    row.last() += u'|' + QString::number(v.toDateTime().timeSpec());
            }
            texts << row;
        }
        return std::make_pair(q.fieldNames(), texts);
    };
    const auto whole = read(false);
    QCOMPARE(whole.second.size(), 3);
    QCOMPARE(read(true), whole);
}

void TstDbFetchOnDemand::shortResultsAreWholeAtOpen_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("rows");
    QTest::newRow("empty") << 50 << 0;
    QTest::newRow("one row") << 40 << 1;
    QTest::newRow("fewer than the first read") << 35 << 6;
}

void TstDbFetchOnDemand::shortResultsAreWholeAtOpen()
{
    QFETCH(int, first);
    QFETCH(int, rows);
    Query q;
    numbers(q, first, 40);
    q.open();
    QCOMPARE(q.recordCount(), rows);
    QCOMPARE(q.isEmpty(), rows == 0);
    QCOMPARE(q.eof(), rows == 0);
    QCOMPARE(q.recNo(), rows == 0 ? -1 : 0);
    QVERIFY(!q.canFetchMore());
    if (rows == 0)
        QCOMPARE(q.fieldCount(), 2);
}

void TstDbFetchOnDemand::closedHalfWayAndOpenedAgain()
{
    Connection& connection = m_db->connection();
    int cached = -1;
    Query q;
    // Far more rows than the server can send before the client reads.
    numbers(q, 1, 200000, 64);
    int closed = 0;
    q.afterClose = [&](Query&) { ++closed; };
    for (int round = 0; round < 3; ++round) {
        q.open();
        q.fetchMore(100);
        QCOMPARE(readNumbers(q), range(1, 164));
        q.close();
        QCOMPARE(closed, round + 1);
        QVERIFY(!q.canFetchMore());
        QCOMPARE(q.recordCount(), 0);
        // The link is free at once, and the statement is back for the next opening: no new
        // one is kept for each.
        QCOMPARE(plainCount(50), 50);
        if (round == 0)
            cached = connection.cachedStatementCount();
        QCOMPARE(connection.cachedStatementCount(), cached);
    }
    q.paramByName(QStringLiteral("first")).setAsInteger(199990);
    q.open();
    QCOMPARE(readNumbers(q), range(199990, 200000));
}

void TstDbFetchOnDemand::closingHalfWayStopsTheServer()
{
    if (!m_scratch->isPostgres())
        QSKIP("SQLite makes no row that is not asked for");
    Query create;
    create.setSql(QStringLiteral("create sequence made_rows"));
    create.execSql();
    Query q;
    q.setSql(QStringLiteral("select nextval('made_rows') AS n, i AS num from generate_series(1, 500000) i"));
    q.setFetchOnDemand(true, 64);
    q.open();
    q.close();
    // The server stopped once the client no longer read, and was told to stop there: the rest
    // was never made (reading it to throw it away would have made every row).
    Query made;
    made.setSql(QStringLiteral("select last_value AS n from made_rows"));
    made.open();
    const qint64 rows = made.fieldByName(QStringLiteral("n")).asInteger();
    QVERIFY2(rows >= 64 && rows < 250000, qPrintable(QString::number(rows)));
}

void TstDbFetchOnDemand::twoOnOneConnectionWithStatementsBetween()
{
    // The same text twice, and once read whole, on one connection: none steps another's rows.
    Query a;
    Query b;
    Query whole;
    numbers(a, 1, 3000);
    numbers(b, 2001, 3000, 5);
    a.open();
    b.open();
    QCOMPARE(readNumbers(a), range(1, 10));
    QCOMPARE(readNumbers(b), range(2001, 2005));
    a.fetchMore(90);
    numbers(whole, 1, 30);
    whole.setFetchOnDemand(false);
    whole.open();
    QCOMPARE(readNumbers(whole), range(1, 30));
    b.fetchMore(995);
    QCOMPARE(plainCount(7), 7);
    a.fetchAll();
    b.fetchAll();
    QCOMPARE(readNumbers(a), range(1, 3000));
    QCOMPARE(readNumbers(b), range(2001, 3000));

    // A third opened and closed between two reads of another.
    Query c;
    numbers(a, 1, 3000);
    a.open();
    numbers(c, 1, 3000);
    c.open();
    c.close();
    a.fetchAll();
    QCOMPARE(readNumbers(a), range(1, 3000));
}

void TstDbFetchOnDemand::transactionWhileAResultIsOpen_data()
{
    QTest::addColumn<bool>("commit");
    QTest::newRow("committed") << true;
    QTest::newRow("rolled back") << false;
}

// A write in a transaction on the same connection while a result is half read (another screen
// of the host saving): the transaction counts or not as it ends, and the result stays whole.
void TstDbFetchOnDemand::transactionWhileAResultIsOpen()
{
    QFETCH(bool, commit);
    Query create;
    create.setSql(QStringLiteral("create table items (id integer)"));
    create.execSql();
    Query q;
    numbers(q, 1, 5000);
    q.open();
    {
        Transaction t(m_db->connection());
        Query insert;
        insert.setSql(QStringLiteral("insert into items (id) values (:id)"));
        insert.paramByName(QStringLiteral("id")).setAsInteger(7);
        insert.execSql();
        q.fetchMore(100);
        if (commit)
            t.commit();
    }
    q.fetchAll();
    QCOMPARE(readNumbers(q), range(1, 5000));
    Query count;
    count.setSql(QStringLiteral("select count(*) AS c from items"));
    count.open();
    QCOMPARE(count.fieldByName(QStringLiteral("c")).asInteger(), commit ? 1 : 0);
}

void TstDbFetchOnDemand::refusedStatementFailsAsAWholeReadDoes_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("missing table") << "select * from no_such_table where 1 = :one";
    QTest::newRow("second statement") << "select 1 AS one from items where 1 = :one; delete from items";
}

void TstDbFetchOnDemand::refusedStatementFailsAsAWholeReadDoes()
{
    QFETCH(QString, sql);
    Query create;
    create.setSql(QStringLiteral("create table items (id integer)"));
    create.execSql();
    const auto failure = [&sql](bool onDemand) {
        Query q;
        q.setSql(sql);
        q.paramByName(QStringLiteral("one")).setAsInteger(1);
        q.setFetchOnDemand(onDemand);
        try {
            q.open();
        } catch (const DbError& e) {
            if (q.isOpen())
                return QStringLiteral("open after a failure");
            // The engine's own first line (what the plant's catalogue reads), its code and cause.
            // The lines after it may quote the text as each client sent it.
            return e.message().section(u'\n', 0, 0) + u'|' + e.nativeCode() + u'|' +
                   QString::number(e.connectionLost());
        }
        return QStringLiteral("no failure");
    };
    const QString whole = failure(false);
    QVERIFY2(whole != QLatin1String("no failure"), qPrintable(whole));
    QCOMPARE(failure(true), whole);
    // The connection goes on.
    QCOMPARE(plainCount(4), 4);
}

void TstDbFetchOnDemand::failureWhileReadingClosesTheQuery()
{
    Query q;
    q.setSql(kFailsAtRowThree);
    q.setFetchOnDemand(true, 2);
    q.open();
    QCOMPARE(readNumbers(q), range(1, 2));
    QVERIFY(q.canFetchMore());
    QSignalSpy closed(&q, &Query::closed);
    try {
        q.fetchMore(5);
        QFAIL("the third row did not fail");
    } catch (const DbError& e) {
        QVERIFY2(e.message().contains(m_scratch->isPostgres() ? QLatin1String("out of range")
                                                              : QLatin1String("integer overflow")),
                 qPrintable(e.message()));
        QVERIFY(!e.connectionLost());
    }
    // A part of the rows is not the result: the list goes.
    QVERIFY(!q.isOpen());
    QCOMPARE(closed.count(), 1);
    QCOMPARE(q.recordCount(), 0);
    QCOMPARE(plainCount(3), 3);

    // Moving onto the failing row fails the same way.
    q.open();
    QVERIFY_THROWS_EXCEPTION(DbError, q.last());
    QVERIFY(!q.isOpen());
}

void TstDbFetchOnDemand::faultSeamFiresOnTheOpening_data()
{
    QTest::addColumn<bool>("loseLink");
    QTest::newRow("engine error") << false;
    QTest::newRow("lost link") << true;
}

void TstDbFetchOnDemand::faultSeamFiresOnTheOpening()
{
    QFETCH(bool, loseLink);
    Query q;
    numbers(q, 1, 100);
    {
        FaultPlan plan(loseLink ? FaultPlan::Fault::LoseConnection : FaultPlan::Fault::FailStatement, 1,
                       QStringLiteral("ERROR:  permission denied"), QStringLiteral("42501"));
        try {
            q.open();
            QFAIL("the planned fault did not fire");
        } catch (const DbError& e) {
            QCOMPARE(e.connectionLost(), loseLink);
            if (!loseLink)
                QCOMPARE(e.message(), QStringLiteral("ERROR:  permission denied"));
        }
        QVERIFY(plan.fired());
        QCOMPARE(plan.statementsSeen(), 1);
        QVERIFY(!q.isOpen());
    }
    // The next opening works, on a link made again after a loss.
    q.open();
    QCOMPARE(readNumbers(q), range(1, 10));
    q.fetchAll();
    QCOMPARE(q.recordCount(), 100);
}

void TstDbFetchOnDemand::lostLinkEndsAnOpenResult()
{
    Query q;
    numbers(q, 1, 200000);
    q.open();
    {
        // Another statement meets the loss while the result is half read.
        FaultPlan plan(FaultPlan::Fault::LoseConnection, 1);
        QVERIFY_THROWS_EXCEPTION(DbError, plainCount(5));
    }
    QVERIFY(q.isOpen());
    QCOMPARE(q.recordCount(), 10);
    try {
        q.fetchMore(10);
        QFAIL("rows came over a link that went");
    } catch (const DbError& e) {
        QVERIFY2(e.connectionLost(), qPrintable(e.message()));
    }
    QVERIFY(!q.isOpen());
    // Opened again on the link made again.
    q.open();
    q.fetchMore(10);
    QCOMPARE(readNumbers(q), range(1, 20));
}

void TstDbFetchOnDemand::closedConnectionEndsAnOpenResult()
{
    // The module's alias borrows the host's connection; the host closes it under a half read
    // result.
    auto host = std::make_unique<Database>(QStringLiteral("Host_Db"));
    host->setDriverName(m_scratch->driverName());
    host->setParams(m_scratch->params());
    host->open();
    Database module(QStringLiteral("Module_Db"));
    module.attach(host->handle());
    Query q;
    q.setDatabaseName(QStringLiteral("Module_Db"));
    numbers(q, 1, 200000);
    q.open();
    host.reset();
    QVERIFY_THROWS_EXCEPTION(DbError, q.fetchMore(10));
    QVERIFY(!q.isOpen());
}

void TstDbFetchOnDemand::statementTimeoutIsLiftedWhileAResultIsOpen()
{
    if (!m_scratch->isPostgres())
        QSKIP("SQLite's busy timeout only bounds waits for another connection's lock");
    const auto setting = [](bool onDemand) {
        Query q;
        q.setSql(QStringLiteral("select current_setting('statement_timeout') AS st, i AS num "
                                "from generate_series(1, 100) i"));
        q.setFetchOnDemand(onDemand, 2);
        q.open();
        return q.fieldByName(QStringLiteral("st")).asString();
    };
    // The server's own default, then the layer's value: an open result runs without it, and
    // the next other statement has it again.
    for (const int timeout : {0, 4000}) {
        const QString expected = timeout == 0 ? setting(false) : QStringLiteral("4s");
        if (timeout > 0)
            m_db->setStatementTimeout(timeout);
        QCOMPARE(setting(false), expected);
        QCOMPARE(setting(true), QStringLiteral("0"));
        QCOMPARE(setting(true), QStringLiteral("0"));
        QCOMPARE(setting(false), expected);
    }
}

void TstDbFetchOnDemand::slowListIsCancelledNotLost_data()
{
    QTest::addColumn<int>("slowRow");
    QTest::newRow("the first row") << 1;
    QTest::newRow("a row after the first read") << 40;
}

// A list runs without the server's statement timeout (it lasts as long as the operator reads),
// yet a row slower than the timeout ends as any slow statement does: cancelled on the server,
// "Operação cancelada." to the operator, the same link going on; never a lost link.
void TstDbFetchOnDemand::slowListIsCancelledNotLost()
{
    if (!m_scratch->isPostgres() || m_scratch->isOdbc())
        QSKIP("only the PostgreSQL link reads a list while its statement runs");
    QFETCH(int, slowRow);
    m_db->setStatementTimeout(600);
    const auto backend = [] {
        Query q;
        q.setSql(QStringLiteral("select pg_backend_pid() AS pid"));
        q.open();
        return q.fieldByName(QStringLiteral("pid")).asInteger();
    };
    const qint64 before = backend();
    Query q;
    q.setSql(QStringLiteral("select i AS num, case when i = :slow then pg_sleep(5) end AS pause "
                            "from generate_series(1, 100) i"));
    q.paramByName(QStringLiteral("slow")).setAsInteger(slowRow);
    q.setFetchOnDemand(true, 16);
    QElapsedTimer waited;
    waited.start();
    try {
        q.open();
        q.fetchAll();
        QFAIL("the slow row came");
    } catch (const DbError& e) {
        QCOMPARE(e.nativeCode(), QStringLiteral("57014"));
        QVERIFY2(!e.connectionLost(), qPrintable(e.message()));
    }
    QVERIFY2(waited.elapsed() < 600 + 3000, qPrintable(QString::number(waited.elapsed())));
    QVERIFY(!q.isOpen());
    QCOMPARE(backend(), before);
}

QTEST_GUILESS_MAIN(TstDbFetchOnDemand)
#include "tst_db_fetch_on_demand.moc"
