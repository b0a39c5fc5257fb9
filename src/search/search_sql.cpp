/*
 * Builds the statement lines, bind values and grid layout for the search dialogs and puts them on
 * a query, which the dialog then opens. One group re-sorts a caller's statement by cutting up its
 * joined text; the other wraps the statement in an outer select and finds the filter and order
 * places by marker comments. A search goes from searchFilter, through columnName and predicado, to
 * applyFilter, which changes the text before it binds the word. The last functions read and set
 * SEL on the query's own rows.
 */
#include "search/search_sql.h"

#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "platform/text/case_mapping.h"
#include "platform/text/trim.h"

#include <QMetaType>
#include <QSignalBlocker>
#include <QVariant>
#include <cmath>
#include <limits>

namespace vorna::search {

namespace {

// The comment inside is part of the toggle: sortedStatementText looks for this exact text after
// the quoted name to learn that the column is already ascending. The leading blank parts it from
// the name.
const QString kAsc = QStringLiteral(" ASC /* ORDER ASC */");
const QString kDesc = QStringLiteral(" DESC /* ORDER DESC */");
const QString kRowid = QStringLiteral("ROWID");

// S from..to, empty when to lies before from (as the old string copy with a negative count).
QString part(const QString& s, qsizetype from, qsizetype to)
{
    return from < to ? s.mid(from, to - from) : QString();
}

// Gives -1 when no line matches. The last match counts because the caller's sql is an earlier item
// of the layout and may hold the same marker text itself.
int lastLineContaining(const QStringList& lines, const char* marker)
{
    const QString m = QLatin1String(marker);
    int found = -1;
    for (int i = 0; i < lines.size(); ++i)
        if (lines.at(i).contains(m))
            found = i;
    return found;
}

int lastRowid(Dialog d, const QStringList& columns)
{
    if (d != Dialog::PesquisaGlobal5)
        return -1;
    int found = -1;
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).toUpper() == kRowid)
            found = i;
    return found;
}

// Picks the setter by the type of the stored value, not by the declared type; a type without a
// case, such as bool, goes in as its text.
void restore(vorna::db::Param& p, const ParamValue& saved)
{
    const QVariant& v = saved.value;
    if (v.isNull()) {
        if (saved.type == 0)
            return; // never given a value: stays so
        p.clear();
        p.setDataType(saved.type);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        p.setAsInteger(v.toLongLong());
        break;
    case QMetaType::Double:
        p.setAsFloat(v.toDouble());
        break;
    case QMetaType::QDate:
        p.setAsDate(v.toDate());
        break;
    case QMetaType::QDateTime:
        p.setAsDateTime(v.toDateTime());
        break;
    default:
        p.setAsString(v.toString());
        break;
    }
    // A value bound without a type of its own keeps going so.
    p.setDataType(saved.type);
}

} // namespace

CallerError::CallerError(const QString& message) : std::invalid_argument(message.toStdString()) {}

QString quoteName(const QString& name)
{
    QString inner = name;
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

int columnIndex(int position, int columnCount)
{
    if (position < 1 || position > columnCount)
        throw CallerError(
            QStringLiteral("Column position %1 is outside 1 to %2").arg(position).arg(columnCount));
    return position - 1;
}

int listIndex(const QString& what, int position, int count)
{
    if (position < 1 || position > count)
        throw CallerError(QStringLiteral("%1 %2 is outside 1 to %3").arg(what).arg(position).arg(count));
    return position - 1;
}

// Each branch fills a 64-bit number and says in ok whether it can be used, so one range check at
// the end covers them all. A bool or an invalid variant has no branch, leaves ok false and throws.
int integerArgument(const QString& what, const QVariant& value)
{
    constexpr qint64 lowest = std::numeric_limits<int>::min();
    constexpr qint64 highest = std::numeric_limits<int>::max();
    bool ok = false;
    qint64 number = 0;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        number = value.toLongLong(&ok);
        break;
    case QMetaType::ULongLong:
        // Compared while still unsigned: 18446744073709551615 would become -1 in the cast below
        // and pass the final range check.
        ok = value.toULongLong() <= quint64(highest);
        number = qint64(value.toULongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // Takes 3.0 and refuses 2.5, infinities and NaN. The range is tested before the cast,
        // because casting a double that does not fit the integer type is undefined.
        ok = std::isfinite(d) && d == std::trunc(d) && std::fabs(d) <= double(highest);
        number = ok ? qint64(d) : 0;
        break;
    }
    case QMetaType::QString:
        number = vorna::text::trimControl(value.toString()).toLongLong(&ok);
        break;
    default:
        break;
    }
    if (!ok || number < lowest || number > highest)
        throw CallerError(QStringLiteral("%1 is not a whole number: '%2'").arg(what, value.toString()));
    return int(number);
}

