// Session utilities and the data module on a plant database, once per engine: company name,
// current company, server clock, the host's session rows, and a connection of the data
// module's own with its three after-connect statements, keeping no password once made.

#include "platform/db/db_error.h"
#include "platform/db/fault_plan.h"
#include "platform/db/query.h"
#include "session/U_Datamodule_Library.h"
#include "session/U_VORNA.h"
#include "support/scoped_env.h"
#include "support/test_plant.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

using namespace vorna::session;
using vorna::db::Database;
using vorna::db::Fragment;
using vorna::testplant::TestPlant;

using vorna::testsupport::ScopedEnv;

// The fault kind is a test data column further down, and QVariant has to know a type to carry it.
// The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(vorna::db::FaultPlan::Fault)

namespace {

// The session functions take no database argument, so a test chooses what they work on by what it
// connects under this alias: a plant connection from connectDataBase(), or the Database1 of a data
// module. The two are not used side by side in one test.
const QString kAlias = QStringLiteral("Data_Base");

// A session row as the host writes it: name, value (nullopt: null), order.
struct SessionRow
{
    QString name;
    std::optional<QString> value;
    // Goes into n_value, which decides the order of the returned parameter lines; the order of
    // insertion does not.
    int order;
};

void insertRows(const QString& alias, const QList<SessionRow>& rows)
{
    for (const SessionRow& r : rows) {
        QVariantMap p{{QStringLiteral("name"), r.name}, {QStringLiteral("n_value"), r.order}};
        // An absent value is bound as an empty QVariant and so reaches the column as null, which
        // the "null value" case needs to differ from a written text.
        p.insert(QStringLiteral("c_value"), r.value ? QVariant(*r.value) : QVariant());
        vorna::testplant::execSql(alias,
                                  QStringLiteral("insert into vorna.vorna_session (name, c_value, n_value) "
                                                 "values (:name, :c_value, :n_value)"),
                                  p);
    }
}

// Sorts by name so that the result can be compared with a fixed list, whatever order the rows were
// inserted or stored in.
QStringList remainingRowNames(const QString& alias)
{
    QStringList names;
    for (const QStringList& row : vorna::testplant::selectRows(
             alias, QStringLiteral("select name from vorna.vorna_session order by name")))
        names << row.first();
    return names;
}

} // namespace

// Stands after the closing brace because the macro must be used at global scope, while SessionRow
// itself lives in the unnamed namespace above.
Q_DECLARE_METATYPE(QList<SessionRow>)

class TestSessionDb : public QObject
{
    Q_OBJECT

private:
    // Shared by the test functions, so none of them may change its schema. Those that replace,
    // rename or drop routines and triggers make a TestPlant of their own.
    std::unique_ptr<TestPlant> m_plant;
    QTemporaryDir m_dir;

    // The caller owns the connection and has to keep it in a local for as long as it calls session
    // functions, even if it does not mention the variable again.
    std::unique_ptr<Database> connectDataBase() const { return m_plant->connect(kAlias); }

    // Settings that give the data module a connection of its own to the test plant.
    QString writeOwnConnectionSettings() const { return writeOwnConnectionSettings(*m_plant); }
    // Writes the settings file and returns its path for VORNA_LABEL_CONFIG, or an empty path if
    // the file cannot be opened. Each call overwrites the same own.conf, so the data module has to
    // be created before the next call. The password line is written only when a password is given.
    QString writeOwnConnectionSettings(const TestPlant& plant, const QString& password = {}) const
    {
        const auto& where = plant.location();
        const QString file = m_dir.filePath(QStringLiteral("own.conf"));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        QString text = QStringLiteral("[database]\ndriver=%1\n").arg(where.driverName());
        // A PostgreSQL plant is reached by host, port, database and user. The embedded engine has
        // nothing but a path, which goes into server_name.
        if (plant.isPostgres())
            text += QStringLiteral("server_name=%1\nport=%2\ndatabase_name=%3\nuser_name=%4\n")
                        .arg(where.host)
                        .arg(where.port)
                        .arg(where.database, where.user);
        else
            text += QStringLiteral("server_name=%1\n").arg(where.path);
        if (!password.isEmpty())
            text += QStringLiteral("password=%1\n").arg(password);
        // The file is flushed and closed when f goes out of scope, so the content is complete
        // before the caller creates its data module.
        f.write(text.toUtf8());
        return file;
    }

