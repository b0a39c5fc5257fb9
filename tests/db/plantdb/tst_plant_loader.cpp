// Loading scripts into a plant: statements are cut correctly, ISO dates load as dates that
// compare and order as dates, empty texts load as null, and bound values never change a
// statement.

#include "plantdb/sql_script.h"
#include "platform/db/db_error.h"
#include "support/test_plant.h"

#include <QtTest>

using namespace vorna::testplant;

namespace {

// Runs two kinds of check on script loading: the splitter is fed small texts directly, and one
// plant is filled from a fixed script and then queried. The plant and its connection are made once
// before the tests, and the queries reach that connection through this alias, not through a
// member. The tests on loaded rows count on the four storage movements as they were written, so a
// test that adds a row to that table has to take it out again.
const QString kAlias = QStringLiteral("Data_Base");

// Row 1 has a date with time and a plain exit date, row 2 a plain date and an empty user, row 3
// upper-case names and a user text holding a doubled quote, a semicolon and dashes, row 4 a time
// without seconds. The tests expect these ids and values literally, so a changed row changes their
// expected results.
const char* const kMovements = R"sql(
-- storage movements of one box, written as a plant's export would
INSERT INTO vorna_pcp.enderecamento_caixa (id_enderecamento_caixa, id_lote_entrada, data, data_saida, usuario)
VALUES (1, 50, '2026-03-05 14:30:00', '2026-03-06', 'ana');
INSERT INTO vorna_pcp.enderecamento_caixa (id_enderecamento_caixa, id_lote_entrada, data, data_saida, usuario)
VALUES (2, 50, '2026-03-05', NULL, '');
insert into VORNA_PCP.ENDERECAMENTO_CAIXA (ID_ENDERECAMENTO_CAIXA, ID_LOTE_ENTRADA, DATA, USUARIO)
values (3, 50, '2026-02-28 23:59:59', 'it''s; -- not a comment');
/* a block comment; with a semicolon */
INSERT INTO vorna_pcp.enderecamento_caixa (id_enderecamento_caixa, id_lote_entrada, data, usuario)
VALUES (4, 50, '2026-03-10 08:00', 'bia');
COMMIT;
)sql";

} // namespace

class TstPlantLoader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void splitsStatements_data();
    void splitsStatements();
    void datesOrderAsDates();
    void datesCompareWithBoundValues_data();
    void datesCompareWithBoundValues();
    void emptyTextLoadsAsNull();
    void boundValuesChangeNothingButTheValue_data();
    void boundValuesChangeNothingButTheValue();
    void failedScriptLoadsNothing();

private:
    std::unique_ptr<TestPlant> m_plant;
    std::unique_ptr<vorna::db::Database> m_db;
};

