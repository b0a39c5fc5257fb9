// The search dialogs' statement texts and bind values, without a database: the word's value,
// the re-sort rewrite, the layout's filter and order lines, the column and operator lists, the
// multi-selection lookup's layout, situation line and grid positions, and the caller errors.
// Expected texts are written out letter for letter.

#include "platform/db/dialect.h"
#include "platform/db/query.h"
#include "search/search_sql.h"

#include <QtTest>
#include <functional>

using namespace vorna::search;

namespace {

// The re-sort puts this break after a statement line, the last one included. A one-line statement
// without a where therefore comes back as the line, the break and then " order by ...", and the
// expected texts below have to carry it.
const QString kCrLf = QStringLiteral("\r\n");

// One step on a search statement: a search (column, operator, case mode, word) or a click on a
// column title (column only).
struct Step
{
    // Picks the branch in layoutSteps: true runs searchFilter and withFilter, false runs
    // withOrder. For a title click only the column is read, and the other members keep neutral
    // values.
    bool search = false;
    QString column;
    QString op;
    CaseMode mode = CaseMode::Maiusculas;
    QString word;
};

// Step is an aggregate filled by position here and in order(), so a new or moved member has to be
// matched in both braces.
Step search(const QString& column, const QString& op, CaseMode mode, const QString& word)
{
    return {true, column, op, mode, word};
}

// The column may be given in another case or with blanks around it, since withOrder looks it up
// among the reported names.
Step order(const QString& column)
{
    return {false, column, {}, CaseMode::Maiusculas, {}};
}

// The caller's statement spans two lines: it must stay one item.
const QString kCallerSql = QStringLiteral("select CODIGO, NOME\n  from T");

// The caller's statement stays one list item although it holds a line break. {DERIVED_TABLE_END}
// is expected unexpanded, because layoutLines knows no engine; derivedTableEnd checks what the
// dialects make of it.
QStringList layoutWith(const QStringList& tail)
{
    return QStringList{"SELECT * FROM (", kCallerSql, "{DERIVED_TABLE_END}"} + tail;
}

} // namespace

// These declarations let addColumn and QFETCH carry the types in a QVariant. The macro specialises
// a global Qt template, so it has to stand outside any namespace, even for Step from the unnamed
// one, and before the first use of the type as a column.
Q_DECLARE_METATYPE(WordMode)
Q_DECLARE_METATYPE(CaseMode)
Q_DECLARE_METATYPE(Dialog)
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(vorna::db::Engine)
Q_DECLARE_METATYPE(AfterSearch)

class TstSearchSql : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs the private slots as tests and calls the slot with the same name plus _data
    // first to fill its table. Renaming one of a pair without the other leaves the test without
    // rows, and its QFETCH then finds no data.
    void wordSearchValue_data();
    void wordSearchValue();
    void sortClicks_data();
    void sortClicks();
    void layoutSteps_data();
    void layoutSteps();
    void predicado_data();
    void predicado();
    void wordChangesOnlyTheValue_data();
    void wordChangesOnlyTheValue();
    void columnLists_data();
    void columnLists();
    void defaultOperator_data();
    void defaultOperator();
    void derivedTableEnd_data();
    void derivedTableEnd();
    void afterSearchRule_data();
    void afterSearchRule();
    void callerErrors();
    void valuesSurviveANewText();
    void reportSearchLines_data();
    void reportSearchLines();
    void activeFlag_data();
    void activeFlag();
    void reportGrid_data();
    void reportGrid();
    void reportCallerErrors();
};

// The value is built in three moves: trim both ends, upper-case, then place the percent signs by
// mode. For example "  picanha bovina \t" becomes "picanha bovina", then "PICANHA BOVINA", and
// Iniciado por adds the sign at the end only. An empty word leaves just the signs, so Conteúdo
// gives "%%" and the other two modes "%".
void TstSearchSql::wordSearchValue_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<WordMode>("mode");
    QTest::addColumn<QString>("value");

    QTest::newRow("Conteúdo, empty word") << "" << WordMode::Conteudo << "%%";
    QTest::newRow("Iniciado por, empty word") << "" << WordMode::IniciadoPor << "%";
    QTest::newRow("Finalizado por, empty word") << "" << WordMode::FinalizadoPor << "%";
    QTest::newRow("lower case with blanks around, Iniciado por")
        << "  picanha bovina \t" << WordMode::IniciadoPor << "PICANHA BOVINA%";
    // Trimming takes the control characters off as well as blanks: 0x01, CR and LF go at the front
    // and 0x1f at the back, which leaves "abc".
    QTest::newRow("control characters trimmed") << "\x01\r\nabc\x1f" << WordMode::Conteudo << "%ABC%";
    QTest::newRow("inner blanks kept: one value") << "a  b" << WordMode::FinalizadoPor << "%A  B";
    // A typed % or _ is not escaped, so inside the LIKE value it still works as a wildcard.
    QTest::newRow("% and _ kept") << "50%_x" << WordMode::Conteudo << "%50%_X%";
    QTest::newRow("quote, semicolon and dashes only in the value")
        << "d'agua; --" << WordMode::Conteudo << "%D'AGUA; --%";
    QTest::newRow("accented letters upper-cased") << "fígado" << WordMode::IniciadoPor << "FÍGADO%";
    QTest::newRow("no-break space is above 32: kept")
        << QStringLiteral("\u00a0x") << WordMode::Conteudo << QStringLiteral("%\u00a0X%");
}

void TstSearchSql::wordSearchValue()
{
    QFETCH(QString, typed);
    QFETCH(WordMode, mode);
    QFETCH(QString, value);
    // The namespace is spelled out because inside this class the bare name finds the test slot,
    // which takes no arguments and hides the function.
    QCOMPARE(vorna::search::wordSearchValue(typed, mode), value);
}