    // Replaces DEFAULT COMPANY in the data module's list (nullopt: leaves it out).
    static void setDefaultCompany(Database& db, const std::optional<QString>& value)
    {
        // The other lines are copied unchanged, since the list also holds what the connection
        // itself is made with.
        QStringList params;
        for (const QString& line : db.params())
            if (!line.startsWith(QLatin1String("DEFAULT COMPANY=")))
                params << line;
        // A present but empty value still adds the line "DEFAULT COMPANY=", so "empty" and
        // "missing" remain two different cases.
        if (value)
            params << QStringLiteral("DEFAULT COMPANY=") + *value;
        // The tests do this before their first statement, because that statement opens the
        // connection and applies the company.
        db.setParams(params);
    }

    // Reads a setting from the session behind kAlias, so it shows what the data module's own
    // connection was given. The second argument of current_setting makes PostgreSQL return null
    // for an unknown setting instead of raising an error. The name is pasted into the SQL text, so
    // callers pass fixed names, and only when the plant is on PostgreSQL.
    QString pgSetting(const char* name) const
    {
        return vorna::testplant::selectValue(
            kAlias, QStringLiteral("select current_setting('%1', true) v").arg(QLatin1String(name)));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_plant = std::make_unique<TestPlant>();
        // Three names for three outcomes: mixed case with accents, all lower case with an accent,
        // and an empty name.
        m_plant->load(
            QStringLiteral("insert into vorna_fis.empresa (codigo_empresa, razao_social) values (1, "
                           "'Indústria Avícola Modelo');\n"
                           "insert into vorna_fis.empresa (codigo_empresa, razao_social) values (2, "
                           "'frigorífico sul ltda');\n"
                           "insert into vorna_fis.empresa (codigo_empresa, razao_social) values (3, '');\n"));
    }
    void cleanupTestCase() { m_plant.reset(); }
    // Qt Test runs this after each data row, failed ones included, so a clock offset set by
    // dataHoraServidor() cannot reach the next test.
    void cleanup() { vorna::testplant::resetServerClockOffset(kAlias); }

    void nomeEmpresa_data()
    {
        QTest::addColumn<double>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0.0 << QStringLiteral("<Todas>");
        QTest::newRow("negative") << -5.0 << QStringLiteral("<Todas>");
        // An unknown code gives an empty text and no error, the same result as a company that
        // exists without a name.
        QTest::newRow("unknown code") << 999.0 << QString();
        // Only a to z are raised: "Indústria" becomes "INDúSTRIA", with the accented letter left
        // as stored.
        QTest::newRow("accents stay lower case") << 1.0 << QStringLiteral("INDúSTRIA AVíCOLA MODELO");
        QTest::newRow("second company") << 2.0 << QStringLiteral("FRIGORíFICO SUL LTDA");
        QTest::newRow("no name") << 3.0 << QString();
    }
    void nomeEmpresa()
    {
        QFETCH(double, code);
        QFETCH(QString, expected);
        auto db = connectDataBase();
        QCOMPARE(NomeEmpresa(code), expected);
    }

    void empresaAtual()
    {
        auto db = connectDataBase();
        QCOMPARE(EmpresaAtual(), 1); // the plant's starting company
        // Two changes in a row show that the company is read from the session on each call and not
        // remembered from the first one.
        for (double code : {7.0, 2.0}) {
            vorna::db::Query q;
            // The dialect supplies the statement for the engine in use, so the same test runs on
            // both.
            q.setSql(db->connection().dialect().fragment(Fragment::SetEmpresa).first());
            q.paramByName(QStringLiteral("empresa")).setAsFloat(code);
            q.execSql();
            QCOMPARE(EmpresaAtual(), int(code));
        }
        vorna::db::Query q;
        q.setSql(db->connection().dialect().fragment(Fragment::SetEmpresa).first());
        // Clearing the parameter sends null as the company.
        q.paramByName(QStringLiteral("empresa")).clear();
        q.execSql();
        QCOMPARE(EmpresaAtual(), 0); // null reads as 0
    }

