/*
 * Turns a parsed command line into one checked Request, or throws BadArguments with a message for
 * the operator. The options live in RequestOptions: options() hands them to the parser, and after
 * parsing read() looks their values up through the same objects. read() first settles that exactly
 * one origin was named, then that companion options stand beside their origin, then converts the
 * values, and takes the outputs and the language last. The helpers throw at the first bad value,
 * so a caller never gets a half-filled Request.
 */
#include "trace/recall_request.h"

#include "label/label_lookup.h"

#include <QStringList>

namespace vorna::tracecli {

namespace {

// Operator input is echoed this far only.
constexpr qsizetype kEchoLimit = 60;

// Shared by the option help and by date()'s message, so both name the same format. It is built at
// static initialisation, so a RequestOptions must not be a global of another source file.
const QString kDateHelp = QStringLiteral("YYYY-MM-DD");

// Swaps each unwanted UTF-16 unit for exactly one other, so the text keeps its length and echo()
// may cut before or after. An escape character (0x1b) becomes U+241B and can no longer steer a
// terminal.
QString visible(const QString& input)
{
    QString shown = input;
    for (QChar& c : shown) {
        // DEL needs its own branch because its picture, U+2421, lies outside the 0x2400 + code
        // row. The category test then catches what is left: the controls from 0x80 to 0x9f and
        // format marks such as those that reverse the text direction.
        if (c.unicode() < 0x20)
            c = QChar(0x2400 + c.unicode()); // the control pictures, from U+2400 for NUL
        else if (c.unicode() == 0x7f)
            c = QChar(0x2421);
        else if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QChar(QChar::ReplacementCharacter);
    }
    return shown;
}

// The option as typed. The two dashes suit only names longer than one letter, as all those built
// below are.
QString spelt(const QCommandLineOption& option)
{
    return QStringLiteral("--") + option.names().first();
}

// A whole number of at least 1: the plant's keys and sequences start there.
qint64 positive(const QCommandLineParser& parser, const QCommandLineOption& option)
{
    const QString text = parser.value(option).trimmed();
    bool ok = false;
    // ok turns false for empty text, for trailing letters as in "12a" and for a number beyond 64
    // bits, so none of these passes as 0 or as a cut value.
    const qint64 value = text.toLongLong(&ok);
    // The two-text arg() fills both places in one pass, so a "%1" typed by the operator is printed
    // and not filled in. The message echoes the value untrimmed, as it was given.
    if (!ok || value < 1)
        throw BadArguments(QStringLiteral("%1 takes a whole number of 1 or more, not %2")
                               .arg(spelt(option), echo(parser.value(option))));
    return value;
}

// Exactly YYYY-MM-DD, a day of the calendar.
QDate date(const QCommandLineParser& parser, const QCommandLineOption& option)
{
    const QString text = parser.value(option).trimmed();
    const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    // The length test holds the text to ten characters whatever the parsing would let through.
    // 2026-02-30 has the right length but is no day of the calendar, so isValid() refuses it.
    if (text.size() != 10 || !day.isValid())
        throw BadArguments(QStringLiteral("%1 takes a date as %2, not %3")
                               .arg(spelt(option), kDateHelp, echo(parser.value(option))));
    return day;
}

} // namespace

QString echo(const QString& input)
{
    // The limit counts UTF-16 units: 60 are shown whole, 61 are cut.
    if (input.size() <= kEchoLimit)
        return u'"' + visible(input) + u'"';
    qsizetype cut = kEchoLimit;
    // With the cut at 60 the last unit kept is number 59, counted from 0. If that is the first
    // half of a surrogate pair, its second half would be lost, so the cut moves to 59.
    if (input.at(cut - 1).isHighSurrogate())
        --cut; // never half a character
    // arg() binds to the literal alone, not to the joined text, so a "%1" within the input stays
    // untouched. An input of 75 units ends in ..." (75 characters).
    return u'"' + visible(input.left(cut)) + QStringLiteral("...\" (%1 characters)").arg(input.size());
}

// An option with a value name takes a value; --json and --csv have none and are plain switches.
// The default of --language makes value() return "pt" when the option is absent.
RequestOptions::RequestOptions()
    : m_box(QStringLiteral("box"),
            QStringLiteral("Trace a box backward: its origins as the label screen's traceability detail "
                           "lists them, with the slaughter lots' rural property, city and cattle purchase "
                           "order."),
            QStringLiteral("N")),
      m_slaughterLot(QStringLiteral("slaughter-lot"),
                     QStringLiteral("Trace a slaughter lot forward, by its key."), QStringLiteral("ID")),
      m_slaughterDate(QStringLiteral("slaughter-date"),
                      QStringLiteral("Trace a slaughter lot forward, by its day (with --sequence: the "
                                     "plant numbers its lots anew every day)."),
                      kDateHelp),
      m_sequence(QStringLiteral("sequence"), QStringLiteral("The lot's sequence on --slaughter-date."),
                 QStringLiteral("N")),
      m_receipt(QStringLiteral("receipt"), QStringLiteral("Trace a receipt of bought-in quarters forward."),
                QStringLiteral("ID")),
      m_property(QStringLiteral("property"),
                 QStringLiteral("Trace a rural property forward: the lots it sent that were slaughtered "
                                "from --from to --to."),
                 QStringLiteral("ID")),
      m_from(QStringLiteral("from"), QStringLiteral("First slaughter day of --property (included)."),
             kDateHelp),
      m_to(QStringLiteral("to"), QStringLiteral("Last slaughter day of --property (included)."), kDateHelp),
      m_productionTable(QStringLiteral("production-table"),
                        QStringLiteral("Trace a production table forward: every box it labelled, live or "
                                       "reversed."),
                        QStringLiteral("ID")),
      m_productionDay(QStringLiteral("production-day"),
                      QStringLiteral("Trace a production day forward: every table programmed that day."),
                      kDateHelp),
      m_json(QStringLiteral("json"),
             QStringLiteral("Print one JSON object instead of the table (keys: see the README).")),
      m_csv(QStringLiteral("csv"),
            QStringLiteral("Print one CSV row per box instead of the table, with a header row.")),
      m_pdf(QStringLiteral("pdf"),
            QStringLiteral("Also write the recall report to this PDF file: plant and company, what was "
                           "traced and when, totals per state and per customer, a chart of net weight "
                           "per state, the boxes grouped by state."),
            QStringLiteral("file")),
      m_language(QStringLiteral("language"),
                 QStringLiteral("Language of the table, the CSV header and the report: pt (Portuguese, "
                                "the default), es (Spanish) or en (English)."),
                 QStringLiteral("pt|es|en"), QStringLiteral("pt"))
{
}

// A new member must be listed here too, or the parser does not know it and read() never sees it
// set. The help shows the options in this order.
QList<QCommandLineOption> RequestOptions::options() const
{
    return {m_box, m_slaughterLot,    m_slaughterDate, m_sequence, m_receipt, m_property, m_from,
            m_to,  m_productionTable, m_productionDay, m_json,     m_csv,     m_pdf,      m_language};
}

Request RequestOptions::read(const QCommandLineParser& parser) const
{
    if (!parser.positionalArguments().isEmpty())
        throw BadArguments(
            QStringLiteral("unexpected argument %1: name the origin with an option (see --help)")
                .arg(echo(parser.positionalArguments().first())));

    // Only options that name an origin by themselves; --sequence, --from and --to merely narrow
    // one. A new origin needs an entry here and a branch below, before the final else.
    const QList<const QCommandLineOption*> origins{&m_box,          &m_slaughterLot, &m_slaughterDate,
                                                   &m_receipt,      &m_property,     &m_productionTable,
                                                   &m_productionDay};
    QStringList given;
    for (const QCommandLineOption* o : origins)
        if (parser.isSet(*o))
            given << spelt(*o);
    if (given.isEmpty())
        throw BadArguments(QStringLiteral("name one origin: --box, --slaughter-lot, --slaughter-date with "
                                          "--sequence, --receipt, --property with --from and --to, "
                                          "--production-table or --production-day"));
    if (given.size() > 1)
        throw BadArguments(
            QStringLiteral("name one origin only, not %1").arg(given.join(QLatin1String(" and "))));

    Request r;
    // Companions belong to one origin each.
    if (parser.isSet(m_sequence) && !parser.isSet(m_slaughterDate))
        throw BadArguments(QStringLiteral("--sequence goes with --slaughter-date"));
    for (const QCommandLineOption* o : {&m_from, &m_to})
        if (parser.isSet(*o) && !parser.isSet(m_property))
            throw BadArguments(QStringLiteral("%1 goes with --property").arg(spelt(*o)));

    // Exactly one origin is set from here on, so the order of the branches does not matter and the
    // last else can only be --production-day.
    if (parser.isSet(m_box)) {
        r.kind = OriginKind::Box;
        r.box = vorna::label::trimBoxNumber(parser.value(m_box));
        // Tested after trimming, so a value that trims to nothing is refused as well.
        if (r.box.isEmpty())
            throw BadArguments(QStringLiteral("--box is empty"));
    } else if (parser.isSet(m_slaughterLot)) {
        r.kind = OriginKind::SlaughterLot;
        r.id = positive(parser, m_slaughterLot);
    } else if (parser.isSet(m_slaughterDate)) {
        r.kind = OriginKind::SlaughterDate;
        r.date = date(parser, m_slaughterDate);
        if (!parser.isSet(m_sequence))
            throw BadArguments(
                QStringLiteral("--slaughter-date needs --sequence: the lot's number on that day"));
        r.sequence = positive(parser, m_sequence);
    } else if (parser.isSet(m_receipt)) {
        r.kind = OriginKind::Receipt;
        r.id = positive(parser, m_receipt);
    } else if (parser.isSet(m_property)) {
        r.kind = OriginKind::Property;
        r.id = positive(parser, m_property);
        if (!parser.isSet(m_from) || !parser.isSet(m_to))
            throw BadArguments(
                QStringLiteral("--property needs --from and --to: the slaughter days to trace"));
        r.from = date(parser, m_from);
        r.to = date(parser, m_to);
        // Equal days pass: they are a range of one day.
        if (r.from > r.to)
            throw BadArguments(QStringLiteral("--from %1 is after --to %2")
                                   .arg(r.from.toString(Qt::ISODate), r.to.toString(Qt::ISODate)));
    } else if (parser.isSet(m_productionTable)) {
        r.kind = OriginKind::ProductionTable;
        r.id = positive(parser, m_productionTable);
    } else {
        r.kind = OriginKind::ProductionDay;
        r.date = date(parser, m_productionDay);
    }

    // --pdf takes no part in this choice, as the report is written beside the table, the JSON or
    // the CSV.
    if (parser.isSet(m_json) && parser.isSet(m_csv))
        throw BadArguments(QStringLiteral("choose one of --json and --csv"));
    r.format = parser.isSet(m_json) ? Format::Json : parser.isSet(m_csv) ? Format::Csv : Format::Table;
    if (parser.isSet(m_pdf)) {
        // Trimmed for the test only; the name itself is kept as typed.
        r.pdf = parser.value(m_pdf);
        if (r.pdf.trimmed().isEmpty())
            throw BadArguments(QStringLiteral("--pdf needs a file name"));
    }

    // The host's numbers are taken too.
    const QString code = parser.value(m_language).trimmed().toLower();
    const QStringList codes{QStringLiteral("pt"), QStringLiteral("es"), QStringLiteral("en")};
    const QStringList numbers{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    // indexOf() gives -1 for an unknown code, so 0 means "not found" and the numbers get their
    // turn. "es" is at index 1 and gives 2; "3" gives 0 here, then index 2 and so 3. Both lists
    // must keep the order of Request::language.
    r.language = int(codes.indexOf(code)) + 1;
    if (r.language == 0)
        r.language = int(numbers.indexOf(code)) + 1;
    if (r.language == 0)
        throw BadArguments(
            QStringLiteral("--language takes pt, es or en, not %1").arg(echo(parser.value(m_language))));
    return r;
}

} // namespace vorna::tracecli