// A click's direction is read from the statement text alone. The text after "order by" is compared
// with the quoted column name: if that column is already ascending the result is DESC, otherwise
// ASC. No state is kept between clicks, which is why a row lists the text expected after every
// click.
void TstSearchSql::sortClicks_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("texts"); // the text after each click

    // The number of blanks before "order by" grows with the clicks. A rewrite cuts the text at
    // "order by", keeps the blank in front of it and adds " order by" again, so the first text has
    // one blank, the second two and the third three.
    const QString plain = "select CODIGO, NOME from T" + kCrLf;
    QTest::newRow("no where, no order by: three clicks toggle")
        << QStringList{"select CODIGO, NOME from T"} << QStringList{"CODIGO", "CODIGO", "CODIGO"}
        << QStringList{plain + " order by \"CODIGO\" ASC /* ORDER ASC */",
                       plain + "  order by \"CODIGO\" DESC /* ORDER DESC */",
                       plain + "   order by \"CODIGO\" ASC /* ORDER ASC */"};
    // The sort on CODIGO is ascending, but the clicked name differs from the one in the order
    // text, so NOME starts ascending instead of toggling to DESC.
    QTest::newRow("another title after a sorted one: ascending")
        << QStringList{"select CODIGO, NOME from T"} << QStringList{"CODIGO", "NOME"}
        << QStringList{plain + " order by \"CODIGO\" ASC /* ORDER ASC */",
                       plain + "  order by \"NOME\" ASC /* ORDER ASC */"};
    // The where text is kept with its parameter name, so a bound word still has its place after
    // the sort. The line break that followed the condition is trimmed away, while the one before
    // "where" stays.
    QTest::newRow("own where with the word parameter and own order by")
        << QStringList{"select CODIGO, NOME from T", "where Upper(NOME) like :WordSearch", "order by NOME"}
        << QStringList{"CODIGO"}
        << QStringList{plain + " where Upper(NOME) like :WordSearch order by \"CODIGO\" ASC /* ORDER ASC */"};
    // The two keywords come back in lower case while the rest of the text keeps its spelling. The
    // two literals of the expected text have no comma between them: they form one list item.
    QTest::newRow("keywords found in any case")
        << QStringList{"SELECT * FROM T WHERE A = 1 ORDER BY B"} << QStringList{"A"}
        << QStringList{"SELECT * FROM T  where A = 1 order by \"A\" ASC "
                       "/* ORDER ASC */"};
    QTest::newRow("first where inside a sub-select is cut there")
        << QStringList{"select * from (select A, B from T where B > 0 order by B) P where P.A < 5"}
        << QStringList{"A"}
        << QStringList{"select * from (select A, B from T  where B > 0 order by \"A\" ASC /* ORDER ASC */"};
    QTest::newRow("where only") << QStringList{"select * from T where A = 1"} << QStringList{"A"}
                                << QStringList{
                                       "select * from T  where A = 1 order by \"A\" ASC /* ORDER ASC */"};
    // The condition is trimmed before it is put back, so the line break and the two blanks before
    // "A = 1" shrink to the single blank after "where".
    QTest::newRow("where text on the next line")
        << QStringList{"select * from T where", "  A = 1"} << QStringList{"A"}
        << QStringList{"select * from T  where A = 1 order by \"A\" ASC /* ORDER ASC */"};
    // With nothing after it, the word "where" is dropped. Putting it back would leave "where order
    // by", which no engine can parse.
    QTest::newRow("where as the last word: no where text")
        << QStringList{"select * from T where"} << QStringList{"A"}
        << QStringList{"select * from T  order by \"A\" ASC /* ORDER ASC */"};
    // The caller's "B desc" goes as a whole, direction included. The break left in the result is
    // the end of the first line, which stood before "order by" and so belongs to the part that is
    // kept.
    QTest::newRow("order by only: own descending order replaced")
        << QStringList{"select * from T", "order by B desc"} << QStringList{"A"}
        << QStringList{"select * from T" + kCrLf + " order by \"A\" ASC /* ORDER ASC */"};
    // A quoted name without a direction sorts ascending in SQL, so it counts as already sorted
    // that way: the first click gives DESC and the second ASC.
    QTest::newRow("order text exactly the quoted name: descending first")
        << QStringList{"select A, B from T order by \"A\""} << QStringList{"A", "A"}
        << QStringList{"select A, B from T  order by \"A\" DESC /* ORDER DESC */",
                       "select A, B from T   order by \"A\" ASC /* ORDER ASC */"};
    // Inside a quoted identifier a double quote is written twice, so Nome "x" becomes "Nome
    // ""x""". The second click shows that the comparison uses this doubled form too; with the bare
    // name it would not recognise its own order and would give ASC again.
    QTest::newRow("double quote in the name doubled")
        << QStringList{"select * from T"} << QStringList{"Nome \"x\"", "Nome \"x\""}
        << QStringList{"select * from T" + kCrLf + " order by \"Nome \"\"x\"\"\" ASC /* ORDER ASC */",
                       "select * from T" + kCrLf + "  order by \"Nome \"\"x\"\"\" DESC /* ORDER DESC */"};
    QTest::newRow("where inside a longer word is found too")
        << QStringList{"select SOMEWHERE_FLAG from T"} << QStringList{"A"}
        << QStringList{"select SOME where FLAG from T order by \"A\" ASC /* ORDER ASC */"};
}

// Runs a row's clicks one after another, each on the statement the last one produced, and checks
// the list form and the plain-text form of the rewrite against the same expected text.
void TstSearchSql::sortClicks()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, texts);
    // Has to come before the loop, which indexes both lists with the same counter; a row with
    // fewer texts than clicks would otherwise read past the end.
    QCOMPARE(clicks.size(), texts.size());
    for (qsizetype i = 0; i < clicks.size(); ++i) {
        const SortRewrite r = sortByColumn(lines, clicks.at(i));
        // The rewrite also hands back the lines it was given. The check works only while the local
        // list still holds the statement from before the click.
        QCOMPARE(r.previous, lines);
        // However many lines went in, the result is a single item, with the breaks inside the
        // text.
        QCOMPARE(r.lines, QStringList{texts.at(i)});
        QCOMPARE(sortedStatementText(statementText(lines), clicks.at(i)), texts.at(i));
        // Feeds the result to the next click. Without this step each click would start from the
        // caller's statement and no row could ever reach DESC by toggling.
        lines = r.lines;
    }
}