    void dataHoraServidor_data()
    {
        QTest::addColumn<int>("offsetSeconds");
        QTest::newRow("same clock") << 0;
        QTest::newRow("server three hours ahead") << 3 * 3600;
        // 86400 seconds are one day; the negative sign puts the server behind, so the date part
        // has to come from the server as well.
        QTest::newRow("server a day behind") << -86400;
    }
    void dataHoraServidor()
    {
        QFETCH(int, offsetSeconds);
        auto db = connectDataBase();
        vorna::testplant::setServerClockOffset(kAlias, offsetSeconds);

        // The window is a second wider on both sides, which leaves room for a server time without
        // fractions. With an offset of 10800 and a local time of 12:00:00.400 the window opens at
        // 14:59:59.400, so an answer of 15:00:00 still fits.
        const QDateTime before = QDateTime::currentDateTime().addSecs(offsetSeconds - 1);
        const QDateTime server = DataHoraServidor();
        const QDateTime after = QDateTime::currentDateTime().addSecs(offsetSeconds + 1);
        QVERIFY(server.isValid());
        QVERIFY2(before <= server && server <= after,
                 qPrintable(QStringLiteral("%1 not between %2 and %3")
                                .arg(server.toString(Qt::ISODate), before.toString(Qt::ISODate),
                                     after.toString(Qt::ISODate))));
    }

    void sincronizarParametrosSessao_data()
    {
        QTest::addColumn<QList<SessionRow>>("rows");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("remaining");

        QTest::newRow("no rows") << QList<SessionRow>{} << QString() << QStringList{};
        // The row with order 2 is inserted first, so returning the rows as inserted would put USER
        // NAME on top and fail.
        QTest::newRow("two rows in n_value order")
            << QList<SessionRow>{{QStringLiteral("*BDE*USER NAME"), QStringLiteral("u1"), 2},
                                 {QStringLiteral("*BDE*SERVER NAME"), QStringLiteral("s1"), 1}}
            << QStringLiteral("SERVER NAME=s1\r\nUSER NAME=u1\r\n") << QStringList{};
        // The marker is removed wherever it occurs, not just at the start: "*BDE*X*BDE*Y" becomes
        // "XY".
        QTest::newRow("marker anywhere in the name")
            << QList<SessionRow>{{QStringLiteral("*BDE*X*BDE*Y"), QStringLiteral("v"), 1}}
            << QStringLiteral("XY=v\r\n") << QStringList{};
        QTest::newRow("null value") << QList<SessionRow>{{QStringLiteral("*BDE*SCHEMA CACHE DIR"),
                                                          std::nullopt, 1}}
                                    << QStringLiteral("SCHEMA CACHE DIR=\r\n") << QStringList{};
        QTest::newRow("value with equals sign")
            << QList<SessionRow>{{QStringLiteral("*BDE*SERVER NAME"), QStringLiteral("a=b"), 1}}
            << QStringLiteral("SERVER NAME=a=b\r\n") << QStringList{};
        // A row is taken only if its name begins with the marker. "x*BDE*Y" contains it further
        // in, so it is neither returned nor deleted.
        QTest::newRow("other rows stay")
            << QList<SessionRow>{{QStringLiteral("OTHER"), QStringLiteral("o"), 1},
                                 {QStringLiteral("x*BDE*Y"), QStringLiteral("z"), 2},
                                 {QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("2"), 3}}
            << QStringLiteral("LANGUAGE=2\r\n")
            << QStringList{QStringLiteral("OTHER"), QStringLiteral("x*BDE*Y")};
        QTest::newRow("marker case matters")
            << QList<SessionRow>{{QStringLiteral("*bde*X"), QStringLiteral("1"), 1}} << QString()
            << QStringList{QStringLiteral("*bde*X")};
    }
    void sincronizarParametrosSessao()
    {
        QFETCH(QList<SessionRow>, rows);
        QFETCH(QString, expected);
        QFETCH(QStringList, remaining);
        // A new connection for each data row: the expected remaining names list just that row's
        // own rows, so what "other rows stay" leaves behind must not be visible to the next one.
        auto db = connectDataBase();
        insertRows(kAlias, rows);
        // The call both returns the lines and deletes the rows it used, so the text and what is
        // left in the table are checked together.
        QCOMPARE(SincronizarParametrosSessao(), expected);
        QCOMPARE(remainingRowNames(kAlias), remaining);
        // The rows are gone: a second call finds none.
        QCOMPARE(SincronizarParametrosSessao(), QString());
    }

