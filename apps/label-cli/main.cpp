// vorna-label-query: looks a box number up in a plant database the way the label screen does
// (same statements, same code) and prints the label rows and the label's history. A barcode
// is decoded into its box number with the plant's layouts, through the screen's decoder.

#include "U_VORNA.h"
#include "barcode_decoder.h"
#include "database.h"
#include "database_options.h"
#include "db_error.h"
#include "label_lookup.h"
#include "plantdb.h"
#include "query.h"
#include "routines.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTextStream>

namespace {

using vorna::db::Query;

constexpr int kExitFound = 0;
constexpr int kExitFailure = 1;
constexpr int kExitNotFound = 2;
constexpr int kExitInvalidBarcode = 3;

const char* const kWeightColumns[] = {"PESO_BRUTO", "TARA_TOTAL", "PESO_LIQUIDO"};

struct Failure
{
    QString message;
};

QString defaultDemoFolder()
{
    const QString env = qEnvironmentVariable("VORNA_PLANT");
    if (!env.isEmpty())
        return env;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("vorna/demo-plant"));
}

vorna::cli::DatabaseOptionSettings databaseSettings()
{
    vorna::cli::DatabaseOptionSettings settings;
    settings.defaultPath = defaultDemoFolder();
    settings.defaultPathHelp = QStringLiteral(
        "$VORNA_PLANT, else the demo plant in the user's data folder, built there on first use");
    return settings;
}

struct Options
{
    vorna::cli::DatabaseOptions database{databaseSettings()};
    QCommandLineOption json{
        QStringLiteral("json"),
        QStringLiteral("Print one JSON object {\"numero_caixa\": \"...\", \"labels\": [...], "
                       "\"history\": [...]}: the box number looked up (decoded, with --barcode), "
                       "then rows as objects keyed by the column names the database returns; dates "
                       "as yyyy-MM-ddTHH:mm:ss, null as null.")};
    QCommandLineOption barcode{
        QStringLiteral("barcode"),
        QStringLiteral("Read this barcode instead of a box number: its length picks the plant's "
                       "barcode layout, which says where the box number is, as on the label "
                       "screen. Blanks and control characters around it are removed first."),
        QStringLiteral("text")};
    QCommandLineOption company{
        QStringLiteral("company"),
        QStringLiteral("Company whose label settings say whether the plant code is part of the "
                       "box number (with --barcode). Default: the session's current company."),
        QStringLiteral("code")};
};

vorna::db::Location chooseLocation(const QCommandLineParser& parser, const Options& o)
{
    const vorna::db::Location where = o.database.location(parser);
    if (where.engine != vorna::db::Engine::Sqlite)
        return where;
    const bool built = QFileInfo::exists(QDir(where.path).filePath(QStringLiteral("plant.db")));
    if (!built && where.path == defaultDemoFolder()) {
        QTextStream(stderr) << "vorna-label-query: building the demo plant in " << where.path << Qt::endl;
        if (!QDir().mkpath(where.path))
            throw Failure{QStringLiteral("cannot create the demo plant folder %1").arg(where.path)};
        vorna::plantdb::buildDemoPlant(where);
    } else if (!built) {
        throw Failure{QStringLiteral("no plant database in %1").arg(where.path)};
    }
    return where;
}

QJsonValue jsonValue(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QJsonValue::Null;
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QJsonValue(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble();
    default:
        return v.toString();
    }
}

QJsonArray jsonRows(const Query& q)
{
    QJsonArray rows;
    const QStringList names = q.fieldNames();
    for (int r = 0; r < q.recordCount(); ++r) {
        QJsonObject row;
        for (int c = 0; c < names.size(); ++c)
            row.insert(names.at(c), jsonValue(q.value(r, c)));
        rows.append(row);
    }
    return rows;
}