// Rows are sequences of searches and title clicks on one layout, with the final lines and the
// value of the last search. The two markers stay in place: the filter line goes between them and
// the order line after the second, which is what lets a step replace its own line and leave the
// other's alone.
void TstSearchSql::layoutSteps_data()
{
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("value"); // of the last search

    const QStringList upper{"CODIGO", "NOME"};
    const QString where = "/* Clausula WHERE */";
    const QString orderMarker = "/* Clausula ORDER BY */";
    // {AS_TEXT} stands unexpanded behind the quoted column until a dialect resolves it, so these
    // expected lines hold for every engine.
    const QString nomeContendo = "WHERE Upper(\"NOME\"{AS_TEXT}) LIKE :palavra_pesquisa";

    QTest::newRow("layout of a new use") << upper << QList<Step>{} << layoutWith({where, orderMarker}) << "";
    QTest::newRow("search: Maiúsculas, Contendo, lower-case word with blanks")
        << upper << QList<Step>{search("NOME", "Contendo", CaseMode::Maiusculas, "  bovina ")}
        << layoutWith({where, nomeContendo, orderMarker}) << "%BOVINA%";
    // The case mode acts on both sides: Lower() on the column and lower case on the word. "
    // PICANHA" is trimmed, becomes "picanha" and gets its percent sign at the end.
    QTest::newRow("search: Minúsculas, Iniciado")
        << upper << QList<Step>{search("NOME", "Iniciado", CaseMode::Minusculas, " PICANHA")}
        << layoutWith({where, "WHERE Lower(\"NOME\"{AS_TEXT}) LIKE :palavra_pesquisa", orderMarker})
        << "picanha%";
    // LIKE needs the column as text even when its case is left alone, so {AS_TEXT} is there
    // without Upper or Lower, and the word keeps its capital B.
    QTest::newRow("search: Idêntico, Finalizado")
        << upper << QList<Step>{search("NOME", "Finalizado", CaseMode::Identico, "Bovina ")}
        << layoutWith({where, "WHERE \"NOME\"{AS_TEXT} LIKE :palavra_pesquisa", orderMarker}) << "%Bovina";
    // A plain comparison in this mode has neither a case function nor {AS_TEXT}: the column is
    // compared in its own type, so a number column is compared as a number. Only the blanks around
    // the word are removed.
    QTest::newRow("search: Idêntico, <>")
        << upper << QList<Step>{search("CODIGO", "<>", CaseMode::Identico, " 10 ")}
        << layoutWith({where, "WHERE \"CODIGO\" <> :palavra_pesquisa", orderMarker}) << "10";
    // Upper() works on text, so here even "=" brings {AS_TEXT} with it, and the word is
    // upper-cased to match: "a1" is compared as "A1".
    QTest::newRow("search: Maiúsculas, = compares as text too")
        << upper << QList<Step>{search("CODIGO", "=", CaseMode::Maiusculas, "a1")}
        << layoutWith({where, "WHERE Upper(\"CODIGO\"{AS_TEXT}) = :palavra_pesquisa", orderMarker}) << "A1";
    // The second search takes the place of the first one's line. Two WHERE lines in one statement
    // would not parse, and the value that counts is the second word's.
    QTest::newRow("two searches leave one filter line")
        << upper
        << QList<Step>{search("CODIGO", "=", CaseMode::Maiusculas, "x"),
                       search("NOME", "Contendo", CaseMode::Maiusculas, "bovina")}
        << layoutWith({where, nomeContendo, orderMarker}) << "%BOVINA%";
    QTest::newRow("title click") << upper << QList<Step>{order("CODIGO")}
                                 << layoutWith({where, orderMarker, "ORDER BY \"CODIGO\""}) << "";
    QTest::newRow("two title clicks leave one order line")
        << upper << QList<Step>{order("CODIGO"), order("CODIGO"), order("NOME")}
        << layoutWith({where, orderMarker, "ORDER BY \"NOME\""}) << "";
    QTest::newRow("search then title click keeps the filter line")
        << upper << QList<Step>{search("NOME", "Contendo", CaseMode::Maiusculas, "bovina"), order("CODIGO")}
        << layoutWith({where, nomeContendo, orderMarker, "ORDER BY \"CODIGO\""}) << "%BOVINA%";
    // The order line is already in place when the filter arrives. The result equals that of the
    // opposite sequence above, so the two steps can come in either order.
    QTest::newRow("title click then search keeps the order line")
        << upper << QList<Step>{order("CODIGO"), search("NOME", "Contendo", CaseMode::Maiusculas, "bovina")}
        << layoutWith({where, nomeContendo, orderMarker, "ORDER BY \"CODIGO\""}) << "%BOVINA%";
    // " NOME " is trimmed and matched without regard to case, but the reported "nome" is what goes
    // into the quotes. Quoted names are case-sensitive in PostgreSQL, so the caller's spelling
    // would name a column that is not there.
    QTest::newRow("order column in the caller's spelling: the reported name")
        << QStringList{"codigo", "nome"} << QList<Step>{order(" NOME ")}
        << layoutWith({where, orderMarker, "ORDER BY \"nome\""}) << "";
    QTest::newRow("search column in the reported spelling")
        << QStringList{"codigo", "nome"} << QList<Step>{search("nome", "Contendo", CaseMode::Maiusculas, "a")}
        << layoutWith({where, "WHERE Upper(\"nome\"{AS_TEXT}) LIKE :palavra_pesquisa", orderMarker}) << "%A%";
    // The lookup uses the bare name A"B, and the quote is doubled only when the name is written
    // into the statement, in the filter and the order line alike.
    QTest::newRow("quote in a column name doubled")
        << QStringList{"A\"B"} << QList<Step>{search("A\"B", "=", CaseMode::Identico, "1"), order("A\"B")}
        << layoutWith({where, "WHERE \"A\"\"B\" = :palavra_pesquisa", orderMarker, "ORDER BY \"A\"\"B\""})
        << "1";
}

// Replays the steps on a fresh layout, passing the lines from one step to the next. The value
// travels beside the lines and is never written into them; it stays empty when the row has no
// search.
void TstSearchSql::layoutSteps()
{
    QFETCH(QStringList, columns);
    QFETCH(QList<Step>, steps);
    QFETCH(QStringList, lines);
    QFETCH(QString, value);

    QStringList now = layoutLines(kCallerSql);
    QString lastValue;
    for (const Step& s : steps) {
        if (s.search) {
            const Filter f = searchFilter(columns, s.column, s.mode, s.op, s.word);
            now = withFilter(now, f.line);
            lastValue = f.value;
        } else {
            now = withOrder(now, columns, s.column);
        }
    }
    QCOMPARE(now, lines);
    QCOMPARE(lastValue, value);
}

// predicado turns an operator of the lists into the SQL comparison and the bind value. The three
// word operators become LIKE with percent signs around, after or before the word; the symbols pass
// through unchanged. Case is not touched here.
void TstSearchSql::predicado_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("comparison");
    QTest::addColumn<QString>("value");

    QTest::newRow("Contendo") << "Contendo"
                              << " ab "
                              << "LIKE"
                              << "%ab%";
    QTest::newRow("Iniciado") << "Iniciado"
                              << "ab"
                              << "LIKE"
                              << "ab%";
    QTest::newRow("Finalizado") << "Finalizado"
                                << "ab\t"
                                << "LIKE"
                                << "%ab";
    // One row per symbol, where the operator is at once the row's name, the input and the expected
    // comparison. "\n12 3 " loses the break and the blank at its ends but keeps the inner blank,
    // and gets no percent sign.
    for (const char* op : {"=", "<", "<=", ">", ">=", "<>"})
        QTest::newRow(op) << op << "\n12 3 " << op << "12 3";
    QTest::newRow("% and _ keep their meaning") << "Contendo"
                                                << "5%_"
                                                << "LIKE"
                                                << "%5%_%";
    // Blanks alone trim to an empty word, and Iniciado then gives "%", which matches any text that
    // is not null.
    QTest::newRow("empty word") << "Iniciado"
                                << "  "
                                << "LIKE"
                                << "%";
}

void TstSearchSql::predicado()
{
    QFETCH(QString, op);
    QFETCH(QString, word);
    QFETCH(QString, comparison);
    QFETCH(QString, value);
    // Qualified for the same reason as in wordSearchValue: the slot of that name hides the
    // function.
    const Predicate p = vorna::search::predicado(op, word);
    QCOMPARE(p.comparison, comparison);
    QCOMPARE(p.value, value);
}