void setStatementKeepingValues(vorna::db::Query& q, const QStringList& lines)
{
    // paramValues runs as an argument, so the values are read before setSql, inside the call,
    // drops them.
    setStatementWithValues(q, lines, paramValues(q));
}

ParamValues paramValues(vorna::db::Query& q)
{
    ParamValues values;
    for (const QString& name : q.paramNames()) {
        const vorna::db::Param& p = q.paramByName(name);
        values.append({name, p.value(), p.dataType()});
    }
    return values;
}

void setStatementWithValues(vorna::db::Query& q, const QStringList& lines, const ParamValues& values)
{
    q.setSql(lines);
    // Read after setSql, so these are the new text's names. A saved value whose name is not among
    // them is dropped.
    const QStringList now = q.paramNames();
    for (const ParamValue& s : values) {
        for (const QString& name : now) {
            if (name.compare(s.name, Qt::CaseInsensitive) == 0) {
                restore(q.paramByName(name), s);
                break;
            }
        }
    }
}

// ---- TF_PesquisaGlobal ----

QString wordSearchValue(const QString& typed, WordMode mode)
{
    // With " ana " typed, Conteudo gives %ANA%, IniciadoPor ANA% and FinalizadoPor %ANA. Trimming
    // has to come before the wildcards, which would otherwise shield the outer blanks from it.
    const QString w = vorna::text::trimControl(typed.toUpper());
    switch (mode) {
    case WordMode::Conteudo:
        return u'%' + w + u'%';
    case WordMode::IniciadoPor:
        return w + u'%';
    case WordMode::FinalizadoPor:
        return u'%' + w;
    }
    return w;
}

void bindWordSearch(vorna::db::Query& q, const QString& typed, WordMode mode)
{
    q.paramByName(QLatin1String(kWordSearchParam)).setAsString(wordSearchValue(typed, mode));
}

QString statementText(const QStringList& lines)
{
    QString s;
    for (const QString& line : lines)
        s += line + QStringLiteral("\r\n");
    return s;
}

QString sortedStatementText(const QString& s, const QString& fieldName)
{
    const qsizetype where = s.indexOf(QLatin1String("where"), 0, Qt::CaseInsensitive);
    const qsizetype orderBy = s.indexOf(QLatin1String("order by"), 0, Qt::CaseInsensitive);
    const qsizetype end = s.endsWith(QLatin1String("\r\n")) ? s.size() - 2 : s.size();

    QString head = s;
    QString whereText;
    QString orderText;
    if (where >= 0) {
        head = s.left(where);
        // The 6 is the five letters of where plus the one character after them, be it a blank or a
        // line break; the 9 for order by is made the same way.
        whereText = part(s, where + 6, orderBy >= 0 ? orderBy : end);
    } else if (orderBy >= 0) {
        head = s.left(orderBy);
    }
    if (orderBy >= 0)
        orderText = part(s, orderBy + 9, end);

    QString text = head;
    if (!whereText.isEmpty())
        text += QStringLiteral(" where ") + vorna::text::trimControl(whereText);
    const QString q = quoteName(fieldName);
    const bool nowAscending = s.contains(QStringLiteral(" order by ") + q + kAsc) || orderText == q;
    text += QStringLiteral(" order by ") + q + (nowAscending ? kDesc : kAsc);
    return text;
}

SortRewrite sortByColumn(const QStringList& lines, const QString& fieldName)
{
    return {lines, {sortedStatementText(statementText(lines), fieldName)}};
}

