#pragma once

// The statement texts and bind values of the search dialogs (TF_PesquisaGlobal,
// TF_PesquisaGlobal2, TF_PesquisaGlobal5, TF_PesquisaGlobal5Report), without widgets: the
// dialogs, tools and benchmarks all build their statements here. Everything returns text or
// values and nothing opens a query, except the few steps on a query's client-side rows at the
// end (the multi-selection dialog's ticks and answer), which never write to the database.
//
// Two rules hold for every text made here:
// - A word typed by the operator reaches the database only as a bind value, never inside a
//   statement's text; "%" and "_" in it keep their LIKE meaning.
// - A column name put into a statement is one of the names the engine reported for the
//   statement's columns (vorna::db::Query::fieldNames(): PostgreSQL reports unquoted names in
//   lower case, Oracle in upper case, SQLite as written), in double quotes with any double
//   quote inside it doubled.
//
// Caller errors (a position outside its list, an operator or column not offered, lines that
// are not a search layout) throw CallerError before any text reaches the database.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <stdexcept>

namespace vorna::db {
class Query;
}

namespace vorna::search {

// A search dialog used against its contract. what() is UTF-8 English text for the developer
// of the calling screen; the operator never sees it unless a dialog lets it escape.
class CallerError : public std::invalid_argument
{
public:
    explicit CallerError(const QString& message);
};

// The name in double quotes, a double quote inside it doubled: ab"c -> "ab""c".
QString quoteName(const QString& name);

// The 0-based column of a 1-based position among columnCount columns: for ResultField (all
// dialogs) and GetResults (TF_PesquisaGlobal). A position outside 1 to columnCount throws
// CallerError; GetResults then returns nothing and keeps the last confirmed row.
int columnIndex(int position, int columnCount);

// The 0-based entry of a 1-based position in a list of count entries; what names the caller's
// argument in the CallerError thrown for a position outside 1 to count.
int listIndex(const QString& what, int position, int count);

// A caller's argument that holds a whole number (a number, or text of one). Anything else, null
// included, throws CallerError naming the argument.
int integerArgument(const QString& what, const QVariant& value);

// Replaces the statement's lines and gives every parameter of the new text that the old text
// also had its value back (found by name, case ignored). Query::setSql alone forgets them.
// A parameter that was never given a value (null without a declared type) stays without one;
// each keeps its declared type, none included. An open query is closed first; opening it
// again is the caller's job.
void setStatementKeepingValues(vorna::db::Query& q, const QStringList& lines);

// A statement's parameter values kept aside, for a text that may lose some of its parameters
// and has to be put back with them (the re-sort's restore after "Erro no filtro!").
struct ParamValue
{
    QString name;
    QVariant value;
    int type = 0; // the declared type (QMetaType id); 0: none
};
using ParamValues = QList<ParamValue>;
ParamValues paramValues(vorna::db::Query& q);
// setStatementKeepingValues() with the values given rather than those of the text replaced.
void setStatementWithValues(vorna::db::Query& q, const QStringList& lines, const ParamValues& values);

// ---------------------------------------------------------------------------------------------
// TF_PesquisaGlobal: the caller's statement with the word as the parameter :WordSearch, and
// the re-sort by a clicked column title.

// The parameter the caller's statement compares the word with (written ":WordSearch").
inline constexpr const char* kWordSearchParam = "WordSearch";

// The search mode of the radio buttons "Conteúdo", "Iniciado por", "Finalizado por".
enum class WordMode
{
    Conteudo,      // "%" + W + "%"
    IniciadoPor,   // W + "%"
    FinalizadoPor, // "%" + W
};

// The value of :WordSearch for a typed word: W is the word in upper case, then trimmed (see
// vorna::text::trimControl()), one value however many blanks it holds inside. An empty word
// gives "%%", "%" or "%", which lists every row whose compared column is not null.
QString wordSearchValue(const QString& typed, WordMode mode);

// Sets :WordSearch of the statement from the typed word. Throws vorna::db::DbError when the
// statement has no such parameter.
void bindWordSearch(vorna::db::Query& q, const QString& typed, WordMode mode);

// The statement's full text S as the re-sort reads it: every line followed by carriage
// return and line feed (so S ends with one); empty for no lines.
QString statementText(const QStringList& lines);

// The text after a click on the title of the column named fieldName, from the full text S:
// 1. The first "where" and the first "order by" anywhere in S, case ignored (inside a
//    sub-select, a literal or a longer word alike).
// 2. The where-text starts 6 characters after "where", the order-text 9 after "order by"; each
//    runs to the end of S without its final line break, except that a where-text followed by
//    "order by" ends where "order by" starts. The head is S up to "where", else up to
//    "order by", else all of S. A part whose end lies before its start is empty.
// 3. New text: the head; then, when the where-text is not empty, " where " and the where-text
//    trimmed; then " order by " + Q + the direction, where Q = quoteName(fieldName).
// 4. Direction: " DESC /* ORDER DESC */" when S contains " order by " + Q +
//    " ASC /* ORDER ASC */" (case kept) or when the order-text is exactly Q; otherwise
//    " ASC /* ORDER ASC */". So clicks on one title give ascending, descending, ascending...;
//    a click on another title ascending.
// Decision on the order-text exactly Q (a caller's statement ending in "order by Q", already
// ascending by that column): the first click sorts descending, as a second click on a sorted
// title does. Appending nothing would bring back the engine's own row order, which differs
// between engines and tells the operator nothing.
// The statement's own where condition survives (parameters included); its order by goes.
// Nothing here checks the result: a statement whose first "where" or "order by" sits inside
// a sub-select may come out invalid, and the database refuses it when it is opened.
QString sortedStatementText(const QString& fullText, const QString& fieldName);

// One re-sort for the dialog: the lines to give the query and those to put back when opening
// them fails (the dialog then says "Erro no filtro!", restores, reopens and ends quietly).
struct SortRewrite
{
    QStringList previous; // the statement's lines before the click, as they were
    QStringList lines;    // one item: sortedStatementText(statementText(previous), fieldName)
};
SortRewrite sortByColumn(const QStringList& lines, const QString& fieldName);

// ---------------------------------------------------------------------------------------------
// TF_PesquisaGlobal2 and TF_PesquisaGlobal5: the caller's statement wrapped in an outer select
// with a filter line and an order line, each found by its marker comment.

// What a use of a word-search dialog offers: pgSingle a plain list, pgWordSearch the list with
// the search bar. The values are the callers' (0 and 1).
enum pgStyle : int
{
    pgSingle = 0,
    pgWordSearch = 1,
};

enum class Dialog
{
    PesquisaGlobal2,
    PesquisaGlobal5,       // operator list in another order; ROWID columns left out and hidden
    PesquisaGlobal5Report, // TF_PesquisaGlobal5's operator list; ROWID is a column like any other
};

// The case mode of the radio buttons "&Maiúsculas", "Mi&núsculas", "&Idêntico".
enum class CaseMode
{
    Maiusculas, // Upper("column"), the word in upper case
    Minusculas, // Lower("column"), the word in lower case
    Identico,   // "column", the word as typed
};

inline constexpr const char* kWhereMarker = "/* Clausula WHERE */";
inline constexpr const char* kOrderMarker = "/* Clausula ORDER BY */";
// The text bind parameter that carries the word in the filter line (":palavra_pesquisa").
// A caller's statement must not use this name itself.
inline constexpr const char* kPalavraParam = "palavra_pesquisa";
// The macro of the line closing the sub-select: ")" on Oracle and SQLite, ") pesquisa" on
// PostgreSQL, which requires an alias. vorna::db::Query expands it for its engine when it runs
// (Fragment::DerivedTableEnd), so one text serves every engine.
inline constexpr const char* kDerivedTableEnd = "{DERIVED_TABLE_END}";

// The statement of a new use, five items:
//   "SELECT * FROM (", sql (one item, whatever lines it spans), kDerivedTableEnd,
//   kWhereMarker, kOrderMarker.
// TF_PesquisaGlobal5's initial order column goes on with withInitialOrder() once the
// statement's columns are known (open these lines, read the reported names, apply, open again).
// Give the lines to Query::setSql as a list, never joined, so that the caller's statement
// stays one item.
QStringList layoutLines(const QString& sql);

// The operator list, in the dialog's own order:
//   PesquisaGlobal2: "Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"
//   PesquisaGlobal5: "Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"
QStringList operators(Dialog d);

// The 0-based entry of operators(d) that DefaultOperator (1-based) selects. Outside 1 to 9:
// CallerError.
int operatorIndex(Dialog d, int defaultOperator);

// The column list of the search bar and its selected entry.
struct ColumnList
{
    QStringList entries; // the reported column names in column order; PesquisaGlobal5 without ROWID
    int selected = -1;   // 0-based entry that DefaultField selects
};

// From the reported names and DefaultField (1-based among all of them, ROWID included).
// PesquisaGlobal5 takes out the last column whose name in upper case is ROWID (only that
// one); DefaultField keeps naming the same column. CallerError when DefaultField is outside
// 1 to columns.size() or, in PesquisaGlobal5, names that ROWID column.
ColumnList columnList(Dialog d, const QStringList& columns, int defaultField);

// 0-based columns the grid hides: in PesquisaGlobal5 every column whose name in upper case is
// ROWID (after every opening, searches and title clicks included); none in PesquisaGlobal2.
QList<int> hiddenColumns(Dialog d, const QStringList& columns);

// The reported name that name stands for: the same name, else the only one equal to it
// trimmed with case ignored (a caller's "NOME" for PostgreSQL's "nome"). CallerError when
// none or several match: an empty column box, or an order column the statement lacks.
QString columnName(const QStringList& columns, const QString& name);

// Predicado: the comparison for an operator text of either list and a word, and the value of
// the word's parameter. The word is trimmed first (one value, inner blanks kept):
//   "Contendo" -> LIKE, "%" + word + "%";  "Iniciado" -> LIKE, word + "%";
//   "Finalizado" -> LIKE, "%" + word;  "=", "<", "<=", ">", ">=", "<>" -> itself, word.
// Any other operator text (an empty operator box) throws CallerError.
struct Predicate
{
    QString comparison;
    QString value;
};
Predicate predicado(const QString& operatorText, const QString& word);

// The macro written right after a column where it is compared as text: nothing on Oracle and
// SQLite, which convert numbers and dates by themselves, "::text" on PostgreSQL, which refuses
// Upper(), Lower() or LIKE on a number column (Fragment::AsText).
inline constexpr const char* kAsText = "{AS_TEXT}";

// The filter line of a search and the value to bind to kPalavraParam:
//   "WHERE " + expression + " " + comparison + " :palavra_pesquisa"
// with the expression and the word's case from the case mode (the word converted, then
// trimmed by predicado); the column is resolved with columnName().
//   Maiusculas: Upper("column"{AS_TEXT})    Minusculas: Lower("column"{AS_TEXT})
//   Identico:   "column"{AS_TEXT} with the LIKE operators, the bare "column" with =, <, ...
// So "Contendo" finds a number column's rows on every engine, while a comparison in Identico
// mode compares with the column's own type: the value then goes without a type of its own
// (asText false), and a word that is not a number, against a number column, is the
// database's error.
struct Filter
{
    QString line;
    QString value;
    bool asText = true; // bound as text; otherwise typed by the column it is compared with
};
Filter searchFilter(const QStringList& columns, const QString& column, CaseMode mode,
                    const QString& operatorText, const QString& typedWord);

// The search step's line surgery: with w the last line containing kWhereMarker and o the last
// containing kOrderMarker, lines w to o - 1 (the marker and any earlier filter line) are
// replaced by the marker and filterLine; the order marker and what follows stay. CallerError
// when a marker is missing or the order marker does not come after the where marker.
QStringList withFilter(const QStringList& lines, const QString& filterLine);

// The order step's line surgery: the last line containing kOrderMarker and every line after
// it are replaced by kOrderMarker and "ORDER BY " + quoteName(columnName(columns, column)).
// Always ascending; the filter line stays. CallerError when the marker is missing.
QStringList withOrder(const QStringList& lines, const QStringList& columns, const QString& column);

// TF_PesquisaGlobal5's OrderField on the lines of a new use: unchanged when it is empty (no
// order line), else withOrder() with it, so that the caller's spelling becomes the reported name
// ("CODIGO" on PostgreSQL's "codigo"). Blanks only, or a name the statement lacks: CallerError.
QStringList withInitialOrder(const QStringList& lines, const QStringList& columns, const QString& orderField);

// The lines with a filter that lists no row ("WHERE 1 = 0"): opened, they give the reported
// column names without reading the caller's rows (for withInitialOrder).
QStringList withNoRows(const QStringList& lines);

// The two steps on a query: its lines replaced as above, the other parameters' values kept
// (setStatementKeepingValues), and for a search kPalavraParam set to the filter's value. The
// query is left closed; opening it, and what a refused text means, is the dialog's job.
void applyFilter(vorna::db::Query& q, const Filter& filter);
void applyOrder(vorna::db::Query& q, const QStringList& columns, const QString& column);

// What TF_PesquisaGlobal5 does after a search, by the number of rows listed.
enum class AfterSearch
{
    Nothing,        // no row
    ConfirmRow,     // exactly one: press OK, the dialog returns that row
    StayOnFirstRow, // two or more: the first row is current and the event ends quietly
};
AfterSearch afterSearch(int rowCount);

// ---------------------------------------------------------------------------------------------
// TF_PesquisaGlobal5Report: the caller's statement under an outer select with the alias T, the
// search bar's filter line after the where marker and, while the situation boxes are shown, a
// situation line on the active-flag column last; a grid of eleven positions bound to the
// statement's columns by position, the first a tick column over SEL.

// The situation filter's default column, found in the statement's text (activeFlagName), and
// the tick column.
inline constexpr const char* kAtivoColumn = "ATIVO";
inline constexpr const char* kSelColumn = "SEL";

// The grid's positions: 0 the tick column, 1 to 9 the statement's columns, 10 the hidden
// active-flag column the cell painting reads.
inline constexpr int kGridPositions = 11;
inline constexpr int kTickPosition = 0;
inline constexpr int kActiveFlagPosition = 10;

// PrepararConsulta's lines, rebuilt by every search:
//   "SELECT T.*  FROM (" (two blanks before FROM), sql (one item), ") T ", kWhereMarker,
//   kOrderMarker.
// The alias is written out: every engine takes it, and PostgreSQL requires one.
QStringList reportLayoutLines(const QString& sql);

// The active-flag column of a use: nomeCampoAtivo when given; otherwise kAtivoColumn when the
// statement in upper case holds the letters ATIVO anywhere (inside INATIVO_DESDE, a table name
// or a comment as well), else empty (no situation filter).
QString activeFlagName(const QString& sql, const QString& nomeCampoAtivo);

// The situation line a search appends while the situation boxes are shown:
//   "Ativos" only:   " AND T." + quoteName(<flag>) + " = 1 "
//   "Inativos" only: " AND T." + quoteName(<flag>) + " = 0 "
//   both:            "" (every row)
// Neither: CallerError (the dialog asks for a situation instead of searching).
// <flag> is the reported column that activeFlag names (as columnName() finds it, so "ATIVO"
// finds PostgreSQL's "ativo"); a name the statement lacks goes in as given, quoted, and the
// database refuses it. The name comes from the caller or the statement, never from the
// operator. The alias makes an unknown name an error on every engine: SQLite would read a bare
// double-quoted name it cannot find as a text constant and list nothing.
QString situationLine(const QStringList& columns, const QString& activeFlag, bool ativos, bool inativos);

// The search step's lines: withFilter() with the filter line, then the situation line last when
// there is one.
QStringList withSituation(const QStringList& lines, const QString& filterLine,
                          const std::optional<QString>& situationLine);

// The search on a query: its lines replaced as withSituation() says and kPalavraParam set to
// the filter's value; left closed.
void applyReportFilter(vorna::db::Query& q, const Filter& filter,
                       const std::optional<QString>& situationLine);

// The grid and the column list of a use (Open's steps 6 to 10), from the reported names:
// - With multi-selection, statement column i goes to grid position i (SEL first, under the tick
//   column); without, to position i + 1. Position 10 also shows activeFlag when there is one
//   (the active-flag entry below; none when no column has that name), unless a statement
//   column lands there. More columns than positions (11 with multi-selection, 10 without):
//   CallerError. The grid binds by position (sources), never by name: two columns may share
//   one name.
// - The column list is the reported names less the active-flag entry (the last whose name in
//   upper case equals activeFlag) and, with multi-selection, the SEL entry.
// - With n the entries left after the active flag's (plus 1 without multi-selection), positions
//   1 to n - 1 (at most 9) show and n to 9 hide; position 0 shows with multi-selection only,
//   position 10 never. So an active-flag column standing last is bound but not shown.
// - The columns share the grid's width when the list, SEL entry still in it, held at most three
//   entries; otherwise each is as wide as its contents.
struct ReportColumns
{
    QStringList bindings; // kGridPositions field names by position; empty: none
    QList<int> sources;   // kGridPositions 0-based statement columns by position; -1: none
    QList<bool> shown;    // kGridPositions flags by position
    QStringList entries;  // the column list
    bool sharedWidths = false;
};
ReportColumns reportColumns(const QStringList& columns, const QString& activeFlag, bool multiSelection);

// ResultField's column: with multi-selection a 0-based position (1 names the column after SEL),
// without a 1-based one. Outside the columns: CallerError.
int reportResultColumn(int resultField, bool multiSelection, int columnCount);

// What counts as a tick, one rule for the grid's tick column and the answer alike: a row is
// ticked exactly when its SEL holds the number 1. A null, 0, 0.6 or any other value is not.
bool isTicked(const QVariant& sel);
// Invert's new SEL: 1 where SEL holds exactly the number 0, 0 everywhere else (a null, a
// fraction and 1 alike).
int invertedTick(const QVariant& sel);

// The ticks on a query's client-side rows. Nothing is written to the database: the query
// only edits its own copy of the rows, which the next opening reads again.
enum class Tick
{
    All,    // SEL 1
    None,   // SEL 0
    Invert, // invertedTick(SEL)
};
// Sets SEL of each row in rows (0-based, in the order given: the grid's display order), then
// makes the row that was current before current again. DbError when the statement has no SEL.
void tickRows(vorna::db::Query& q, const QList<int>& rows, Tick tick);
// SEL of the current row to 1.
void tickCurrentRow(vorna::db::Query& q);

// Open's answer on OK, as text (a null is empty text): with multi-selection, the only row's
// value when the list holds exactly one row, ticked or not, else the value of every ticked row
// (isTicked), in the statement's row order (the query's, whatever the grid shows); without, the
// current row's value (empty text when the list is empty). A query that fetches on demand reads
// the rest of its rows first. A closed query: DbError.
QStringList reportAnswer(vorna::db::Query& q, int resultColumn, bool multiSelection);

} // namespace vorna::search