// A new word here must have no blanks at its ends, or the trimmed value would differ from the
// expected one. It must also not occur by chance in the layout or the filter line, since the test
// looks for it in the joined statement.
void TstSearchSql::wordChangesOnlyTheValue_data()
{
    QTest::addColumn<QString>("word");
    QTest::newRow("quote") << "D'AGUA";
    QTest::newRow("closing quote and comment") << "x' OR '1'='1' --";
    QTest::newRow("semicolon and a second statement") << "; DELETE FROM T;";
    QTest::newRow("block comment") << "*/ DROP TABLE T /*";
    QTest::newRow("percent") << "50%";
    QTest::newRow("underscore") << "A_B";
    QTest::newRow("parameter-looking text") << ":empresa";
}

void TstSearchSql::wordChangesOnlyTheValue()
{
    QFETCH(QString, word);
    const QStringList columns{"CODIGO", "NOME"};
    // The filter line of a harmless word is the yardstick. Identico mode and Contendo keep the
    // word's case, so the expected value is simply the word between two percent signs.
    const QString plainLine = searchFilter(columns, "NOME", CaseMode::Identico, "Contendo", "x").line;
    const Filter f = searchFilter(columns, "NOME", CaseMode::Identico, "Contendo", word);
    QCOMPARE(f.line, plainLine);
    QCOMPARE(f.value, "%" + word + "%");
    const QStringList lines = withFilter(layoutLines(kCallerSql), f.line);
    // Looks at the whole assembled statement, not only the filter line, so the word would also be
    // noticed if it got into the layout around it.
    QVERIFY(!lines.join('\n').contains(word));
}

// defaultField counts from 1 over all reported columns, ROWID included, while selected counts from
// 0 over the entries left in the box. With ROWID, CODIGO, NOME and DefaultField 2, CODIGO has
// index 1 among the columns and moves to 0 once ROWID is taken out.
void TstSearchSql::columnLists_data()
{
    QTest::addColumn<Dialog>("dialog");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<int>("defaultField");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QList<int>>("hidden");

    const QStringList rowidFirst{"ROWID", "CODIGO", "NOME"};
    QTest::newRow("PesquisaGlobal5, ROWID first, DefaultField 2")
        << Dialog::PesquisaGlobal5 << rowidFirst << 2 << QStringList{"CODIGO", "NOME"} << 0 << QList<int>{0};
    QTest::newRow("PesquisaGlobal2 keeps ROWID")
        << Dialog::PesquisaGlobal2 << rowidFirst << 2 << rowidFirst << 1 << QList<int>{};
    // ROWID is recognised in any case. DefaultField 3 is "nome", index 2 among the columns, and
    // the one entry removed before it makes that 1.
    QTest::newRow("PesquisaGlobal5, reported in lower case")
        << Dialog::PesquisaGlobal5 << QStringList{"codigo", "rowid", "nome"} << 3
        << QStringList{"codigo", "nome"} << 1 << QList<int>{1};
    // Here the removed column comes after the default one, so no shift is applied: DefaultField 1
    // stays index 0.
    QTest::newRow("PesquisaGlobal5, DefaultField before ROWID")
        << Dialog::PesquisaGlobal5 << QStringList{"CODIGO", "NOME", "ROWID"} << 1
        << QStringList{"CODIGO", "NOME"} << 0 << QList<int>{2};
    // List and grid differ here: only the last match leaves the entries, so DefaultField 1 can
    // still select "RowId", while both positions are hidden in the grid.
    QTest::newRow("PesquisaGlobal5, two ROWIDs: the last leaves the list, both hidden")
        << Dialog::PesquisaGlobal5 << QStringList{"RowId", "CODIGO", "ROWID"} << 1
        << QStringList{"RowId", "CODIGO"} << 0 << QList<int>{0, 2};
    QTest::newRow("PesquisaGlobal5 without ROWID") << Dialog::PesquisaGlobal5 << QStringList{"CODIGO", "NOME"}
                                                   << 2 << QStringList{"CODIGO", "NOME"} << 1 << QList<int>{};
    // The whole name has to match; a column that merely starts with ROWID stays listed and
    // visible.
    QTest::newRow("ROWID only inside a longer name")
        << Dialog::PesquisaGlobal5 << QStringList{"ROWID_X", "NOME"} << 1 << QStringList{"ROWID_X", "NOME"}
        << 0 << QList<int>{};
}

void TstSearchSql::columnLists()
{
    QFETCH(Dialog, dialog);
    QFETCH(QStringList, columns);
    QFETCH(int, defaultField);
    QFETCH(QStringList, entries);
    QFETCH(int, selected);
    QFETCH(QList<int>, hidden);
    const ColumnList list = columnList(dialog, columns, defaultField);
    QCOMPARE(list.entries, entries);
    QCOMPARE(list.selected, selected);
    // The hidden positions count over the reported columns, not over the entries, because they
    // address the grid, which still holds the removed column.
    QCOMPARE(hiddenColumns(dialog, columns), hidden);
}

// The number counts from 1 in the dialog's own list, and the lists are ordered differently: 1 is
// Contendo in PesquisaGlobal2 but Iniciado in PesquisaGlobal5, and 3 is Finalizado in one and
// Contendo in the other. A caller's number therefore cannot be carried over from one dialog to the
// other unchecked.
void TstSearchSql::defaultOperator_data()
{
    QTest::addColumn<Dialog>("dialog");
    QTest::addColumn<int>("defaultOperator");
    QTest::addColumn<QString>("text");

    QTest::newRow("PesquisaGlobal2, 1") << Dialog::PesquisaGlobal2 << 1 << "Contendo";
    QTest::newRow("PesquisaGlobal5, 1") << Dialog::PesquisaGlobal5 << 1 << "Iniciado";
    QTest::newRow("PesquisaGlobal2, 3") << Dialog::PesquisaGlobal2 << 3 << "Finalizado";
    QTest::newRow("PesquisaGlobal5, 3") << Dialog::PesquisaGlobal5 << 3 << "Contendo";
    QTest::newRow("PesquisaGlobal2, 9") << Dialog::PesquisaGlobal2 << 9 << "<>";
    QTest::newRow("PesquisaGlobal5, 4") << Dialog::PesquisaGlobal5 << 4 << "=";
}

void TstSearchSql::defaultOperator()
{
    QFETCH(Dialog, dialog);
    QFETCH(int, defaultOperator);
    QFETCH(QString, text);
    // operatorIndex gives the place counted from 0, so the check goes through the list itself and
    // compares the text the user would see.
    QCOMPARE(operators(dialog).at(operatorIndex(dialog, defaultOperator)), text);
}

