/*
 * Runs the database layer against a live engine, starting each test from a new ScratchDb and an
 * items table of three rows. Qt Test calls init, one test function and then cleanup, and repeats
 * that cycle for each row of a _data function. The tests share state only through the scratch
 * database and the Database built on it. Queries find a connection by alias: those that set no
 * database name are expected to reach Data_Base, while the borrowed-connection tests register a
 * second alias beside it.
 */
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "platform/db/scratch_db.h"

#include <QtTest>
#include <memory>

using namespace vorna::db;

// The database layer on the engine named by VORNA_TEST_ENGINE.
class TstDbLayer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void aliasLookupIgnoresCase();
    void paramListReadByName();
    void repeatedParameterBindsEveryOccurrence();
    void typedBinding_data();
    void typedBinding();
    void nullReadsAsEmptyZeroFalse();
    void emptyTextIsStoredAsNull();
    void unboundParameterIsRefused();
    void attachLeavesOwnerOpen();
    void afterConnectOnlyForOwnConnections();
    void afterConnectFailureKeepsConnection();
    void forgedHandleIsRefused();
    void failureCarriesEngineText();
    void hostileValuesChangeOnlyTheValue_data();
    void hostileValuesChangeOnlyTheValue();
    void commentsDoNotShiftParameters();
    void navigationAndBookmarks();
    void cachedEditsStayOnClient();
    void closingDatabaseClosesItsDataSets();
    void statementsArePreparedOnce();
    void failedRunLeavesStatementUsable();
    void secondStatementIsNeverRun();

private:
    // The default alias must stay the name that init gives m_db, or the table setup finds no
    // database.
    void exec(const QString& sql, const QString& alias = QStringLiteral("Data_Base"));
    // Declared before m_db so that, even without cleanup, the Database is destroyed ahead of the
    // scratch database it connects to.
    std::unique_ptr<ScratchDb> m_scratch;
    std::unique_ptr<Database> m_db;
};

// Uses a new Query for each call, so no parameters or result carry over. A DbError from the
// statement passes through to the caller.
void TstDbLayer::exec(const QString& sql, const QString& alias)
{
    Query q;
    q.setDatabaseName(alias);
    q.setSql(sql);
    q.execSql();
}

void TstDbLayer::init()
{
    m_scratch = std::make_unique<ScratchDb>();
    m_db = std::make_unique<Database>(QStringLiteral("Data_Base"));
    // Driver and parameters have to be set before the first exec: that call opens the connection
    // by itself, and setParams throws once it is open.
    m_db->setDriverName(m_scratch->driverName());
    m_db->setParams(m_scratch->params());
    exec("create table items (id numeric(18) primary key, txt varchar(200), num numeric(24,6), dt "
         "timestamp(0))");
    exec("insert into items (id, txt, num, dt) values (1, 'um', 1.5, '2026-01-31 10:00:00')");
    exec("insert into items (id, txt, num, dt) values (2, 'dois', 2, '2026-02-01 00:00:00')");
    // Row 3 supplies the null num and dt that nullReadsAsEmptyZeroFalse reads. Several tests also
    // count on exactly these three ids, so another row here would change their expected counts.
    exec("insert into items (id, txt, num, dt) values (3, 'tres', null, null)");
}

void TstDbLayer::cleanup()
{
    // The connection goes before the database under it, so nothing is still connected when the
    // scratch database is torn down.
    m_db.reset();
    m_scratch.reset();
}

void TstDbLayer::aliasLookupIgnoresCase()
{
    QCOMPARE(Database::find("data_base"), m_db.get());
    QCOMPARE(Database::find("DATA_BASE"), m_db.get());
    // A name differing only in case counts as a duplicate, and the constructor throws.
    QVERIFY_THROWS_EXCEPTION(DbError, Database other("data_BASE"));
    {
        // The inner scope ends the object's life, which must also remove its name: the lookup
        // after the brace has to give null and not a dangling pointer.
        Database second("Second_Db");
        QCOMPARE(Database::find("second_db"), &second);
    }
    QCOMPARE(Database::find("second_db"), nullptr);
}

void TstDbLayer::paramListReadByName()
{
    Database d("Params_Db");
    d.setParams({"SERVER NAME=plant", "user name=u1", "EMPTY=", "LANGUAGE=2"});
    bool found = false;
    QCOMPARE(d.param("User Name", &found), QString("u1"));
    QVERIFY(found);
    QCOMPARE(d.param("language"), QString("2"));
    // A key with nothing after the equals sign is present with an empty value. The text alone
    // looks like a missing key, so only the found flag tells them apart.
    QCOMPARE(d.param("empty", &found), QString());
    QVERIFY(found);
    // The flag is still true from the call before, so this also checks that param writes false and
    // does not just leave it alone.
    d.param("missing", &found);
    QVERIFY(!found);
    m_db->open();
    QVERIFY_THROWS_EXCEPTION(DbError, m_db->setParams({}));
}

