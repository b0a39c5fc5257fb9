// The built module loaded with dlopen as a host loads it, once per engine: load, DBSync,
// LibExit and unload twice in a row, the module's long-lived windows made hidden and gone again; failures
// reaching the host as text; the refusal to unload before LibExit; a host whose application object cannot
// show windows; and the host program itself.

#include "host/vorna_label.h"

#include "support/modal_answerer.h"
#include "support/test_plant.h"
#include "support/tool_run.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <dlfcn.h>
#include <memory>

using vorna::db::Database;
using vorna::testplant::TestPlant;

namespace {

// The alias init() connects under; the tests pass the same alias to insertRows() and
// sessionRowCount() for their own SQL.
const QString kHost = QStringLiteral("HOST");

// Asks the loader itself, so a library that stays mapped after dlclose is noticed.
bool moduleLoaded()
{
    // RTLD_NOLOAD gives a handle only when the library is already in the process, so the question
    // never loads it.
    void* handle = dlopen(VORNA_LABEL_PATH, RTLD_NOW | RTLD_NOLOAD);
    // A successful probe adds a reference of its own; without giving it back, the check would keep
    // the module loaded.
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

// The module as a host sees it.
struct Module
{
    // Null while nothing is loaded. The entry points below point into this library, so they may be
    // called only between a successful load() and unload(), which leaves them set.
    void* library = nullptr;
    Vorna_DBSync_Fn DBSync = nullptr;
    Vorna_LibExit_Fn LibExit = nullptr;
    Vorna_LastError_Fn LastError = nullptr;
    Vorna_ActiveLanguage_Fn ActiveLanguage = nullptr;

    // True only when the library opened and all four entry points were found. There is no
    // destructor: a test that returns early leaves the library loaded, and cleanup() then fails as
    // well.
    bool load()
    {
        // RTLD_NOW resolves the module's functions here, so a missing one fails the load and not
        // some later call; RTLD_LOCAL keeps its symbols from serving libraries loaded afterwards.
        library = dlopen(VORNA_LABEL_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return false;
        DBSync = reinterpret_cast<Vorna_DBSync_Fn>(dlsym(library, "DBSync"));
        LibExit = reinterpret_cast<Vorna_LibExit_Fn>(dlsym(library, "LibExit"));
        LastError = reinterpret_cast<Vorna_LastError_Fn>(dlsym(library, "Vorna_LastError"));
        ActiveLanguage = reinterpret_cast<Vorna_ActiveLanguage_Fn>(dlsym(library, "Vorna_ActiveLanguage"));
        return DBSync && LibExit && LastError && ActiveLanguage;
    }
    // Copies the text into a QString, so the result outlives the module's next call and its
    // unloading. Needs a successful load().
    QString error() const { return QString::fromUtf8(LastError()); }
    void unload()
    {
        if (library)
            dlclose(library);
        library = nullptr;
    }
};

// Writes one session row for each "NAME=value" text, split at the first '=' so that the value may
// hold more of them. "LANGUAGE=2" as the second entry gives the name "*BDE*LANGUAGE", c_value "2"
// and n_value 2.
void insertRows(const QString& alias, const QStringList& nameValues)
{
    int order = 0;
    for (const QString& nv : nameValues)
        vorna::testplant::execSql(alias,
                                  QStringLiteral("insert into vorna.vorna_session (name, c_value, n_value) "
                                                 "values (:name, :c_value, :n_value)"),
                                  {{QStringLiteral("name"), QStringLiteral("*BDE*") + nv.section(u'=', 0, 0)},
                                   {QStringLiteral("c_value"), nv.section(u'=', 1)},
                                   {QStringLiteral("n_value"), ++order}});
}

// The module's long-lived windows among the application's windows, by object name, sorted;
// " (shown)" follows a visible one. The module's classes are its own copies: names find them.
QStringList moduleWindows()
{
    QStringList found;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        const QString name = w->objectName();
        if (name.startsWith(QLatin1String("F_PesquisaGlobal")) || name == QLatin1String("TF_Erro"))
            found << name + (w->isVisible() ? QStringLiteral(" (shown)") : QString());
    }
    // The order of topLevelWidgets() is not fixed; sorting lets the tests compare with a plain
    // list.
    found.sort();
    return found;
}

int sessionRowCount(const QString& alias)
{
    return vorna::testplant::selectValue(alias, QStringLiteral("select count(*) n from vorna.vorna_session"))
        .toInt();
}

using vorna::testsupport::ToolRun;

// Runs a program to its end in this process's environment, with extraEnv laid over it. An entry
// replaces an inherited variable whole. The split is at the first '=':
// "ASAN_OPTIONS=detect_leaks=0" sets ASAN_OPTIONS to "detect_leaks=0".
ToolRun run(const QString& program, const QStringList& args, const QStringList& extraEnv = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& e : extraEnv)
        env.insert(e.section(u'=', 0, 0), e.section(u'=', 1));
    return vorna::testsupport::runTool(program, args, env);
}

} // namespace