void TstSearchSql::derivedTableEnd_data()
{
    QTest::addColumn<vorna::db::Engine>("engine");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("filter");
    const QString bare = "WHERE Upper(\"N\") LIKE :palavra_pesquisa";
    QTest::newRow("SQLite") << vorna::db::Engine::Sqlite << "SELECT * FROM (\nselect 1 x\n)" << bare;
    QTest::newRow("Oracle") << vorna::db::Engine::Oracle << "SELECT * FROM (\nselect 1 x\n)" << bare;
    QTest::newRow("ODBC") << vorna::db::Engine::Odbc << "SELECT * FROM (\nselect 1 x\n)" << bare;
    // Upper() in PostgreSQL does not take a number column, hence the cast, and the sub-select gets
    // the alias "pesquisa". With the other three engines both macros expand to nothing beyond the
    // closing bracket.
    QTest::newRow("PostgreSQL: an alias, a cast to text")
        << vorna::db::Engine::PostgreSql << "SELECT * FROM (\nselect 1 x\n) pesquisa"
        << "WHERE Upper(\"N\"::text) LIKE :palavra_pesquisa";
}

// The two engine fragments of the layout: the sub-select's end and a column read as text.
void TstSearchSql::derivedTableEnd()
{
    QFETCH(vorna::db::Engine, engine);
    QFETCH(QString, text);
    QFETCH(QString, filter);
    const vorna::db::Dialect& dialect = vorna::db::Dialect::forEngine(engine);
    const QStringList lines = layoutLines("select 1 x");
    // The lines are joined before the macros are expanded, so the sub-select's end is resolved on
    // the text as a whole; the two markers are SQL comments and pass through untouched.
    QCOMPARE(dialect.expandMacros(lines.join('\n')),
             text + "\n/* Clausula WHERE */\n/* Clausula ORDER BY */");
    const Filter f = searchFilter({"N"}, "N", CaseMode::Maiusculas, "Contendo", "a");
    QCOMPARE(dialect.expandMacros(f.line), filter);
}

// The row count decides what follows a search: none changes nothing, exactly one confirms that
// row, and from two on the dialog stays open on the first. The rows cover both sides of each
// limit.
void TstSearchSql::afterSearchRule_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<AfterSearch>("outcome");
    QTest::newRow("no row") << 0 << AfterSearch::Nothing;
    QTest::newRow("one row") << 1 << AfterSearch::ConfirmRow;
    QTest::newRow("two rows") << 2 << AfterSearch::StayOnFirstRow;
    QTest::newRow("many rows") << 500 << AfterSearch::StayOnFirstRow;
}

void TstSearchSql::afterSearchRule()
{
    QFETCH(int, rows);
    QFETCH(AfterSearch, outcome);
    QCOMPARE(afterSearch(rows), outcome);
}

// Calls each function with an argument its caller must not pass and expects CallerError, then
// checks that the nearest valid arguments are accepted, so that a limit moved by one in either
// direction is noticed.
void TstSearchSql::callerErrors()
{
    // ROWID comes first on purpose: DefaultField 1 then names the column PesquisaGlobal5 takes out
    // of its list, and 4 is the first number past the end.
    const QStringList columns{"ROWID", "CODIGO", "NOME"};
    const QStringList layout = layoutLines(kCallerSql);
    // std::function lets lambdas with and without captures share one array. Those with [&] refer
    // to the local columns and layout, so the calls have to run inside this method.
    struct Case
    {
        const char* name;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"DefaultField 0", [&] { columnList(Dialog::PesquisaGlobal2, columns, 0); }},
        {"DefaultField past the last column", [&] { columnList(Dialog::PesquisaGlobal2, columns, 4); }},
        {"DefaultField naming ROWID in PesquisaGlobal5",
         [&] { columnList(Dialog::PesquisaGlobal5, columns, 1); }},
        {"DefaultOperator 0", [] { operatorIndex(Dialog::PesquisaGlobal2, 0); }},
        {"DefaultOperator 10", [] { operatorIndex(Dialog::PesquisaGlobal5, 10); }},
        {"result position 0", [] { columnIndex(0, 3); }},
        {"result position past the last column", [] { columnIndex(4, 3); }},
        {"result position of an empty statement", [] { columnIndex(1, 0); }},
        {"empty operator box", [] { vorna::search::predicado("", "x"); }},
        {"operator not in the lists", [] { vorna::search::predicado("= 1 OR 1 =", "x"); }},
        {"operator in another case", [] { vorna::search::predicado("contendo", "x"); }},
        {"empty column box", [&] { searchFilter(columns, "", CaseMode::Maiusculas, "Contendo", "x"); }},
        {"column the statement lacks",
         [&] { searchFilter(columns, "NOME) OR (1", CaseMode::Maiusculas, "Contendo", "x"); }},
        {"column matching two reported names",
         [&] {
             // Matching ignores case, so "nome" fits both reported names. Neither can be
             // preferred, and the call is refused rather than settled by position.
             searchFilter({"Nome", "NOME"}, "nome", CaseMode::Maiusculas, "Contendo", "x");
         }},
        {"order column the statement lacks", [&] { withOrder(layout, columns, "PRECO"); }},
        {"filter on lines without markers", [] { withFilter({"select 1 x"}, "WHERE 1 = 1"); }},
        {"filter with the order marker first",
         [] {
             // Both markers are present but reversed. The filter belongs after the WHERE marker
             // and before the ORDER BY one, so their presence alone is not enough.
             withFilter({"/* Clausula ORDER BY */", "/* Clausula WHERE */"}, "WHERE 1 = 1");
         }},
        {"order on lines without the marker", [&] { withOrder({"select 1 x"}, columns, "NOME"); }},
        {"initial order column of blanks only", [&] { withInitialOrder(layout, columns, "  "); }},
        {"initial order column the statement lacks", [&] { withInitialOrder(layout, columns, "PRECO"); }},
    };
    // Only CallerError counts as the expected outcome; another exception type is not caught here.
    // The failure message carries the case's name, since the loop would otherwise hide which call
    // went through.
    for (const Case& c : cases) {
        bool thrown = false;
        try {
            c.call();
        } catch (const CallerError&) {
            thrown = true;
        }
        if (!thrown)
            QFAIL(qPrintable(QStringLiteral("no CallerError: %1").arg(QLatin1String(c.name))));
    }
    // The edges of each range are accepted.
    QCOMPARE(columnIndex(1, 3), 0);
    // Positions come in counted from 1 and go out counted from 0, so with three columns 3 gives 2
    // and, in the line above, 1 gives 0.
    QCOMPARE(columnIndex(3, 3), 2);
    QCOMPARE(operatorIndex(Dialog::PesquisaGlobal2, 9), 8);
    // DefaultField 3 is NOME; with ROWID out of the list its index falls from 2 to 1.
    QCOMPARE(columnList(Dialog::PesquisaGlobal5, columns, 3).selected, 1);
    // An empty name means no initial order and leaves the layout as it is. A name made only of
    // blanks is refused in the cases above, so the two must not be treated alike.
    QCOMPARE(withInitialOrder(layout, columns, ""), layout);
    // The probe for the reported names lists no row and keeps both markers.
    QCOMPARE(withNoRows(layout),
             layoutWith({"/* Clausula WHERE */", "WHERE 1 = 0", "/* Clausula ORDER BY */"}));
    // The order line follows the ORDER BY marker and is therefore the last item. The reported
    // lower-case spelling is used here as well.
    QCOMPARE(withInitialOrder(layout, {"codigo", "nome"}, "NOME").last(),
             QStringLiteral("ORDER BY \"nome\""));
}

