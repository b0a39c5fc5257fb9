// The database options every program shares: each spelling names the same location, wrong
// combinations are refused with their messages, and the password comes from the environment
// only and never shows in a description.

#include "options/database_options.h"

#include <QtTest>

using vorna::cli::DatabaseOptionError;
using vorna::cli::DatabaseOptions;
using vorna::cli::DatabaseOptionSettings;

namespace {

// Repeated literally in the first row of locations_data(), so the two must change together.
const char* const kDefaultFolder = "/default/plant";

// Stands for a program with a default folder and a default PostgreSQL user. Rows that name neither
// expect these values back, such as "USER NAME=postgres" when only --database is given.
DatabaseOptionSettings hostLike()
{
    DatabaseOptionSettings s;
    s.defaultPath = QString::fromLatin1(kDefaultFolder);
    s.postgresUser = QStringLiteral("postgres");
    return s;
}

// When error is set, where is still default-constructed, so tests check error before they look at
// the location.
struct Outcome
{
    vorna::db::Location where;
    QString error; // the parser's or the options' message; empty when a location came out
};

// Runs arguments through a fresh parser and then through location(), folding both kinds of failure
// into Outcome::error. It calls parse() because process() would end the test program on a bad
// option.
Outcome locate(const QStringList& arguments, const DatabaseOptionSettings& settings = hostLike())
{
    const DatabaseOptions options(settings);
    QCommandLineParser parser;
    parser.addOptions(options.options());
    Outcome o;
    // QCommandLineParser takes the first entry as the program name and skips it; without "tool"
    // the first real option would be lost.
    if (!parser.parse(QStringList{QStringLiteral("tool")} + arguments)) {
        o.error = parser.errorText();
        return o;
    }
    try {
        o.where = options.location(parser);
    } catch (const DatabaseOptionError& e) {
        o.error = e.message();
    }
    return o;
}

} // namespace