class TestModuleLoad : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // One plant for the whole class, from initTestCase() to cleanupTestCase(); a test that damages
    // its database needs a plant of its own.
    std::unique_ptr<TestPlant> m_plant;
    // Made anew by init() and dropped by cleanup() around each test function and each of its data
    // rows.
    std::unique_ptr<Database> m_host;

    // The arguments that point vorna-host at the shared plant: a path, or for PostgreSQL the host,
    // port, database and user.
    QStringList hostDatabaseArgs() const
    {
        const auto& where = m_plant->location();
        if (!m_plant->isPostgres())
            return {QStringLiteral("--plant"), where.path};
        return {QStringLiteral("--pg-host"),     where.host,
                QStringLiteral("--pg-port"),     QString::number(where.port),
                QStringLiteral("--pg-database"), where.database,
                QStringLiteral("--pg-user"),     where.user};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Set before the module is first loaded. Nothing here writes none.conf, and the programs
        // started through run() inherit the variable.
        qputenv("VORNA_LABEL_CONFIG", m_dir.filePath(QStringLiteral("none.conf")).toUtf8());
        m_plant = std::make_unique<TestPlant>();
        // The checks after unloading mean something only if the test program does not hold the
        // module itself.
        QVERIFY(!moduleLoaded());
    }
    void cleanupTestCase() { m_plant.reset(); }
    void init() { m_host = m_plant->connect(kHost); }
    void cleanup()
    {
        m_host.reset();
        // Catches a test that left the module loaded, before the next one could start with its
        // leftovers.
        QVERIFY(!moduleLoaded());
    }

    void loadSyncExitUnloadTwice()
    {
        // Two different languages: the second round passes only if the module reads the setting
        // afresh and keeps nothing of the first.
        for (int language : {2, 3}) {
            insertRows(kHost,
                       {QStringLiteral("SERVER NAME=plant"), QStringLiteral("LANGUAGE=%1").arg(language)});
            Module m;
            QVERIFY(m.load());
            QCOMPARE(m.ActiveLanguage(), 0); // nothing made before the first call
            QCOMPARE(moduleWindows(), QStringList());

            m.DBSync(0, m_host->handle(), 0);
            QCOMPARE(m.error(), QString());
            QCOMPARE(m.ActiveLanguage(), language);
            // DBSync has taken both rows away, so the next round sees only what it inserts itself.
            QCOMPARE(sessionRowCount(kHost), 0);
            // None of the five names carries " (shown)", so this comparison also proves that every
            // window is hidden.
            QCOMPARE(moduleWindows(),
                     (QStringList{QStringLiteral("F_PesquisaGlobal"), QStringLiteral("F_PesquisaGlobal2"),
                                  QStringLiteral("F_PesquisaGlobal5"),
                                  QStringLiteral("F_PesquisaGlobal5Report"), QStringLiteral("TF_Erro")}));

            m.LibExit();
            QCOMPARE(m.error(), QString());
            QCOMPARE(m.ActiveLanguage(), 0);
            QCOMPARE(moduleWindows(), QStringList());
            m.unload();
            // dlclose can succeed and still leave the library mapped when something else holds it,
            // so the loader is asked again.
            QVERIFY(!moduleLoaded());

            // Nothing of the module is left for Qt to call: events run, texts are Qt's own.
            QCoreApplication::processEvents();
            // translate() gives the source text back when no installed translator knows it; a
            // translator left behind by the module could answer otherwise.
            QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Save"), QStringLiteral("Save"));
            // The connection belongs to the host: neither LibExit nor unloading may close it.
            QVERIFY(m_host->connected());
            QCOMPARE(sessionRowCount(kHost), 0);
        }
    }

    void failuresReachTheHostAsText()
    {
        Module m;
        QVERIFY(m.load());
        // Not null, yet no connection handle either, so the refusal has to come from more than a
        // null check.
        m.DBSync(0, reinterpret_cast<void*>(0x1000), 0);
        QCOMPARE(m.error(), QStringLiteral("Invalid database handle"));

        // The next call that succeeds clears the text.
        insertRows(kHost, {QStringLiteral("LANGUAGE=2")});
        // Called again with no LibExit in between: a refused handle must not block a later start.
        m.DBSync(0, m_host->handle(), 0);
        QCOMPARE(m.error(), QString());
        QCOMPARE(m.ActiveLanguage(), 2);

        m.LibExit();
        QCOMPARE(m.error(), QString());
        m.unload();
    }

    void unreadableSessionTableReachesTheHost()
    {
        // A plant of its own, since the view is dropped for good and the shared plant serves the
        // other tests. The connection is declared after it and so is destroyed first.
        TestPlant plant;
        auto host = plant.connect(QStringLiteral("BROKEN"));
        vorna::testplant::execSql(QStringLiteral("BROKEN"), QStringLiteral("drop view vorna.vorna_session"));
        Module m;
        QVERIFY(m.load());
        m.DBSync(0, host->handle(), 0);
        QVERIFY(!m.error().isEmpty());
        // Letter case is ignored because the text may come from the database engine, which can
        // spell the name its own way.
        QVERIFY2(m.error().contains(QLatin1String("vorna_session"), Qt::CaseInsensitive),
                 qPrintable(m.error()));
        // LibExit must also work after a DBSync that failed, and must leave no error text behind.
        m.LibExit();
        QCOMPARE(m.error(), QString());
        m.unload();
    }

    void hostWithoutQtApplication_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("expectedOut");
        // Empty text means that the dxFinalize message must not appear at all; other text must
        // appear in the error output.
        QTest::addColumn<QString>("expectedErr");
        QTest::newRow("released") << QStringList{}
                                  << QStringList{QStringLiteral("application made by the module: yes"),
                                                 QStringLiteral("application released: yes"),
                                                 QStringLiteral("unloaded"),
                                                 QStringLiteral("host connection: usable")}
                                  << QString();
        // Without LibExit the unloading is refused: "still loaded" stands in place of "unloaded",
        // and no line speaks of a released application.
        QTest::newRow("unloaded without LibExit")
            << QStringList{QStringLiteral("--skip-libexit")}
            << QStringList{QStringLiteral("application made by the module: yes"),
                           QStringLiteral("still loaded"), QStringLiteral("host connection: usable")}
            << QStringLiteral("Need call dxFinalize before free library!");
    }
    void hostWithoutQtApplication()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, expectedOut);
        QFETCH(QString, expectedErr);
        // A host that skips LibExit leaves the module's objects behind on purpose.
        const QStringList env =
            args.isEmpty() ? QStringList{} : QStringList{QStringLiteral("ASAN_OPTIONS=detect_leaks=0")};
        // Needs a process of its own, because this one already has a QApplication.
        const ToolRun r = run(QStringLiteral(MODULE_HOST_HELPER_PATH), args, env);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // The whole output is compared, in order. Skipping empty parts drops the piece after the
        // last newline: "a\nb\n" gives "a" and "b".
        QCOMPARE(r.outText().split(u'\n', Qt::SkipEmptyParts), expectedOut);
        if (expectedErr.isEmpty())
            QVERIFY2(!r.err.contains(QLatin1String("dxFinalize")), qPrintable(r.err));
        else
            QVERIFY2(r.err.contains(expectedErr), qPrintable(r.err));
    }

    void hostWithNonGuiApplication_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("QCoreApplication") << QStringLiteral("--core-application");
        QTest::newRow("QGuiApplication") << QStringLiteral("--gui-application");
    }
    void hostWithNonGuiApplication()
    {
        // Both entry points refuse, making nothing; the host lives on with its own application
        // object and connection, and the library unloads.
        QFETCH(QString, option);
        const ToolRun r = run(QStringLiteral(MODULE_HOST_HELPER_PATH), {option});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QString refusal =
            QStringLiteral("The host's application object cannot show windows: the module "
                           "needs a QApplication, or none at all");
        // Each entry point must give the refusal itself; the lines after them show the host's
        // state once both have refused.
        QCOMPARE(r.outText().split(u'\n', Qt::SkipEmptyParts),
                 (QStringList{QStringLiteral("DBSync: ") + refusal,
                              QStringLiteral("Ex_F_ConsultaEtiqueta: ") + refusal,
                              QStringLiteral("application made by the module: no"),
                              QStringLiteral("host's application kept: yes"), QStringLiteral("unloaded"),
                              QStringLiteral("host connection: usable")}));
        QVERIFY2(!r.err.contains(QLatin1String("dxFinalize")), qPrintable(r.err));
    }

    void hostProgram()
    {
        const ToolRun r =
            run(QStringLiteral(VORNA_HOST_PATH),
                hostDatabaseArgs() << QStringLiteral("--module") << QStringLiteral(VORNA_LABEL_PATH)
                                   << QStringLiteral("--company") << QStringLiteral("2")
                                   << QStringLiteral("--language") << QStringLiteral("3")
                                   << QStringLiteral("--no-screen"));
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    }

    void labelScreenThroughTheExport()
    {
        Module m;
        QVERIFY(m.load());
        // Looked up here because Module::load() neither fetches nor requires this entry point.
        const auto open =
            reinterpret_cast<Vorna_Ex_F_ConsultaEtiqueta_Fn>(dlsym(m.library, "Ex_F_ConsultaEtiqueta"));
        QVERIFY(open);
        m.DBSync(0, m_host->handle(), 0);
        QCOMPARE(m.error(), QString());

        // Counts visible screens only, so one that is closed but not yet deleted does not count.
        const auto screens = [] {
            int n = 0;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("F_ConsultaEtiqueta") && w->isVisible())
                    ++n;
            return n;
        };
        // Without waiting: the call returns with the screen on show.
        open(0, 0);
        QCOMPARE(m.error(), QString());
        QCOMPARE(screens(), 1);

        // Waiting: the operator leaves with Escape; the screen is freed before the call returns.
        bool answered = false;
        // Must exist before open(0, 1), which does not return until the modal screen is closed;
        // inspect runs in the meantime.
        vorna::testsupport::ModalAnswerer answerer;
        answerer.inspect = [&](QWidget* modal) {
            if (modal->objectName() == QLatin1String("F_ConsultaEtiqueta")) {
                QTest::keyClick(modal, Qt::Key_Escape);
                // keyClick delivers the key before it returns, so a screen still visible here did
                // not close on Escape.
                answered = !modal->isVisible();
            }
        };
        open(0, 1);
        QVERIFY(answered);
        // The list holds the class name, while the check above uses the object name. One entry
        // means that no error window came up as well.
        QCOMPARE(answerer.seen, QStringList{QStringLiteral("TF_ConsultaEtiqueta")});
        QCOMPARE(m.error(), QString());
        // Still one: the screen opened without waiting has survived the modal one.
        QCOMPARE(screens(), 1);

        // LibExit closes the screen still open; then the library unloads for good.
        m.LibExit();
        QCOMPARE(m.error(), QString());
        // Runs the deletions put off with deleteLater() now, while the module's code is still
        // mapped; after unload() the destructors would be gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(screens(), 0);
        m.unload();
        QVERIFY(!moduleLoaded());
        QVERIFY(m_host->connected());
    }

    void hostProgramReportsFailures_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("no such plant")
            << QStringList{QStringLiteral("--plant"), QStringLiteral("/nonexistent/plant")}
            << QStringLiteral("vorna-host: database: No plant database at /nonexistent/plant");
        QTest::newRow("no such module")
            << QStringList{QStringLiteral("--module"), QStringLiteral("/nonexistent/libx.so")}
            << QStringLiteral("vorna-host: cannot load the module");
        QTest::newRow("two databases") << QStringList{QStringLiteral("--plant"), QStringLiteral("/p"),
                                                      QStringLiteral("--oracle"), QStringLiteral("PLANT")}
                                       << QStringLiteral("vorna-host: choose one database");
    }
    void hostProgramReportsFailures()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QStringList all = args;
        // Rows without a --plant of their own get the working database, so the run gets as far as
        // the fault under test. "no such module" becomes the plant's arguments followed by
        // --module; "two databases" goes as it stands.
        if (!args.contains(QStringLiteral("--plant")))
            all = hostDatabaseArgs() + args;
        const ToolRun r = run(QStringLiteral(VORNA_HOST_PATH), all);
        QVERIFY(r.exitCode != 0);
        QVERIFY2(r.errorLineStartsWith(message), qPrintable(r.err));
    }

    void hostProgramReportsModuleFailure()
    {
        // A folder where the grid translation file should be cannot be read: the module's
        // start-up fails inside DBSync, and the host says so.
        QTemporaryDir bin;
        // The program is copied so that the folder standing in for the file can be put beside it
        // without touching the build's own directory.
        const QString host = bin.filePath(QStringLiteral("vorna-host"));
        QVERIFY(QFile::copy(QStringLiteral(VORNA_HOST_PATH), host));
        QVERIFY(QFile::setPermissions(host, QFile::permissions(QStringLiteral(VORNA_HOST_PATH))));
        // A directory cannot be read as a file even by root, whom file permissions would not stop.
        QVERIFY(QDir(bin.path()).mkdir(QStringLiteral("traducaodevexpress.ini")));
        const ToolRun r =
            run(host, hostDatabaseArgs() << QStringLiteral("--module") << QStringLiteral(VORNA_LABEL_PATH)
                                         << QStringLiteral("--no-screen"));
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.errorLineStartsWith(
                     QStringLiteral("vorna-host: DBSync: Cannot read the grid translation file")),
                 qPrintable(r.err));
    }

    void hostProgramHelp()
    {
        const ToolRun r = run(QStringLiteral(VORNA_HOST_PATH), {QStringLiteral("--help")});
        QCOMPARE(r.exitCode, 0);
        // The option is also the failure message, so a missing one is named.
        for (const char* option :
             {"--plant", "--pg-host", "--pg-port", "--pg-database", "--pg-user", "--oracle", "--odbc",
              "--user", "--company", "--language", "--module", "--no-screen"})
            QVERIFY2(r.outText().contains(QLatin1String(option)), option);
        QVERIFY(r.outText().startsWith(QLatin1String("Usage: vorna-host")));
    }
};

// Makes a QApplication before the tests run, so the module loaded in this process finds one; hosts
// with none, or with a lesser one, are played by the helper program.
QTEST_MAIN(TestModuleLoad)
#include "tst_module_load.moc"