// ---- TF_PesquisaGlobal2 and TF_PesquisaGlobal5 ----

QStringList layoutLines(const QString& sql)
{
    return {QStringLiteral("SELECT * FROM ("), sql, QLatin1String(kDerivedTableEnd),
            QLatin1String(kWhereMarker), QLatin1String(kOrderMarker)};
}

QStringList operators(Dialog d)
{
    // Both lists hold three word operators first and these six after them; predicado picks out the
    // comparisons with mid(3) and depends on that split.
    static const QStringList comparisons = {QStringLiteral("="), QStringLiteral("<"),  QStringLiteral("<="),
                                            QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")};
    if (d == Dialog::PesquisaGlobal2)
        return QStringList{QStringLiteral("Contendo"), QStringLiteral("Iniciado"),
                           QStringLiteral("Finalizado")} +
               comparisons;
    return QStringList{QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo")} +
           comparisons;
}

int operatorIndex(Dialog d, int defaultOperator)
{
    const int count = int(operators(d).size());
    if (defaultOperator < 1 || defaultOperator > count)
        throw CallerError(
            QStringLiteral("DefaultOperator %1 is outside 1 to %2").arg(defaultOperator).arg(count));
    return defaultOperator - 1;
}

ColumnList columnList(Dialog d, const QStringList& columns, int defaultField)
{
    if (defaultField < 1 || defaultField > columns.size())
        throw CallerError(
            QStringLiteral("DefaultField %1 is outside 1 to %2").arg(defaultField).arg(columns.size()));
    ColumnList list{columns, defaultField - 1};
    const int rowid = lastRowid(d, columns);
    if (rowid >= 0) {
        // Compared before the removal, while selected and rowid still count in the same list. With
        // ID, ROWID, NOME and DefaultField 3, selected is 2 and rowid is 1; taking ROWID out moves
        // NOME to entry 1, so selected drops to 1.
        if (list.selected == rowid)
            throw CallerError(QStringLiteral("DefaultField %1 names the ROWID column").arg(defaultField));
        list.entries.removeAt(rowid);
        if (list.selected > rowid)
            --list.selected;
    }
    return list;
}

QList<int> hiddenColumns(Dialog d, const QStringList& columns)
{
    QList<int> hidden;
    if (d != Dialog::PesquisaGlobal5)
        return hidden;
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).toUpper() == kRowid)
            hidden << i;
    return hidden;
}

QString columnName(const QStringList& columns, const QString& name)
{
    // An exact match goes first, so that with both nome and NOME reported each can still be named
    // by its own spelling; Nome would match both below and throw.
    if (columns.contains(name))
        return name;
    const QString wanted = vorna::text::trimControl(name);
    if (columns.contains(wanted))
        return wanted;
    QStringList matches;
    for (const QString& c : columns)
        if (c.compare(wanted, Qt::CaseInsensitive) == 0)
            matches << c;
    if (matches.size() == 1)
        return matches.first();
    if (matches.isEmpty())
        throw CallerError(QStringLiteral("The statement has no column named '%1'").arg(name));
    throw CallerError(QStringLiteral("Several columns of the statement are named '%1'").arg(name));
}

Predicate predicado(const QString& operatorText, const QString& word)
{
    const QString w = vorna::text::trimControl(word);
    if (operatorText == QLatin1String("Contendo"))
        return {QStringLiteral("LIKE"), u'%' + w + u'%'};
    if (operatorText == QLatin1String("Iniciado"))
        return {QStringLiteral("LIKE"), w + u'%'};
    if (operatorText == QLatin1String("Finalizado"))
        return {QStringLiteral("LIKE"), u'%' + w};
    // Only the listed comparisons may become statement text.
    if (!operators(Dialog::PesquisaGlobal2).mid(3).contains(operatorText))
        throw CallerError(QStringLiteral("Unknown search operator '%1'").arg(operatorText));
    return {operatorText, w};
}