// Qt Test runs each private slot as a test, once per row of the slot with the same name plus
// _data; init() and the _data slots are not tests themselves.
class TstDatabaseOptions : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every data row. It keeps variables set by one password() row, or
    // by the shell that started the test, from adding a PASSWORD entry to the parameters that
    // locations() compares exactly.
    void init()
    {
        qunsetenv("VORNA_DB_PASSWORD");
        qunsetenv("PGPASSWORD");
    }

    void locations_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // An empty list means the row has no second spelling to try.
        QTest::addColumn<QStringList>("olderSpelling"); // the same database in the older names
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QString>("description");

        QTest::newRow("nothing named: the program's folder")
            << QStringList{} << QStringList{} << "SQLITE" << QStringList{"SERVER NAME=/default/plant"}
            << "/default/plant";
        QTest::newRow("SQLite folder") << QStringList{"--path", "/p"} << QStringList{"--plant", "/p"}
                                       << "SQLITE" << QStringList{"SERVER NAME=/p"} << "/p";
        // The engine name is accepted in either case: "SQLite" here, "sqlite" in the second
        // spelling.
        QTest::newRow("SQLite by engine") << QStringList{"--engine", "SQLite", "--path", "/p"}
                                          << QStringList{"--engine", "sqlite", "--plant", "/p"} << "SQLITE"
                                          << QStringList{"SERVER NAME=/p"} << "/p";
        QTest::newRow("PostgreSQL, every option")
            << QStringList{"--host", "/run/pg", "--port", "6543", "--database", "plant", "--user", "u"}
            << QStringList{"--pg-host",     "/run/pg", "--pg-port", "6543",
                           "--pg-database", "plant",   "--pg-user", "u"}
            << "POSTGRESQL"
            << QStringList{"SERVER NAME=/run/pg", "PORT=6543", "DATABASE NAME=plant", "USER NAME=u"}
            << "/run/pg:6543/plant";
        // --database alone is enough to select PostgreSQL; host and port fall back to localhost
        // and 5432, the user to the one in the settings.
        QTest::newRow("PostgreSQL, defaults")
            << QStringList{"--database", "plant"} << QStringList{"--pg-database", "plant"} << "POSTGRESQL"
            << QStringList{"SERVER NAME=localhost", "PORT=5432", "DATABASE NAME=plant", "USER NAME=postgres"}
            << "localhost:5432/plant";
        QTest::newRow("PostgreSQL by engine")
            << QStringList{"--engine", "postgresql", "--database", "plant"}
            << QStringList{"--engine", "postgres", "--pg-database", "plant"} << "POSTGRESQL"
            << QStringList{"SERVER NAME=localhost", "PORT=5432", "DATABASE NAME=plant", "USER NAME=postgres"}
            << "localhost:5432/plant";
        QTest::newRow("Oracle") << QStringList{"--oracle", "PLANT", "--user", "u"}
                                << QStringList{"--oracle", "PLANT", "--pg-user", "u"} << "ORACLE"
                                << QStringList{"SERVER NAME=PLANT", "USER NAME=u"} << "Oracle PLANT";
        // The parameters keep the connection string whole, PWD included, and only the description
        // masks it. USER NAME stays empty: the default user from hostLike() is not applied to
        // ODBC.
        QTest::newRow("ODBC connection string, its password masked")
            << QStringList{"--engine", "odbc", "--odbc", "DSN=plant;UID=u;PWD=hidden-7;X=1"} << QStringList{}
            << "ODBC" << QStringList{"SERVER NAME=DSN=plant;UID=u;PWD=hidden-7;X=1", "USER NAME="}
            << "ODBC DSN=plant;UID=u;PWD=***;X=1";
    }
    void locations()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, olderSpelling);
        QFETCH(QString, driver);
        QFETCH(QStringList, params);
        QFETCH(QString, description);

        QList<QStringList> spellings{arguments};
        if (!olderSpelling.isEmpty())
            spellings << olderSpelling;
        for (const QStringList& spelling : spellings) {
            const Outcome o = locate(spelling);
            // A failed check returns from the slot, so the comparisons below never see a location
            // that was not produced.
            QVERIFY2(o.error.isEmpty(), qPrintable(o.error));
            QCOMPARE(o.where.driverName(), driver);
            // Compares the whole list in order, so an extra, missing or moved parameter fails the
            // row.
            QCOMPARE(o.where.params(), params);
            QCOMPARE(o.where.describe(), description);
        }
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("plantBuilder"); // else a program with every engine and a default folder
        QTest::addColumn<QString>("message");

        const QString chooseOne =
            QStringLiteral("choose one database: --path, --host/--port/--database, --oracle or --odbc");
        QTest::newRow("two databases")
            << QStringList{"--path", "/p", "--database", "d"} << false << chooseOne;
        // The message answers in the names the user typed, here the older ones.
        QTest::newRow("two databases, older names")
            << QStringList{"--plant", "/p", "--pg-host", "h"} << false
            << "choose one database: --plant, --pg-host/--pg-port/--pg-database, --oracle or --odbc";
        QTest::newRow("two servers") << QStringList{"--oracle", "T", "--odbc", "D"} << false << chooseOne;
        QTest::newRow("engine against an option")
            << QStringList{"--engine", "sqlite", "--oracle", "T"} << false
            << "choose one database: --engine sqlite does not go with --oracle";
        QTest::newRow("unknown engine") << QStringList{"--engine", "mysql"} << false
                                        << "--engine takes sqlite, postgresql, oracle or odbc, not mysql";
        QTest::newRow("engine the program does not offer")
            << QStringList{"--engine", "oracle"} << true << "--engine takes sqlite or postgresql, not oracle";
        // --host by itself already selects PostgreSQL, which then lacks a database name.
        QTest::newRow("no database name")
            << QStringList{"--host", "h"} << false << "--database is required for PostgreSQL";
        QTest::newRow("no database name, older names")
            << QStringList{"--pg-host", "h"} << false << "--pg-database is required for PostgreSQL";
        QTest::newRow("engine without its server")
            << QStringList{"--engine", "odbc"} << false << "--odbc is required for ODBC";
        // With no arguments the choice falls on SQLite, and these settings supply no folder. The
        // same empty list under hostLike() gives /default/plant.
        QTest::newRow("no folder and no default") << QStringList{} << true << "--path is required for SQLite";
        // One past 65535, the highest port number; the row below covers the lower edge with 0.
        QTest::newRow("port above range")
            << QStringList{"--database", "d", "--port", "65536"} << false << "invalid port: 65536";
        QTest::newRow("port zero") << QStringList{"--database", "d", "--pg-port", "0"} << false
                                   << "invalid port: 0";
        // The whole value has to be a number: 54x2 is not cut down to 54, and the message quotes
        // it as typed.
        QTest::newRow("port not a number")
            << QStringList{"--database", "d", "--port", "54x2"} << false << "invalid port: 54x2";
    }
    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, plantBuilder);
        QFETCH(QString, message);
        const Outcome o =
            locate(arguments, plantBuilder ? DatabaseOptionSettings::plantBuilders() : hostLike());
        // An unexpected success leaves error empty and so fails here too.
        QCOMPARE(o.error, message);
    }

    void password_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("own"); // VORNA_DB_PASSWORD
        QTest::addColumn<QString>("pg");  // PGPASSWORD
        QTest::addColumn<QString>("expected");

        // Both values contain "Secret", the word password() searches for in the description; a new
        // value must contain it as well.
        const QString own = QStringLiteral("own-Secret-1");
        const QString pg = QStringLiteral("pg-Secret-2");
        QTest::newRow("own variable first") << QStringList{"--database", "d"} << own << pg << own;
        QTest::newRow("PGPASSWORD otherwise") << QStringList{"--database", "d"} << QString() << pg << pg;
        QTest::newRow("Oracle") << QStringList{"--oracle", "T"} << own << QString() << own;
        QTest::newRow("ODBC") << QStringList{"--odbc", "D"} << QString() << pg << pg;
        // Both variables are set, yet a SQLite location must carry no password.
        QTest::newRow("SQLite has none") << QStringList{"--path", "/p"} << own << pg << QString();
    }
    void password()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, own);
        QFETCH(QString, pg);
        QFETCH(QString, expected);
        // An empty column leaves the variable unset, as init() left it, instead of setting it to
        // an empty string.
        if (!own.isEmpty())
            qputenv("VORNA_DB_PASSWORD", own.toUtf8());
        if (!pg.isEmpty())
            qputenv("PGPASSWORD", pg.toUtf8());

        const Outcome o = locate(arguments);
        QVERIFY2(o.error.isEmpty(), qPrintable(o.error));
        QCOMPARE(o.where.password, expected);
        // Matches a complete entry, such as "PASSWORD=own-Secret-1". With nothing expected, it
        // checks that no bare "PASSWORD=" entry is present.
        QCOMPARE(o.where.params().contains("PASSWORD=" + expected), !expected.isEmpty());
        QVERIFY(!o.where.describe().contains("Secret"));
    }

    void passwordNeverFromArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // The two rows cover both ways to pass a value: as a separate argument, and joined with an
        // equals sign.
        QTest::newRow("--password") << QStringList{"--database", "d", "--password", "argv-Secret"};
        QTest::newRow("--pg-password") << QStringList{"--pg-database", "d", "--pg-password=argv-Secret"};
    }
    void passwordNeverFromArguments()
    {
        QFETCH(QStringList, arguments);
        const Outcome o = locate(arguments);
        // The refusal comes from the parser, since neither name is a declared option. Only the
        // start is compared because the option's name follows.
        QVERIFY2(o.error.startsWith("Unknown option"), qPrintable(o.error));
        // The refusal must not repeat the value that was typed.
        QVERIFY(!o.error.contains("Secret"));
    }
};

// Creates a QCoreApplication, so no display is needed. The .moc include has to follow because the
// Q_OBJECT class is declared in this source file, not in a header.
QTEST_GUILESS_MAIN(TstDatabaseOptions)
#include "tst_database_options.moc"