    void failedDeleteKeepsTheRows()
    {
        // This test changes triggers, so it works on a plant of its own and leaves the shared one
        // as it was.
        TestPlant plant;
        auto db = plant.connect(kAlias);
        // Each engine needs its own way to make the delete fail. PostgreSQL gets a trigger on the
        // underlying table that raises an error for each row to be deleted; on the embedded engine
        // the delete fails once vorna_session_del is dropped.
        if (plant.isPostgres()) {
            vorna::testplant::execSql(kAlias,
                                      QStringLiteral("create function vorna.refuse_delete() returns trigger "
                                                     "language plpgsql as $$ begin raise exception "
                                                     "'exclusão recusada'; end $$"));
            vorna::testplant::execSql(kAlias, QStringLiteral("create trigger refuse_delete before delete on "
                                                             "vorna.vorna_session_dados for each row execute "
                                                             "function vorna.refuse_delete()"));
        } else {
            vorna::testplant::execSql(kAlias, QStringLiteral("drop trigger vorna.vorna_session_del"));
        }
        // Two matching rows, so that a delete which stopped halfway would show as one missing
        // name.
        insertRows(kAlias, {{QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("2"), 1},
                            {QStringLiteral("*BDE*USER NAME"), QStringLiteral("u1"), 2}});
        // The error has to reach the caller, and the host's parameters must still be there
        // afterwards, or they would be lost without having been returned.
        QVERIFY_THROWS_EXCEPTION(vorna::db::DbError, SincronizarParametrosSessao());
        QCOMPARE(remainingRowNames(kAlias),
                 (QStringList{QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("*BDE*USER NAME")}));
    }

    void ownConnectionRunsAfterConnect_data()
    {
        QTest::addColumn<std::optional<QString>>("defaultCompany");
        QTest::addColumn<int>("expected");
        QTest::newRow("design-time 1") << std::optional<QString>(QStringLiteral("1")) << 1;
        QTest::newRow("number") << std::optional<QString>(QStringLiteral("7")) << 7;
        QTest::newRow("blanks around") << std::optional<QString>(QStringLiteral(" 12 ")) << 12;
        // The value is read as a number and not as integer digits, so "3.0" gives company 3.
        QTest::newRow("decimal point") << std::optional<QString>(QStringLiteral("3.0")) << 3;
        // From here on the value is unusable in three ways (no line, no number, empty text), and
        // each of them falls back to company 1.
        QTest::newRow("missing") << std::optional<QString>() << 1;
        QTest::newRow("not a number") << std::optional<QString>(QStringLiteral("abc")) << 1;
        QTest::newRow("empty") << std::optional<QString>(QString()) << 1;
    }
    void ownConnectionRunsAfterConnect()
    {
        QFETCH(std::optional<QString>, defaultCompany);
        QFETCH(int, expected);
        // Both variables are set before the data module is created and, being declared earlier,
        // are restored after it is destroyed.
        ScopedEnv config("VORNA_LABEL_CONFIG", writeOwnConnectionSettings());
        ScopedEnv role("VORNA_ROLE_PASSWORD", QStringLiteral("ROLE2024ABCDEFGHIJKLMNOPQRST"));
        // An empty folder, so the module finds no translation file in it.
        QTemporaryDir noTranslations;
        TDataModule_Library dm(nullptr, noTranslations.path());
        QList<Fragment> steps;
        // Records the after-connect statements in the order they are reported, which the checks
        // below compare as a list.
        dm.onAfterConnectStep = [&](Fragment f) { steps << f; };
        setDefaultCompany(*dm.Database1, defaultCompany);
        // Creating the module and changing its parameters must not connect; the first statement
        // does.
        QVERIFY(!dm.Database1->connected());

        // This call opens the connection, runs the three after-connect statements and only then
        // reads the company, so the expected value already comes from DEFAULT COMPANY.
        QCOMPARE(EmpresaAtual(), expected);
        QVERIFY(dm.Database1->ownsConnection());
        // The order is part of the contract: role first, then the national-language settings, then
        // the company.
        QCOMPARE(steps,
                 (QList<Fragment>{Fragment::SetRole, Fragment::SetNlsParameters, Fragment::SetEmpresa}));
        if (m_plant->isPostgres()) {
            QCOMPARE(pgSetting("vorna.role"), QStringLiteral("VORNA_USER"));
            QCOMPARE(pgSetting("vorna.nls_date_format"), QStringLiteral("DD/MM/YYYY HH24:MI:SS"));
        }

        // Once per connection: later statements run on it as it is.
        QCOMPARE(NomeEmpresa(1), QStringLiteral("INDúSTRIA AVíCOLA MODELO"));
        QCOMPARE(steps.size(), 3);

        // Changes the company on the open connection directly. The step list stays at three, so
        // this does not go through the after-connect statements again.
        dm.SetEmpresa(5);
        QCOMPARE(EmpresaAtual(), 5);
        QCOMPARE(steps.size(), 3);
    }