bool isWeight(const QString& column)
{
    for (const char* w : kWeightColumns)
        if (column.compare(QLatin1String(w), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void printLabels(QTextStream& out, Query& q)
{
    const QStringList names = q.fieldNames();
    int width = 0;
    for (const QString& n : names)
        width = std::max(width, int(n.size()));
    int number = 0;
    for (q.first(); !q.eof(); q.next()) {
        out << "Label row " << ++number << " of " << q.recordCount() << '\n';
        for (int c = 0; c < names.size(); ++c) {
            const vorna::db::Field f = q.field(c);
            const QString value =
                isWeight(names.at(c)) && !f.isNull() ? vorna::label::formatWeight(f.asFloat()) : f.asString();
            out << "  " << (value.isEmpty() ? names.at(c) : names.at(c).leftJustified(width) + "  " + value)
                << '\n';
        }
    }
}

void printHistory(QTextStream& out, Query& q)
{
    out << "History: " << q.recordCount() << (q.recordCount() == 1 ? " operation" : " operations")
        << ", newest first\n";
    for (q.first(); !q.eof(); q.next()) {
        auto text = [&](const char* column) { return q.fieldByName(QLatin1String(column)).asString(); };
        out << "  #" << text("SEQUENCIA_OPERACAO") << "  "
            << vorna::label::formatOperationDate(q.fieldByName(QStringLiteral("DATA_OPERACAO")).asDateTime())
            << "  " << text("OPERACAO") << "  [" << text("STATUS") << ", colour " << text("COR") << "]\n";
        // The card's layout: lines 1 and 4 side by side, then 2, 3, 5 and 6.
        const QString first = text("LINHA_1").trimmed();
        const QString fourth = text("LINHA_4").trimmed();
        if (!first.isEmpty() || !fourth.isEmpty())
            out << "      " << (fourth.isEmpty() ? first : first.leftJustified(45) + "  " + fourth) << '\n';
        for (const char* column : {"LINHA_2", "LINHA_3", "LINHA_5", "LINHA_6"}) {
            const QString line = text(column).trimmed();
            if (!line.isEmpty())
                out << "      " << line << '\n';
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    vorna::plantdb::installSqliteRoutines();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vorna-label-query"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral(
            "Looks up a label by its box number, or by its barcode with --barcode, as the label query\n"
            "screen does, and prints every label row (live and reversed, newest first) and the history\n"
            "of operations of the first row's box number.\n"
            "\n"
            "Database: the demo plant unless --path, --host/--port/--database, --oracle or --odbc\n"
            "names another; the older names --plant and --pg-* still work.\n") +
        vorna::cli::passwordNote() +
        QStringLiteral(
            "\n\n"
            "A box number is looked up as given. A barcode is only decoded when given with --barcode:\n"
            "a box number whose length matches a layout is never taken apart.\n"
            "\n"
            "Exit status: 0 label found; 2 no label with that box number; 3 the barcode's box number\n"
            "runs past its end (\"Código de barra inválido !\"); 1 any other failure (bad arguments,\n"
            "no connection, database error), with the reason on standard error."));
    parser.addHelpOption();
    parser.addPositionalArgument(
        QStringLiteral("box-number"),
        QStringLiteral("The label's box number (blanks and control characters around it "
                       "are removed); not given with --barcode."),
        QStringLiteral("[box-number]"));
    const Options o;
    parser.addOptions(o.database.options());
    parser.addOptions({o.json, o.barcode, o.company});
    parser.process(app);

    QTextStream err(stderr);
    const QStringList args = parser.positionalArguments();
    const bool fromBarcode = parser.isSet(o.barcode);
    if (args.size() != (fromBarcode ? 0 : 1)) {
        err << "vorna-label-query: give exactly one box number or --barcode (see --help)" << Qt::endl;
        return kExitFailure;
    }
    if (parser.isSet(o.company) && !fromBarcode) {
        err << "vorna-label-query: --company only applies to --barcode" << Qt::endl;
        return kExitFailure;
    }
    bool companyOk = true;
    const qint64 company = parser.isSet(o.company) ? parser.value(o.company).toLongLong(&companyOk) : 0;
    if (!companyOk) {
        err << "vorna-label-query: invalid company: " << parser.value(o.company) << Qt::endl;
        return kExitFailure;
    }
    const QString read = vorna::label::trimBoxNumber(fromBarcode ? parser.value(o.barcode) : args.first());

    try {
        const vorna::db::Location where = chooseLocation(parser, o);
        vorna::db::Database database(QLatin1String(vorna::label::kDatabaseAlias));
        database.setDriverName(where.driverName());
        database.setParams(where.params());
        database.open();

        QString box = read;
        if (fromBarcode) {
            const vorna::label::BarcodeDecoding decoded = vorna::label::decodeBarcode(
                read, parser.isSet(o.company) ? company : vorna::session::EmpresaAtual());
            if (!decoded.isValid()) {
                err << "vorna-label-query: " << QString::fromUtf8(vorna::label::kCodigoBarraInvalido)
                    << Qt::endl;
                return kExitInvalidBarcode;
            }
            box = vorna::label::trimBoxNumber(decoded.numeroCaixa);
        }

        Query labels;
        Query history;
        vorna::label::openLoteEntrada(labels, box);
        if (!labels.isEmpty()) {
            labels.first();
            vorna::label::openOperacoes(history,
                                        labels.fieldByName(QStringLiteral("numero_caixa")).asString());
        }

        QTextStream out(stdout);
        if (parser.isSet(o.json)) {
            QJsonObject result;
            result.insert(QStringLiteral("numero_caixa"), box);
            result.insert(QStringLiteral("labels"), jsonRows(labels));
            result.insert(QStringLiteral("history"), jsonRows(history));
            out << QJsonDocument(result).toJson(QJsonDocument::Indented);
        } else if (!labels.isEmpty()) {
            printLabels(out, labels);
            printHistory(out, history);
        }
        out.flush();
        if (labels.isEmpty()) {
            err << "vorna-label-query: no label with box number \"" << box << "\"";
            if (fromBarcode)
                err << " (from barcode \"" << read << "\")";
            err << " in " << where.describe() << Qt::endl;
            return kExitNotFound;
        }
        return kExitFound;
    } catch (const Failure& f) {
        err << "vorna-label-query: " << f.message << Qt::endl;
    } catch (const vorna::cli::DatabaseOptionError& e) {
        err << "vorna-label-query: " << e.message() << Qt::endl;
    } catch (const vorna::db::DbError& e) {
        err << "vorna-label-query: database error: " << e.message() << Qt::endl;
    } catch (const std::exception& e) {
        err << "vorna-label-query: " << QString::fromUtf8(e.what()) << Qt::endl;
    }
    return kExitFailure;
}