// The re-sort and both steps give the new text the parameters' values back, whatever their
// type.
void TstSearchSql::valuesSurviveANewText()
{
    // The query is only given text and values and is never opened, so no connection is needed.
    vorna::db::Query q;
    q.setSql(QStringList{"select * from T where A = :texto and B = :numero and C = :dia and D = :nada",
                         "and F = :fora"});
    q.paramByName("texto").setAsString("x'y");
    q.paramByName("numero").setAsInteger(42);
    q.paramByName("dia").setAsDate(QDate(2026, 3, 4));
    q.paramByName("nada").clear();
    // A null carries no type of its own, so the parameter is given one. The check after the new
    // text wants both back: still null, and still Double.
    q.paramByName("nada").setDataType(QMetaType::Double);
    q.paramByName("fora").setAsFloat(1.5);

    const SortRewrite r = sortByColumn(q.sql(), "A");
    // Replacing a query's text renews its parameters, so the values have to be carried across by
    // name. The sort keeps the where text, so the names are still there to receive them.
    setStatementKeepingValues(q, r.lines);
    QCOMPARE(q.sql(), r.lines);
    // Asked for in upper case although the statement writes it in lower case: parameter names are
    // found in any case.
    QCOMPARE(q.paramByName("TEXTO").value(), QVariant(QStringLiteral("x'y")));
    QCOMPARE(q.paramByName("numero").value(), QVariant(qint64(42)));
    QCOMPARE(q.paramByName("dia").value(), QVariant(QDate(2026, 3, 4)));
    QVERIFY(q.paramByName("nada").isNull());
    QCOMPARE(q.paramByName("nada").dataType(), int(QMetaType::Double));

    // The search layout: the word's parameter comes with the filter, the caller's stay.
    q.setSql(layoutLines("select * from T where A = :texto"));
    q.paramByName("texto").setAsString("keep");
    // Order first, filter second: the text changes twice after "texto" was set. The filter line
    // brings :palavra_pesquisa in, and its value can only be set once the text holds that name.
    applyOrder(q, {"A"}, "A");
    applyFilter(q, searchFilter({"A"}, "A", CaseMode::Maiusculas, "Iniciado", "ab"));
    QCOMPARE(q.paramByName("texto").value(), QVariant(QStringLiteral("keep")));
    QCOMPARE(q.paramByName("palavra_pesquisa").value(), QVariant(QStringLiteral("AB%")));
    // Now the other way round: the second word replaces "AB%", and the title click that follows
    // must keep "%CD%" and its text type.
    applyFilter(q, searchFilter({"A"}, "A", CaseMode::Maiusculas, "Contendo", "cd"));
    applyOrder(q, {"A"}, "A");
    QCOMPARE(q.paramByName("palavra_pesquisa").value(), QVariant(QStringLiteral("%CD%")));
    QCOMPARE(q.paramByName("palavra_pesquisa").dataType(), int(QMetaType::QString));
    // Just "texto" and "palavra_pesquisa": repeated searches replace the filter line and do not
    // pile up parameters.
    QCOMPARE(q.paramNames().size(), 2);

    // A comparison in Idêntico mode leaves the value's type to the column, also after a click.
    const Filter identical = searchFilter({"A"}, "A", CaseMode::Identico, ">=", " 12 ");
    // asText is false only when the column is compared in its own type, that is with a symbol and
    // no case function. The value is then bound with type 0, no type stated, so "12" can be read
    // as whatever the column holds. The last two checks of this test show that LIKE or a case
    // function is enough to make it text.
    QVERIFY(!identical.asText);
    applyFilter(q, identical);
    applyOrder(q, {"A"}, "A");
    QCOMPARE(q.paramByName("palavra_pesquisa").value(), QVariant(QStringLiteral("12")));
    QCOMPARE(q.paramByName("palavra_pesquisa").dataType(), 0);
    QVERIFY(searchFilter({"A"}, "A", CaseMode::Identico, "Contendo", "1").asText);
    QVERIFY(searchFilter({"A"}, "A", CaseMode::Minusculas, "=", "1").asText);
}

// activeFlag and the two boxes give three different outcomes: no flag means no situation line at
// all, one ticked box a comparison with 1 or 0, and both boxes an empty line that still takes its
// place in the list.
void TstSearchSql::reportSearchLines_data()
{
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("activeFlag"); // empty: the situation boxes are hidden
    QTest::addColumn<bool>("ativos");
    QTest::addColumn<bool>("inativos");
    QTest::addColumn<QStringList>("tail"); // after the caller's statement and ") T "

    const QString where = "/* Clausula WHERE */";
    const QString order = "/* Clausula ORDER BY */";
    const QString filter = "WHERE Upper(\"NOME\"{AS_TEXT}) LIKE :palavra_pesquisa";
    const QStringList upper{"SEL", "CODIGO", "NOME", "ATIVO"};
    QTest::newRow("no situation boxes: no situation line")
        << QStringList{"CODIGO", "NOME"} << "" << true << false << QStringList{where, filter, order};
    // The line starts with AND and stands after the ORDER BY marker. That works because the marker
    // is a comment and no order line follows it, so the text continues the WHERE of the filter
    // line. T is the alias the layout gives the sub-select.
    QTest::newRow("Ativos") << upper << "ATIVO" << true << false
                            << QStringList{where, filter, order, " AND T.\"ATIVO\" = 1 "};
    QTest::newRow("Inativos") << upper << "ATIVO" << false << true
                              << QStringList{where, filter, order, " AND T.\"ATIVO\" = 0 "};
    QTest::newRow("both: an empty situation line")
        << upper << "ATIVO" << true << true << QStringList{where, filter, order, ""};
    // As with searches and sorts, the name is matched without case and the reported spelling goes
    // into the quotes.
    QTest::newRow("the reported spelling of the flag")
        << QStringList{"sel", "codigo", "NOME", "ativo"} << "ATIVO" << true << false
        << QStringList{where, filter, order, " AND T.\"ativo\" = 1 "};
    QTest::newRow("a flag the statement lacks goes in as given, for the database to refuse")
        << QStringList{"CODIGO", "NOME", "INATIVO_DESDE"} << "ATIVO" << false << true
        << QStringList{where, filter, order, " AND T.\"ATIVO\" = 0 "};
    QTest::newRow("a quote in the caller's flag name doubled")
        << QStringList{"NOME", "FL\"AG"} << "FL\"AG" << true << false
        << QStringList{where, filter, order, " AND T.\"FL\"\"AG\" = 1 "};
}

