// vorna-plantgen: fills a fresh plant with a large, deterministic plant for benchmarks.
//
//   vorna-plantgen --path DIR --labels 1000000 [--seed N]
//   vorna-plantgen --host H --port P --database D --user U --labels N [--seed N]
//
// The database options are those every program of the suite shares (db/options). The server
// password comes from the environment and is never shown.

#include "generator/plantgen.h"
#include "options/database_options.h"
#include "platform/db/db_error.h"
#include "sqlite/routines.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <vorna_config.h>

using namespace vorna::plantdb;

namespace {

// Returns 1 so that main can print the reason and end with the failing exit code in one statement,
// as in return fail(...).
int fail(const QString& message)
{
    QTextStream(stderr) << "vorna-plantgen: " << message << Qt::endl;
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Runs before generatePlant, the call further down that creates and opens the plant.
    installSqliteRoutines();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vorna-plantgen"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VORNA_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral(
            "Creates a plant (replacing one already there) and fills it with generated labels, their\n"
            "history, storage movements and reference tables. The same --labels and --seed give the\n"
            "same plant.\n\n"
            "Box numbers: label k (1 <= k <= labels) has box number \"VB\" followed by k zero-padded\n"
            "to 10 digits, e.g. VB0000000042. Every such box number exists; \"VB\" with any other\n"
            "10-digit number (0, or above the label count) does not. One label in 50 (k a multiple\n"
            "of 50) also has a reversed copy with the same box number.\n\n") +
        vorna::cli::passwordNote());
    parser.addHelpOption();
    parser.addVersionOption();
    // One object serves both ends of the parse: it supplies the options registered below and later
    // turns the parsed values into a location.
    const vorna::cli::DatabaseOptions databaseOptions(vorna::cli::DatabaseOptionSettings::plantBuilders());
    const QCommandLineOption labels(QStringLiteral("labels"), QStringLiteral("number of live labels"),
                                    QStringLiteral("count"), QStringLiteral("1000000"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("seed of the generated values"),
                                  QStringLiteral("n"), QStringLiteral("1"));
    parser.addOptions(databaseOptions.options());
    parser.addOptions({labels, seed});
    parser.process(app);

    // toLongLong clears ok for text that is not a whole number or does not fit 64 bits. Zero and
    // negative counts are refused as well, because the generator divides by the label count.
    bool ok = false;
    const qint64 labelCount = parser.value(labels).toLongLong(&ok);
    if (!ok || labelCount < 1)
        return fail(QStringLiteral("invalid label count %1").arg(parser.value(labels)));
    // Zero is a valid seed. The generator reduces the seed modulo 1000003, so seeds 1 and 1000004
    // give the same plant.
    const quint64 seedValue = parser.value(seed).toULongLong(&ok);
    if (!ok)
        return fail(QStringLiteral("invalid seed %1").arg(parser.value(seed)));

    vorna::db::Location where;
    // The location is read after process() and before generatePlant, so a bad option ends the
    // program while a plant already there is still untouched.
    try {
        where = databaseOptions.location(parser);
    } catch (const vorna::cli::DatabaseOptionError& e) {
        return fail(e.message());
    }

    try {
        QTextStream out(stdout);
        // The steps commit one by one, so a failure midway leaves a partly filled plant behind;
        // the next run replaces it. Qt::endl flushes each line, which keeps progress visible
        // during long steps.
        vorna::plantgen::generatePlant(where, labelCount, seedValue,
                                       [&](const QString& line) { out << line << Qt::endl; });
    } catch (const vorna::db::DbError& e) {
        return fail(e.message());
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    return 0;
}
