// Session utilities and the data module without a database: workstation name, upper case,
// settings, the design-time parameter list, role password checks, the grid translation file,
// Qt's own translations, the language dispatcher, the date and number formats and the grid suite.

#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/widgets/suite_grid.h"
#include "session/U_Datamodule_Library.h"
#include "session/U_VORNA.h"
#include "session/grid_suite.h"
#include "session/module_format.h"
#include "session/module_settings.h"
#include "session/session_parameters.h"
#include "support/scoped_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

using namespace vorna::session;

using vorna::testsupport::ScopedEnv;

Q_DECLARE_METATYPE(vorna::session::SessionParameter)

namespace {

// Creates or replaces a file; it is closed on return, so a module created next reads the whole
// content. QVERIFY2 in a helper marks the test as failed but returns only from the helper.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    f.write(content);
}

// Looks a button text up in the context Qt uses for its standard buttons. Without a matching
// translation Qt returns the source text, so "Save" stands for English as well as for no
// translator installed.
QString qtText(const char* source)
{
    return QCoreApplication::translate("QPlatformTheme", source);
}

} // namespace

// The data module changes process-wide state: it registers a database alias, installs Qt
// translations and feeds the grids their texts. The tests therefore keep it in a local scope, and
// several check after its destruction that this state is back as it was.
class TestSessionLocal : public QObject
{
    Q_OBJECT

private:
    // Also handed to data modules as their translation folder. No test writes a translation file
    // here, so those modules run without one.
    QTemporaryDir m_dir;
    // The settings every data module of these tests reads: none unless a test writes some.
    std::unique_ptr<ScopedEnv> m_config;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Points at a file that is not created, which keeps the settings of the machine running
        // the tests out of them. A test with settings of its own puts a second ScopedEnv on top.
        m_config =
            std::make_unique<ScopedEnv>("VORNA_LABEL_CONFIG", m_dir.filePath(QStringLiteral("none.conf")));
    }
    void cleanupTestCase() { m_config.reset(); }
    // Handing over an empty function brings the system's host name back, which
    // computerNameFromSystem() relies on.
    void cleanup() { setHostNameSourceForTesting({}); }

    void nomeEstacao_data()
    {
        QTest::addColumn<bool>("set");
        QTest::addColumn<QString>("clientName");
        QTest::addColumn<QString>("expected");
        // The fallback result: the faked host name "ws-corte01" in upper case.
        const QString computer = QStringLiteral("WS-CORTE01");
        QTest::newRow("unset") << false << QString() << computer;
        QTest::newRow("empty") << true << QString() << computer;
        QTest::newRow("blanks only") << true << QStringLiteral("   ") << computer;
        // The exact spelling "Console" counts as no client name, with or without blanks around it.
        // Other spellings are taken as real names, as the lower and upper case rows show.
        QTest::newRow("Console") << true << QStringLiteral("Console") << computer;
        QTest::newRow("Console with blanks") << true << QStringLiteral("  Console\t") << computer;
        QTest::newRow("MS Sans Serif") << true << QStringLiteral("MS Sans Serif") << computer;
        // Three characters or fewer after trimming are too short to be a name; the "four
        // characters" row marks the first accepted length.
        QTest::newRow("three characters") << true << QStringLiteral("PC1") << computer;
        QTest::newRow("three characters padded") << true << QStringLiteral("  PC1  ") << computer;
        QTest::newRow("question mark") << true << QStringLiteral("AB?CD") << computer;
        QTest::newRow("y with diaeresis") << true << QStringLiteral("AB\u00FFCD") << computer;
        QTest::newRow("console lower case") << true << QStringLiteral("console") << QStringLiteral("CONSOLE");
        QTest::newRow("CONSOLE upper case") << true << QStringLiteral("CONSOLE") << QStringLiteral("CONSOLE");
        QTest::newRow("TERM01") << true << QStringLiteral("TERM01") << QStringLiteral("TERM01");
        QTest::newRow("four characters") << true << QStringLiteral("pc12") << QStringLiteral("PC12");
        // Trimming serves just the checks. An accepted name is returned with its blanks, so "
        // pc-07 " gives " PC-07 ".
        QTest::newRow("blanks kept") << true << QStringLiteral(" pc-07 ") << QStringLiteral(" PC-07 ");
        QTest::newRow("accents stay") << true << QStringLiteral("estação-1") << QStringLiteral("ESTAçãO-1");
    }
    void nomeEstacao()
    {
        QFETCH(bool, set);
        QFETCH(QString, clientName);
        QFETCH(QString, expected);
        // Given in lower case so that the expected result also shows the fallback being raised to
        // upper case.
        setHostNameSourceForTesting([] { return QStringLiteral("ws-corte01"); });
        // A null optional leaves the variable unset, which is a different case from setting it to
        // an empty text.
        ScopedEnv env("ClientName", set ? std::optional<QString>(clientName) : std::nullopt);
        QCOMPARE(NomeEstacao(), expected);
    }

    void computerName_data()
    {
        QTest::addColumn<QString>("hostName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("short") << QStringLiteral("ws01") << QStringLiteral("ws01");
        QTest::newRow("domain cut") << QStringLiteral("ws01.plant.local") << QStringLiteral("ws01");
        QTest::newRow("fifteen kept")
            << QStringLiteral("abcdefghijklmno") << QStringLiteral("abcdefghijklmno");
        // Fifteen characters are the limit: the sixteenth, "p", is dropped.
        QTest::newRow("sixteen cut") << QStringLiteral("abcdefghijklmnop")
                                     << QStringLiteral("abcdefghijklmno");
        // The domain goes first, then the length is cut: "estacao-corte-0001" has 18 characters,
        // of which the first 15 remain.
        QTest::newRow("long name with domain")
            << QStringLiteral("estacao-corte-0001.plant.local") << QStringLiteral("estacao-corte-0");
        QTest::newRow("none") << QString() << QString();
    }
    void computerName()
    {
        QFETCH(QString, hostName);
        QFETCH(QString, expected);
        // The name is captured by value because the function is kept and called later by both
        // checks.
        setHostNameSourceForTesting([hostName] { return hostName; });
        QCOMPARE(NomeComputador(), expected);
        // Without a client name the workstation name is the computer name in upper case; an empty
        // computer name stays empty.
        ScopedEnv env("ClientName", std::nullopt);
        QCOMPARE(NomeEstacao(), UpperAscii(expected));
    }

    // The machine's name is not known here, so only the rules are checked: at most 15 characters,
    // no dot, and a beginning of the name the system reports.
    void computerNameFromSystem()
    {
        const QString name = NomeComputador();
        QVERIFY(name.size() <= 15);
        QVERIFY(!name.contains(u'.'));
        QVERIFY(QSysInfo::machineHostName().startsWith(name));
    }

    void upperAscii_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("company") << QStringLiteral("Indústria Avícola Modelo")
                                 << QStringLiteral("INDúSTRIA AVíCOLA MODELO");
        QTest::newRow("a to z") << QStringLiteral("abcxyz ABC 09") << QStringLiteral("ABCXYZ ABC 09");
        // The braces and the bar follow directly after "z" in ASCII, so they would change if the
        // range were one character too wide.
        QTest::newRow("non-letters") << QStringLiteral("ç ß ÿ ñ {|}") << QStringLiteral("ç ß ÿ ñ {|}");
        QTest::newRow("empty") << QString() << QString();
    }
    void upperAscii()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(UpperAscii(text), expected);
    }

    void nomeEmpresaAllCompaniesNeedsNoDatabase()
    {
        // No database is registered at all: the answer must come without one.
        QVERIFY(!vorna::db::Database::find(QStringLiteral("Data_Base")));
        QCOMPARE(NomeEmpresa(0), QStringLiteral("<Todas>"));
        QCOMPARE(NomeEmpresa(-5), QStringLiteral("<Todas>"));
        // The counterpart to the two calls above: a positive code does need the database and fails
        // without one, so those answers cannot have come from a query.
        QVERIFY_THROWS_EXCEPTION(vorna::db::DbError, NomeEmpresa(1));
    }

    // The host's rows as parameter lines; the reading and deleting of the rows is tested on
    // both engines in tst_session_db.
    void sessionParameterLines_data()
    {
        QTest::addColumn<QList<SessionParameter>>("rows");
        QTest::addColumn<QString>("expected");
        // An empty value still gives a line, ending in "=", and is not dropped.
        QTest::newRow("one line per row, marker removed")
            << QList<SessionParameter>{{"*BDE*SERVER NAME", "s1"}, {"*BDE*LANGUAGE", ""}}
            << QStringLiteral("SERVER NAME=s1\r\nLANGUAGE=\r\n");
        // A line break or "=" in the wrong place would give the list a parameter, or a value,
        // the host did not write.
        QTest::newRow("value with a line break left out")
            << QList<SessionParameter>{{"*BDE*LANGUAGE", "2\r\nLANGUAGE=3"},
                                       {"*BDE*USER NAME", "u\r"},
                                       {"*BDE*PORT", "1\n"},
                                       {"*BDE*SERVER NAME", "s1"}}
            << QStringLiteral("SERVER NAME=s1\r\n");
        // A name is held to a stricter rule than a value, since the first "=" in a line ends the
        // name; "=" inside a value is harmless.
        QTest::newRow("name with = or a line break left out")
            << QList<SessionParameter>{{"*BDE*USER=NAME", "u"},
                                       {"*BDE*USER\nNAME", "u"},
                                       {"*BDE*LANGUAGE", "2"}}
            << QStringLiteral("LANGUAGE=2\r\n");
    }
    void sessionParameterLines()
    {
        QFETCH(QList<SessionParameter>, rows);
        QFETCH(QString, expected);
        QCOMPARE(vorna::session::sessionParameterLines(rows), expected);
    }

    void settingsFromFileAndEnvironment()
    {
        const QString file = m_dir.filePath(QStringLiteral("settings.conf"));
        writeFile(file, "[database]\n"
                        "driver=POSTGRESQL\n"
                        "server_name=db.plant\n"
                        "database_name=plant\n"
                        "port=5433\n"
                        "user_name=vorna\n"
                        "password=from-file\n"
                        "role_password=ROLEFROMFILE1\n");
        // Takes precedence over the suite's own setting until this function returns.
        ScopedEnv config("VORNA_LABEL_CONFIG", file);
        {
            // Both variables are unset first, since a password in the environment would hide the
            // one in the file.
            ScopedEnv db("VORNA_DB_PASSWORD", std::nullopt);
            ScopedEnv role("VORNA_ROLE_PASSWORD", std::nullopt);
            const ModuleSettings s = ModuleSettings::load();
            QCOMPARE(s.fileName, file);
            QCOMPARE(s.driverName, QStringLiteral("POSTGRESQL"));
            QCOMPARE(s.serverName, QStringLiteral("db.plant"));
            QCOMPARE(s.databaseName, QStringLiteral("plant"));
            // The port stays text, as it later becomes part of a parameter line.
            QCOMPARE(s.port, QStringLiteral("5433"));
            QCOMPARE(s.userName, QStringLiteral("vorna"));
            QCOMPARE(s.password, QStringLiteral("from-file"));
            QCOMPARE(s.rolePassword, QStringLiteral("ROLEFROMFILE1"));
        }
        // The file still holds both passwords at this point, so the second load shows that the
        // environment wins over it.
        ScopedEnv db("VORNA_DB_PASSWORD", QStringLiteral("from-env"));
        ScopedEnv role("VORNA_ROLE_PASSWORD", QStringLiteral("ROLEFROMENV2"));
        const ModuleSettings s = ModuleSettings::load();
        QCOMPARE(s.password, QStringLiteral("from-env"));
        QCOMPARE(s.rolePassword, QStringLiteral("ROLEFROMENV2"));
    }

    // Values as a person writes them: Qt's INI reader read a password with a comma as nothing,
    // cut values at a semicolon, took backslashes as escapes and trimmed passwords.
    void settingsAsWritten_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("serverName");
        QTest::addColumn<QString>("password");
        QTest::newRow("comma in a password") << QByteArray("password=ab,cd") << QString() << "ab,cd";
        // A semicolon inside a value belongs to the value. One at the start of a line makes a
        // comment, as the "last of a key counts" row shows.
        QTest::newRow("semicolon and backslashes") << QByteArray("server_name=DRIVER={PG};SERVER=plant\\db")
                                                   << "DRIVER={PG};SERVER=plant\\db" << QString();
        // Just the carriage return of the line ending is removed; the blanks on both sides of the
        // password belong to it.
        QTest::newRow("blanks around a password kept, CR LF ending")
            << QByteArray("password= s3 \r") << QString() << " s3 ";
        QTest::newRow("quotes kept in a password") << QByteArray("password=\"s3\"") << QString() << "\"s3\"";
        // Other values are trimmed first and then lose one pair of quotes. Blanks inside the
        // quotes survive, which gives a way to write a value with blanks at its ends.
        QTest::newRow("blanks and quotes around a value removed")
            << QByteArray("server_name =  \" PLANTA \"  ") << " PLANTA " << QString();
        // Of the three lines the middle one is a comment, and the later C replaces A.
        QTest::newRow("last of a key counts")
            << QByteArray("server_name=A\n; server_name=B\nserver_name=C") << "C" << QString();
        QTest::newRow("other section ignored")
            << QByteArray("[other]\nserver_name=X") << QString() << QString();
    }
    void settingsAsWritten()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, serverName);
        QFETCH(QString, password);
        // The tested lines are put under the [database] heading; a line that opens a section of
        // its own ends that one, which the "other section ignored" row uses.
        const ModuleSettings s = ModuleSettings::parse("[database]\n" + line + "\n");
        QCOMPARE(s.serverName, serverName);
        QCOMPARE(s.password, password);
    }

    void settingsHaveNoBuiltInValues()
    {
        // Unset here because a password from the environment would be returned even with no
        // settings file.
        ScopedEnv db("VORNA_DB_PASSWORD", std::nullopt);
        ScopedEnv role("VORNA_ROLE_PASSWORD", std::nullopt);
        const ModuleSettings s = ModuleSettings::load(); // the test case's missing file
        // The driver has a default; the server, the user and both passwords checked below stay
        // empty.
        QCOMPARE(s.driverName, QStringLiteral("ORACLE"));
        QVERIFY(s.serverName.isEmpty());
        QVERIFY(s.userName.isEmpty());
        QVERIFY(s.password.isEmpty());
        QVERIFY(s.rolePassword.isEmpty());
    }

    void settingsFileInHomeFolder()
    {
        if (QFileInfo::exists(QStringLiteral("/etc/vorna/labelquery.conf")))
            QSKIP("this machine has a system-wide settings file, which comes first");
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral(".config/vorna")));
        const QString file = home.filePath(QStringLiteral(".config/vorna/labelquery.conf"));
        writeFile(file, "[database]\nuser_name=from-home\n");
        // The suite's setting has to be taken away first, since a path given in this variable is
        // used instead of the usual places.
        ScopedEnv config("VORNA_LABEL_CONFIG", std::nullopt);
        // HOME leads to a temporary folder, so the settings of the user running the tests are
        // neither read nor changed.
        ScopedEnv homeEnv("HOME", home.path());
        QCOMPARE(ModuleSettings::locateFile(), file);
        QCOMPARE(ModuleSettings::load().userName, QStringLiteral("from-home"));
    }

    void designTimeParameterList()
    {
        ModuleSettings s;
        s.serverName = QStringLiteral("PLANTA");
        s.userName = QStringLiteral("VORNA");
        s.password = QStringLiteral("segredo");
        // The comparison covers the order as well as the content. These are 21 lines, the count
        // that dataModuleComponents() expects from a module without settings.
        const QStringList expected = {
            QStringLiteral("SERVER NAME=PLANTA"),
            QStringLiteral("NET PROTOCOL=TNS"),
            QStringLiteral("OPEN MODE=READ/WRITE"),
            QStringLiteral("SCHEMA CACHE SIZE=8"),
            QStringLiteral("LANGDRIVER=BLLT1PT0"),
            QStringLiteral("SQLQRYMODE=SERVER"),
            QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
            QStringLiteral("SCHEMA CACHE TIME=-1"),
            QStringLiteral("MAX ROWS=-1"),
            QStringLiteral("BATCH COUNT=200"),
            QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
            QStringLiteral("SCHEMA CACHE DIR="),
            QStringLiteral("ENABLE BCD=FALSE"),
            QStringLiteral("ENABLE INTEGERS=FALSE"),
            QStringLiteral("LIST SYNONYMS=NONE"),
            QStringLiteral("ROWSET SIZE=20"),
            QStringLiteral("BLOBS TO CACHE=6144"),
            QStringLiteral("BLOB SIZE=8192"),
            QStringLiteral("USER NAME=VORNA"),
            QStringLiteral("PASSWORD=segredo"),
            QStringLiteral("DEFAULT COMPANY=1"),
        };
        QCOMPARE(TDataModule_Library::designTimeParams(s), expected);

        // The database name and the port add lines only when they are set, and they go to the end,
        // so the list grows from 21 to 23.
        s.databaseName = QStringLiteral("plant");
        s.port = QStringLiteral("5433");
        QCOMPARE(
            TDataModule_Library::designTimeParams(s),
            (expected + QStringList{QStringLiteral("DATABASE NAME=plant"), QStringLiteral("PORT=5433")}));
    }

    void dataModuleComponents()
    {
        TDataModule_Library dm(nullptr, m_dir.path());
        // The alias is found regardless of case; the module registers it as "Data_Base".
        QCOMPARE(vorna::db::Database::find(QStringLiteral("data_base")), dm.Database1);
        QCOMPARE(dm.Database1->driverName(), QStringLiteral("ORACLE"));
        // Without a settings file the list keeps its full length, with the server, user and
        // password lines left empty.
        QCOMPARE(dm.Database1->params().size(), 21);
        QVERIFY(!dm.Database1->connected());
        // Languages are numbered from 1 in this order, so active language 1 is Portuguese and 3 is
        // English.
        QCOMPARE(dm.siLangDispatcher_Main->langNames(),
                 (QStringList{QStringLiteral("Portuguese"), QStringLiteral("Spanish"),
                              QStringLiteral("English")}));
        QCOMPARE(dm.siLangDispatcher_Main->activeLanguage(), 1);
    }

    void dataModuleReleasesItsAlias()
    {
        auto dm = std::make_unique<TDataModule_Library>(nullptr, m_dir.path());
        // A QPointer turns null when its object is deleted, so it can be checked after the module
        // is gone without touching freed memory.
        QPointer<vorna::db::Database> db = dm->Database1;
        dm.reset();
        QVERIFY(db.isNull());
        // The alias must be free again, or the next module's database would meet an old entry
        // under the same name.
        QVERIFY(!vorna::db::Database::find(QStringLiteral("Data_Base")));
    }

    void rolePasswordChecks_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("letters and digits") << QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ012") << true;
        QTest::newRow("digits only") << QStringLiteral("0123456789") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("lower case") << QStringLiteral("ABCdef123") << false;
        // Anything but A to Z and 0 to 9 is refused, a blank included, so a password cannot end
        // its place in the role statement.
        QTest::newRow("blank") << QStringLiteral("ABC 123") << false;
        QTest::newRow("statement injection") << QStringLiteral("X; GRANT DBA TO PUBLIC") << false;
        QTest::newRow("quote") << QStringLiteral("ABC'123") << false;
        // This and the full-width digit are a capital and a digit by Unicode rules. They are
        // refused, so a check built on QChar::isUpper() or isDigit() would let too much through.
        QTest::newRow("accented capital") << QStringLiteral("ÁBC123") << false;
        QTest::newRow("full-width digit") << QStringLiteral("ABC\uFF11") << false;
    }
    void rolePasswordChecks()
    {
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        try {
            checkRolePassword(password);
            // Reached only when no exception was thrown, so a refused password that slips through
            // fails here.
            QVERIFY(accepted);
        } catch (const std::exception& e) {
            QVERIFY2(!accepted, e.what());
            const QString message = QString::fromUtf8(e.what());
            QVERIFY(!message.isEmpty());
            // The empty password is skipped because every text contains the empty one.
            if (!password.isEmpty())
                QVERIFY2(!message.contains(password), "the message must not show the password");
        }
    }

    void translationFile_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text"); // GridNoDataInfoText as the grid shows it

        const QString builtIn = QStringLiteral("<No data to display>");
        QTest::newRow("no file") << QByteArray() << false << -1 << builtIn;
        // With a single language in the file, that one, index 0, is selected.
        QTest::newRow("one language") << QByteArray("[Languages]\n0=pt-BR\n\n[pt-BR]\n"
                                                    "GridNoDataInfoText=<Sem dados para exibir>\n")
                                      << true << 0 << QStringLiteral("<Sem dados para exibir>");
        // With several languages the module selects index 1, whatever the entry is called; files
        // are expected to list Portuguese second.
        QTest::newRow("three languages: the second")
            << QByteArray("[Languages]\n0=en\n1=pt-BR\n2=es\n\n"
                          "[en]\nGridNoDataInfoText=<None>\n"
                          "[pt-BR]\nGridNoDataInfoText=<Nenhum dado>\n"
                          "[es]\nGridNoDataInfoText=<Sin datos>\n")
            << true << 1 << QStringLiteral("<Nenhum dado>");
        // The file is active and the language is selected, but the key is missing, so the text
        // given by the caller is returned.
        QTest::newRow("text missing in the language")
            << QByteArray("[Languages]\n0=en\n1=pt-BR\n[pt-BR]\nOther=x\n") << true << 1 << builtIn;
        // The enclosing quotes are removed and the commas stay part of one text.
        QTest::newRow("quoted text with commas")
            << QByteArray("[Languages]\n0=pt-BR\n[pt-BR]\nGridNoDataInfoText=\"Nada, nenhum, vazio\"\n")
            << true << 0 << QStringLiteral("Nada, nenhum, vazio");
        // Qt's INI reader took "@@" for "@", ended the text at ";" and dropped the backslash.
        QTest::newRow("text as written: at signs, semicolon, backslash, comma")
            << QByteArray("[Languages]\n0=pt-BR\n[pt-BR]\nGridNoDataInfoText=@@Nada; a\\b, c\n") << true << 0
            << QStringLiteral("@@Nada; a\\b, c");
        // Without a [Languages] section the localizer stays inactive, even though a section with
        // texts exists.
        QTest::newRow("no language defined")
            << QByteArray("[pt-BR]\nGridNoDataInfoText=x\n") << false << -1 << builtIn;
    }
    void translationFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, active);
        QFETCH(int, index);
        QFETCH(QString, text);
        QTemporaryDir folder;
        if (!content.isEmpty())
            writeFile(folder.filePath(QStringLiteral("traducaodevexpress.ini")), content);
        // The file is read while the module is being created, so it has to be written before this
        // line.
        TDataModule_Library dm(nullptr, folder.path());
        QCOMPARE(dm.cxLocalizer->active(), active);
        QCOMPARE(dm.cxLocalizer->languageIndex(), index);
        // The second argument is the text to fall back on, which is what the rows expecting the
        // built-in text get back.
        QCOMPARE(dm.cxLocalizer->text(QStringLiteral("GridNoDataInfoText"),
                                      QStringLiteral("<No data to display>")),
                 text);
    }

    // The grids draw their own texts in the language the data module's localizer selected, and
    // fall back to their built-in ones when there is no file or the data module is gone.
    void gridsShowTheFileTexts_data()
    {
        QTest::addColumn<bool>("file");
        QTest::addColumn<int>("index"); // selected afterwards; -1: the module's own choice
        QTest::addColumn<QString>("notice");
        QTest::newRow("Portuguese, the file's second language")
            << true << -1 << QStringLiteral("<Sem dados para exibir>");
        QTest::newRow("Spanish") << true << 2 << QStringLiteral("<No hay datos para mostrar>");
        QTest::newRow("English") << true << 0 << QStringLiteral("<Nothing to display>");
        QTest::newRow("no file") << false << -1 << QStringLiteral("<No data to display>");
    }
    void gridsShowTheFileTexts()
    {
        QFETCH(bool, file);
        QFETCH(int, index);
        QFETCH(QString, notice);
        QTemporaryDir folder;
        if (file)
            writeFile(folder.filePath(QStringLiteral("traducaodevexpress.ini")),
                      "[Languages]\n0=en\n1=pt-BR\n2=es\n\n"
                      "[en]\nGridNoDataInfoText=<Nothing to display>\n"
                      "[pt-BR]\nGridNoDataInfoText=<Sem dados para exibir>\n"
                      "[es]\nGridNoDataInfoText=<No hay datos para mostrar>\n");
        // A grid already on screen follows as well as one made afterwards.
        vorna::widgets::SuiteGrid before;
        // Shown because isVisible() further down is true only for a notice inside a visible
        // window.
        before.show();
        // Read before the module exists, so it is the grid's own text and can be compared again
        // once the module is gone.
        const QString builtIn = before.noDataInfo()->text();
        {
            TDataModule_Library dm(nullptr, folder.path());
            // Changes the language while the first grid is already on screen, so that grid must
            // update itself and not just read the text on creation.
            if (index >= 0)
                dm.cxLocalizer->setLanguageIndex(index);
            vorna::widgets::SuiteGrid after;
            QCOMPARE(before.noDataInfo()->text(), notice);
            QCOMPARE(after.noDataInfo()->text(), notice);
            QVERIFY(before.noDataInfo()->isVisible());
        }
        // The module was destroyed at the end of the block, and the remaining grid has gone back
        // to its own text without a call from the test.
        QCOMPARE(before.noDataInfo()->text(), builtIn);
        QCOMPARE(builtIn, QStringLiteral("<No data to display>"));
    }

    void unreadableTranslationFileFailsCreation()
    {
        // Tests run as root, who reads any file: a folder in the file's place cannot be read.
        QTemporaryDir folder;
        // A folder bearing the name of the translation file makes the file exist but fail to open,
        // which is a different case from a missing file.
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("traducaodevexpress.ini")));
        // The constructor throws, so the destructor does not run; what was set up before the
        // failure has to be undone by the parts already built.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, TDataModule_Library(nullptr, folder.path()));
        // Nothing of the failed creation stays behind.
        QVERIFY(!vorna::db::Database::find(QStringLiteral("Data_Base")));
        // "Salvar" here would mean that a Portuguese translator had been left installed.
        QCOMPARE(qtText("Save"), QStringLiteral("Save"));
    }

    void translationFileBesideTheExecutable()
    {
        // Without a folder given, the file is looked for beside the running program: the
        // test binary's folder has none.
        QVERIFY(!QFileInfo::exists(QCoreApplication::applicationDirPath() +
                                   QStringLiteral("/traducaodevexpress.ini")));
        // Created without arguments, so the module chooses the folder itself.
        TDataModule_Library dm;
        QVERIFY(!dm.cxLocalizer->active());
    }

    void qtTranslationsFollowTheLanguage()
    {
        QCOMPARE(qtText("Save"), QStringLiteral("Save"));
        {
            TDataModule_Library dm(nullptr, m_dir.path());
            // Portuguese from the start, because creation makes language 1 active and installs its
            // Qt translation.
            QCOMPARE(qtText("Save"), QStringLiteral("Salvar"));
            dm.siLangDispatcher_Main->setActiveLanguage(2);
            QCOMPARE(qtText("Save"), QStringLiteral("Guardar"));
            dm.siLangDispatcher_Main->setActiveLanguage(3);
            QCOMPARE(qtText("Save"), QStringLiteral("Save"));
            dm.siLangDispatcher_Main->setActiveLanguage(1);
            QCOMPARE(qtText("Save"), QStringLiteral("Salvar"));
            // There is no ninth language. The number is kept as given, but Qt's texts go back to
            // the untranslated ones.
            dm.siLangDispatcher_Main->setActiveLanguage(9);
            QCOMPARE(dm.siLangDispatcher_Main->activeLanguage(), 9);
            QCOMPARE(qtText("Save"), QStringLiteral("Save"));
            dm.siLangDispatcher_Main->setActiveLanguage(1);
        }
        // Destroying the module removes its translator although language 1 was active at that
        // moment.
        QCOMPARE(qtText("Save"), QStringLiteral("Save"));
    }

    void dispatcherTellsRegisteredTranslators()
    {
        LangDispatcher d(
            {QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")});
        QSignalSpy spy(&d, &LangDispatcher::activeLanguageChanged);
        QCOMPARE(d.activeLanguage(), 1);
        // Setting the language that is already active sends no signal, so the count stays at 0.
        d.setActiveLanguage(1);
        QCOMPARE(spy.count(), 0);
        d.setActiveLanguage(2);
        d.setActiveLanguage(3);
        QCOMPARE(spy.count(), 2);
        // The signal carries the new language number, and the two changes arrive in the order they
        // were made.
        QCOMPARE(spy.at(0).at(0).toInt(), 2);
        QCOMPARE(spy.at(1).at(0).toInt(), 3);
        QCOMPARE(d.activeLanguage(), 3);
    }

    void shortDateFormat_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("qtFormat");
        QTest::addColumn<QString>("text"); // 5 March 2024
        // The month letters become capitals, because in Qt "mm" means minutes; a plain copy of the
        // format would put the time in the middle of the date.
        QTest::newRow("module format")
            << QStringLiteral("dd/mm/yyyy") << QStringLiteral("dd/MM/yyyy") << QStringLiteral("05/03/2024");
        // Case does not matter in the module's format, so "DD" and "YY" have to be lowered just as
        // "MM" stays raised.
        QTest::newRow("upper case letters")
            << QStringLiteral("DD-MM-YY") << QStringLiteral("dd-MM-yy") << QStringLiteral("05-03-24");
        QTest::newRow("short fields")
            << QStringLiteral("d.m.yyyy") << QStringLiteral("d.M.yyyy") << QStringLiteral("5.3.2024");
    }
    void shortDateFormat()
    {
        QFETCH(QString, format);
        QFETCH(QString, qtFormat);
        QFETCH(QString, text);
        // The format is shared by the whole process, so the old one is put back at the end. The
        // full name is needed because this slot is called the same as the function.
        const QString before = vorna::session::shortDateFormat();
        setShortDateFormat(format);
        // The format is kept as it was given; only qtDateFormat() translates it.
        QCOMPARE(vorna::session::shortDateFormat(), format);
        QCOMPARE(qtDateFormat(format), qtFormat);
        QCOMPARE(dateToStr(QDate(2024, 3, 5)), text);
        // An invalid date gives an empty text, not a date made of zeros.
        QCOMPARE(dateToStr(QDate()), QString());
        setShortDateFormat(before);
    }

    void formatNumber_data()
    {
        QTest::addColumn<QLocale>("workstation");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<QString>("text");

        const QLocale ptBR(QLocale::Portuguese, QLocale::Brazil);
        QLocale ptBRUngrouped = ptBR;
        // Imitates a workstation set up to leave out group separators, for the last row.
        ptBRUngrouped.setNumberOptions(QLocale::OmitGroupSeparator);
        // The default format shows as many decimals as the number needs, without trailing zeros
        // and without groups.
        const NumberFormat plain;
        const NumberFormat weight = kWeightFormat;
        QTest::newRow("fraction, pt-BR") << ptBR << 2.5 << plain.decimals << plain.grouped << "2,5";
        QTest::newRow("fraction, C") << QLocale::c() << 2.5 << plain.decimals << plain.grouped << "2.5";
        QTest::newRow("whole number, never grouped")
            << ptBR << 1234567.0 << plain.decimals << plain.grouped << "1234567";
        // 0.1 + 0.2 is stored as slightly more than 0.3; the digits beyond the format's precision
        // must be rounded away.
        QTest::newRow("a sum's binary noise")
            << ptBR << 0.1 + 0.2 << plain.decimals << plain.grouped << "0,3";
        QTest::newRow("negative fraction") << ptBR << -0.125 << plain.decimals << plain.grouped << "-0,125";
        // Weights have three decimals even when they are zeros, and thousands are grouped: 1234.5
        // becomes 1.234,500.
        QTest::newRow("weight, pt-BR") << ptBR << 1234.5 << weight.decimals << weight.grouped << "1.234,500";
        QTest::newRow("weight, C") << QLocale::c() << 1234.5 << weight.decimals << weight.grouped
                                   << "1,234.500";
        QTest::newRow("weight below one") << ptBR << 0.25 << weight.decimals << weight.grouped << "0,250";
        // Rounding to three decimals carries into the whole part: 12345678.9996 becomes
        // 12345679.000 before it is grouped.
        QTest::newRow("weight in millions, rounded")
            << ptBR << 12345678.9996 << weight.decimals << weight.grouped << "12.345.679,000";
        // The format decides on grouping, not the locale's option; the locale supplies only the
        // separators.
        QTest::newRow("weight grouped where the workstation omits groups")
            << ptBRUngrouped << 1234.5 << weight.decimals << weight.grouped << "1.234,500";
    }
    void formatNumber()
    {
        QFETCH(QLocale, workstation);
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(bool, grouped);
        QFETCH(QString, text);
        const NumberFormat format{decimals, grouped};
        QCOMPARE(vorna::session::formatNumber(value, format, workstation), text);
        // Without a locale given: the workstation's, the default one.
        const QLocale before;
        QLocale::setDefault(workstation);
        const QString byDefault = vorna::session::formatNumber(value, format);
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave the other tests with this locale.
        QLocale::setDefault(before);
        QCOMPARE(byDefault, text);
    }

    void gridSuiteInitialisesAndFinalisesInOrder()
    {
        // The suite keeps its units for the process's life: what they record must live as long.
        static QStringList calls;
        calls.clear();
        grid::registerUnit(
            QStringLiteral("cxGrid"), [] { calls << QStringLiteral("init cxGrid"); },
            [] { calls << QStringLiteral("fini cxGrid"); });
        // This finaliser records its call and then throws, to show that the units after it are
        // still finalised and the exception does not reach the caller.
        grid::registerUnit(
            QStringLiteral("cxEdit"), [] { calls << QStringLiteral("init cxEdit"); },
            [] {
                calls << QStringLiteral("fini cxEdit");
                throw std::runtime_error("finalisation failed");
            });
        QVERIFY(calls.isEmpty()); // deferred until asked for
        QVERIFY(!grid::finalizationsPending());

        grid::dxInitialize();
        grid::dxInitialize(); // once only
        // Registration order, with each entry present once although dxInitialize() was called
        // twice.
        QCOMPARE(calls, (QStringList{QStringLiteral("init cxGrid"), QStringLiteral("init cxEdit")}));
        QVERIFY(grid::finalizationsPending());

        // A unit registered once the suite runs initialises at once.
        grid::registerUnit(
            QStringLiteral("cxLocalizer"), [] { calls << QStringLiteral("init cxLocalizer"); },
            [] { calls << QStringLiteral("fini cxLocalizer"); });
        // The late unit joins the end of the list, and that decides its place when the units are
        // finalised.
        QCOMPARE(grid::initializedUnits(), (QStringList{QStringLiteral("cxGrid"), QStringLiteral("cxEdit"),
                                                        QStringLiteral("cxLocalizer")}));

        calls.clear();
        grid::dxFinalize();
        // The reverse of the initialisation order, so a unit is gone before those it could build
        // on. cxGrid comes after the throwing cxEdit and is still finalised.
        QCOMPARE(calls, (QStringList{QStringLiteral("fini cxLocalizer"), QStringLiteral("fini cxEdit"),
                                     QStringLiteral("fini cxGrid")}));
        QVERIFY(!grid::finalizationsPending());
        // The list is empty although one finaliser failed, so a failed unit is not tried again by
        // the second dxFinalize() below.
        QVERIFY(grid::initializedUnits().isEmpty());

        calls.clear();
        grid::dxFinalize(); // nothing left to finalise
        QVERIFY(calls.isEmpty());
    }
};

// The grid tests create widgets and so need a QApplication, which this macro sets up when the test
// is built with Qt Widgets.
QTEST_MAIN(TestSessionLocal)
#include "tst_session_local.moc"