Filter searchFilter(const QStringList& columns, const QString& column, CaseMode mode,
                    const QString& operatorText, const QString& typedWord)
{
    const QString quoted = quoteName(columnName(columns, column));
    const QString asText = quoted + QLatin1String(kAsText);
    QString expression;
    QString word;
    switch (mode) {
    case CaseMode::Maiusculas:
        expression = QStringLiteral("Upper(") + asText + u')';
        word = vorna::text::caseMapped(typedWord, true);
        break;
    case CaseMode::Minusculas:
        expression = QStringLiteral("Lower(") + asText + u')';
        word = vorna::text::caseMapped(typedWord, false);
        break;
    case CaseMode::Identico:
        expression = quoted;
        word = typedWord;
        break;
    }
    const Predicate p = predicado(operatorText, word);
    // Whether the column must be text is known only once predicado has chosen the comparison, so
    // Identico starts with the bare name and changes it here. Contendo with ana in Maiusculas
    // gives WHERE Upper("nome"{AS_TEXT}) LIKE :palavra_pesquisa and the value %ANA%; = with 10 in
    // Identico gives WHERE "codigo" = :palavra_pesquisa and asText false.
    const bool like = p.comparison == QLatin1String("LIKE");
    if (mode == CaseMode::Identico && like)
        expression = asText;
    return {QStringLiteral("WHERE ") + expression + u' ' + p.comparison + QStringLiteral(" :") +
                QLatin1String(kPalavraParam),
            p.value, mode != CaseMode::Identico || like};
}

QStringList withFilter(const QStringList& lines, const QString& filterLine)
{
    const int where = lastLineContaining(lines, kWhereMarker);
    const int order = lastLineContaining(lines, kOrderMarker);
    if (where < 0 || order <= where)
        throw CallerError(
            QStringLiteral("Not a search statement: the where and order markers are missing or misplaced"));
    // On a new layout the markers are items 3 and 4, and the result has six lines. At the next
    // search they are at 3 and 5, so the old filter at 4 falls out and the count stays at six.
    QStringList out = lines.mid(0, where);
    out << QLatin1String(kWhereMarker) << filterLine;
    out += lines.mid(order);
    return out;
}

QStringList withOrder(const QStringList& lines, const QStringList& columns, const QString& column)
{
    const int order = lastLineContaining(lines, kOrderMarker);
    if (order < 0)
        throw CallerError(QStringLiteral("Not a search statement: the order marker is missing"));
    QStringList out = lines.mid(0, order);
    out << QLatin1String(kOrderMarker)
        << QStringLiteral("ORDER BY ") + quoteName(columnName(columns, column));
    return out;
}

QStringList withInitialOrder(const QStringList& lines, const QStringList& columns, const QString& orderField)
{
    if (orderField.isEmpty())
        return lines;
    return withOrder(lines, columns, orderField);
}

QStringList withNoRows(const QStringList& lines)
{
    // Takes the filter's place after the where marker, so the next withFilter replaces it like any
    // earlier search.
    return withFilter(lines, QStringLiteral("WHERE 1 = 0"));
}

namespace {

void bindFilterValue(vorna::db::Query& q, const Filter& filter)
{
    // Needs the filter line in the query's text already, since the parameter comes from there. A
    // type 0 set below survives a later applyOrder, because paramValues saves it and restore puts
    // it back.
    vorna::db::Param& p = q.paramByName(QLatin1String(kPalavraParam));
    p.setAsString(filter.value);
    if (!filter.asText)
        p.setDataType(0); // the engine gives it the compared column's type
}

} // namespace

void applyFilter(vorna::db::Query& q, const Filter& filter)
{
    // withFilter runs before the query is touched, so its CallerError leaves the old statement in
    // place. The previous word is restored with the other values and then overwritten by
    // bindFilterValue.
    setStatementKeepingValues(q, withFilter(q.sql(), filter.line));
    bindFilterValue(q, filter);
}

void applyOrder(vorna::db::Query& q, const QStringList& columns, const QString& column)
{
    setStatementKeepingValues(q, withOrder(q.sql(), columns, column));
}

AfterSearch afterSearch(int rowCount)
{
    if (rowCount <= 0)
        return AfterSearch::Nothing;
    return rowCount == 1 ? AfterSearch::ConfirmRow : AfterSearch::StayOnFirstRow;
}

