// Secrets, once per engine: a recognisable database password and role password handed to the
// module every way it takes them (its settings file, the environment, the host's session rows)
// and to the suite's programs (the environment, the module's settings file), then everything an
// operator, a support technician or a log could see is searched for them, whole and as their
// first and last six characters (an engine may quote a statement cut short): what a failure of
// the module's own connection reports, the error window and the technical information it copies
// to the clipboard, the label screen, the report window, prompts, the data module's parameter
// list, the session table, every Qt message of the process (debug included), and the output and
// standard error of every program, their --help included.

#include "host/label_module.h"

#include "framework/U_Erro.h"
#include "framework/U_ProcessarContabilizacaoInconsistencia.h"
#include "host/host_session.h"
#include "label/U_ConsultaEtiqueta.h"
#include "label/entry_point.h"
#include "platform/app/application.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/fault_plan.h"
#include "platform/db/location.h"
#include "platform/db/query.h"
#include "platform/sound/recording_output.h"
#include "session/U_Datamodule_Library.h"
#include "session/U_VORNA.h"
#include "support/modal_answerer.h"
#include "support/scoped_env.h"
#include "support/test_plant.h"
#include "support/tool_run.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <future>
#include <memory>
#include <optional>
#include <thread>

using vorna::db::Database;
using vorna::session::DataModule_Library;
using vorna::testplant::TestPlant;
using vorna::testsupport::ModalAnswerer;
using vorna::testsupport::ToolRun;

using vorna::testsupport::ScopedEnv;

namespace {

// A database password with characters of every kind, and a role password as the role takes
// them (upper-case letters and digits).
const QString kPassword = QStringLiteral("Vx7-Senha#93Zk q");
const QString kRolePassword = QStringLiteral("RK7Q2X9WM4T1B8N5");

const QString kHost = QStringLiteral("HOST");
const QString kModule = QStringLiteral("Data_Base");

// The first piece of a secret the texts hold, with the text it was found in; empty when none.
QString leakIn(const QStringList& texts)
{
    for (const QString& secret : {kPassword, kRolePassword})
        for (const QString& piece : {secret, secret.left(6), secret.right(6)})
            for (const QString& text : texts)
                if (text.contains(piece))
                    return QStringLiteral("'%1' in: %2").arg(piece, text.left(2000));
    return {};
}

// Every Qt message of the process, debug included, since the test case began.
QStringList& logged()
{
    static QStringList messages;
    return messages;
}
QtMessageHandler g_previousHandler = nullptr;

void keepMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    logged() << message;
    if (type != QtDebugMsg && type != QtInfoMsg && g_previousHandler)
        g_previousHandler(type, context, message);
}

// How the module is given its secrets.
enum class Way
{
    SettingsFile, // password and role_password in the file VORNA_LABEL_CONFIG names
    Environment,  // VORNA_DB_PASSWORD and VORNA_ROLE_PASSWORD; the file holds neither
    SessionRows,  // a host that writes its password into the session rows, against the rules
};

// What the user sees of a widget and its children: titles, texts, tips, list cells and titles.
QStringList textsOf(QWidget* root)
{
    QStringList texts;
    QList<QWidget*> widgets{root};
    widgets += root->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        texts << w->windowTitle() << w->toolTip() << w->statusTip() << w->accessibleName();
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            texts << edit->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
        if (auto* memo = qobject_cast<QTextEdit*>(w))
            texts << memo->toPlainText();
        if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
            texts << memo->toPlainText();
        if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model()) {
            const QAbstractItemModel* m = view->model();
            for (int c = 0; c < m->columnCount(); ++c)
                texts << m->headerData(c, Qt::Horizontal).toString();
            for (int r = 0; r < m->rowCount(); ++r)
                for (int c = 0; c < m->columnCount(); ++c)
                    texts << m->index(r, c).data().toString();
        }
    }
    return texts;
}

