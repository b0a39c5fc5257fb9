// The search dialogs' statement rewriting (search_sql.h): the re-sort by a clicked title, the
// word-search layouts with their filter and order lines, the filter line itself, the situation
// line and the multi-selection grid's columns.
//
// Input: a caller's statement, a list of reported column names, a column, an operator text, a
// case mode, an operator's word and the situation boxes, each read in turn.
//
// Checked, for every input: no crash, no sanitizer report, and caller errors only as
// CallerError; the word never shapes a statement's text (the filter line is the same for any
// word, and the word reaches SQL only as the value); a quoted name reads back as the name; a
// re-sort ends with the clicked column and a direction, and for a plain column name and a
// statement whose "where" comes before its "order by", three clicks give ascending,
// descending, ascending with the statement's own condition kept; a filter line and an order
// line each stand once, whatever order the steps come in, and a second search replaces the
// first.

#include "common/fuzz_input.h"
#include "search/search_sql.h"

#include <QRegularExpression>

using namespace vorna::search;
using vorna::fuzz::FuzzInput;

namespace {

// The name a quoted name stands for, or nothing when the text is not one quoted name.
std::optional<QString> unquote(const QString& quoted)
{
    if (quoted.size() < 2 || quoted.front() != u'"' || quoted.back() != u'"')
        return std::nullopt;
    QString name;
    for (qsizetype i = 1; i < quoted.size() - 1; ++i) {
        if (quoted.at(i) == u'"') {
            if (i + 1 >= quoted.size() - 1 || quoted.at(i + 1) != u'"')
                return std::nullopt;
            ++i;
        }
        name += quoted.at(i);
    }
    return name;
}

bool contains(const QString& text, const char* what)
{
    return text.contains(QLatin1String(what), Qt::CaseInsensitive);
}

qsizetype count(const QStringList& lines, const QString& line)
{
    return lines.count(line);
}

const char* const kAsc = " ASC /* ORDER ASC */";
const char* const kDesc = " DESC /* ORDER DESC */";

void checkSort(const QString& sql, const QString& field)
{
    const QString q = quoteName(field);
    const std::optional<QString> back = unquote(q);
    VORNA_FUZZ_CHECK(back && *back == field, q);

    const QString first = sortedStatementText(statementText({sql}), field);
    const QString tail = QStringLiteral(" order by ") + q;
    VORNA_FUZZ_CHECK(
        first.endsWith(tail + QLatin1String(kAsc)) || first.endsWith(tail + QLatin1String(kDesc)), first);

    // The toggle, where the text has one reading: a plain name, and a statement with its
    // "where" (if any) before its "order by" (if any).
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const qsizetype where = sql.indexOf(QLatin1String("where"), 0, Qt::CaseInsensitive);
    const qsizetype order = sql.indexOf(QLatin1String("order by"), 0, Qt::CaseInsensitive);
    if (!plain.match(field).hasMatch() || contains(field, "where") || contains(field, "order by") ||
        (where >= 0 && order >= 0 && order < where) || (order >= 0 && sql.indexOf(q) >= 0))
        return;
    if (!first.endsWith(tail + QLatin1String(kAsc)))
        return; // the caller's statement already ended "order by Q": descending first, by design
    const QString second = sortedStatementText(statementText({first}), field);
    VORNA_FUZZ_CHECK(second.endsWith(tail + QLatin1String(kDesc)), first + u'\n' + second);
    const QString third = sortedStatementText(statementText({second}), field);
    VORNA_FUZZ_CHECK(third.endsWith(tail + QLatin1String(kAsc)), second + u'\n' + third);
    // The condition of the first rewrite stays as it was (each rewrite may add a blank
    // before " where" or " order by").
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    VORNA_FUZZ_CHECK(QString(third.left(third.lastIndexOf(tail))).remove(blanks) ==
                         QString(first.left(first.lastIndexOf(tail))).remove(blanks),
                     first + u'\n' + third);
}

void checkLayouts(const QString& sql, const QStringList& columns, const QString& column, const QString& op,
                  CaseMode mode, const QString& word)
{
    std::optional<Filter> filter;
    try {
        filter = searchFilter(columns, column, mode, op, word);
    } catch (const CallerError&) {
    }
    if (filter) {
        // The word shapes the value only.
        const Filter other = searchFilter(columns, column, mode, op, QStringLiteral("x"));
        VORNA_FUZZ_CHECK(filter->line == other.line, filter->line + u'\n' + other.line);
        VORNA_FUZZ_CHECK(filter->line.endsWith(QLatin1String(" :palavra_pesquisa")), filter->line);
    }

    // Marker surgery, where the names cannot hold a marker of their own.
    if (sql.contains(QLatin1String("/*")) || column.contains(QLatin1String("/*")) || !filter)
        return;
    for (const QStringList& lines : {layoutLines(sql), reportLayoutLines(sql)}) {
        const QStringList searched = withFilter(lines, filter->line);
        VORNA_FUZZ_CHECK(count(searched, filter->line) == 1, searched.join(u'\n'));
        VORNA_FUZZ_CHECK(withFilter(searched, filter->line) == searched, searched.join(u'\n'));
        VORNA_FUZZ_CHECK(withFilter(searched, QStringLiteral("WHERE 1 = 0")) ==
                             withFilter(lines, QStringLiteral("WHERE 1 = 0")),
                         searched.join(u'\n'));
        QStringList sorted;
        try {
            sorted = withOrder(searched, columns, column);
        } catch (const CallerError&) {
            continue;
        }
        const QString orderLine = sorted.last();
        VORNA_FUZZ_CHECK(orderLine.startsWith(QLatin1String("ORDER BY ")), orderLine);
        VORNA_FUZZ_CHECK(count(sorted, filter->line) == 1, sorted.join(u'\n'));
        // Sort then search keeps the order line; search then sort keeps the filter line.
        const QStringList both = withFilter(withOrder(lines, columns, column), filter->line);
        VORNA_FUZZ_CHECK(both == sorted, both.join(u'\n') + QLatin1String("\n--\n") + sorted.join(u'\n'));
    }
}

void checkReport(const QString& sql, const QStringList& columns, const QString& flag, bool ativos,
                 bool inativos, bool multi)
{
    const QString active = activeFlagName(sql, flag);
    try {
        const QString line = situationLine(columns, active, ativos, inativos);
        VORNA_FUZZ_CHECK(ativos || inativos, line);
        VORNA_FUZZ_CHECK(line.isEmpty() == (ativos && inativos), line);
    } catch (const CallerError&) {
        VORNA_FUZZ_CHECK(!ativos && !inativos, sql);
    }
    try {
        const ReportColumns r = reportColumns(columns, active, multi);
        VORNA_FUZZ_CHECK(r.bindings.size() == kGridPositions && r.shown.size() == kGridPositions, sql);
        VORNA_FUZZ_CHECK(!r.shown.at(kActiveFlagPosition), sql);
        VORNA_FUZZ_CHECK(r.shown.at(kTickPosition) == multi, sql);
        for (const QString& entry : r.entries)
            VORNA_FUZZ_CHECK(columns.contains(entry), entry);
    } catch (const CallerError&) {
        VORNA_FUZZ_CHECK(columns.size() > (multi ? kGridPositions : kGridPositions - 1), sql);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    const QString sql = in.text();
    QStringList columns;
    for (unsigned n = in.below(13); n > 0; --n)
        columns << in.text();
    const QString column = in.flag() && !columns.isEmpty() ? columns.at(in.below(columns.size())) : in.text();
    const QStringList ops = operators(in.flag() ? Dialog::PesquisaGlobal2 : Dialog::PesquisaGlobal5);
    const QString op = in.below(8) == 0 ? in.text() : ops.at(in.below(ops.size()));
    const CaseMode mode =
        std::array{CaseMode::Maiusculas, CaseMode::Minusculas, CaseMode::Identico}[in.below(3)];
    const bool ativos = in.flag();
    const bool inativos = in.flag();
    const bool multi = in.flag();
    const QString flag = in.text();
    const QString word = in.restText();

    checkSort(sql, column);
    checkLayouts(sql, columns, column, op, mode, word);
    checkReport(sql, columns, flag, ativos, inativos, multi);
    for (const WordMode m : {WordMode::Conteudo, WordMode::IniciadoPor, WordMode::FinalizadoPor}) {
        const QString value = wordSearchValue(word, m);
        VORNA_FUZZ_CHECK(value.contains(u'%'), value);
    }
    return 0;
}