// ---- TF_PesquisaGlobal5Report ----

QStringList reportLayoutLines(const QString& sql)
{
    return {QStringLiteral("SELECT T.*  FROM ("), sql, QStringLiteral(") T "), QLatin1String(kWhereMarker),
            QLatin1String(kOrderMarker)};
}

QString activeFlagName(const QString& sql, const QString& nomeCampoAtivo)
{
    if (!nomeCampoAtivo.isEmpty())
        return nomeCampoAtivo;
    return sql.toUpper().contains(QLatin1String(kAtivoColumn)) ? QString::fromLatin1(kAtivoColumn)
                                                               : QString();
}

QString situationLine(const QStringList& columns, const QString& activeFlag, bool ativos, bool inativos)
{
    if (!ativos && !inativos)
        throw CallerError(QStringLiteral("No situation chosen: neither active nor inactive rows"));
    // An empty line is still a line: withSituation appends it as a blank item, while an unset
    // optional adds nothing.
    if (ativos && inativos)
        return QString();
    QString name = activeFlag;
    try {
        name = columnName(columns, activeFlag);
    } catch (const CallerError&) {
        // Not a column of the statement: the database says so when the line runs.
    }
    // Begins with AND because it continues the WHERE line above it; the order marker between the
    // two is just an SQL comment. The T is the alias that reportLayoutLines gives the sub-select.
    return QStringLiteral(" AND T.") + quoteName(name) +
           (ativos ? QStringLiteral(" = 1 ") : QStringLiteral(" = 0 "));
}

QStringList withSituation(const QStringList& lines, const QString& filterLine,
                          const std::optional<QString>& situationLine)
{
    // Expects freshly built layout lines: withFilter keeps all that follows the order marker, so
    // lines that already carry a situation line would end up with two.
    QStringList out = withFilter(lines, filterLine);
    if (situationLine)
        out << *situationLine;
    return out;
}

void applyReportFilter(vorna::db::Query& q, const Filter& filter, const std::optional<QString>& situationLine)
{
    setStatementKeepingValues(q, withSituation(q.sql(), filter.line, situationLine));
    bindFilterValue(q, filter);
}

ReportColumns reportColumns(const QStringList& columns, const QString& activeFlag, bool multiSelection)
{
    const int positions = multiSelection ? kGridPositions : kGridPositions - 1;
    if (columns.size() > positions)
        throw CallerError(QStringLiteral("The statement has %1 columns; the grid has positions for %2")
                              .arg(columns.size())
                              .arg(positions));
    const QString sel = QString::fromLatin1(kSelColumn);
    ReportColumns r;
    r.bindings = QStringList(kGridPositions, QString());
    r.sources = QList<int>(kGridPositions, -1);
    int activeEntry = -1;
    int selEntry = -1;
    for (int i = 0; i < columns.size(); ++i) {
        const QString upper = columns.at(i).toUpper();
        // Only the column's name is upper-cased, so activeFlag has to come in upper case to match:
        // ATIVO finds a column reported as ativo. With several matches the last one counts.
        if (!activeFlag.isEmpty() && upper == activeFlag)
            activeEntry = i;
        if (multiSelection && upper == sel)
            selEntry = i;
    }
    // Filled before the statement's columns, so that the eleventh column with multi-selection, or
    // the tenth without, replaces the flag at position 10.
    if (!activeFlag.isEmpty()) {
        r.bindings[kActiveFlagPosition] = activeFlag;
        r.sources[kActiveFlagPosition] = activeEntry;
    }
    for (int i = 0; i < columns.size(); ++i) {
        const int position = multiSelection ? i : i + 1;
        r.bindings[position] = columns.at(i);
        r.sources[position] = i;
    }
    r.entries = columns;
    // Removal moves later entries down by one, so selEntry follows: with ATIVO, SEL, NOME it goes
    // from 1 to 0. If one column is both, it is already gone and must not be removed again.
    if (activeEntry >= 0) {
        r.entries.removeAt(activeEntry);
        if (selEntry == activeEntry)
            selEntry = -1;
        else if (selEntry > activeEntry)
            --selEntry;
    }
    // Example with multi-selection and SEL, ID, NOME, ATIVO: three entries remain, n is 3,
    // positions 1 and 2 show ID and NOME, and ATIVO at position 3 is bound but hidden. The 1 added
    // without multi-selection makes up for the unused position 0.
    const int n = int(r.entries.size()) + (multiSelection ? 0 : 1);
    r.shown = QList<bool>(kGridPositions, false);
    r.shown[kTickPosition] = multiSelection;
    for (int position = 1; position < kActiveFlagPosition; ++position)
        r.shown[position] = position < n;
    // Measured while SEL is still an entry; after the removal below, a list of SEL and three
    // columns would count as three and share the width.
    r.sharedWidths = r.entries.size() <= 3;
    if (selEntry >= 0)
        r.entries.removeAt(selEntry);
    return r;
}