void TstDbLayer::repeatedParameterBindsEveryOccurrence()
{
    QStringList cols;
    // Builds ":v AS c1, :v AS c2" and so on up to c15. With :id that makes 16 placeholders but
    // only two distinct names, so one assignment to V must fill fifteen places.
    for (int i = 1; i <= 15; ++i)
        cols << QStringLiteral(":v AS c%1").arg(i);
    Query q;
    q.setSql("select " + cols.join(", ") + " from items where id = :id");
    QCOMPARE(q.paramNames().size(), 2);
    q.paramByName("V").setAsString("caixa-77");
    q.paramByName("id").setAsInteger(1);
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.fieldCount(), 15);
    for (int i = 0; i < 15; ++i)
        QCOMPARE(q.field(i).asString(), QString("caixa-77"));
}

void TstDbLayer::typedBinding_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text"); // as asString gives it back
    QTest::newRow("text") << "text" << QVariant(QString("Câmara 1")) << "Câmara 1";
    // Too large for 32 bits, and stored in a column with six decimals, so the expected text also
    // requires that no trailing ".000000" appears.
    QTest::newRow("integer") << "integer" << QVariant(qint64(1234567890123)) << "1234567890123";
    // 12.375 is 99/8, exact in binary and within six decimals, so the equality search in
    // typedBinding is not upset by rounding.
    QTest::newRow("float") << "float" << QVariant(12.375) << "12.375";
    QTest::newRow("date") << "date" << QVariant(QDate(2026, 3, 5)) << "05/03/2026";
    QTest::newRow("datetime") << "datetime" << QVariant(QDateTime(QDate(2026, 3, 5), QTime(14, 30, 0)))
                              << "05/03/2026 14:30:00";
    // asString drops the time part at exactly midnight; the next row, one second later, must show
    // it in full.
    QTest::newRow("datetime at midnight")
        << "datetime" << QVariant(QDateTime(QDate(2026, 12, 31), QTime(0, 0))) << "31/12/2026";
    QTest::newRow("datetime one second past midnight")
        << "datetime" << QVariant(QDateTime(QDate(2026, 1, 1), QTime(0, 0, 1))) << "01/01/2026 00:00:01";
    // The year must keep four digits, 0999, both in the text and on the way through the engine.
    QTest::newRow("datetime before year 1000")
        << "datetime" << QVariant(QDateTime(QDate(999, 1, 2), QTime(3, 4, 5))) << "02/01/0999 03:04:05";
}

void TstDbLayer::typedBinding()
{
    QFETCH(QString, kind);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    // Integers and floats share num, dates and datetimes share dt. A plain date therefore comes
    // back as a datetime at midnight.
    const QString column = kind == "text" ? "txt" : (kind == "date" || kind == "datetime") ? "dt" : "num";
    Query ins;
    ins.setSql(QStringLiteral("insert into items (id, %1) values (:id, :v)").arg(column));
    ins.paramByName("id").setAsInteger(10);
    Param& p = ins.paramByName("v");
    if (kind == "text")
        p.setAsString(value.toString());
    else if (kind == "integer")
        p.setAsInteger(value.toLongLong());
    else if (kind == "float")
        p.setAsFloat(value.toDouble());
    else if (kind == "date")
        p.setAsDate(value.toDate());
    else
        p.setAsDateTime(value.toDateTime());
    ins.execSql();

    // Read back, and find the row again by the same typed value.
    Query q;
    // arg replaces both %1 marks. If the bound value differed from the stored one in type or
    // precision, the where clause would match nothing and the record count would be 0.
    q.setSql(QStringLiteral("select id, %1 AS v from items where %1 = :v").arg(column));
    Param& w = q.paramByName("v");
    if (kind == "text")
        w.setAsString(value.toString());
    else if (kind == "integer")
        w.setAsInteger(value.toLongLong());
    else if (kind == "float")
        w.setAsFloat(value.toDouble());
    else if (kind == "date")
        w.setAsDate(value.toDate());
    else
        w.setAsDateTime(value.toDateTime());
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.fieldByName("ID").asInteger(), 10);
    const Field f = q.fieldByName("v");
    if (kind == "text")
        QCOMPARE(f.asString(), value.toString());
    else if (kind == "integer")
        QCOMPARE(f.asInteger(), value.toLongLong());
    else if (kind == "float")
        QCOMPARE(f.asFloat(), value.toDouble());
    else if (kind == "date")
        QCOMPARE(f.asDateTime(), QDateTime(value.toDate(), QTime(0, 0)));
    else
        QCOMPARE(f.asDateTime(), value.toDateTime());
    QCOMPARE(f.asString(), text);
    if (column == "dt") {
        // Every way of reading a date gives a local date and time, on every engine.
        QCOMPARE(f.asVariant().typeId(), QMetaType::QDateTime);
        QCOMPARE(f.asVariant().toDateTime().timeSpec(), Qt::LocalTime);
        // Row 0, column 1 is the v column, so access by position must agree with access by field.
        QCOMPARE(q.value(0, 1), f.asVariant());
        // A date has no integer reading, so it throws where a null would give 0.
        QVERIFY_THROWS_EXCEPTION(DbError, f.asInteger());
    }
}

