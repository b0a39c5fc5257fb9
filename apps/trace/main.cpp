// vorna-trace: the recall on the command line. From a box back to its origins, or from an
// origin (a slaughter lot, a receipt of bought-in quarters, a rural property over a date range,
// a production table or day) forward to every box it touched and where each one is now, through
// the same trace as the screen and the report. Prints a table, JSON or CSV, and writes the
// recall report as a PDF, in Portuguese, Spanish or English.

#include "label/label_lookup.h"
#include "options/database_options.h"
#include "options/user_plant.h"
#include "plantdb/plantdb.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "session/U_VORNA.h"
#include "session/module_translations.h"
#include "sqlite/routines.h"
#include "trace/recall_report.h"
#include "trace/recall_request.h"
#include "trace/trace.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QTextStream>
#include <QThreadPool>

#include <memory>
#include <vorna_config.h>

namespace {

using namespace vorna::tracecli;

constexpr int kExitFound = 0;
constexpr int kExitDatabaseFailure = 1;
constexpr int kExitNothingFound = 2;
constexpr int kExitBadArguments = 3;
constexpr int kExitReportNotWritten = 4;

const QString kProgram = QStringLiteral("vorna-trace");

// The origin as messages name it (messages are in English, as the other tools').
QString originInMessages(const Request& r)
{
    switch (r.kind) {
    case OriginKind::Box:
        return QStringLiteral("box number %1").arg(echo(r.box));
    case OriginKind::SlaughterLot:
        return QStringLiteral("slaughter lot %1").arg(r.id);
    case OriginKind::SlaughterDate:
        return QStringLiteral("slaughter lot %1 of %2").arg(r.sequence).arg(r.date.toString(Qt::ISODate));
    case OriginKind::Receipt:
        return QStringLiteral("receipt %1").arg(r.id);
    case OriginKind::Property:
        return QStringLiteral("rural property %1 from %2 to %3")
            .arg(r.id)
            .arg(r.from.toString(Qt::ISODate), r.to.toString(Qt::ISODate));
    case OriginKind::ProductionTable:
        return QStringLiteral("production table %1").arg(r.id);
    case OriginKind::ProductionDay:
        return QStringLiteral("production day %1").arg(r.date.toString(Qt::ISODate));
    }
    return {};
}

vorna::trace::Request forwardRequest(const Request& r)
{
    switch (r.kind) {
    case OriginKind::SlaughterLot:
        return vorna::trace::Request::slaughterLot(r.id);
    case OriginKind::SlaughterDate:
        return vorna::trace::Request::slaughterLotOfDay(r.date, r.sequence);
    case OriginKind::Receipt:
        return vorna::trace::Request::receipt(r.id);
    case OriginKind::Property:
        return vorna::trace::Request::ruralProperty(r.id, r.from, r.to);
    case OriginKind::ProductionTable:
        return vorna::trace::Request::productionTable(r.id);
    case OriginKind::ProductionDay:
    case OriginKind::Box:
        break;
    }
    return vorna::trace::Request::productionDay(r.date);
}

// Why the answer is empty, for standard error.
QString nothingFound(const Report& report, const QString& where)
{
    const Request& r = report.request;
    if (report.backward) {
        if (!report.backward->found)
            return QStringLiteral("no label with %1 in %2").arg(originInMessages(r), where);
        return QStringLiteral("%1 has no origins in %2").arg(originInMessages(r), where);
    }
    return QStringLiteral("nothing traced from %1 in %2: no box, and no label of its own")
        .arg(originInMessages(r), where);
}

const char* const kHelp = R"(
Traces a recall through the plant database. From a box (--box) back to its origins, as the
label screen's traceability detail lists them, with each slaughter lot's rural property, city
and cattle purchase order. From an origin forward to every box it touched: the boxes whose
origins include it, and those physically made from it that the detail window leaves out (the
plant's own quarters deboned in a production table), each with the rule that found it and where
it is now: in stock (cold room, address, pallet), shipped (invoice, customer, date), returned,
consumed in production, reversed or cancelled (by whom and when). The origin's own labels (its
quarters) are listed apart; totals count the boxes per state and per customer.

Name exactly one origin. Dates are YYYY-MM-DD; a range includes both ends.

Prints a table in the chosen language, or with --json one object, or with --csv one row per box
(one per origin with --box); --pdf also writes the recall report.

Database: the demo plant unless --path, --host/--port/--database, --oracle or --odbc names
another; the older names --plant and --pg-* still work.
)";

const char* const kExitHelp = R"(