int reportResultColumn(int resultField, bool multiSelection, int columnCount)
{
    if (!multiSelection)
        return columnIndex(resultField, columnCount);
    if (resultField < 0 || resultField >= columnCount)
        throw CallerError(
            QStringLiteral("Column position %1 is outside 0 to %2 (multi-selection counts from 0)")
                .arg(resultField)
                .arg(columnCount - 1));
    return resultField;
}

namespace {

// The number SEL holds; none for a null or anything that is not a number.
std::optional<double> tickNumber(const QVariant& sel)
{
    // Tested first because a null of a numeric type converts to 0 with ok true, and invertedTick
    // would then tick a row whose SEL is null.
    if (sel.isNull())
        return std::nullopt;
    bool ok = false;
    const double number = sel.toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

} // namespace

bool isTicked(const QVariant& sel)
{
    // An empty optional equals no number, so a null or unreadable SEL is not ticked here and gives
    // 0 in invertedTick.
    return tickNumber(sel) == 1.0;
}

int invertedTick(const QVariant& sel)
{
    return tickNumber(sel) == 0.0 ? 1 : 0;
}

void tickRows(vorna::db::Query& q, const QList<int>& rows, Tick tick)
{
    if (!q.isOpen() || q.isEmpty())
        return;
    const vorna::db::Bookmark current = q.bookmark();
    for (const int row : rows) {
        q.setRecNo(row);
        vorna::db::Field field = q.fieldByName(QLatin1String(kSelColumn));
        int value = 1;
        switch (tick) {
        case Tick::All:
            value = 1;
            break;
        case Tick::None:
            value = 0;
            break;
        case Tick::Invert:
            // Reads the row's value as it stands now, so a row listed twice with SEL 0 goes to 1
            // and back to 0.
            value = invertedTick(field.asVariant());
            break;
        }
        field.setValue(value);
    }
    q.gotoBookmark(current);
}

void tickCurrentRow(vorna::db::Query& q)
{
    q.fieldByName(QLatin1String(kSelColumn)).setValue(1);
}

QStringList reportAnswer(vorna::db::Query& q, int resultColumn, bool multiSelection)
{
    if (!q.isOpen())
        throw vorna::db::DbError(QStringLiteral("The list is closed: no row to answer with"));
    q.fetchAll(); // the rows not read yet answer as well
    QStringList answer;
    if (!multiSelection) {
        answer << q.field(resultColumn).asString();
        return answer;
    }
    // The walk tells nobody: a grid following the current row would follow every row of it
    // (most of OK's time on a long list). The current row is where it was afterwards.
    const vorna::db::Bookmark current = q.bookmark();
    // Lives to the end of the function, so the move back to the bookmark is silent too, and its
    // destructor restores the signals even when a field read throws.
    const QSignalBlocker quiet(q);
    q.first();
    // A lone row answers whether ticked or not. With no rows the loop below does not run, and the
    // answer is an empty list.
    if (q.recordCount() == 1) {
        answer << q.field(resultColumn).asString();
    } else {
        for (int row = 0; row < q.recordCount(); ++row) {
            q.setRecNo(row);
            if (isTicked(q.fieldByName(QLatin1String(kSelColumn)).asVariant()))
                answer << q.field(resultColumn).asString();
        }
    }
    q.gotoBookmark(current);
    return answer;
}

} // namespace vorna::search