void TstDbLayer::nullReadsAsEmptyZeroFalse()
{
    Query q;
    q.setSql("select txt, num, dt from items where id = 3");
    q.open();
    q.fieldByName("txt").setValue(QVariant()); // the row's text becomes null on the client
    for (const char* name : {"txt", "num", "dt"}) {
        const Field f = q.fieldByName(name);
        // isNull is what separates a null from a real 0, false or empty text, since the plain
        // readers return the same values for both.
        QVERIFY(f.isNull());
        QCOMPARE(f.asString(), QString());
        QCOMPARE(f.asInteger(), 0);
        QCOMPARE(f.asFloat(), 0.0);
        QCOMPARE(f.asBoolean(), false);
        QVERIFY(!f.asVariant().isValid());
    }
    QVERIFY(!q.fieldByName("dt").asDateTime().isValid());
}

void TstDbLayer::emptyTextIsStoredAsNull()
{
    Query ins;
    ins.setSql("insert into items (id, txt) values (20, :t)");
    // QString("") is empty but not a null QString, and must still reach the table as null. Were it
    // stored as '', the "is null" count below would be 0 on engines that keep the two apart.
    ins.paramByName("t").setAsString(QString(""));
    ins.execSql();
    Query q;
    q.setSql("select count(*) AS n from items where id = 20 and txt is null");
    q.open();
    QCOMPARE(q.fieldByName("n").asInteger(), 1);
}

void TstDbLayer::unboundParameterIsRefused()
{
    Query q;
    q.setSql("select id from items where id = :id");
    try {
        q.open();
        QFAIL("opened with a parameter that has no value");
    } catch (const DbError& e) {
        // The message has to name the parameter that was left without a value.
        QVERIFY(e.message().contains("id"));
    }
    QVERIFY(!q.isOpen());
    QVERIFY_THROWS_EXCEPTION(DbError, q.paramByName("nope"));
}

void TstDbLayer::attachLeavesOwnerOpen()
{
    // The "host" owns a connection; the module's alias only borrows it.
    m_db->open();
    Database module("Module_Db");
    module.attach(m_db->handle());
    QVERIFY(module.connected());
    QVERIFY(!module.ownsConnection());
    exec("insert into items (id, txt) values (30, 'via module')", "module_db");
    module.detach();
    QVERIFY(!module.connected());
    // Attaches again so that both ways of letting go, detach and close, are tried on a borrowed
    // connection. Neither may close the owner's.
    module.attach(m_db->handle());
    module.close();

    QVERIFY(m_db->connected());
    // Reads through the owner's alias the row written through the module's.
    Query q;
    q.setSql("select txt from items where id = 30");
    q.open();
    QCOMPARE(q.fieldByName("txt").asString(), QString("via module"));
}

void TstDbLayer::afterConnectOnlyForOwnConnections()
{
    m_db->open();
    int calls = 0;
    Database module("Module_Db");
    module.afterConnect = [&](Database&) { ++calls; };
    module.attach(m_db->handle());
    exec("select 1 AS one from items", "Module_Db");
    QCOMPARE(calls, 0);
    module.close();

    // After close the borrowed connection is gone, so the module needs its own driver and
    // parameters before the next query can connect it.
    module.setDriverName(m_scratch->driverName());
    module.setParams(m_scratch->params());
    exec("select 1 AS one from items", "Module_Db"); // a query makes it connect by itself
    QCOMPARE(calls, 1);
    QVERIFY(module.ownsConnection());
    // The second query reuses the open connection, so the count stays at 1.
    exec("select 1 AS one from items", "Module_Db");
    QCOMPARE(calls, 1);
}

