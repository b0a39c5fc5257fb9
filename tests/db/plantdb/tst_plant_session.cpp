// Session-private rows: what one connection writes to the session table and the accounting
// tables is invisible to another connection and out of its reach, under the public names.

#include "support/test_plant.h"

#include <QtTest>

using namespace vorna::testplant;

namespace {

// Opens two connections to one plant and runs the same statements through both, to show that each
// sees and deletes just its own rows. Both connections live for the whole run, and the alias
// passed to a helper decides which of them acts. After each test row the tables are emptied
// through both, so the counts in the next one start from zero.
const QString kFirst = QStringLiteral("Data_Base");
const QString kSecond = QStringLiteral("Segunda_Sessao");

} // namespace

class TstPlantSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void privateRows_data();
    void privateRows();
    void sessionParametersReadAndDeleted();

private:
    std::unique_ptr<TestPlant> m_plant;
    std::unique_ptr<vorna::db::Database> m_first;
    std::unique_ptr<vorna::db::Database> m_second;
};

void TstPlantSession::initTestCase()
{
    try {
        m_plant = std::make_unique<TestPlant>();
        m_first = m_plant->connect(kFirst);
        m_second = m_plant->connect(kSecond);
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
}

void TstPlantSession::cleanupTestCase()
{
    // Both connections are closed before the plant they lead to goes.
    m_second.reset();
    m_first.reset();
    m_plant.reset();
}

// Qt Test calls this after each test function and each data row. One delete is not enough: a
// connection cannot reach the rows of the other, so both aliases have to run it.
void TstPlantSession::cleanup()
{
    for (const QString& alias : {kFirst, kSecond}) {
        execSql(alias, QStringLiteral("delete from vorna.vorna_session"));
        execSql(alias, QStringLiteral("delete from vorna_fis.inconsistencia_contabilizacao"));
        execSql(alias, QStringLiteral("delete from vorna_fis.inconsistencia_pendente"));
    }
}

void TstPlantSession::privateRows_data()
{
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("remove");

    QTest::newRow("session table")
        << "insert into vorna.vorna_session (name, c_value, n_value) values ('*BDE*USER NAME', 'u1', 1)"
        << "select count(*) from vorna.vorna_session where name like '*BDE*%'"
        << "delete from vorna.vorna_session where name like '*BDE*%'";
    // The upper-case removal must reach the same private rows as the lower-case insert.
    QTest::newRow("recorded inconsistencies")
        << "insert into vorna_fis.inconsistencia_contabilizacao (codigo_empresa, data, chave, especie, "
           "documento, "
           "descricao_erro) values (1, null, 5, 'NFS', '10', 'Conta inexistente')"
        << "select count(*) from vorna_fis.inconsistencia_contabilizacao"
        << "DELETE FROM VORNA_FIS.INCONSISTENCIA_CONTABILIZACAO";
    QTest::newRow("pending inconsistencies")
        << "insert into vorna_fis.inconsistencia_pendente (codigo_empresa, chave, especie, descricao_erro) "
           "values (1, 5, 'NFS', 'Conta inexistente')"
        << "select count(*) from vorna_fis.inconsistencia_pendente"
        << "delete from vorna_fis.inconsistencia_pendente";
}

// The first connection writes two rows and the second sees none. A delete by the second then
// leaves the two in place. Once the second has one row of its own, a delete by the first empties
// its own side and leaves that one.
void TstPlantSession::privateRows()
{
    QFETCH(QString, insert);
    QFETCH(QString, count);
    QFETCH(QString, remove);
    try {
        execSql(kFirst, insert);
        execSql(kFirst, insert);
        QCOMPARE(selectValue(kFirst, count), QStringLiteral("2"));
        QCOMPARE(selectValue(kSecond, count), QStringLiteral("0"));

        execSql(kSecond, remove);
        QCOMPARE(selectValue(kFirst, count), QStringLiteral("2"));

        execSql(kSecond, insert);
        QCOMPARE(selectValue(kSecond, count), QStringLiteral("1"));
        execSql(kFirst, remove);
        QCOMPARE(selectValue(kFirst, count), QStringLiteral("0"));
        QCOMPARE(selectValue(kSecond, count), QStringLiteral("1"));
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
}

// The rows are inserted with n_value 2 before 1, so the expected order proves the sort. OUTRO has
// no *BDE* in its name: it is missing from the list and survives the delete, which is why one row
// remains. The second connection's row keeps its place throughout.
void TstPlantSession::sessionParametersReadAndDeleted()
{
    const QString read =
        QStringLiteral("select * from vorna.vorna_session where name like '*BDE*%' order by n_value");
    const QString insert =
        QStringLiteral("insert into vorna.vorna_session (name, c_value, n_value) values (:name, :value, :n)");
    try {
        execSql(kFirst, insert, {{"name", "*BDE*USER NAME"}, {"value", "u1"}, {"n", 2}});
        execSql(kFirst, insert, {{"name", "*BDE*SERVER NAME"}, {"value", "s1"}, {"n", 1}});
        execSql(kFirst, insert, {{"name", "OUTRO"}, {"value", "x"}, {"n", 0}});
        execSql(kSecond, insert, {{"name", "*BDE*LANGUAGE"}, {"value", "2"}, {"n", 1}});

        const QList<QStringList> expected{{"*BDE*SERVER NAME", "s1", "1"}, {"*BDE*USER NAME", "u1", "2"}};
        QCOMPARE(selectRows(kFirst, read), expected);

        // The dialect gives the delete as a list of statements, run one by one on the first
        // connection.
        auto* db = vorna::db::Database::find(kFirst);
        for (const QString& statement :
             db->connection().dialect().fragment(vorna::db::Fragment::DeleteSessionRows))
            execSql(kFirst, statement);
        QCOMPARE(selectRows(kFirst, read).size(), 0);
        QCOMPARE(selectValue(kFirst, QStringLiteral("select count(*) from vorna.vorna_session")),
                 QStringLiteral("1"));
        QCOMPARE(selectRows(kSecond, read), (QList<QStringList>{{"*BDE*LANGUAGE", "2", "1"}}));
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
}

QTEST_GUILESS_MAIN(TstPlantSession)
#include "tst_plant_session.moc"
