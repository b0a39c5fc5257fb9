// vorna-label-query: looks a box number up in a plant database the way the label screen does
// (same statements, same code) and prints the label rows and the label's history. A barcode
// is decoded into its box number with the plant's layouts, through the screen's decoder, and
// the tool says how: which layout, which fields, or why it gave no box number.

#include "label/barcode_decoder.h"
#include "label/label_lookup.h"
#include "options/database_options.h"
#include "options/user_plant.h"
#include "plantdb/plantdb.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "session/U_VORNA.h"
#include "sqlite/routines.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTextStream>

#include <optional>
#include <vorna_config.h>

namespace {

using vorna::db::Query;

// Scripts read these statuses: the values, the list in the help text and exitStatus() must stay in
// step.
constexpr int kExitFound = 0;
constexpr int kExitFailure = 1;
constexpr int kExitNotFound = 2;
constexpr int kExitInvalidBarcode = 3;
constexpr int kExitNoLayout = 4;

// Operator input is echoed this far only: a scanner stuck on repeat must not flood the terminal.
constexpr qsizetype kEchoLimit = 60;

// Columns that printLabels() writes through formatWeight(). The JSON output does not consult this
// list and passes their values on like the others.
const char* const kWeightColumns[] = {"PESO_BRUTO", "TARA_TOTAL", "PESO_LIQUIDO"};

struct Failure
{
    QString message;
};

// Input as the terminal may be given it: every character it would act on (a control character
// such as an escape or a line break, or a format mark such as a direction override) replaced by
// a visible sign, one for one, so that a hostile read can neither move the cursor, change colours
// or reorder the line nor hide what it holds.
QString visible(const QString& input)
{
    QString shown = input;
    for (QChar& c : shown) {
        // The two picture ranges are tested before the category, since these characters are
        // Other_Control as well and would otherwise all become U+FFFD. An escape, 0x1b, becomes
        // U+241B; a direction override such as U+202E has no picture and ends as U+FFFD.
        if (c.unicode() < 0x20)
            c = QChar(0x2400 + c.unicode()); // the control pictures, from U+2400 for NUL
        else if (c.unicode() == 0x7f)
            c = QChar(0x2421); // the picture for DEL
        else if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QChar(QChar::ReplacementCharacter);
    }
    return shown;
}

// Input as messages show it: quoted, at most its first kEchoLimit characters, made visible, and
// its length.
QString echo(const QString& input)
{
    // Taken from the whole input before any cut, in UTF-16 units, so the reader learns how much
    // was left out: a read of 75 shows 60, the dots and "(75 characters)".
    const QString length = QStringLiteral(" (%1 characters)").arg(input.size());
    if (input.size() <= kEchoLimit)
        return u'"' + visible(input) + u'"' + length;
    qsizetype cut = kEchoLimit;
    // A character outside the basic plane takes two units. If unit 60 is the first half of one,
    // the cut moves back to 59.
    if (input.at(cut - 1).isHighSurrogate())
        --cut; // never half a character
    return u'"' + visible(input.left(cut)) + QStringLiteral("...\"") + length;
}

// The same option objects are given to the parser and later used to query it, so a name is written
// once. main() keeps one constant instance for the whole run.
struct Options
{
    vorna::cli::DatabaseOptions database{vorna::cli::userDemoPlantSettings()};
    QCommandLineOption json{
        QStringLiteral("json"),
        QStringLiteral("Print one JSON object {\"numero_caixa\": \"...\", \"labels\": [...], "
                       "\"history\": [...]}: the box number looked up (decoded, with --barcode), "
                       "then rows as objects keyed by the statements' column names in upper case "
                       "(the same on every database engine); dates as yyyy-MM-ddTHH:mm:ss, null as "
                       "null. With --barcode the object starts with \"decoding\": how the barcode "
                       "was read; when it gives no box number (exit status 3 or 4) that is all.")};
    QCommandLineOption barcode{
        QStringLiteral("barcode"),
        QStringLiteral("Read this barcode instead of a box number: its length picks the plant's "
                       "barcode layout, which says where the box number is, as on the label "
                       "screen. Blanks and control characters around it are removed first. The "
                       "layout's key, the box number's field (position, length), the company "
                       "code's when the company prints it, and the characters taken are printed "
                       "before the label."),
        QStringLiteral("text")};
    QCommandLineOption company{
        QStringLiteral("company"),
        QStringLiteral("Company whose label settings say whether the plant code is part of the "
                       "box number (with --barcode). Default: the session's current company."),
        QStringLiteral("code")};
};

// The statements' column names in upper case, as they write them and Oracle returns them:
// SQLite keeps the case of each alias and PostgreSQL folds them to lower case, and a script
// reading the output must not have to know the engine.
QStringList columnNames(const Query& q)
{
    // Names stay in column order, so an index into this list is also the column index for
    // q.value() and q.field().
    QStringList names = q.fieldNames();
    for (QString& name : names)
        name = name.toUpper();
    return names;
}

// Reads cells by row and column number and leaves the query's cursor alone, unlike the print
// functions, which walk it from first to last.
QJsonArray jsonRows(const Query& q)
{
    QJsonArray rows;
    const QStringList names = columnNames(q);
    for (int r = 0; r < q.recordCount(); ++r) {
        // Keyed by name, so of two columns whose names differ in case alone the later one would
        // replace the earlier.
        QJsonObject row;
        for (int c = 0; c < names.size(); ++c)
            row.insert(names.at(c), vorna::cli::jsonValue(q.value(r, c)));
        rows.append(row);
    }
    return rows;
}

bool isWeight(const QString& column)
{
    // Compared without regard to case, so the answer does not depend on the caller having passed
    // the name through columnNames().
    for (const char* w : kWeightColumns)
        if (column.compare(QLatin1String(w), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void printLabels(QTextStream& out, Query& q)
{
    const QStringList names = columnNames(q);
    int width = 0;
    // The longest name sets the width before anything is printed, so the values of every row start
    // in the same column.
    for (const QString& n : names)
        width = std::max(width, int(n.size()));
    int number = 0;
    for (q.first(); !q.eof(); q.next()) {
        out << "Label row " << ++number << " of " << q.recordCount() << '\n';
        for (int c = 0; c < names.size(); ++c) {
            const vorna::db::Field f = q.field(c);
            // A null weight takes the plain text path, so that it is not formatted as if it were a
            // number.
            const QString value =
                isWeight(names.at(c)) && !f.isNull() ? vorna::label::formatWeight(f.asFloat()) : f.asString();
            // With no value the name stands alone, without the padding that would leave trailing
            // blanks.
            out << "  " << (value.isEmpty() ? names.at(c) : names.at(c).leftJustified(width) + "  " + value)
                << '\n';
        }
    }
}

// Nothing is sorted here: "newest first" holds because of the order openOperacoes() delivers, so a
// change to that statement's order must change this heading too.
void printHistory(QTextStream& out, Query& q)
{
    out << "History: " << q.recordCount() << (q.recordCount() == 1 ? " operation" : " operations")
        << ", newest first\n";
    for (q.first(); !q.eof(); q.next()) {
        // Reads from the row the cursor is on at the moment of the call, so the one lambda serves
        // every column of the row.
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

// What became of a barcode: a box number to look up, or why there is none.
enum class Outcome
{
    Decoded,
    NoLayout,         // no layout for the barcode's length
    NoBoxNumberField, // a layout, but no box number field with a length
    PastTheEnd,       // the box number's field runs past the barcode's end
    NegativeLength,   // the layout gives the box number a negative length
};

// A decoding together with what this tool concludes from it. readBarcode() fills it once, and the
// exit status, the message, the JSON and the printed text are all drawn from it, so they cannot
// disagree about the outcome.
struct Reading
{
    vorna::label::BarcodeDecoding decoding;
    // The company the barcode was decoded for, kept because the reports name it beside the rule on
    // printing its code.
    qint64 company = 0;
    // The layout whose fields were used; with none, any layout of the barcode's length.
    std::optional<qint64> layout;
    // Stands unless one of readBarcode()'s tests replaces it.
    Outcome outcome = Outcome::Decoded;

    qint64 first() const { return decoding.inicio(); }
    // Both ends are inclusive: a start of 3 with 8 characters gives 3 to 10. With a length of 0 or
    // less the end falls before the start, so the range is reported just for Decoded and
    // PastTheEnd.
    qint64 last() const { return decoding.inicio() + decoding.digitos - 1; }
};

// Decodes the text, then sorts the result into one outcome. The order of the tests matters,
// because the first that matches decides; a positive length that passes isValid() matches none and
// stays Decoded.
Reading readBarcode(const QString& read, qint64 company)
{
    Reading r;
    r.company = company;
    r.decoding = vorna::label::decodeBarcode(read, company);
    const vorna::label::BarcodeDecoding& d = r.decoding;
    // The box number's own field decides which layout is reported; the company code's field is the
    // second choice, for a layout found through that field alone.
    if (d.caixa)
        r.layout = d.caixa->layout;
    else if (d.fabrica)
        r.layout = d.fabrica->layout;
    // Tested ahead of isValid(), so a negative length gets its own outcome whatever isValid() says
    // of it.
    if (d.digitos < 0) {
        r.outcome = Outcome::NegativeLength;
    } else if (!d.isValid()) {
        r.outcome = Outcome::PastTheEnd;
    } else if (d.digitos == 0) {
        // The screen would look an empty box number up; here the question is whether the plant
        // knows the length at all.
        if (!r.layout)
            r.layout = vorna::label::barcodeLayout(d.tamanho);
        // The extra lookup tells two cases apart: a layout for this length that lacks a usable box
        // number field, and a length that has no layout at all.
        r.outcome = r.layout ? Outcome::NoBoxNumberField : Outcome::NoLayout;
    }
    return r;
}

// These words are the "result" value in the JSON output, so scripts may compare them; renaming an
// enumerator must not change them.
const char* outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Decoded:
        return "decoded";
    case Outcome::NoLayout:
        return "no_layout";
    case Outcome::NoBoxNumberField:
        return "no_box_number_field";
    case Outcome::PastTheEnd:
        return "past_end";
    case Outcome::NegativeLength:
        return "negative_length";
    }
    // Reached by no enumerator. The switch has no default label, which lets a compiler warn when a
    // new outcome is left out.
    return "";
}

// Two pairs of outcomes share a status. A script that must tell them apart needs the JSON "result"
// or the message.
int exitStatus(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Decoded:
        return kExitFound;
    case Outcome::NoLayout:
    case Outcome::NoBoxNumberField:
        return kExitNoLayout;
    case Outcome::PastTheEnd:
    case Outcome::NegativeLength:
        return kExitInvalidBarcode;
    }
    return kExitFailure;
}

// Why a reading gave no box number, for standard error.
QString problem(const Reading& r)
{
    const vorna::label::BarcodeDecoding& d = r.decoding;
    // Added to the two outcomes that end with status 3, so an operator can match this tool's
    // message with the one on the label screen.
    const QString screen = QStringLiteral(" (the screen says \"%1\")")
                               .arg(QString::fromUtf8(vorna::label::kCodigoBarraInvalido));
    switch (r.outcome) {
    // Leaves the switch for the empty text at the end, as a decoded barcode has no problem to
    // tell.
    case Outcome::Decoded:
        break;
    case Outcome::NoLayout:
        return QStringLiteral("no barcode layout for %1 characters").arg(d.tamanho);
    case Outcome::NoBoxNumberField:
        // readBarcode() gives this outcome only when a layout was found, so the 0 is a mere
        // fallback.
        return QStringLiteral("barcode layout %1 for %2 characters has no box number field "
                              "(NUMERO_CAIXA with a length)")
            .arg(r.layout.value_or(0))
            .arg(d.tamanho);
    case Outcome::PastTheEnd:
        // Example: a field starting at 10 with 8 characters in a barcode of 15 reads "characters
        // 10 to 17 of 15".
        return QStringLiteral("the box number's field runs past the barcode's end: characters %1 to %2 "
                              "of %3 (barcode layout %4)")
                   .arg(r.first())
                   .arg(r.last())
                   .arg(d.tamanho)
                   .arg(r.layout.value_or(0)) +
               screen;
    case Outcome::NegativeLength:
        return QStringLiteral("barcode layout %1 gives the box number a negative length (%2)")
                   .arg(r.layout.value_or(0))
                   .arg(d.digitos) +
               screen;
    }
    return {};
}

QJsonValue jsonField(const std::optional<vorna::label::BarcodeField>& f)
{
    // Null rather than a missing key, so a script finds the same keys in each decoding.
    if (!f)
        return QJsonValue::Null;
    return QJsonObject{{QStringLiteral("layout"), f->layout},
                       {QStringLiteral("position"), f->posicao},
                       {QStringLiteral("digits"), f->digitos}};
}

// Inserts the same keys for every outcome and puts null where there is nothing to tell.
// QJsonObject keeps its keys sorted, so the order of the inserts does not show in the output.
QJsonObject jsonDecoding(const Reading& r)
{
    const vorna::label::BarcodeDecoding& d = r.decoding;
    QJsonObject o;
    o.insert(QStringLiteral("result"), QLatin1String(outcomeName(r.outcome)));
    o.insert(QStringLiteral("length"), d.tamanho);
    // Both branches are made QJsonValue because the conditional operator needs one common type.
    o.insert(QStringLiteral("layout"), r.layout ? QJsonValue(*r.layout) : QJsonValue(QJsonValue::Null));
    o.insert(QStringLiteral("box_number_field"), jsonField(d.caixa));
    o.insert(QStringLiteral("company"), r.company);
    o.insert(QStringLiteral("company_prints_code"), d.imprimeEmpresa);
    o.insert(QStringLiteral("company_code_field"), jsonField(d.fabrica));
    // PastTheEnd keeps its range because the numbers show how far the field overshoots the length
    // given above.
    if (r.outcome == Outcome::Decoded || r.outcome == Outcome::PastTheEnd)
        o.insert(QStringLiteral("box_number"),
                 QJsonObject{{QStringLiteral("first"), r.first()}, {QStringLiteral("last"), r.last()}});
    else
        o.insert(QStringLiteral("box_number"), QJsonValue::Null);
    return o;
}

// The decoding in words, before the label rows; nothing when the length has no layout.
void printDecoding(QTextStream& out, const Reading& r)
{
    // Everything below, the lambda included, dereferences r.layout, so this return must stay
    // first.
    if (!r.layout)
        return;
    const vorna::label::BarcodeDecoding& d = r.decoding;
    auto field = [&](const vorna::label::BarcodeField& f) {
        QString text = QStringLiteral("position %1, %2 characters").arg(f.posicao).arg(f.digitos);
        // The layout's own number is shown as stored, with the note explaining why the range
        // printed further down starts at 1.
        if (f.posicao < 1)
            text += QStringLiteral(" (position read as 1)");
        // The two fields can come from different layouts. The heading names the one in r.layout,
        // so a field from another says so.
        if (f.layout != *r.layout)
            text += QStringLiteral(" (of layout %1)").arg(f.layout);
        return text;
    };
    out << "Barcode: " << d.tamanho << " characters, layout " << *r.layout << '\n';
    out << "  box number field    " << (d.caixa ? field(*d.caixa) : QStringLiteral("none")) << '\n';
    if (!d.imprimeEmpresa)
        out << "  company code        not part of the box number (company " << r.company
            << " does not print it)\n";
    else
        out << "  company code field  "
            << (d.fabrica ? field(*d.fabrica) + QStringLiteral(", added to the box number")
                          : QStringLiteral("none"))
            << " (company " << r.company << " prints its code)\n";
    out << "  box number          ";
    switch (r.outcome) {
    case Outcome::Decoded:
        // The decoded piece is still scanner input, so it goes through visible() as well; unlike
        // in messages, it is not shortened.
        out << "characters " << r.first() << " to " << r.last() << ": " << visible(d.numeroCaixa) << '\n';
        break;
    case Outcome::PastTheEnd:
        out << "characters " << r.first() << " to " << r.last() << ": past the barcode's end\n";
        break;
    case Outcome::NegativeLength:
        out << "a negative length (" << d.digitos << ")\n";
        break;
    // NoLayout means r.layout is empty, and that case returned at the top, so in practice
    // NoBoxNumberField alone gets here.
    case Outcome::NoLayout:
    case Outcome::NoBoxNumberField:
        out << "none\n";
        break;
    }
}

} // namespace

// Checks the arguments first and opens the database after that. A barcode is turned into a box
// number or ends the run; then the box number is looked up and printed. Results go to standard
// output and reasons to standard error, so piped JSON stays free of messages.
int main(int argc, char** argv)
{
    vorna::plantdb::installSqliteRoutines();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vorna-label-query"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VORNA_VERSION));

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
            "Messages echo at most the first 60 characters of a box number or barcode, with its\n"
            "length; control characters and format marks show as signs (U+2400 to U+2421, U+FFFD).\n"
            "\n"
            "Exit status:\n"
            "  0  label found\n"
            "  1  any other failure (bad arguments, no connection, database error)\n"
            "  2  no label with that box number\n"
            "  3  the barcode's box number does not fit it: its field runs past the barcode's end\n"
            "     or has a negative length (the screen's \"Código de barra inválido !\")\n"
            "  4  the barcode gives no box number: no barcode layout for its length, or the\n"
            "     layout has no box number field\n"
            "With 1 to 4 the reason is on standard error."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("box-number"),
        QStringLiteral("The label's box number (blanks and control characters around it "
                       "are removed); not given with --barcode."),
        QStringLiteral("[box-number]"));
    const Options o;
    parser.addOptions(o.database.options());
    parser.addOptions({o.json, o.barcode, o.company});
    // Ends the program itself for --help, --version and unknown options. Its status for a bad
    // option is 1, the same as kExitFailure.
    parser.process(app);

    QTextStream err(stderr);
    const QStringList args = parser.positionalArguments();
    const bool fromBarcode = parser.isSet(o.barcode);
    // A barcode replaces the positional argument, so it allows none, while a plain lookup needs
    // exactly one.
    if (args.size() != (fromBarcode ? 0 : 1)) {
        err << "vorna-label-query: give exactly one box number or --barcode (see --help)" << Qt::endl;
        return kExitFailure;
    }
    if (parser.isSet(o.company) && !fromBarcode) {
        err << "vorna-label-query: --company only applies to --barcode" << Qt::endl;
        return kExitFailure;
    }
    // Starts true so that a missing --company passes the check; toLongLong() sets it to false for
    // text such as "12a".
    bool companyOk = true;
    const qint64 company = parser.isSet(o.company) ? parser.value(o.company).toLongLong(&companyOk) : 0;
    if (!companyOk) {
        err << "vorna-label-query: invalid company: " << echo(parser.value(o.company)) << Qt::endl;
        return kExitFailure;
    }
    const QString read = vorna::label::trimBoxNumber(fromBarcode ? parser.value(o.barcode) : args.first());
    if (fromBarcode && read.isEmpty()) {
        err << "vorna-label-query: the barcode is empty" << Qt::endl;
        return kExitFailure;
    }

    try {
        const vorna::db::Location where =
            vorna::cli::userPlantLocation(o.database, parser, QStringLiteral("vorna-label-query"));
        // The queries below are given no database, so the connection must be open under the label
        // code's own alias before the first of them runs.
        vorna::db::Database database(QLatin1String(vorna::label::kDatabaseAlias));
        database.setDriverName(where.driverName());
        database.setParams(where.params());
        database.open();

        const bool json = parser.isSet(o.json);
        QTextStream out(stdout);
        QJsonObject result;
        // A typed box number is used as it is; with --barcode the decoded one takes its place
        // below.
        QString box = read;
        QString context; // what the messages are about, with --barcode
        if (fromBarcode) {
            // The test is whether --company was given, not its value, so --company 0 counts. The
            // session's company is asked for once the database is open.
            const Reading reading =
                readBarcode(read, parser.isSet(o.company) ? company : vorna::session::EmpresaAtual());
            context = QStringLiteral("barcode ") + echo(read) + QStringLiteral(": ");
            if (json)
                result.insert(QStringLiteral("decoding"), jsonDecoding(reading));
            else
                printDecoding(out, reading);
            if (reading.outcome != Outcome::Decoded) {
                // No lookup follows, so the object is written here with "decoding" as its one key.
                if (json)
                    out << QJsonDocument(result).toJson(QJsonDocument::Indented);
                // Flushed before the message, so that on a terminal the decoding appears above the
                // reason it gave no box number.
                out.flush();
                err << "vorna-label-query: " << context << problem(reading) << Qt::endl;
                return exitStatus(reading.outcome);
            }
            // The field may take in blanks that pad the number inside the barcode, so the piece is
            // trimmed like a typed box number.
            box = vorna::label::trimBoxNumber(reading.decoding.numeroCaixa);
        }

        // Declared after the database, so both queries are destroyed before it, on an exception
        // too.
        Query labels;
        Query history;
        vorna::label::openLoteEntrada(labels, box);
        if (!labels.isEmpty()) {
            labels.first();
            // Uses the box number stored in the first row rather than the text given, so the
            // history belongs to the label found. With no row there is nothing to ask for and the
            // query stays unopened.
            vorna::label::openOperacoes(history,
                                        labels.fieldByName(QStringLiteral("numero_caixa")).asString());
        }

        // JSON is written even when no label was found, with an empty "labels" list, so a script
        // can parse the output whatever the status; the plain text form prints nothing in that
        // case.
        if (json) {
            result.insert(QStringLiteral("numero_caixa"), box);
            result.insert(QStringLiteral("labels"), jsonRows(labels));
            result.insert(QStringLiteral("history"), jsonRows(history));
            out << QJsonDocument(result).toJson(QJsonDocument::Indented);
        } else if (!labels.isEmpty()) {
            printLabels(out, labels);
            printHistory(out, history);
        }
        // Comes before the message below for the same reason as after a failed decoding.
        out.flush();
        if (labels.isEmpty()) {
            err << "vorna-label-query: " << context << "no label with box number " << echo(box) << " in "
                << where.describe() << Qt::endl;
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
    // Every handler above prints its reason and falls through to here, so a failed connection or
    // database error is never taken for "no label", which is status 2.
    return kExitFailure;
}