QStringList everyWindowText()
{
    QStringList texts;
    for (QWidget* w : QApplication::topLevelWidgets())
        texts += textsOf(w);
    return texts;
}

} // namespace

Q_DECLARE_METATYPE(Way)

class TestSecrets : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_soundDir;
    std::unique_ptr<TestPlant> m_plant;
    std::unique_ptr<Database> m_host; // the host's connection, fresh for every test
    std::unique_ptr<vorna::sound::RecordingOutput> m_sound;
    std::vector<std::unique_ptr<ScopedEnv>> m_env;

    // A settings file for the module's own connection to the plant (or to a database that
    // cannot be opened), with or without the two secrets.
    QString writeSettings(bool reachable, bool withSecrets) const
    {
        const auto& where = m_plant->location();
        QString text = QStringLiteral("[database]\ndriver=%1\n").arg(where.driverName());
        if (m_plant->isPostgres())
            text += QStringLiteral("server_name=%1\nport=%2\ndatabase_name=%3\nuser_name=%4\n")
                        .arg(where.host)
                        .arg(where.port)
                        .arg(reachable ? where.database : QStringLiteral("no_such_plant_for_secrets"),
                             where.user);
        else
            text += QStringLiteral("server_name=%1\n")
                        .arg(reachable ? where.path : m_dir.filePath(QStringLiteral("no/such/plant")));
        if (withSecrets)
            text += QStringLiteral("password=%1\nrole_password=%2\n").arg(kPassword, kRolePassword);
        const QString file = m_dir.filePath(QStringLiteral("labelquery.conf"));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        f.write(text.toUtf8());
        return file;
    }

    // Gives the module its secrets the chosen way (for the session rows: nothing yet, the host
    // writes them before DBSync).
    void arm(Way way, bool reachable)
    {
        const bool inFile = way == Way::SettingsFile;
        const bool inEnvironment = way == Way::Environment;
        m_env.push_back(std::make_unique<ScopedEnv>(
            "VORNA_LABEL_CONFIG", way == Way::SessionRows ? m_dir.filePath(QStringLiteral("none.conf"))
                                                          : writeSettings(reachable, inFile)));
        m_env.push_back(std::make_unique<ScopedEnv>(
            "VORNA_DB_PASSWORD", inEnvironment ? std::optional<QString>(kPassword) : std::nullopt));
        m_env.push_back(std::make_unique<ScopedEnv>(
            "VORNA_ROLE_PASSWORD", inEnvironment ? std::optional<QString>(kRolePassword) : std::nullopt));
    }

    // The session rows of a host that puts everything it knows there, secrets included.
    void writeCarelessSessionRows()
    {
        const auto& where = m_plant->location();
        const QStringList rows{
            QStringLiteral("SERVER NAME=") + (m_plant->isPostgres() ? where.host : where.path),
            QStringLiteral("USER NAME=") + where.user,
            QStringLiteral("PASSWORD=") + kPassword,
            QStringLiteral("ROLE PASSWORD=") + kRolePassword,
            QStringLiteral("DEFAULT COMPANY=1"),
            QStringLiteral("LANGUAGE=1"),
        };
        int order = 0;
        for (const QString& row : rows)
            vorna::testplant::execSql(
                kHost,
                QStringLiteral("insert into vorna.vorna_session (name, c_value, n_value) "
                               "values (:name, :c_value, :n_value)"),
                {{QStringLiteral("name"), QStringLiteral("*BDE*") + row.section(u'=', 0, 0)},
                 {QStringLiteral("c_value"), row.section(u'=', 1)},
                 {QStringLiteral("n_value"), ++order}});
    }

    QStringList sessionTable() const
    {
        QStringList rows;
        for (const QStringList& row : vorna::testplant::selectRows(
                 kHost, QStringLiteral("select name, c_value from vorna.vorna_session")))
            rows << row.join(u'=');
        return rows;
    }

    // The environment of a program given every secret, its debug messages on.
    QProcessEnvironment toolEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VORNA_DB_PASSWORD"), kPassword);
        env.insert(QStringLiteral("PGPASSWORD"), kPassword);
        env.insert(QStringLiteral("VORNA_ROLE_PASSWORD"), kRolePassword);
        env.insert(QStringLiteral("VORNA_LABEL_CONFIG"), writeSettings(true, true));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=true"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

    QStringList databaseArguments(bool reachable) const
    {
        const auto& where = m_plant->location();
        if (m_plant->isPostgres())
            return {QStringLiteral("--host"),
                    where.host,
                    QStringLiteral("--port"),
                    QString::number(where.port),
                    QStringLiteral("--database"),
                    reachable ? where.database : QStringLiteral("no_such_plant_for_secrets"),
                    QStringLiteral("--user"),
                    where.user};
        // A plant folder below a plain file cannot be opened nor made.
        return {QStringLiteral("--path"),
                reachable ? where.path : m_dir.filePath(QStringLiteral("plain-file/plant"))};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_soundDir.isValid());
        QFile plain(m_dir.filePath(QStringLiteral("plain-file")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        qputenv("VORNA_SOUND_DIR", m_soundDir.path().toLocal8Bit());
        qputenv("ClientName", "TERM02");
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
        g_previousHandler = qInstallMessageHandler(keepMessage);
        try {
            m_plant = std::make_unique<TestPlant>(TestPlant::Content::Demo);
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
    }
    void cleanupTestCase()
    {
        m_plant.reset();
        qInstallMessageHandler(g_previousHandler);
        QLoggingCategory::setFilterRules(QString());
    }
    void init()
    {
        logged().clear();
        m_host = m_plant->connect(kHost);
        m_sound = std::make_unique<vorna::sound::RecordingOutput>();
    }
    void cleanup()
    {
        vorna::label::closeAllScreens();
        vorna::app::Application::instance().clearExceptionHandler();
        if (vorna::host::isStarted() || DataModule_Library)
            vorna::host::libExit();
        m_host.reset();
        m_sound.reset();
        m_env.clear();
        const QString leak = leakIn(logged());
        QVERIFY2(leak.isEmpty(), qPrintable(QStringLiteral("logged: ") + leak));
    }

    void ownConnectionFails_data()
    {
        QTest::addColumn<Way>("way");
        QTest::newRow("settings file") << Way::SettingsFile;
        QTest::newRow("environment") << Way::Environment;
    }
    // The module's own connection cannot be made: what the screen's entry point reports (the
    // host's Vorna_LastError), the error window, its technical information and the clipboard.
    void ownConnectionFails()
    {
        QFETCH(Way, way);
        arm(way, false);
        vorna::host::startUp();
        installErrorTranslator(F_Erro);
        QStringList texts;
        try {
            vorna::label::consultaEtiqueta(true);
            QFAIL("the screen opened without a database");
        } catch (const std::exception& e) {
            texts << QString::fromUtf8(e.what());
        }
        QVERIFY(!texts.first().isEmpty());

        ModalAnswerer answerer;
        bool errorWindow = false;
        answerer.inspect = [&](QWidget* modal) {
            if (auto* erro = qobject_cast<TF_Erro*>(modal)) {
                errorWindow = true;
                texts << erro->Memo1->toPlainText() << erro->sMensagemTecnica;
                QGuiApplication::clipboard()->clear();
                erro->Copiarinformaestcnicas1->trigger();
                texts << QGuiApplication::clipboard()->text() << erro->technicalInformation();
            }
            texts += textsOf(modal);
        };
        vorna::app::Application::instance().guarded(nullptr, [] { vorna::session::EmpresaAtual(); });
        QVERIFY(errorWindow);
        // The parameter list keeps the password until a connection is made (it is what the next
        // attempt uses); it shows nowhere.
        texts << answerer.seen << everyWindowText();
        const QString leak = leakIn(texts);
        QVERIFY2(leak.isEmpty(), qPrintable(leak));
    }

    void roleStatementFailureQuotesIt_data()
    {
        QTest::addColumn<Way>("way");
        QTest::newRow("settings file") << Way::SettingsFile;
        QTest::newRow("environment") << Way::Environment;
    }
    // The connection is made and the role statement fails with an engine message that quotes
    // it whole and cut short, as engines do: the error window, its technical information and
    // the clipboard.
    void roleStatementFailureQuotesIt()
    {
        QFETCH(Way, way);
        arm(way, true);
        vorna::host::startUp();
        installErrorTranslator(F_Erro);
        std::optional<vorna::db::FaultPlan> plan;
        DataModule_Library->onAfterConnectStep = [&](vorna::db::Fragment step) {
            if (step != vorna::db::Fragment::SetRole)
                return;
            // The password travels as a bound value, which an engine may still echo whole or
            // cut short (a server logging "parameters: $1 = ..." with its failures).
            const QString statement = DataModule_Library->Database1->connection()
                                          .dialect()
                                          .fragment(vorna::db::Fragment::SetRole)
                                          .first();
            QVERIFY(!statement.contains(QLatin1String("%1")));
            plan.emplace(vorna::db::FaultPlan::Fault::FailStatement, 1,
                         QStringLiteral("ORA-01979: missing or invalid password for role 'VORNA_USER'\n"
                                        "statement: %1\nparameters: $1 = '%2'\nnear: '%3")
                             .arg(statement, kRolePassword, kRolePassword.left(kRolePassword.size() - 2)));
        };

        QStringList texts;
        ModalAnswerer answerer;
        bool errorWindow = false;
        answerer.inspect = [&](QWidget* modal) {
            if (auto* erro = qobject_cast<TF_Erro*>(modal)) {
                errorWindow = true;
                texts << erro->Memo1->toPlainText() << erro->sMensagemTecnica;
                QGuiApplication::clipboard()->clear();
                erro->Copiarinformaestcnicas1->trigger();
                texts << QGuiApplication::clipboard()->text();
            }
            texts += textsOf(modal);
        };
        vorna::app::Application::instance().guarded(nullptr, [] { vorna::session::EmpresaAtual(); });
        QVERIFY(plan && plan->fired());
        QVERIFY(errorWindow);
        QVERIFY2(texts.join(u'\n').contains(QLatin1String("ORA-01979")), qPrintable(texts.join(u'\n')));
        texts << answerer.seen << DataModule_Library->Database1->params();
        const QString leak = leakIn(texts);
        QVERIFY2(leak.isEmpty(), qPrintable(leak));
    }

    void serverNeverSeesTheRolePassword_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("role statement waits") << false;
        QTest::newRow("role statement fails") << true;
    }
    // What the PostgreSQL server keeps of the role statement: its list of running statements
    // while the statement runs (the role routine waits on an advisory lock the test holds, so
    // that it is there to be seen), and its log with default settings, also when the statement
    // fails. The password travels as a bound value, which neither holds.
    void serverNeverSeesTheRolePassword()
    {
        if (!m_plant->isPostgres())
            QSKIP("an embedded plant has no server to keep statements");
        QFETCH(bool, fails);
        const QString logFile =
            QDir(qEnvironmentVariable("VORNA_TEST_PGHOST")).filePath(QStringLiteral("server.log"));
        QFile log(logFile);
        QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(logFile));
        log.seek(log.size()); // this case's lines only
        const QString original = vorna::testplant::selectValue(
            kHost, QStringLiteral("select pg_get_functiondef("
                                  "'vorna.vorna_set_role(text)'::regprocedure) from dual"));
        QVERIFY(original.contains(QLatin1String("vorna_set_role")));
        constexpr int kLock = 4242;
        vorna::testplant::execSql(
            kHost,
            QStringLiteral("create or replace function vorna.vorna_set_role(p_senha text) returns void "
                           "language plpgsql as $$ begin perform pg_advisory_lock(%1); "
                           "perform pg_advisory_unlock(%1); %2 end $$")
                .arg(kLock)
                .arg(fails ? QStringLiteral("raise exception 'papel recusado';")
                           : QStringLiteral("perform set_config('vorna.role', 'VORNA_USER', false);")));

        // Another session holds the lock and watches the server's list of statements until the
        // role statement waits there, then lets it go.
        const auto& where = m_plant->location();
        const QStringList params{QStringLiteral("SERVER NAME=") + where.host,
                                 QStringLiteral("PORT=") + QString::number(where.port),
                                 QStringLiteral("DATABASE NAME=") + where.database,
                                 QStringLiteral("USER NAME=") + where.user};
        std::promise<void> locked;
        QStringList running;
        bool seen = false;
        std::thread watcher([&] {
            try {
                auto conn = vorna::db::Connection::open(QStringLiteral("POSTGRESQL"), params);
                conn->execute(QStringLiteral("select pg_advisory_lock(%1)").arg(kLock), {}, false);
                locked.set_value();
                QElapsedTimer waited;
                waited.start();
                // Each look is a round trip to the server, which is what paces the loop; the role
                // statement shows within a few of them.
                while (!seen && waited.elapsed() < 30000) {
                    running.clear();
                    const auto rs = conn->execute(
                        QStringLiteral("select coalesce(query, ''), coalesce(wait_event_type, '') "
                                       "from pg_stat_activity where pid <> pg_backend_pid()"),
                        {}, true);
                    for (const auto& row : rs.rows) {
                        running << row.at(0).toString();
                        seen = seen || (row.at(0).toString().contains(QLatin1String("vorna_set_role")) &&
                                        row.at(1).toString() == QLatin1String("Lock"));
                    }
                }
                conn->execute(QStringLiteral("select pg_advisory_unlock(%1)").arg(kLock), {}, false);
            } catch (const std::exception& e) {
                running << QStringLiteral("watcher failed: ") + QString::fromUtf8(e.what());
                try {
                    locked.set_value();
                } catch (const std::future_error&) {
                }
            }
        });
        locked.get_future().wait();

        arm(Way::SettingsFile, true);
        vorna::host::startUp();
        installErrorTranslator(F_Erro);
        ModalAnswerer answerer;
        vorna::app::Application::instance().guarded(nullptr, [] { vorna::session::EmpresaAtual(); });
        watcher.join();
        vorna::testplant::execSql(kHost, original);

        QVERIFY2(seen, qPrintable(running.join(u'\n')));
        QCOMPARE(answerer.seen.size(), fails ? 1 : 0);
        const QString logged = QString::fromUtf8(log.readAll());
        if (fails)
            QVERIFY2(logged.contains(QLatin1String("papel recusado")), qPrintable(logged));
        const QString leak = leakIn(QStringList(running) << logged);
        QVERIFY2(leak.isEmpty(), qPrintable(leak));
    }

    void workingSession_data()
    {
        QTest::addColumn<Way>("way");
        QTest::newRow("settings file") << Way::SettingsFile;
        QTest::newRow("environment") << Way::Environment;
        QTest::newRow("session rows") << Way::SessionRows;
    }
    // A session that works: the label screen with a label read, a failed accounting posting and
    // its report window, a link that goes (the error window, the copied technical information)
    // and the read after it, which makes the connection again; then the data module's list and
    // the session table.
    void workingSession()
    {
        QFETCH(Way, way);
        arm(way, true);
        vorna::host::startUp();
        if (way == Way::SessionRows) {
            vorna::hostapp::setSessionCompany(kHost, 1);
            writeCarelessSessionRows();
            vorna::host::dbSync(m_host->handle());
        } else {
            installErrorTranslator(F_Erro);
        }
        QStringList texts;
        ModalAnswerer answerer;
        QStringList windows;
        answerer.inspect = [&](QWidget* modal) {
            windows << QString::fromLatin1(modal->metaObject()->className());
            texts += textsOf(modal);
            if (auto* erro = qobject_cast<TF_Erro*>(modal)) {
                texts << erro->sMensagemTecnica;
                QGuiApplication::clipboard()->clear();
                erro->Copiarinformaestcnicas1->trigger();
                texts << QGuiApplication::clipboard()->text();
            }
            if (qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(modal))
                QTest::keyClick(modal, Qt::Key_Escape);
        };

        TF_ConsultaEtiqueta* screen = vorna::label::consultaEtiqueta(false);
        QVERIFY(screen);
        screen->edtCodBar->setFocus();
        QTest::keyClicks(screen->edtCodBar, QStringLiteral("0000100001"));
        QTest::keyClick(screen->edtCodBar, Qt::Key_Return);
        QVERIFY2(screen->txtProduto->text().startsWith(QLatin1String("10502")),
                 qPrintable(answerer.seen.join(u'\n')));
        texts += everyWindowText();
        vorna::label::closeAllScreens();

        vorna::testplant::addPendingInconsistencies(kModule, 2, 701);
        vorna::app::Application::instance().guarded(nullptr, [] {
            vorna::db::Query posting;
            posting.setSql(QStringLiteral("select contabiliza_online() ok from dual"));
            posting.open();
        });
        {
            vorna::db::FaultPlan lost(vorna::db::FaultPlan::Fault::LoseConnection, 1);
            vorna::app::Application::instance().guarded(nullptr, [] { vorna::session::EmpresaAtual(); });
            QVERIFY(lost.fired());
        }
        // The next read makes the link again (the module's own connection: with its password and
        // role read again).
        vorna::session::EmpresaAtual();
        QCOMPARE(windows, (QStringList{QStringLiteral("TF_ProcessarContabilizacaoInconsistencia"),
                                       QStringLiteral("TF_Erro")}));

        texts << answerer.seen << DataModule_Library->Database1->params() << sessionTable();
        // Debug messages are on: the search of the log has something to search.
        QVERIFY(!logged().isEmpty());
        const QString leak = leakIn(texts);
        QVERIFY2(leak.isEmpty(), qPrintable(leak));
    }

    // What vorna-host writes as session rows keeps no secret, even one inside an ODBC
    // connection string, which the module would otherwise hold in its list after DBSync.
    void hostSessionRowsKeepNoSecret()
    {
        const vorna::db::Location odbc = vorna::db::Location::odbc(
            QStringLiteral("DSN=plant;UID=vorna;PWD=") + kPassword + QStringLiteral(";APP=x"),
            QStringLiteral("vorna"), kPassword);
        vorna::hostapp::writeSessionParameters(kHost, odbc.params() << QStringLiteral("LANGUAGE=1"));
        const QStringList rows = sessionTable();
        QCOMPARE(rows.size(), 3); // SERVER NAME, USER NAME, LANGUAGE
        QString leak = leakIn(rows);
        QVERIFY2(leak.isEmpty(), qPrintable(leak));
        // The data source itself is still named.
        QVERIFY2(rows.join(u'\n').contains(QLatin1String("DSN=plant")), qPrintable(rows.join(u'\n')));

        vorna::host::dbSync(m_host->handle());
        leak = leakIn(DataModule_Library->Database1->params());
        QVERIFY2(leak.isEmpty(), qPrintable(leak));
    }

    void toolHelp_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("vorna-host") << QStringLiteral(VORNA_HOST_EXE);
        QTest::newRow("vorna-label-query") << QStringLiteral(VORNA_LABEL_QUERY_EXE);
        QTest::newRow("vorna-plantdb") << QStringLiteral(VORNA_PLANTDB_EXE);
        QTest::newRow("vorna-plantgen") << QStringLiteral(VORNA_PLANTGEN_EXE);
        QTest::newRow("vorna-search") << QStringLiteral(VORNA_SEARCH_EXE);
        QTest::newRow("vorna-screenshots") << QStringLiteral(VORNA_SCREENSHOTS_EXE);
    }
    void toolHelp()
    {
        QFETCH(QString, program);
        const ToolRun r = vorna::testsupport::runTool(program, {QStringLiteral("--help")}, toolEnvironment());
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.outText().startsWith(QLatin1String("Usage: ")));
        const QString leak = leakIn({r.outText(), r.err});
        QVERIFY2(leak.isEmpty(), qPrintable(leak));
    }

    void toolRuns_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments"); // the database's come first
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<int>("exitCode");

        const QString host = QStringLiteral(VORNA_HOST_EXE);
        const QStringList hostArguments{QStringLiteral("--module"), QStringLiteral(VORNA_LABEL_PATH),
                                        QStringLiteral("--no-screen")};
        const QString script = m_dir.filePath(QStringLiteral("empty.sql"));
        QFile empty(script);
        QVERIFY(empty.open(QIODevice::WriteOnly));
        QTest::newRow("vorna-host") << host << hostArguments << true << 0;
        QTest::newRow("vorna-host, no database") << host << hostArguments << false << 1;
        QTest::newRow("vorna-label-query") << QStringLiteral(VORNA_LABEL_QUERY_EXE)
                                           << QStringList{QStringLiteral("0000100001")} << true << 0;
        QTest::newRow("vorna-label-query, no database")
            << QStringLiteral(VORNA_LABEL_QUERY_EXE) << QStringList{QStringLiteral("0000100001")} << false
            << 1;
        const QStringList search{
            QStringLiteral("--dialog"), QStringLiteral("2"),
            QStringLiteral("--sql"),    QStringLiteral("select CODIGO_PRODUTO from VORNA_VEN.PRODUTO"),
            QStringLiteral("--keys"),   QStringLiteral("{Esc}")};
        QTest::newRow("vorna-search") << QStringLiteral(VORNA_SEARCH_EXE) << search << true << 0;
        QTest::newRow("vorna-search, no database")
            << QStringLiteral(VORNA_SEARCH_EXE) << search << false << 1;
        QTest::newRow("vorna-plantdb load, no database")
            << QStringLiteral(VORNA_PLANTDB_EXE) << QStringList{QStringLiteral("load"), script} << false << 1;
    }
    // The programs at work and failing to reach their database, their messages on: standard
    // output and standard error.
    void toolRuns()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(bool, reachable);
        QFETCH(int, exitCode);
        const ToolRun r =
            vorna::testsupport::runTool(program, databaseArguments(reachable) + arguments, toolEnvironment());
        QVERIFY2(r.exitCode == exitCode, qPrintable(r.err.left(3000)));
        if (!reachable)
            QVERIFY(!r.err.isEmpty());
        const QString leak = leakIn({r.outText(), r.err});
        QVERIFY2(leak.isEmpty(), qPrintable(leak));
    }

    // vorna-plantgen replaces the plant it is given: only a server it cannot reach is safe.
    void plantgenCannotConnect()
    {
        QStringList where =
            m_plant->isPostgres()
                ? QStringList{QStringLiteral("--host"), m_dir.filePath(QStringLiteral("no-server")),
                              QStringLiteral("--database"), QStringLiteral("plant")}
                : databaseArguments(false);
        const ToolRun r = vorna::testsupport::runTool(
            QStringLiteral(VORNA_PLANTGEN_EXE), where << QStringLiteral("--labels") << QStringLiteral("10"),
            toolEnvironment());
        QCOMPARE(r.exitCode, 1);
        const QString leak = leakIn({r.outText(), r.err});
        QVERIFY2(leak.isEmpty(), qPrintable(leak));
    }
};

QTEST_MAIN(TestSecrets)
#include "tst_secrets.moc"