// The script is loaded before the connection is opened. If either step throws, the failure
// recorded here makes Qt Test skip the test functions, so none of them runs against a half-filled
// plant.
void TstPlantLoader::initTestCase()
{
    try {
        m_plant = std::make_unique<TestPlant>();
        m_plant->load(QString::fromUtf8(kMovements));
        m_db = m_plant->connect(kAlias);
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
}

void TstPlantLoader::cleanupTestCase()
{
    // The connection goes first, while the plant it leads to still exists.
    m_db.reset();
    m_plant.reset();
}

void TstPlantLoader::splitsStatements_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("emptyAsNull");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("two statements") << "select 1; select 2;" << false << QStringList{"select 1", "select 2"};
    QTest::newRow("last without semicolon")
        << "select 1;\nselect 2" << false << QStringList{"select 1", "select 2"};
    QTest::newRow("semicolon in literal")
        << "insert into a values ('x;y');" << false << QStringList{"insert into a values ('x;y')"};
    QTest::newRow("doubled quote") << "select 'it''s;'; select 3" << false
                                   << QStringList{"select 'it''s;'", "select 3"};
    QTest::newRow("line comment") << "select 1; -- a; b\nselect 2" << false
                                  << QStringList{"select 1", "select 2"};
    QTest::newRow("dashes in literal") << "select '--x';" << false << QStringList{"select '--x'"};
    // The comment leaves one blank behind: with the blanks on either side that makes three between
    // select and 1, and words on both sides of a comment cannot run together.
    QTest::newRow("block comment") << "select /* ; */ 1;" << false << QStringList{"select   1"};
    QTest::newRow("quoted name") << "select 1 \"a;b\";" << false << QStringList{"select 1 \"a;b\""};
    QTest::newRow("dollar body")
        << "create function f() returns int as $$ select 1; $$ language sql; select 2" << false
        << QStringList{"create function f() returns int as $$ select 1; $$ language sql", "select 2"};
    QTest::newRow("tagged dollar body") << "do $x$ begin perform 1; end $x$; select 2" << false
                                        << QStringList{"do $x$ begin perform 1; end $x$", "select 2"};
    // Here no quoting protects the inner semicolons: the splitter has to see begin and end as a
    // bracket and cut after end.
    QTest::newRow("trigger body")
        << "create trigger t instead of insert on v begin insert into a values (1); delete from b; end; "
           "select 2"
        << false
        << QStringList{
               "create trigger t instead of insert on v begin insert into a values (1); delete from b; end",
               "select 2"};
    // Stretches that hold nothing but blanks give no statement, so five semicolons still yield one
    // entry.
    QTest::newRow("empty statements") << ";;\n ; select 1;;" << false << QStringList{"select 1"};
    // Four quotes in a row are a literal holding one quote, not two empty literals, so they must
    // come through unchanged while '' turns into NULL.
    QTest::newRow("empty literal as null") << "insert into a values ('', 'x', '''')" << true
                                           << QStringList{"insert into a values (NULL, 'x', '''')"};
    QTest::newRow("empty literal kept")
        << "insert into a values ('')" << false << QStringList{"insert into a values ('')"};
}

void TstPlantLoader::splitsStatements()
{
    QFETCH(QString, script);
    QFETCH(bool, emptyAsNull);
    QFETCH(QStringList, expected);
    QCOMPARE(vorna::plantdb::splitSqlStatements(script, emptyAsNull), expected);
}

// Row 2 was written without a time and reads back as midnight, which puts it ahead of row 1 at
// 14:30 on the same day. Row 4 gains its missing seconds as :00.
void TstPlantLoader::datesOrderAsDates()
{
    try {
        const auto rows =
            selectRows(kAlias, QStringLiteral("select e.id_enderecamento_caixa, e.data from "
                                              "vorna_pcp.enderecamento_caixa e order by e.data"));
        const QList<QStringList> expected{{"3", "2026-02-28 23:59:59"},
                                          {"2", "2026-03-05 00:00:00"},
                                          {"1", "2026-03-05 14:30:00"},
                                          {"4", "2026-03-10 08:00:00"}};
        QCOMPARE(rows, expected);
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
}

void TstPlantLoader::datesCompareWithBoundValues_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("after a date and time")
        << "e.data > :v" << QVariant(QDateTime({2026, 3, 5}, {12, 0})) << "1,4";
    // Equality with a plain date means midnight: row 2 matches, row 1 of the same day does not
    // until trunc removes its time in the next case.
    QTest::newRow("equal to a date") << "e.data = :v" << QVariant(QDate(2026, 3, 5)) << "2";
    QTest::newRow("day of a date and time") << "trunc(e.data) = :v" << QVariant(QDate(2026, 3, 5)) << "1,2";
    QTest::newRow("before a date") << "e.data < :v" << QVariant(QDate(2026, 3, 1)) << "3";
    QTest::newRow("exit on a day") << "e.data_saida = :v" << QVariant(QDate(2026, 3, 6)) << "1";
    QTest::newRow("formatted") << "to_char(e.data, 'DD/MM/YYYY HH24:MI:SS') = :v"
                               << QVariant(QStringLiteral("10/03/2026 08:00:00")) << "4";
}