    void ownConnectionKeepsNoPassword_data()
    {
        QTest::addColumn<bool>("roleRoutineMissing");
        QTest::newRow("prepared") << false;
        QTest::newRow("role statement fails") << true;
    }
    void ownConnectionKeepsNoPassword()
    {
        QFETCH(bool, roleRoutineMissing);
        if (roleRoutineMissing && !m_plant->isPostgres())
            QSKIP("the embedded engine's routines are built in and cannot be made to fail");
        const QString password = QStringLiteral("DBSECRET4711");
        // Made of capitals and digits alone, so it passes the role password check and the
        // statement carrying it is really sent.
        const QString rolePassword = QStringLiteral("K7Q2X9WM4T1B8N5R3V6Z0YHJCPDFG");
        // Without its routine the role statement fails, and the server quotes it in its message.
        std::unique_ptr<TestPlant> withoutRole;
        if (roleRoutineMissing) {
            withoutRole = std::make_unique<TestPlant>();
            // Connected under another alias, which leaves kAlias free for the data module, and
            // closed at the end of this block.
            auto admin = withoutRole->connect(QStringLiteral("ADMIN"));
            vorna::testplant::execSql(QStringLiteral("ADMIN"),
                                      QStringLiteral("alter function vorna.vorna_set_role(text) rename to "
                                                     "vorna_set_role_fora"));
        }
        ScopedEnv config("VORNA_LABEL_CONFIG",
                         writeOwnConnectionSettings(withoutRole ? *withoutRole : *m_plant, password));
        ScopedEnv role("VORNA_ROLE_PASSWORD", rolePassword);
        QTemporaryDir noTranslations;
        TDataModule_Library dm(nullptr, noTranslations.path());
        // The settings' password is in the list until the connection is made.
        QCOMPARE(dm.Database1->param(QStringLiteral("PASSWORD")), password);

        // Static because a Qt message handler is a plain function pointer: the lambda cannot
        // capture, but it may use a static local. It is cleared next since the function runs once
        // per data row.
        static QStringList logged;
        logged.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& m) { logged << m; });
        QString failure;
        try {
            EmpresaAtual();
        } catch (const vorna::db::DbError& e) {
            failure = e.message();
        }
        // The previous handler goes back before the first check, because a failing check returns
        // from the function at once.
        qInstallMessageHandler(previous);

        // The link itself was made in both cases; a failing role statement comes after it and does
        // not undo it.
        QVERIFY(dm.Database1->ownsConnection());
        if (roleRoutineMissing)
            QVERIFY2(failure.contains(QLatin1String("vorna_set_role")), qPrintable(failure));
        else
            QCOMPARE(failure, QString());
        // Starts as true so that the check below passes only if param() itself reports the entry
        // as missing.
        bool found = true;
        dm.Database1->param(QStringLiteral("PASSWORD"), &found);
        QVERIFY(!found);
        // The three places a password could surface: the parameter list, the log and the error
        // text. The first and last six characters of the role password are searched for as well.
        const QString everything = (dm.Database1->params() + logged + QStringList{failure}).join(u'\n');
        // A quote cut short shows a piece of the role password.
        for (const QString& secret : {password, rolePassword, rolePassword.left(6), rolePassword.right(6)})
            QVERIFY2(!everything.contains(secret), qPrintable(everything));
    }

    void invalidRolePasswordRunsNothing_data()
    {
        QTest::addColumn<std::optional<QString>>("password");
        QTest::newRow("not configured") << std::optional<QString>();
        QTest::newRow("lower case") << std::optional<QString>(QStringLiteral("vorna2024"));
        // If this text were run as SQL it would set company 9, which the check for company 1 at
        // the end would show.
        QTest::newRow("statement in it")
            << std::optional<QString>(QStringLiteral("X'); select pkg_vorna_set_empresa(9); --"));
    }
    void invalidRolePasswordRunsNothing()
    {
        QFETCH(std::optional<QString>, password);
        ScopedEnv config("VORNA_LABEL_CONFIG", writeOwnConnectionSettings());
        ScopedEnv role("VORNA_ROLE_PASSWORD", password);
        QTemporaryDir noTranslations;
        TDataModule_Library dm(nullptr, noTranslations.path());
        QList<Fragment> steps;
        dm.onAfterConnectStep = [&](Fragment f) { steps << f; };
        // Company 7 differs from the plant's starting company 1, so reading 1 later proves that
        // the company statement did not run.
        setDefaultCompany(*dm.Database1, QStringLiteral("7"));

        try {
            EmpresaAtual();
            QFAIL("an unusable role password must stop the connection's preparation");
        } catch (const std::exception& e) {
            const QString message = QString::fromUtf8(e.what());
            QVERIFY(message.contains(QLatin1String("role password")));
            // An empty text is contained in any string, so the check makes sense only for a
            // password that is set and not empty.
            if (password && !password->isEmpty())
                QVERIFY(!message.contains(*password));
        }
        QVERIFY(steps.isEmpty());
        // The connection stays open, unprepared: the company was never set.
        QVERIFY(dm.Database1->connected());
        // A second call neither repeats the preparation nor fails: it runs on the open connection
        // and finds the starting company.
        QCOMPARE(EmpresaAtual(), 1);
        QVERIFY(steps.isEmpty());
    }

    void failingStatementStopsAfterConnect()
    {
        if (!m_plant->isPostgres())
            QSKIP("the embedded engine's routines are built in and cannot be made to fail");
        TestPlant plant;
        {
            auto admin = plant.connect(QStringLiteral("ADMIN"));
            // The second of the three statements is made to fail, so the test sees one step done
            // before it and one that must not follow.
            vorna::testplant::execSql(
                QStringLiteral("ADMIN"),
                QStringLiteral("create or replace function vorna.set_nls_parameters() returns "
                               "void language plpgsql as $$ begin raise exception "
                               "'nls indisponível'; end $$"));
        }
        ScopedEnv config("VORNA_LABEL_CONFIG", writeOwnConnectionSettings(plant));
        ScopedEnv role("VORNA_ROLE_PASSWORD", QStringLiteral("ROLE2024"));
        QTemporaryDir noTranslations;
        TDataModule_Library dm(nullptr, noTranslations.path());
        QList<Fragment> steps;
        dm.onAfterConnectStep = [&](Fragment f) { steps << f; };
        setDefaultCompany(*dm.Database1, QStringLiteral("7"));

        try {
            EmpresaAtual();
            QFAIL("the failing statement must reach the caller");
        } catch (const vorna::db::DbError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("nls indisponível")), qPrintable(e.message()));
        }
        // The failing step is in the list too, so the hook reports a statement even when it fails;
        // SetEmpresa was not reached.
        QCOMPARE(steps, (QList<Fragment>{Fragment::SetRole, Fragment::SetNlsParameters}));
        QVERIFY(dm.Database1->connected());
        // The role set by the first statement stays in force although the second one failed.
        QCOMPARE(pgSetting("vorna.role"), QStringLiteral("VORNA_USER"));
        QCOMPARE(EmpresaAtual(), 1); // the company statement never ran
    }

    void secondFailureWhileTheOwnLinkIsMadeAgain_data()
    {
        QTest::addColumn<vorna::db::FaultPlan::Fault>("fault");
        QTest::newRow("engine error") << vorna::db::FaultPlan::Fault::FailStatement;
        QTest::newRow("lost link") << vorna::db::FaultPlan::Fault::LoseConnection;
    }
    // The module's own link goes, and each statement that sets its new session up in turn (the
    // statement timeout, the role, the national-language settings, the company) fails too: the
    // half-set-up session is never used, and the next statement sets one up whole, with the
    // company the module chose.
    void secondFailureWhileTheOwnLinkIsMadeAgain()
    {
        QFETCH(vorna::db::FaultPlan::Fault, fault);
        ScopedEnv config("VORNA_LABEL_CONFIG", writeOwnConnectionSettings());
        ScopedEnv role("VORNA_ROLE_PASSWORD", QStringLiteral("ROLE2024ABCDEFGHIJKLMNOPQRST"));
        QTemporaryDir noTranslations;
        TDataModule_Library dm(nullptr, noTranslations.path());
        QList<Fragment> steps;
        dm.onAfterConnectStep = [&](Fragment f) { steps << f; };
        setDefaultCompany(*dm.Database1, QStringLiteral("3"));
        QCOMPARE(EmpresaAtual(), 3);
        const QList<Fragment> whole{Fragment::SetRole, Fragment::SetNlsParameters, Fragment::SetEmpresa};
        QCOMPARE(steps, whole);
        // How many statements making the link again runs, counted on a loss of its own.
        int remaking = 0;
        {
            vorna::db::FaultPlan counter(vorna::db::FaultPlan::Fault::LoseConnection, 1);
            QVERIFY_THROWS_EXCEPTION(vorna::db::DbError, EmpresaAtual());
            // Taken after the loss, so the difference covers just the next call: the set-up
            // statements plus the company query itself, which the final 1 takes off. If the count
            // goes from 1 to 6 on a server, 6 - 1 - 1 leaves 4.
            const int before = counter.statementsSeen();
            QCOMPARE(EmpresaAtual(), 3);
            remaking = counter.statementsSeen() - before - 1;
        }
        // The role, the national-language settings, the company; on a server the timeout too.
        QCOMPARE(remaking, m_plant->isPostgres() ? 4 : 3);
        for (int n = 1; n <= remaking; ++n) {
            steps.clear();
            {
                vorna::db::FaultPlan plan(vorna::db::FaultPlan::Fault::LoseConnection, 1);
                // The lost statement is number 1, so the nth set-up statement is number n + 1. On
                // a server n = 2 strikes the third statement, which sets the role.
                plan.then(fault, n + 1, QStringLiteral("PG-42501: permission denied"),
                          QStringLiteral("42501"));
                // The first call fails on the loss of the link, the second on the fault during
                // set-up.
                QVERIFY_THROWS_EXCEPTION(vorna::db::DbError, EmpresaAtual());
                QVERIFY_THROWS_EXCEPTION(vorna::db::DbError, EmpresaAtual());
                // Makes sure the second fault really struck; otherwise a wrong count could let the
                // loop pass without testing this step.
                QVERIFY2(plan.fired(), qPrintable(QString::number(n)));
                // Holds for a plain engine error as well: a session whose set-up failed counts as
                // lost, so the next call starts a new one.
                QVERIFY(dm.Database1->connection().isLost());
            }
            QCOMPARE(EmpresaAtual(), 3);
            QVERIFY(!dm.Database1->connection().isLost());
            // The list also holds the steps of the failed attempt, so only its end is compared.
            // With the national-language step failing, two steps come first and then the whole
            // three, five in total.
            QVERIFY2(steps.size() >= whole.size() && steps.mid(steps.size() - whole.size()) == whole,
                     qPrintable(QString::number(n)));
            if (m_plant->isPostgres())
                QCOMPARE(pgSetting("vorna.role"), QStringLiteral("VORNA_USER"));
        }
    }
};

QTEST_MAIN(TestSessionDb)
#include "tst_session_db.moc"