// PrepararConsulta's layout, then the filter line and the situation line of a search.
void TstSearchSql::reportSearchLines()
{
    QFETCH(QStringList, columns);
    QFETCH(QString, activeFlag);
    QFETCH(bool, ativos);
    QFETCH(bool, inativos);
    QFETCH(QStringList, tail);

    const QStringList layout = reportLayoutLines(kCallerSql);
    QCOMPARE(layout, (QStringList{"SELECT T.*  FROM (", kCallerSql, ") T ", "/* Clausula WHERE */",
                                  "/* Clausula ORDER BY */"}));
    const Filter f = searchFilter(columns, "NOME", CaseMode::Maiusculas, "Contendo", "x");
    // An unset optional and an empty string are different things here: unset leaves the line out,
    // empty adds a blank line. Reducing this to a plain string would lose the distinction the
    // first and fourth rows check.
    std::optional<QString> situation;
    if (!activeFlag.isEmpty())
        situation = situationLine(columns, activeFlag, ativos, inativos);
    QStringList lines = withSituation(layout, f.line, situation);
    QCOMPARE(lines, QStringList({"SELECT T.*  FROM (", kCallerSql, ") T "}) + tail);
    // A search after a search starts from the layout again: one filter line, one situation line.
    QCOMPARE(withSituation(reportLayoutLines(kCallerSql), f.line, situation), lines);

    // On a query: the word as the value, the same lines.
    vorna::db::Query q;
    q.setSql(layout);
    // The lines were built with the word "x" and the query now gets " it's ", yet the texts must
    // be equal: the word shows only in the value, trimmed and upper-cased to "%IT'S%".
    applyReportFilter(q, searchFilter(columns, "NOME", CaseMode::Maiusculas, "Contendo", " it's "),
                      situation);
    QCOMPARE(q.sql(), lines);
    QCOMPARE(q.paramByName("palavra_pesquisa").value(), QVariant(QStringLiteral("%IT'S%")));
    QCOMPARE(q.paramNames().size(), 1);
}

// A name given by the caller is returned as it is, whether or not the statement mentions it.
// Otherwise the text is searched for ATIVO in any case, and the answer is the upper-case "ATIVO"
// or an empty string.
void TstSearchSql::activeFlag_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("flag");

    QTest::newRow("a column ATIVO") << "select SEL, CODIGO, ATIVO from T"
                                    << ""
                                    << "ATIVO";
    QTest::newRow("in lower case") << "select codigo, ativo from t"
                                   << ""
                                   << "ATIVO";
    // The search is for a piece of text, not for a column, so a longer column name or a table name
    // also sets the flag. The flag alone is thus no proof that such a column exists; reportColumns
    // and situationLine match it against the reported names.
    QTest::newRow("inside another word") << "select CODIGO, INATIVO_DESDE from T"
                                         << ""
                                         << "ATIVO";
    QTest::newRow("in a table name") << "select CODIGO from PRODUTO_ATIVO"
                                     << ""
                                     << "ATIVO";
    QTest::newRow("nowhere") << "select CODIGO, NOME from T"
                             << ""
                             << "";
    QTest::newRow("ATIV only") << "select ATIV from T"
                               << ""
                               << "";
    QTest::newRow("the caller's name wins") << "select CODIGO, SITUACAO, ATIVO from T"
                                            << "SITUACAO"
                                            << "SITUACAO";
    QTest::newRow("the caller's name without ATIVO in the text") << "select CODIGO, FLAG from T"
                                                                 << "FLAG"
                                                                 << "FLAG";
}

void TstSearchSql::activeFlag()
{
    QFETCH(QString, sql);
    QFETCH(QString, given);
    QFETCH(QString, flag);
    QCOMPARE(activeFlagName(sql, given), flag);
}