// The condition is pasted into the statement text and the value is bound as v. Sorting by id makes
// the joined list, such as 1,4, independent of the order in which the engine finds the rows.
void TstPlantLoader::datesCompareWithBoundValues()
{
    QFETCH(QString, condition);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    try {
        const auto rows =
            selectRows(kAlias,
                       QStringLiteral("select e.id_enderecamento_caixa from vorna_pcp.enderecamento_caixa e "
                                      "where %1 order by e.id_enderecamento_caixa")
                           .arg(condition),
                       {{QStringLiteral("v"), value}});
        QStringList ids;
        for (const QStringList& r : rows)
            ids << r.first();
        QCOMPARE(ids.join(u','), expected);
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
}

// The count of 1 is row 2, whose user was written as two quotes. Row 3 shows the other side: its
// doubled quote arrives as one, and the semicolon and dashes inside the text neither cut it nor
// turn the rest into a comment.
void TstPlantLoader::emptyTextLoadsAsNull()
{
    try {
        QCOMPARE(selectValue(kAlias, QStringLiteral("select count(*) from vorna_pcp.enderecamento_caixa e "
                                                    "where e.usuario is null")),
                 QStringLiteral("1"));
        QCOMPARE(selectValue(kAlias, QStringLiteral("select e.usuario from vorna_pcp.enderecamento_caixa e "
                                                    "where e.id_enderecamento_caixa = 3")),
                 QStringLiteral("it's; -- not a comment"));
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
}

void TstPlantLoader::boundValuesChangeNothingButTheValue_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("quote") << "O'Brien";
    QTest::newRow("closing quote and statement") << "x'); delete from t; --";
    QTest::newRow("semicolon") << "a;b";
    QTest::newRow("comment") << "-- nada /* nada */";
    QTest::newRow("percent") << "50%";
    QTest::newRow("parameter look-alike") << ":v :1 $1 ?";
}

// Each value is stored in row 100, counted, found again by equality and then as the start of a
// like pattern. For 50% that pattern is 50%%, which still matches the stored text. The closing
// delete brings the count back, so the next value starts from the same rows.
void TstPlantLoader::boundValuesChangeNothingButTheValue()
{
    QFETCH(QString, value);
    const QString count = QStringLiteral("select count(*) from vorna_pcp.enderecamento_caixa");
    try {
        const QString before = selectValue(kAlias, count);
        execSql(kAlias,
                QStringLiteral(
                    "insert into vorna_pcp.enderecamento_caixa (id_enderecamento_caixa, id_lote_entrada, "
                    "usuario) values (100, 51, :v)"),
                {{QStringLiteral("v"), value}});
        QCOMPARE(selectValue(kAlias, count), QString::number(before.toInt() + 1));
        QCOMPARE(
            selectValue(
                kAlias,
                QStringLiteral("select e.usuario from vorna_pcp.enderecamento_caixa e where e.usuario = :v"),
                {{QStringLiteral("v"), value}}),
            value);
        // A bound percent sign is a pattern only where the statement makes it one.
        QCOMPARE(selectValue(kAlias,
                             QStringLiteral(
                                 "select count(*) from vorna_pcp.enderecamento_caixa e where e.usuario like "
                                 "concat(:v, '%')"),
                             {{QStringLiteral("v"), value}}),
                 QStringLiteral("1"));
        execSql(kAlias, QStringLiteral(
                            "delete from vorna_pcp.enderecamento_caixa where id_enderecamento_caixa = 100"));
        QCOMPARE(selectValue(kAlias, count), before);
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
}

// The second insert repeats key 900, so the load must throw. The count of 0 then shows that the
// first insert, which was valid by itself, did not stay: a script is loaded whole or not at all.
void TstPlantLoader::failedScriptLoadsNothing()
{
    const QString script =
        QStringLiteral("INSERT INTO vorna_pcp.pallet (id_pallet, situacao) VALUES (900, 'I');\n"
                       "INSERT INTO vorna_pcp.pallet (id_pallet, situacao) VALUES (900, 'E');\n");
    QVERIFY_THROWS_EXCEPTION(std::exception, m_plant->load(script));
    QCOMPARE(
        selectValue(kAlias, QStringLiteral("select count(*) from vorna_pcp.pallet where id_pallet = 900")),
        QStringLiteral("0"));
}

QTEST_GUILESS_MAIN(TstPlantLoader)
#include "tst_plant_loader.moc"