void TstDbLayer::afterConnectFailureKeepsConnection()
{
    // The inserts in init have already connected m_db. Without this close, open would have no
    // connection to make and the callback would not run.
    m_db->close();
    // The callback runs once the connection is up, and its own query uses that connection. The
    // error leaves through open, yet the database stays connected.
    m_db->afterConnect = [](Database&) {
        Query q;
        q.setSql("select * from no_such_table");
        q.open();
    };
    QVERIFY_THROWS_EXCEPTION(DbError, m_db->open());
    QVERIFY(m_db->connected());
}

void TstDbLayer::forgedHandleIsRefused()
{
    Database module("Module_Db");
    QVERIFY_THROWS_EXCEPTION(DbError, module.attach(nullptr));
    int local = 0;
    // The handle type accepts any object pointer, so the compiler cannot reject this one and
    // attach has to refuse it at run time.
    QVERIFY_THROWS_EXCEPTION(DbError, module.attach(&local));
    // A handle whose owner has closed is no longer accepted.
    m_db->open();
    // The handle is copied while the owner is open, because the test needs the old value after the
    // close.
    const ConnectionHandle h = m_db->handle();
    m_db->close();
    QVERIFY_THROWS_EXCEPTION(DbError, module.attach(h));
}

void TstDbLayer::failureCarriesEngineText()
{
    Query q;
    q.setSql("select * from no_such_table");
    try {
        q.open();
        QFAIL("no failure");
    } catch (const DbError& e) {
        // The wording comes from the engine itself, so each engine has its own expected text.
        const QString expected = m_scratch->isPostgres() ? "relation \"no_such_table\" does not exist"
                                                         : "no such table: no_such_table";
        QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
        QCOMPARE(QString::fromStdString(e.what()), e.message());
    }
}

void TstDbLayer::hostileValuesChangeOnlyTheValue_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("quote") << "O'Brien";
    QTest::newRow("tautology") << "x' OR '1'='1";
    QTest::newRow("semicolon and drop") << "1'); DROP TABLE items; --";
    QTest::newRow("comment") << "abc -- rest";
    QTest::newRow("percent") << "%";
    // Looks like a placeholder but arrives as a value, so it must not be scanned for parameter
    // names.
    QTest::newRow("colon name") << ":id";
    QTest::newRow("backslash") << "a\\'b";
}

void TstDbLayer::hostileValuesChangeOnlyTheValue()
{
    QFETCH(QString, value);
    Query ins;
    ins.setSql("insert into items (id, txt) values (40, :v)");
    ins.paramByName("v").setAsString(value);
    ins.execSql();

    Query q;
    // The equality half finds row 40 even where LIKE reads the value differently, as PostgreSQL
    // does by treating a backslash as an escape. For "%" the LIKE half matches the three initial
    // rows as well, giving 4.
    q.setSql("select id, txt from items where txt = :v or txt like :v");
    q.paramByName("v").setAsString(value);
    q.open();
    QCOMPARE(q.recordCount(), value == "%" ? 4 : 1); // LIKE '%' is the only pattern here
    // Three initial rows plus row 40 make 4, which shows that the table and its other rows are
    // untouched.
    Query all;
    all.setSql("select count(*) AS n from items");
    all.open();
    QCOMPARE(all.fieldByName("n").asInteger(), 4);
    Query back;
    back.setSql("select txt from items where id = 40");
    back.open();
    QCOMPARE(back.fieldByName("txt").asString(), value);
}

void TstDbLayer::commentsDoNotShiftParameters()
{
    // Quotes, colons and question marks in comments must not confuse any client's own scan.
    Query q;
    // The list items must be joined with line breaks. On a single line the first -- would swallow
    // the from and where clauses along with both real parameters.
    q.setSql(QStringList{"select /*PRG# 1: it's \"tagged\"?*/ txt -- the label's text: :not_a_param",
                         "from items -- isn't it?", "where id = :id /* :neither */ and txt = :t"});
    QCOMPARE(q.paramNames(), (QStringList{"id", "t"}));
    q.paramByName("id").setAsInteger(2);
    q.paramByName("t").setAsString("dois");
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.fieldByName("txt").asString(), QString("dois"));
}

