// vorna-plantgen: fills a fresh plant with a large, deterministic plant for benchmarks.
//
//   vorna-plantgen --engine sqlite --path DIR --labels 1000000 [--seed N]
//   vorna-plantgen --engine postgresql --host H --port P --database D --user U --labels N [--seed N]
//
// The PostgreSQL password comes from the environment variable PGPASSWORD and is never shown.

#include "db_error.h"
#include "plantgen.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

using namespace vorna::plantdb;

namespace {

int fail(const QString& message)
{
    QTextStream(stderr) << "vorna-plantgen: " << message << Qt::endl;
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vorna-plantgen"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Creates a plant (replacing one already there) and fills it with generated labels, their\n"
        "history, storage movements and reference tables. The same --labels and --seed give the\n"
        "same plant.\n\n"
        "Box numbers: label k (1 <= k <= labels) has box number \"VB\" followed by k zero-padded\n"
        "to 10 digits, e.g. VB0000000042. Every such box number exists; \"VB\" with any other\n"
        "10-digit number (0, or above the label count) does not. One label in 50 (k a multiple\n"
        "of 50) also has a reversed copy with the same box number."));
    parser.addHelpOption();
    const QCommandLineOption engine(QStringLiteral("engine"), QStringLiteral("sqlite or postgresql"),
                                    QStringLiteral("engine"), QStringLiteral("sqlite"));
    const QCommandLineOption path(QStringLiteral("path"), QStringLiteral("SQLite plant folder"),
                                  QStringLiteral("dir"));
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("PostgreSQL host or socket folder"),
                                  QStringLiteral("host"), QStringLiteral("localhost"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("PostgreSQL port"),
                                  QStringLiteral("port"), QStringLiteral("5432"));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("PostgreSQL database"),
                                      QStringLiteral("name"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("PostgreSQL user"),
                                  QStringLiteral("user"), QStringLiteral("postgres"));
    const QCommandLineOption labels(QStringLiteral("labels"), QStringLiteral("number of live labels"),
                                    QStringLiteral("count"), QStringLiteral("1000000"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("seed of the generated values"),
                                  QStringLiteral("n"), QStringLiteral("1"));
    parser.addOptions({engine, path, host, port, database, user, labels, seed});
    parser.process(app);

    bool ok = false;
    const qint64 labelCount = parser.value(labels).toLongLong(&ok);
    if (!ok || labelCount < 1)
        return fail(QStringLiteral("invalid label count %1").arg(parser.value(labels)));
    const quint64 seedValue = parser.value(seed).toULongLong(&ok);
    if (!ok)
        return fail(QStringLiteral("invalid seed %1").arg(parser.value(seed)));

    PlantLocation where;
    const QString engineName = parser.value(engine).toLower();
    if (engineName == QLatin1String("sqlite")) {
        if (!parser.isSet(path))
            return fail(QStringLiteral("--path is required for SQLite"));
        where = PlantLocation::sqlite(parser.value(path));
    } else if (engineName == QLatin1String("postgresql") || engineName == QLatin1String("postgres")) {
        if (!parser.isSet(database))
            return fail(QStringLiteral("--database is required for PostgreSQL"));
        const int portNumber = parser.value(port).toInt(&ok);
        if (!ok)
            return fail(QStringLiteral("invalid port %1").arg(parser.value(port)));
        where = PlantLocation::postgres(parser.value(host), portNumber, parser.value(database),
                                        parser.value(user), qEnvironmentVariable("PGPASSWORD"));
    } else {
        return fail(QStringLiteral("unknown engine %1").arg(parser.value(engine)));
    }

    try {
        QTextStream out(stdout);
        vorna::plantgen::generatePlant(where, labelCount, seedValue,
                                       [&](const QString& line) { out << line << Qt::endl; });
    } catch (const vorna::db::DbError& e) {
        return fail(e.message());
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    return 0;
}
