// vorna-plantdb: creates plant databases and loads SQL scripts into them.
//
//   vorna-plantdb create --path DIR [--replace]
//   vorna-plantdb create --host H --port P --database D --user U [--replace]
//   vorna-plantdb load <where> FILE.sql
//   vorna-plantdb demo <where> [--replace]
//
// <where> is one of the two, with the database options every program of the suite shares
// (db/options). The server password comes from the environment and is never shown.

#include "options/database_options.h"
#include "plantdb/plantdb.h"
#include "platform/db/db_error.h"
#include "sqlite/routines.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <vorna_config.h>

using namespace vorna::plantdb;

namespace {

int fail(const QString& message)
{
    QTextStream(stderr) << "vorna-plantdb: " << message << Qt::endl;
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    installSqliteRoutines();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vorna-plantdb"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VORNA_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Creates plant databases and loads SQL scripts into them.\n") +
        vorna::cli::passwordNote());
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("create, load or demo"));
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("SQL script to load (load only)"),
                                 QStringLiteral("[FILE.sql]"));
    const vorna::cli::DatabaseOptions databaseOptions(vorna::cli::DatabaseOptionSettings::plantBuilders());
    const QCommandLineOption replace(QStringLiteral("replace"),
                                     QStringLiteral("drop an existing plant at that place first"));
    parser.addOptions(databaseOptions.options());
    parser.addOption(replace);
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    if (args.isEmpty())
        return fail(QStringLiteral("no command given (create, load or demo)"));
    const QString command = args.first();

    vorna::db::Location where;
    try {
        where = databaseOptions.location(parser);
    } catch (const vorna::cli::DatabaseOptionError& e) {
        return fail(e.message());
    }

    QTextStream out(stdout);
    try {
        if (command == QLatin1String("create")) {
            createPlant(where, parser.isSet(replace));
            out << "plant created: " << where.describe() << Qt::endl;
        } else if (command == QLatin1String("load")) {
            if (args.size() < 2)
                return fail(QStringLiteral("load needs a script file"));
            loadScriptFile(where, args.at(1));
            out << "loaded " << args.at(1) << " into " << where.describe() << Qt::endl;
        } else if (command == QLatin1String("demo")) {
            buildDemoPlant(where, parser.isSet(replace));
            out << "demo plant built: " << where.describe() << Qt::endl;
        } else {
            return fail(QStringLiteral("unknown command %1").arg(command));
        }
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    return 0;
}