void TstDbLayer::navigationAndBookmarks()
{
    Query q;
    q.setSql("select id from items order by id");
    q.open();
    QCOMPARE(q.recordCount(), 3);
    QVERIFY(!q.eof());
    QCOMPARE(q.fieldByName("id").asInteger(), 1);
    q.next();
    // The mark is taken on id 2. Two more steps pass id 3 and reach eof, and going back to the
    // mark must also leave the eof state.
    const Bookmark mark = q.bookmark();
    q.next();
    QCOMPARE(q.fieldByName("id").asInteger(), 3);
    q.next();
    QVERIFY(q.eof());
    q.gotoBookmark(mark);
    QCOMPARE(q.fieldByName("id").asInteger(), 2);
    q.first();
    QCOMPARE(q.field(0).asInteger(), 1);
    int seen = 0;
    for (q.first(); !q.eof(); q.next())
        ++seen;
    QCOMPARE(seen, 3);

    Query empty;
    empty.setSql("select id from items where id < 0");
    empty.open();
    QVERIFY(empty.isEmpty());
    QVERIFY(empty.eof());
    // With no rows there is no current record, so recNo is -1, and eof is true at once, which
    // keeps a first/next loop from running its body.
    QCOMPARE(empty.recNo(), -1);
}

void TstDbLayer::cachedEditsStayOnClient()
{
    Query q;
    q.setSql("select id, txt from items where id = 1");
    q.open();
    QSignalSpy edited(&q, &Query::rowEdited);
    q.fieldByName("TXT").setValue("mudado");
    QCOMPARE(q.fieldByName("txt").asString(), QString("mudado"));
    QCOMPARE(edited.count(), 1);
    // Reopening fetches the row again. Getting 'um' back shows that the edit was not written to
    // the table.
    q.close();
    q.open();
    QCOMPARE(q.fieldByName("txt").asString(), QString("um"));
}

void TstDbLayer::closingDatabaseClosesItsDataSets()
{
    Query q;
    int afterClose = 0;
    // The hook must also fire when the database closes the data set, not only on a direct
    // q.close().
    q.afterClose = [&](Query&) { ++afterClose; };
    q.setSql("select id from items");
    q.open();
    m_db->close();
    QVERIFY(!q.isOpen());
    QCOMPARE(afterClose, 1);
    q.open(); // reconnects by itself
    QCOMPARE(q.recordCount(), 3);
}

void TstDbLayer::statementsArePreparedOnce()
{
    // Each pass destroys its Query, so a statement can only be reused if the connection keeps it,
    // found by its text and not by the value bound.
    for (int i = 1; i <= 3; ++i) {
        Query q;
        q.setSql("select txt from items where id = :id");
        q.paramByName("id").setAsFloat(i);
        q.open();
        QCOMPARE(q.recordCount(), 1);
    }
    // Compared with a recorded count and not a fixed number, as the statements from init may be in
    // the cache too.
    const int cached = m_db->connection().cachedStatementCount();
    Query q;
    q.setSql("select txt from items where id = :id");
    q.paramByName("id").setAsFloat(2);
    q.open();
    QCOMPARE(q.fieldByName("txt").asString(), QString("dois"));
    QCOMPARE(m_db->connection().cachedStatementCount(), cached);
}

void TstDbLayer::failedRunLeavesStatementUsable()
{
    Query ins;
    ins.setSql("insert into items (id, txt) values (:id, :t)");
    ins.paramByName("t").setAsString("repetido");
    ins.paramByName("id").setAsInteger(1); // taken
    QVERIFY_THROWS_EXCEPTION(DbError, ins.execSql());
    // Only id is set again; t keeps "repetido" from before the failure, and the same Query must
    // run with both values.
    ins.paramByName("id").setAsInteger(50);
    ins.execSql();
    Query q;
    q.setSql("select txt from items where id = :id");
    q.paramByName("id").setAsInteger(50);
    q.open();
    QCOMPARE(q.fieldByName("txt").asString(), QString("repetido"));
}

void TstDbLayer::secondStatementIsNeverRun()
{
    // A text is one statement: a second one after a semicolon is refused, never run.
    Query q;
    q.setSql("select txt from items where id = :id; delete from items");
    q.paramByName("id").setAsInteger(1);
    QVERIFY_THROWS_EXCEPTION(DbError, q.open());
    Query count;
    // Ids start at 1, so "id > 0" counts the whole table: 3 if the delete was refused, 0 if it
    // ran.
    count.setSql("select count(*) AS n from items where id > :none");
    count.paramByName("none").setAsInteger(0);
    count.open();
    QCOMPARE(count.fieldByName("n").asInteger(), 3);
}

// Supplies a main without a GUI application, so the tests can run with no display.
QTEST_GUILESS_MAIN(TstDbLayer)
#include "tst_db_layer.moc"