// The grid has positions 0 to 10. With multi-selection the columns are bound from position 0,
// where SEL puts the tick; without it position 0 stays empty and they start at 1. A flag name is
// also bound to position 10, which is hidden in all of these rows.
void TstSearchSql::reportGrid_data()
{
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("activeFlag");
    QTest::addColumn<bool>("multi");
    QTest::addColumn<QStringList>("bindings"); // by position, 0 to 10
    QTest::addColumn<QString>("shown");        // by position: 1 shown, 0 hidden
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("shared");

    // Fills the list up to kGridPositions with empty names, so that a row spells out only the
    // positions that matter and still compares equal in length.
    auto bound = [](std::initializer_list<const char*> names) {
        QStringList b;
        for (const char* n : names)
            b << QString::fromLatin1(n);
        while (b.size() < kGridPositions)
            b << QString();
        return b;
    };
    // Position 3 is bound to ATIVO but hidden, and the name appears again at position 10. SEL and
    // the flag are missing from the entries because neither is a column to search in, which leaves
    // CODIGO and NOME.
    QTest::newRow("multi: SEL, code, name, ATIVO last")
        << QStringList{"SEL", "CODIGO", "NOME", "ATIVO"} << "ATIVO" << true
        << bound({"SEL", "CODIGO", "NOME", "ATIVO", "", "", "", "", "", "", "ATIVO"}) << "11100000000"
        << QStringList{"CODIGO", "NOME"} << true;
    QTest::newRow("without multi: code, name")
        << QStringList{"CODIGO", "NOME"} << "" << false << bound({"", "CODIGO", "NOME"}) << "01100000000"
        << QStringList{"CODIGO", "NOME"} << true;
    QTest::newRow("without multi: ATIVO last is bound and hidden")
        << QStringList{"CODIGO", "NOME", "ATIVO"} << "ATIVO" << false
        << bound({"", "CODIGO", "NOME", "ATIVO", "", "", "", "", "", "", "ATIVO"}) << "01100000000"
        << QStringList{"CODIGO", "NOME"} << true;
    QTest::newRow("reported in lower case")
        << QStringList{"sel", "codigo", "ativo"} << "ATIVO" << true
        << bound({"sel", "codigo", "ativo", "", "", "", "", "", "", "", "ATIVO"}) << "11000000000"
        << QStringList{"codigo"} << true;
    // The flag was found in the text, but no reported column bears that name, so nothing is hidden
    // or left out; only the binding at position 10 remains.
    QTest::newRow("ATIVO only inside another word: every column listed and shown")
        << QStringList{"CODIGO", "INATIVO_DESDE"} << "ATIVO" << false
        << bound({"", "CODIGO", "INATIVO_DESDE", "", "", "", "", "", "", "", "ATIVO"}) << "01100000000"
        << QStringList{"CODIGO", "INATIVO_DESDE"} << true;
    // In these rows the widths are shared while up to three positions are shown and no longer from
    // four on. SEL counts here: with A, B and C it makes four.
    QTest::newRow("multi, SEL and three columns: four entries, fitted")
        << QStringList{"SEL", "A", "B", "C"} << "" << true << bound({"SEL", "A", "B", "C"}) << "11110000000"
        << QStringList{"A", "B", "C"} << false;
    QTest::newRow("without multi, three columns: shared")
        << QStringList{"A", "B", "C"} << "" << false << bound({"", "A", "B", "C"}) << "01110000000"
        << QStringList{"A", "B", "C"} << true;
    QTest::newRow("without multi, four columns: fitted")
        << QStringList{"A", "B", "C", "D"} << "" << false << bound({"", "A", "B", "C", "D"}) << "01111000000"
        << QStringList{"A", "B", "C", "D"} << false;
    // The largest statement that fits with multi-selection. The last column and the flag meet at
    // position 10, so the binding is the same from either side.
    QTest::newRow("multi, eleven columns: the last at position 10")
        << QStringList{"SEL", "A", "B", "C", "D", "E", "F", "G", "H", "I", "ATIVO"} << "ATIVO" << true
        << bound({"SEL", "A", "B", "C", "D", "E", "F", "G", "H", "I", "ATIVO"}) << "11111111110"
        << QStringList{"A", "B", "C", "D", "E", "F", "G", "H", "I"} << false;
    QTest::newRow("without multi, ten columns, no flag: position 10 holds the last")
        << QStringList{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"} << "" << false
        << bound({"", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}) << "01111111110"
        << QStringList{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"} << false;
    // Multi-selection alone removes nothing from the entries: SEL leaves the list only if it is
    // reported, and the first column takes position 0 whatever its name.
    QTest::newRow("multi without SEL: nothing taken out")
        << QStringList{"CODIGO", "NOME"} << "" << true << bound({"CODIGO", "NOME"}) << "11000000000"
        << QStringList{"CODIGO", "NOME"} << true;
    QTest::newRow("without multi, SEL is a column like any other")
        << QStringList{"SEL", "NOME"} << "" << false << bound({"", "SEL", "NOME"}) << "01100000000"
        << QStringList{"SEL", "NOME"} << true;
    QTest::newRow("a flag not last hides the last column instead")
        << QStringList{"SEL", "ATIVO", "CODIGO", "NOME"} << "ATIVO" << true
        << bound({"SEL", "ATIVO", "CODIGO", "NOME", "", "", "", "", "", "", "ATIVO"}) << "11100000000"
        << QStringList{"CODIGO", "NOME"} << true;
}

// Open's binding of the statement's columns to the grid's positions, the column list and the
// column widths' rule.
void TstSearchSql::reportGrid()
{
    QFETCH(QStringList, columns);
    QFETCH(QString, activeFlag);
    QFETCH(bool, multi);
    QFETCH(QStringList, bindings);
    QFETCH(QString, shown);
    QFETCH(QStringList, entries);
    QFETCH(bool, shared);

    const ReportColumns r = reportColumns(columns, activeFlag, multi);
    QCOMPARE(r.bindings, bindings);
    // The flags are joined into one string so that a failed comparison prints the whole row of
    // positions at once.
    QString flags;
    for (const bool s : r.shown)
        flags += s ? u'1' : u'0';
    QCOMPARE(flags, shown);
    QCOMPARE(r.entries, entries);
    QCOMPARE(r.sharedWidths, shared);
}

// Covers the report lookup's own limits in the same way as callerErrors: wrong arguments first,
// then the accepted values next to them.
void TstSearchSql::reportCallerErrors()
{
    // Eleven names fill positions 0 to 10 with multi-selection. Without it only 1 to 10 are free,
    // so the same list is already one too many.
    const QStringList eleven{"SEL", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
    struct Case
    {
        const char* name;
        std::function<void()> call;
    };
    // ResultField counts from 0 with multi-selection and from 1 without. For three columns 0 is
    // therefore wrong in one mode and 3 in the other, which the accepted values below mirror.
    const Case cases[] = {
        {"twelve columns with multi-selection", [&] { reportColumns(eleven + QStringList{"K"}, "", true); }},
        {"eleven columns without", [&] { reportColumns(eleven, "", false); }},
        {"no situation box ticked", [] { situationLine({"ATIVO"}, "ATIVO", false, false); }},
        {"ResultField 0 without multi-selection", [] { reportResultColumn(0, false, 3); }},
        {"ResultField past the columns without", [] { reportResultColumn(4, false, 3); }},
        {"ResultField -1 with multi-selection", [] { reportResultColumn(-1, true, 3); }},
        {"ResultField counting from 1 past the columns with", [] { reportResultColumn(3, true, 3); }},
        {"DefaultField 0", [] { listIndex("DefaultField", 0, 2); }},
        {"DefaultField past the list", [] { listIndex("DefaultField", 3, 2); }},
        {"DefaultField of an empty list", [] { listIndex("DefaultField", 1, 0); }},
        {"a null argument", [] { integerArgument("ResultField", QVariant()); }},
        {"a word", [] { integerArgument("ResultField", QStringLiteral("dois")); }},
        {"a fraction", [] { integerArgument("ResultField", 1.5); }},
        {"past the integers", [] { integerArgument("ResultField", qint64(1) << 40); }},
    };
    for (const Case& c : cases) {
        bool thrown = false;
        try {
            c.call();
        } catch (const CallerError&) {
            thrown = true;
        }
        if (!thrown)
            QFAIL(qPrintable(QStringLiteral("no CallerError: %1").arg(QLatin1String(c.name))));
    }
    QCOMPARE(reportColumns(eleven, "", true).bindings.last(), QStringLiteral("J"));
    // mid(1) drops SEL and leaves ten names, exactly what fits without multi-selection; J lands on
    // the last position in both modes.
    QCOMPARE(reportColumns(eleven.mid(1), "", false).bindings.last(), QStringLiteral("J"));
    QCOMPARE(reportResultColumn(1, false, 3), 0);
    QCOMPARE(reportResultColumn(3, false, 3), 2);
    // With multi-selection the number is already the index, so 0, 1 and 2 come back unchanged,
    // while the two lines above subtract one.
    QCOMPARE(reportResultColumn(0, true, 3), 0);
    QCOMPARE(reportResultColumn(1, true, 3), 1);
    QCOMPARE(reportResultColumn(2, true, 3), 2);
    QCOMPARE(listIndex("DefaultField", 2, 2), 1);
    QCOMPARE(integerArgument("x", 2), 2);
    QCOMPARE(integerArgument("x", qint64(3)), 3);
    // A floating-point value is accepted when it is whole: 4.0 gives 4, while 1.5 is refused above
    // rather than rounded.
    QCOMPARE(integerArgument("x", 4.0), 4);
    // Text is read as a number with the blanks around it ignored.
    QCOMPARE(integerArgument("x", QStringLiteral(" 5 ")), 5);
    // The lookup's operators are TF_PesquisaGlobal5's; ROWID is a column like any other.
    QCOMPARE(operators(Dialog::PesquisaGlobal5Report), operators(Dialog::PesquisaGlobal5));
    QCOMPARE(columnList(Dialog::PesquisaGlobal5Report, {"ROWID", "NOME"}, 1).entries,
             (QStringList{"ROWID", "NOME"}));
    QCOMPARE(hiddenColumns(Dialog::PesquisaGlobal5Report, {"ROWID", "NOME"}), QList<int>{});
}

// Starts the tests with a core application only. That is enough because nothing here creates a
// widget; a test that needs one requires QTEST_MAIN instead.
QTEST_GUILESS_MAIN(TstSearchSql)
#include "tst_search_sql.moc"