Exit status:
  0  found: the answer lists a box, or one of the origin's own labels (with --box: an origin)
  1  database failure: no plant database there, no connection, a database error
  2  nothing found: the origin touched no label (with --box: no such label, or no origin)
  3  bad arguments: no origin or two, a companion missing, a value that is no number or date
  4  the PDF report could not be written
With 1 to 4 the reason is on standard error; with 2 the outputs are still written.)";

} // namespace

int main(int argc, char** argv)
{
    vorna::plantdb::installSqliteRoutines();
    // Only the PDF report needs fonts, and so a GUI application; it is painted, never shown, so
    // no display is needed. Without --pdf the program stays a console one.
    bool painting = false;
    for (int i = 1; i < argc; ++i)
        painting = painting || qstrcmp(argv[i], "--pdf") == 0 || qstrncmp(argv[i], "--pdf=", 6) == 0;
    if (painting && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app = painting ? std::make_unique<QGuiApplication>(argc, argv)
                                                           : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(kProgram);
    QCoreApplication::setApplicationVersion(QStringLiteral(VORNA_VERSION));
    // Qt's painting threads end as soon as they are idle, so that none is still ending when the
    // program does.
    QThreadPool::globalInstance()->setExpiryTimeout(0);

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(kHelp).trimmed() + u'\n' + vorna::cli::passwordNote() +
                                     QString::fromUtf8(kExitHelp));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const vorna::cli::DatabaseOptions database{vorna::cli::userDemoPlantSettings()};
    const RequestOptions requestOptions;
    parser.addOptions(database.options());
    parser.addOptions(requestOptions.options());

    QTextStream err(stderr);
    const QString prefix = kProgram + QStringLiteral(": ");
    if (!parser.parse(QCoreApplication::arguments())) {
        err << prefix << parser.errorText() << " (see --help)" << Qt::endl;
        return kExitBadArguments;
    }
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        QTextStream(stdout) << parser.helpText();
        return kExitFound;
    }
    if (parser.isSet(version)) {
        QTextStream(stdout) << kProgram << ' ' << QCoreApplication::applicationVersion() << '\n';
        return kExitFound;
    }

    Report report;
    try {
        report.request = requestOptions.read(parser);
        database.location(parser); // a wrong combination of database options is a bad argument
    } catch (const BadArguments& e) {
        err << prefix << e.message() << Qt::endl;
        return kExitBadArguments;
    } catch (const vorna::cli::DatabaseOptionError& e) {
        err << prefix << e.message() << Qt::endl;
        return kExitBadArguments;
    }

    // The module's texts, as the language dispatcher installs them.
    vorna::session::ModuleTranslations translations;
    translations.setLanguage(report.request.language);
    setLanguage(report.request.language);

    try {
        const vorna::db::Location where = vorna::cli::userPlantLocation(database, parser, kProgram);
        vorna::db::Database db(QLatin1String(vorna::label::kDatabaseAlias));
        db.setDriverName(where.driverName());
        db.setParams(where.params());
        db.open();

        report.plant = where.describe();
        const int company = vorna::session::EmpresaAtual();
        // The session's name is upper case for a to z only; the report's is upper case throughout.
        const QString companyName = vorna::session::NomeEmpresa(company).toUpper();
        report.company = companyName.isEmpty() ? QString::number(company)
                                               : QStringLiteral("%1 - %2").arg(company).arg(companyName);
        report.tracedAt = vorna::session::DataHoraServidor();
        if (report.request.kind == OriginKind::Box)
            report.backward = vorna::trace::traceBackward(report.request.box);
        else
            report.forward = vorna::trace::traceForward(forwardRequest(report.request));

        QTextStream out(stdout);
        switch (report.request.format) {
        case Format::Json:
            out << QJsonDocument(jsonReport(report)).toJson(QJsonDocument::Indented);
            break;
        case Format::Csv:
            writeCsv(out, report);
            break;
        case Format::Table:
            writeTable(out, report);
            break;
        }
        out.flush();

        if (!report.request.pdf.isEmpty()) {
            QString error;
            if (!writePdf(report.request.pdf, report, &error)) {
                err << prefix << error << Qt::endl;
                return kExitReportNotWritten;
            }
        }
        if (!report.foundAnything()) {
            err << prefix << nothingFound(report, where.describe()) << Qt::endl;
            return kExitNothingFound;
        }
        return kExitFound;
    } catch (const vorna::cli::DatabaseOptionError& e) {
        err << prefix << e.message() << Qt::endl;
    } catch (const vorna::db::DbError& e) {
        err << prefix << "database error: " << e.message() << Qt::endl;
    } catch (const std::exception& e) {
        err << prefix << QString::fromUtf8(e.what()) << Qt::endl;
    }
    return kExitDatabaseFailure;
}
