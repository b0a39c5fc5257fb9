// The word-search lookups TF_PesquisaGlobal2 and TF_PesquisaGlobal5 on real widgets, once per
// engine: the wrapped statement with its filter and order lines, the search bar, the keys by
// control, the match count rule, ROWID, number columns and the failures. Every use is driven
// from inside its modal wait.

#include "framework/modal_result.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "platform/widgets/db_grid.h"
#include "platform/widgets/query_model.h"
#include "search/C_PesquisaGlobal2.h"
#include "search/C_PesquisaGlobal5.h"
#include "search/context_menu_keys.h"
#include "search/dialog_fixture.h"
#include "search/search_sql.h"
#include "support/modal_answerer.h"
#include "support/test_plant.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

using namespace vorna;
using namespace vorna::framework;
using namespace vorna::searchtest;
using search::Dialog;
using testsupport::ModalAnswerer;

namespace {

// The data source every direct statement here runs on, and the name layout() expects a new
// dialog's query to carry already, so both sides work on the same database.
const QString kAlias = QStringLiteral("Data_Base");
// Code, description and key of the six added products.
const QString kList = QStringLiteral("select CODIGO_PRODUTO, DESCRICAO, SEQUENCIAL_PRODUTO\n"
                                     "  from VORNA_VEN.PRODUTO where SEQUENCIAL_PRODUTO > 600");
// The dialogs keep these two comments as lines of their statement at all times. The filter line
// goes right after the first and the order line right after the second, and since the tests
// compare the whole list of lines, the spelling has to match to the letter.
const QString kWhereMarker = QStringLiteral("/* Clausula WHERE */");
const QString kOrderMarker = QStringLiteral("/* Clausula ORDER BY */");

// The caller's statement goes in as one item although kList has a line break in it, so a dialog
// that split it into lines would fail the comparison. The derived table placeholder is expected
// literally, because the query's sql() still returns it as written.
QStringList head(const QString& sql)
{
    return {QStringLiteral("SELECT * FROM ("), sql, QStringLiteral("{DERIVED_TABLE_END}")};
}

// Turns a menu into text that one comparison can check: caption and shortcut joined by a bar, "-"
// for a divider, for example "&Pesquisar|F3". The shortcut's default text form does not depend on
// the locale, and there "Enter" is Qt::Key_Enter, while Key_Return would read "Return".
QStringList menuItems(const QMenu* menu)
{
    QStringList items;
    for (const QAction* a : menu->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text() + u'|' + a->shortcut().toString());
    return items;
}

// PostgreSQL reports unquoted column names in lower case and SQLite as the statement wrote them,
// so names are compared in capitals to let one expected list serve both engines.
QStringList upper(const QStringList& list)
{
    QStringList result;
    for (const QString& s : list)
        result << s.toUpper();
    return result;
}

QStringList entries(const QComboBox* box)
{
    QStringList result;
    for (int i = 0; i < box->count(); ++i)
        result << box->itemText(i);
    return result;
}

// The controls both dialogs have, by their names in either layout.
struct View
{
    // view() fills these fields by position, so their order is part of the contract: two
    // neighbours of the same type, such as ComboBox1 and ComboBox2, could be swapped without any
    // complaint from the compiler.
    search::WordSearchDialog* dialog = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QToolButton* searchButton = nullptr; // B_Pesquisa, B_Localiza
    QWidget* Panel1 = nullptr;
    QTableView* DBGrid1 = nullptr;
    QAction* Pesquisar1 = nullptr;
    QAction* Localizar1 = nullptr;

    // Maiusculas takes the default branch, so a mode added to the enum later would silently press
    // that button until it gets a case of its own.
    QRadioButton* caseButton(search::CaseMode mode) const
    {
        switch (mode) {
        case search::CaseMode::Minusculas:
            return RadioMinuscula;
        case search::CaseMode::Identico:
            return RadioIdentico;
        default:
            return RadioMaiuscula;
        }
    }
    // The four choices of the bar, then its search button.
    void search(int column, const QString& op, search::CaseMode mode, const QString& word) const
    {
        // The column is an index in the combo box, not in the reported columns; the two differ
        // when TF_PesquisaGlobal5 leaves ROWID out. All four choices are made before the click
        // because the search works from what the controls hold at that moment.
        ComboBox1->setCurrentIndex(column);
        // An operator text the box lacks gives -1 from findText, which clears the selection
        // instead of failing here.
        ComboBox2->setCurrentIndex(ComboBox2->findText(op));
        caseButton(mode)->click();
        // Setting the text also enables TF_PesquisaGlobal5's button, which is disabled while the
        // box is empty. With an empty word the click below would therefore do nothing in that
        // dialog.
        Word_Search->setText(word);
        searchButton->click();
    }
    // The value bound to the statement's parameter, after the dialog has trimmed the word, changed
    // its case and added wildcards. A search for " especial " with Contendo and Maiúsculas gives
    // "%ESPECIAL%".
    QString palavra() const { return dialog->Query->paramByName("palavra_pesquisa").value().toString(); }
    // Each reported column name of the use in double quotes: %1, %2, ... in expected lines.
    QString lineWith(const QString& pattern) const
    {
        // With the names PostgreSQL reports, "ORDER BY %1" becomes ORDER BY "codigo_produto";
        // SQLite keeps the capitals. Placeholders are replaced from %1 upwards as plain text, so a
        // tenth column would not work: %1 would already have eaten the start of %10. The {AS_TEXT}
        // mark passes through untouched.
        QString line = pattern;
        const QStringList columns = dialog->columns();
        for (int i = 0; i < columns.size(); ++i)
            line.replace(u'%' + QString::number(i + 1), search::quoteName(columns.at(i)));
        return line;
    }
};

// A search (column, operator, case mode, word) or a click on a column title.
struct Step
{
    // For a search the column is an index in ComboBox1, for a title click an index among the
    // grid's titles; on kList, which has no hidden column, both are the same number. A click
    // leaves op, mode and word unused.
    bool search = false;
    int column = 0;
    QString op;
    search::CaseMode mode = search::CaseMode::Maiusculas;
    QString word;
};

Step find(int column, const QString& op, search::CaseMode mode, const QString& word)
{
    return {true, column, op, mode, word};
}

Step click(int column)
{
    return {false, column, {}, search::CaseMode::Maiusculas, {}};
}

} // namespace

// The data tables carry these types through QVariant, which is what the declarations are for. The
// macro has to stand outside every namespace, hence its place after the anonymous one.
Q_DECLARE_METATYPE(Dialog)
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(search::CaseMode)

class TstWordSearchDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void openLayout_data();
    void openLayout();
    void plainList_data();
    void plainList();
    void steps_data();
    void steps();
    void rowidColumn_data();
    void rowidColumn();
    void matchCount_data();
    void matchCount();
    void reopenKeepsWordAndCase_data();
    void reopenKeepsWordAndCase();
    void keys_data();
    void keys();
    void wordsChangeOnlyTheValue_data();
    void wordsChangeOnlyTheValue();
    void numberColumn_data();
    void numberColumn();
    void rejectedOpen_data();
    void rejectedOpen();
    void callerErrorsBeforeShow_data();
    void callerErrorsBeforeShow();
    void resultFieldOutside_data();
    void resultFieldOutside();
    void rejectedSearchLeavesTheDialogUsable_data();
    void rejectedSearchLeavesTheDialogUsable();

private:
    View view(Dialog kind) const;
    // One use: drive runs inside the modal wait; what it leaves open the answerer cancels.
    QVariant use(Dialog kind, ModalAnswerer& answerer, const QString& sql, int resultField, int defaultField,
                 int defaultOperator, search::pgStyle style, const QString& orderField,
                 const std::function<void(const View&)>& drive);
    static void addKinds();

    // Members are destroyed in reverse order, so with the plant declared first any dialog still
    // alive goes before the database its query uses.
    std::unique_ptr<DialogPlant> m_plant;
    FormPtr<TF_PesquisaGlobal2> m_dialog2;
    FormPtr<TF_PesquisaGlobal5> m_dialog5;
};

// A plant that cannot be set up is turned into a test failure with its message. A failure in
// initTestCase makes Qt Test skip the remaining test functions, so none of them runs without a
// database.
void TstWordSearchDialogs::initTestCase()
{
    try {
        m_plant = std::make_unique<DialogPlant>();
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
}

void TstWordSearchDialogs::cleanupTestCase()
{
    // By now cleanup() has released the dialogs of the last row, so no query outlives the plant.
    m_plant.reset();
}

// Runs before every data row, so each row starts from newly created dialogs. The word and the case
// mode survive from one Open to the next, and without this a row would inherit them from the row
// before; a test about that memory has to make both uses within one row.
void TstWordSearchDialogs::init()
{
    m_dialog2.reset(TF_Global_Form5::Create<TF_PesquisaGlobal2>());
    m_dialog5.reset(TF_Global_Form5::Create<TF_PesquisaGlobal5>());
}

void TstWordSearchDialogs::cleanup()
{
    m_dialog2.reset();
    m_dialog5.reset();
    // The pointer is null when no override cursor is set. Checking here covers every row,
    // including those whose search or Open failed, since a wait cursor left behind would otherwise
    // go unnoticed.
    QVERIFY2(!QGuiApplication::overrideCursor(), "the hourglass stayed");
}

// For tests that need nothing but the dialog. The rows are complete after one value, so a test
// with further columns has to declare "kind" itself rather than call this and add to it.
void TstWordSearchDialogs::addKinds()
{
    QTest::addColumn<Dialog>("kind");
    QTest::newRow("TF_PesquisaGlobal2") << Dialog::PesquisaGlobal2;
    QTest::newRow("TF_PesquisaGlobal5") << Dialog::PesquisaGlobal5;
}

// Gathers the chosen dialog's controls so that one test body serves both. The dialogs differ here
// in the search button, B_Pesquisa in one and B_Localiza in the other. The pointers are good until
// cleanup() destroys the dialogs at the end of the row.
View TstWordSearchDialogs::view(Dialog kind) const
{
    View v;
    if (kind == Dialog::PesquisaGlobal2) {
        TF_PesquisaGlobal2& d = *m_dialog2;
        v = {&d,
             d.ComboBox1,
             d.ComboBox2,
             d.Word_Search,
             d.RadioMaiuscula,
             d.RadioMinuscula,
             d.RadioIdentico,
             d.B_OK,
             d.B_Cancela,
             d.B_Pesquisa,
             d.Panel1,
             d.DBGrid1,
             d.Pesquisar1,
             d.Localizar1};
    } else {
        TF_PesquisaGlobal5& d = *m_dialog5;
        v = {&d,
             d.ComboBox1,
             d.ComboBox2,
             d.Word_Search,
             d.RadioMaiuscula,
             d.RadioMinuscula,
             d.RadioIdentico,
             d.B_OK,
             d.B_Cancela,
             d.B_Localiza,
             d.Panel1,
             d.DBGrid1,
             d.Pesquisar1,
             d.Localizar1};
    }
    return v;
}

// Opens the dialog and returns what Open returns, a null value if the use was cancelled. Open
// blocks in its modal wait, so the steps are handed to the answerer first and run from inside that
// wait.
QVariant TstWordSearchDialogs::use(Dialog kind, ModalAnswerer& answerer, const QString& sql, int resultField,
                                   int defaultField, int defaultOperator, search::pgStyle style,
                                   const QString& orderField, const std::function<void(const View&)>& drive)
{
    const View v = view(kind);
    // The lambda holds v and drive by reference, so it may run only while this call lasts; the
    // next use replaces it. A QCOMPARE that fails inside drive leaves just the lambda: Open still
    // returns and the test goes on, with its captured variables possibly not set.
    answerer.inspect = [&](QWidget* modal) {
        // Other modal windows, such as an error message, can pass through the answerer as well;
        // the steps must run for the dialog alone.
        if (modal == v.dialog)
            drive(v);
    };
    // This Open has no order column, so orderField is dropped for TF_PesquisaGlobal2 and data rows
    // that set it belong to the other dialog.
    if (kind == Dialog::PesquisaGlobal2)
        return m_dialog2->Open(sql, resultField, defaultField, defaultOperator, style);
    return m_dialog5->Open(sql, resultField, defaultField, defaultOperator, style, orderField);
}

void TstWordSearchDialogs::layout_data()
{
    addKinds();
}

// Looks at the dialogs as created, before any Open: geometry, captions, parents, menus and
// starting states that the other tests build on.
void TstWordSearchDialogs::layout()
{
    QFETCH(Dialog, kind);
    const View v = view(kind);
    search::WordSearchDialog& d = *v.dialog;
    const bool five = kind == Dialog::PesquisaGlobal5;
    QCOMPARE(d.objectName(),
             five ? QStringLiteral("F_PesquisaGlobal5") : QStringLiteral("F_PesquisaGlobal2"));
    QCOMPARE(d.windowTitle(), QStringLiteral("Pesquisa "));
    QCOMPARE(d.size(), five ? QSize(540, 438) : QSize(705, 440));
    QCOMPARE(v.B_OK->text(), QStringLiteral("&OK"));
    QCOMPARE(v.B_Cancela->text(), QStringLiteral("&Cancela"));
    QCOMPARE(v.B_OK->parentWidget(), d.ToolBar1);
    QCOMPARE(v.B_Cancela->parentWidget(), d.ToolBar1);
    QCOMPARE(v.B_OK->size(), QSize(76, 26));
    // Equal minimum and maximum fix the height of the search bar, so resizing the dialog gives all
    // the extra room to other controls.
    QCOMPARE(v.Panel1->maximumHeight(), five ? 54 : 51);
    QCOMPARE(v.Panel1->minimumHeight(), five ? 54 : 51);
    if (five) {
        QCOMPARE(d.ToolBar1->objectName(), QStringLiteral("ToolBar2"));
        QCOMPARE(m_dialog5->ToolBar2, d.ToolBar1);
        QCOMPARE(v.searchButton->objectName(), QStringLiteral("B_Localiza"));
        QCOMPARE(v.searchButton->text(), QStringLiteral("&Localizar"));
        QCOMPARE(v.searchButton->toolTip(), QStringLiteral("Localiza um registro"));
        // The word box is still empty, and this dialog enables its search button only while there
        // is a word.
        QVERIFY(!v.searchButton->isEnabled());
        // B_OK, B_Cancela, a divider, B_Localiza, in this order along the tool bar.
        const QLayout* bar = d.ToolBar1->layout();
        QVERIFY(bar->indexOf(v.B_OK) < bar->indexOf(v.B_Cancela));
        QVERIFY(bar->indexOf(v.B_Cancela) < bar->indexOf(m_dialog5->ToolButton1));
        QVERIFY(bar->indexOf(m_dialog5->ToolButton1) < bar->indexOf(v.searchButton));
        QCOMPARE(v.searchButton->parentWidget(), d.ToolBar1);
    } else {
        QCOMPARE(v.searchButton->objectName(), QStringLiteral("B_Pesquisa"));
        QCOMPARE(v.searchButton->text(), QStringLiteral("&Pesquisar"));
        QCOMPARE(v.searchButton->parentWidget(), v.Panel1);
        QVERIFY(v.searchButton->autoRaise());
        QVERIFY(!v.searchButton->icon().isNull());
        QVERIFY(v.ComboBox2->font().bold());
    }
    for (QComboBox* box : {v.ComboBox1, v.ComboBox2}) {
        QVERIFY(!box->isEditable());
        QCOMPARE(box->parentWidget(), v.Panel1);
    }
    QCOMPARE(v.Word_Search->parentWidget(), v.Panel1);
    // The order matters as much as the texts, because DefaultOperator is a position in this list
    // counted from 1. Position 1 is Iniciado in TF_PesquisaGlobal5 and Contendo in
    // TF_PesquisaGlobal2, position 3 is Contendo and Finalizado; from 4 on the lists agree.
    const QStringList operators =
        five ? QStringList{"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"}
             : QStringList{"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"};
    QCOMPARE(entries(v.ComboBox2), operators);
    QCOMPARE(v.RadioMaiuscula->text(), QStringLiteral("&Maiúsculas"));
    QCOMPARE(v.RadioMinuscula->text(), QStringLiteral("Mi&núsculas"));
    QCOMPARE(v.RadioIdentico->text(), QStringLiteral("&Idêntico"));
    QVERIFY(v.RadioMaiuscula->isChecked());
    // View knows the list only as a QTableView; the cast gives null, and the check fails, if the
    // layout holds any other kind of table.
    QVERIFY(qobject_cast<widgets::DbGrid*>(v.DBGrid1));
    QCOMPARE(v.DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(v.DBGrid1->horizontalHeader()->font().bold());
    QVERIFY(v.DBGrid1->horizontalHeader()->sectionsClickable());

    QCOMPARE(menuItems(d.PopupMenu1),
             (QStringList{five ? "&Localizar|F3" : "&Pesquisar|F3", "-", "OK|Enter", "Cancela|Esc"}));
    QCOMPARE(menuItems(d.PopupMenu2), QStringList{five ? "Localizar|Enter" : "&Localizar|Enter"});
    QCOMPARE(d.menuKeys().contextMenu(&d), d.PopupMenu1);
    QCOMPARE(d.menuKeys().contextMenu(v.DBGrid1), d.PopupMenu1);
    // Where this menu hangs decides what Enter does. On Panel1 it serves every control of the bar,
    // so Enter searches from the combo boxes and case buttons too. On the word box alone, Enter
    // elsewhere falls through to the dialog's own menu and confirms. The rows of keys() check both
    // outcomes.
    QCOMPARE(d.menuKeys().contextMenu(v.Panel1), five ? nullptr : d.PopupMenu2.get());
    QCOMPARE(d.menuKeys().contextMenu(v.Word_Search), five ? d.PopupMenu2.get() : nullptr);
    QCOMPARE(d.Query->databaseName(), kAlias);

    // Works without an open dialog. Finalizado trims the word and puts the wildcard in front only,
    // so " ab " becomes "%ab" and matches texts ending in ab.
    const search::Predicate p =
        search::WordSearchDialog::Predicado(QStringLiteral("Finalizado"), QStringLiteral(" ab "));
    QCOMPARE(p.comparison, QStringLiteral("LIKE"));
    QCOMPARE(p.value, QStringLiteral("%ab"));
}

void TstWordSearchDialogs::openLayout_data()
{
    QTest::addColumn<Dialog>("kind");
    QTest::addColumn<int>("defaultField");
    QTest::addColumn<int>("defaultOperator");
    QTest::addColumn<QString>("orderField");
    QTest::addColumn<QString>("selectedColumn");
    QTest::addColumn<QString>("selectedOperator");

    // DefaultField and DefaultOperator both count from 1: field 2 of kList is DESCRICAO, and
    // operator 9 is the last entry, "<>". The same operator number appears for both dialogs
    // because it means a different comparison in each.
    QTest::newRow("2: DefaultOperator 1 is Contendo")
        << Dialog::PesquisaGlobal2 << 2 << 1 << QString() << "DESCRICAO"
        << "Contendo";
    QTest::newRow("5: DefaultOperator 1 is Iniciado")
        << Dialog::PesquisaGlobal5 << 2 << 1 << QString() << "DESCRICAO"
        << "Iniciado";
    QTest::newRow("2: DefaultOperator 9")
        << Dialog::PesquisaGlobal2 << 1 << 9 << QString() << "CODIGO_PRODUTO"
        << "<>";
    // The blanks around the name and its capitals are deliberate: the order line must come out
    // with the reported name, quoted, whichever way the engine spells it.
    QTest::newRow("5: an order column in the caller's spelling")
        << Dialog::PesquisaGlobal5 << 3 << 3 << " CODIGO_PRODUTO "
        << "SEQUENCIAL_PRODUTO"
        << "Contendo";
}

// Open's statement: the caller's as one item between the outer select and the two markers
// (and the initial order), the column list and the operator chosen, every row listed.
void TstWordSearchDialogs::openLayout()
{
    QFETCH(Dialog, kind);
    QFETCH(int, defaultField);
    QFETCH(int, defaultOperator);
    QFETCH(QString, orderField);
    QFETCH(QString, selectedColumn);
    QFETCH(QString, selectedOperator);

    ModalAnswerer answerer;
    use(kind, answerer, kList, 1, defaultField, defaultOperator, search::pgWordSearch, orderField,
        [&](const View& v) {
            // No filter line is expected between the markers. The default column and operator are
            // only preselected, and nothing filters until the first search.
            QStringList lines = head(kList) + QStringList{kWhereMarker, kOrderMarker};
            if (!orderField.isEmpty())
                lines << v.lineWith(QStringLiteral("ORDER BY %1"));
            QCOMPARE(v.dialog->Query->sql(), lines);
            QCOMPARE(upper(entries(v.ComboBox1)),
                     (QStringList{"CODIGO_PRODUTO", "DESCRICAO", "SEQUENCIAL_PRODUTO"}));
            QCOMPARE(v.ComboBox1->currentText().toUpper(), selectedColumn);
            QCOMPARE(v.ComboBox2->currentText(), selectedOperator);
            QVERIFY(v.Panel1->isVisible());
            QVERIFY(v.searchButton->isVisible());
            QVERIFY(v.Pesquisar1->isEnabled());
            QCOMPARE(v.dialog->focusWidget(), v.Word_Search);
            const QStringList shown = shownColumn(*v.DBGrid1, 0);
            // Without an order line the engine may return rows in any order, so they are sorted
            // before the comparison. With one, the order itself is under test and must be left
            // alone.
            QCOMPARE(orderField.isEmpty() ? sorted(shown) : shown, cortes());
            if (kind == Dialog::PesquisaGlobal5)
                QCOMPARE(m_dialog5->Tag, 1);
        });
    // One window in total: the dialog was shown, and no error window came along with it.
    QCOMPARE(answerer.windowsAnswered(), 1);
    QVERIFY(!view(kind).dialog->Query->isOpen());
}

void TstWordSearchDialogs::plainList_data()
{
    addKinds();
}

// pgSingle: no search bar, no search button, F3 inert, the list has the focus.
void TstWordSearchDialogs::plainList()
{
    QFETCH(Dialog, kind);
    // No count can be -1, so the check after Open also fails if the steps stopped before reaching
    // the spy.
    int opened = -1;
    ModalAnswerer answerer;
    const QVariant answer =
        use(kind, answerer, kList, 2, 1, 1, search::pgSingle, QString(), [&](const View& v) {
            QVERIFY(!v.Panel1->isVisible());
            QVERIFY(!v.searchButton->isVisible());
            QVERIFY(!v.Pesquisar1->isEnabled());
            QCOMPARE(v.dialog->focusWidget(), v.DBGrid1);
            if (kind == Dialog::PesquisaGlobal5)
                QCOMPARE(m_dialog5->Tag, 0);
            // The spy is created after Open has already listed the rows, so it counts only what
            // the key causes. Zero means F3 did not run the query again.
            QSignalSpy spy(v.dialog->Query, &db::Query::opened);
            QTest::keyClick(v.DBGrid1, Qt::Key_F3);
            opened = int(spy.count());
            QVERIFY(v.dialog->isVisible());
            QTest::keyClick(v.DBGrid1, Qt::Key_Return);
        });
    QCOMPARE(opened, 0);
    QCOMPARE(view(kind).dialog->result(), int(mrOk));
    // ResultField 2 asks for the description of the current row. The list has no order line, so
    // which row that is depends on the engine and only the presence of a text can be checked.
    QVERIFY(!answer.toString().isEmpty());
}

void TstWordSearchDialogs::steps_data()
{
    QTest::addColumn<Dialog>("kind");
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QStringList>("tail"); // after the caller's statement; %1 %2 %3 the quoted columns
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<bool>("ordered");

    using search::CaseMode;
    // For the description column in Maiúsculas. The column is turned into text and into capitals
    // inside the statement while the word is changed in the bind value, so neither side depends on
    // how the data was typed.
    const QString contendo = QStringLiteral("WHERE Upper(%2{AS_TEXT}) LIKE :palavra_pesquisa");
    for (const Dialog kind : {Dialog::PesquisaGlobal2, Dialog::PesquisaGlobal5}) {
        const char* name = kind == Dialog::PesquisaGlobal2 ? "2" : "5";
        // The second search must replace the first filter, not add to it: no description holds
        // both GORDURA and ESPECIAL, so two lines would leave the list empty. The expected rows
        // are CORTE_ESPECIAL and CORTE ESPECIAL.
        QTest::addRow("%s: two searches leave one filter line", name)
            << kind
            << QList<Step>{find(1, "Contendo", CaseMode::Maiusculas, "gordura"),
                           find(1, "Contendo", CaseMode::Maiusculas, " especial ")}
            << QStringList{kWhereMarker, contendo, kOrderMarker} << "%ESPECIAL%"
            << QStringList{"20601", "20603"} << false;
        QTest::addRow("%s: search then title click keeps the filter line", name)
            << kind << QList<Step>{find(1, "Contendo", CaseMode::Maiusculas, "corte"), click(0)}
            << QStringList{kWhereMarker, contendo, kOrderMarker, "ORDER BY %1"} << "%CORTE%" << cortes()
            << true;
        QTest::addRow("%s: title click then search keeps the order line", name)
            << kind << QList<Step>{click(0), find(1, "Finalizado", CaseMode::Maiusculas, "gordura")}
            << QStringList{kWhereMarker, "WHERE Upper(%2{AS_TEXT}) LIKE :palavra_pesquisa", kOrderMarker,
                           "ORDER BY %1"}
            << "%GORDURA" << QStringList{"20602", "20605"} << true;
        // Order lines replace each other too: the click on the key column leaves no trace. The
        // second click on the same title repeats ascending order instead of turning it round. The
        // empty value tells steps() not to look at the bind value, as no search has been made.
        QTest::addRow("%s: a title clicked twice stays ascending", name)
            << kind << QList<Step>{click(2), click(0), click(0)}
            << QStringList{kWhereMarker, kOrderMarker, "ORDER BY %1"} << "" << cortes() << true;
        // "CORTE 5" is bound as "corte 5%" and compared with the lowered column, which finds CORTE
        // 50X GORDURA and CORTE 50% GORDURA, codes 20602 and 20605.
        QTest::addRow("%s: Minúsculas lowers the word", name)
            << kind << QList<Step>{find(1, "Iniciado", CaseMode::Minusculas, "CORTE 5")}
            << QStringList{kWhereMarker, "WHERE Lower(%2{AS_TEXT}) LIKE :palavra_pesquisa", kOrderMarker}
            << "corte 5%" << QStringList{"20602", "20605"} << false;
        // Neither a case function nor the text conversion surrounds the column here, and the value
        // gets no wildcard, just its blanks trimmed. Codes are texts, so >= follows text order and
        // leaves 20605 and 20606.
        QTest::addRow("%s: Idêntico compares the column as it is", name)
            << kind << QList<Step>{find(0, ">=", CaseMode::Identico, " 20605"), click(0)}
            << QStringList{kWhereMarker, "WHERE %1 >= :palavra_pesquisa", kOrderMarker, "ORDER BY %1"}
            << "20605" << QStringList{"20605", "20606"} << true;
    }
}

// Searches and title clicks: one filter line after the where marker, one order line after the
// order marker, each keeping the other.
void TstWordSearchDialogs::steps()
{
    QFETCH(Dialog, kind);
    QFETCH(QList<Step>, steps);
    QFETCH(QStringList, tail);
    QFETCH(QString, value);
    QFETCH(QStringList, codes);
    QFETCH(bool, ordered);

    // A search the database refuses adds an entry here instead of ending the test. The empty list
    // demanded at the end proves that each step ran without an error, which a look at the last
    // listing alone could miss.
    Failures failures;
    ModalAnswerer answerer;
    use(kind, answerer, kList, 1, 1, 1, search::pgWordSearch, QString(), [&](const View& v) {
        for (const Step& s : steps) {
            if (s.search)
                v.search(s.column, s.op, s.mode, s.word);
            else
                clickTitle(*v.DBGrid1, s.column);
        }
        // Built inside the wait because lineWith needs the column names that this use's statement
        // reported.
        QStringList expected = head(kList);
        for (const QString& line : tail)
            expected << v.lineWith(line);
        QCOMPARE(v.dialog->Query->sql(), expected);
        if (!value.isEmpty())
            QCOMPARE(v.palavra(), value);
        const QStringList shown = shownColumn(*v.DBGrid1, 0);
        QCOMPARE(ordered ? shown : sorted(shown), codes);
        QVERIFY(v.dialog->isVisible());
    });
    QCOMPARE(failures.seen, QStringList{});
}

void TstWordSearchDialogs::rowidColumn_data()
{
    addKinds();
}

// A ROWID column first and DefaultField 2: TF_PesquisaGlobal5 leaves it out of the column list
// and never shows it, while ResultField still counts it; TF_PesquisaGlobal2 lists it as any
// other column.
void TstWordSearchDialogs::rowidColumn()
{
    QFETCH(Dialog, kind);
    const bool five = kind == Dialog::PesquisaGlobal5;
    // The alias stands in for a real ROWID, which PostgreSQL does not have, so both engines report
    // a column with the name that TF_PesquisaGlobal5 treats specially.
    const QString sql = QStringLiteral("select SEQUENCIAL_PRODUTO as ROWID, CODIGO_PRODUTO, DESCRICAO "
                                       "from VORNA_VEN.PRODUTO where SEQUENCIAL_PRODUTO > 600");
    const QStringList shownTitles = five ? QStringList{"CODIGO_PRODUTO", "DESCRICAO"}
                                         : QStringList{"ROWID", "CODIGO_PRODUTO", "DESCRICAO"};
    ModalAnswerer answerer;
    // Both numbers count the ROWID column. DefaultField 2 is therefore CODIGO_PRODUTO in either
    // dialog, although it is the first entry of TF_PesquisaGlobal5's list, and ResultField 1
    // returns the key even where that column is hidden.
    const QVariant answer =
        use(kind, answerer, sql, 1, 2, 3, search::pgWordSearch, QString(), [&](const View& v) {
            QCOMPARE(upper(entries(v.ComboBox1)), shownTitles);
            QCOMPARE(v.ComboBox1->currentText().toUpper(), QStringLiteral("CODIGO_PRODUTO"));
            QCOMPARE(upper(titles(*v.DBGrid1)), shownTitles);
            // The entry is looked up by its reported name because its index differs: DESCRICAO is
            // entry 1 where ROWID is left out and entry 2 where it is listed.
            v.search(v.ComboBox1->findText(v.dialog->columns().at(2)), "Contendo",
                     search::CaseMode::Maiusculas, "gordura");
            // The search and the title click each run the query anew, and the titles are checked
            // after both so that a hidden column cannot come back with the new rows.
            QCOMPARE(upper(titles(*v.DBGrid1)), shownTitles);
            clickTitle(*v.DBGrid1, five ? 0 : 1);
            QCOMPARE(upper(titles(*v.DBGrid1)), shownTitles);
            QCOMPARE(shownColumn(*v.DBGrid1, five ? 0 : 1), (QStringList{"20602", "20605"}));
            v.DBGrid1->setFocus();
            v.DBGrid1->setCurrentIndex(v.DBGrid1->model()->index(1, 0));
            QTest::keyClick(v.DBGrid1, Qt::Key_Return);
        });
    // Row 1 is code 20605, key 603.
    QCOMPARE(answer.toDouble(), 603.0);
}

void TstWordSearchDialogs::matchCount_data()
{
    QTest::addColumn<Dialog>("kind");
    QTest::addColumn<QString>("how"); // "Enter" in the word box, "F3" there, or "click" on the search button
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("result"); // mrNone: still open
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("current"); // the current row afterwards; the search opened on its last

    const Dialog two = Dialog::PesquisaGlobal2;
    const Dialog five = Dialog::PesquisaGlobal5;
    // The three ways to start a search must end alike in this dialog. One match closes it with
    // that row, while two or more keep it open on the first row, so the user has to choose.
    for (const char* how : {"Enter", "F3", "click"}) {
        QTest::addRow("5, %s: one match confirms at once", how)
            << five << how << "d'agua" << 1 << int(mrOk) << "" << 0;
        // F3 and the button leave the focus where it was.
        QTest::addRow("5, %s: two matches, the first row current, the word box kept", how)
            << five << how << "gordura" << 2 << int(mrNone) << "Word_Search" << 0;
    }
    // With nothing found there is no row to be current, hence -1, and the focus goes to the empty
    // list.
    QTest::newRow("5, Enter: no match moves to the list") << five << "Enter"
                                                          << "nenhum" << 0 << int(mrNone) << "DBGrid1" << -1;
    // This dialog does not confirm a single match. Row 0 is current simply because the first row
    // is also the last.
    QTest::newRow("2, Enter: one match is listed") << two << "Enter"
                                                   << "d'agua" << 1 << int(mrNone) << "DBGrid1" << 0;
    // No match count rule: the row the list opened on stays current.
    QTest::newRow("2, Enter: two matches move to the list")
        << two << "Enter"
        << "gordura" << 2 << int(mrNone) << "DBGrid1" << 1;
}

// A search by the rows it finds (TF_PesquisaGlobal5's match count rule), started by Enter in the
// word box, F3 or the search button. The list each search opens starts on its last row, so that
// only the rule makes the first one current.
void TstWordSearchDialogs::matchCount()
{
    QFETCH(Dialog, kind);
    QFETCH(QString, how);
    QFETCH(QString, word);
    QFETCH(int, rows);
    QFETCH(int, result);
    QFETCH(QString, focus);
    QFETCH(int, current);

    bool open = false;
    QString focused;
    // Minus one is a real result, the position in an empty list, so the value for "not reached"
    // has to be another.
    int currentRow = -2;
    Failures failures;
    ModalAnswerer answerer;
    // DefaultOperator 3 is Contendo in TF_PesquisaGlobal5 but Finalizado in TF_PesquisaGlobal2.
    // The words used on the latter stand at the end of their descriptions, as in CORTE D'AGUA, so
    // they find the same rows either way.
    const QVariant answer =
        use(kind, answerer, kList, 1, 2, 3, search::pgWordSearch, QString(), [&](const View& v) {
            db::Query* query = v.dialog->Query;
            v.Word_Search->setFocus();
            QTest::keyClicks(v.Word_Search, word);
            // Connected after Open's own listing and for a single signal, so it acts on the list
            // of the search below and no later one. It moves the query to the last row; a first
            // row found current afterwards must then have been set by the dialog.
            QObject::connect(
                query, &db::Query::opened, query, [query] { query->setRecNo(query->recordCount() - 1); },
                Qt::SingleShotConnection);
            if (how == "click")
                QTest::mouseClick(v.searchButton, Qt::LeftButton);
            else
                QTest::keyClick(v.Word_Search, how == "F3" ? Qt::Key_F3 : Qt::Key_Return);
            // Also valid when the search has just confirmed: the steps still run inside the modal
            // wait, and the query is not closed until Open leaves it.
            QCOMPARE(query->recordCount(), rows);
            open = v.dialog->isVisible();
            focused = v.dialog->focusWidget() ? v.dialog->focusWidget()->objectName() : QString();
            currentRow = query->recNo();
        });
    QCOMPARE(failures.seen, QStringList{});
    QCOMPARE(open, result == mrNone);
    QCOMPARE(currentRow, current);
    if (open) {
        QCOMPARE(focused, focus);
        QVERIFY(answer.isNull()); // cancelled by the answerer
    } else {
        QCOMPARE(view(kind).dialog->result(), result);
        QCOMPARE(answer.toString(), QStringLiteral("20606"));
    }
}

void TstWordSearchDialogs::reopenKeepsWordAndCase_data()
{
    addKinds();
}

// The word and the case mode stay from one use to the next; TF_PesquisaGlobal5 selects the
// word and keeps its search button enabled.
void TstWordSearchDialogs::reopenKeepsWordAndCase()
{
    QFETCH(Dialog, kind);
    const bool five = kind == Dialog::PesquisaGlobal5;
    ModalAnswerer answerer;
    use(kind, answerer, kList, 1, 2, 1, search::pgWordSearch, QString(), [&](const View& v) {
        // TF_PesquisaGlobal2 accepts a search with an empty word box, so its button is enabled
        // from the start; in the other dialog typing the word has to enable it.
        QCOMPARE(v.searchButton->isEnabled(), !five);
        QTest::keyClicks(v.Word_Search, QStringLiteral("gord"));
        QVERIFY(v.searchButton->isEnabled());
        v.RadioMinuscula->click();
        // Cancelling gives up the answer but not the word or the case mode, which the second use
        // expects to find.
        v.B_Cancela->click();
    });
    // The second use has to be in the same data row, as init() creates new dialogs for the next
    // one.
    use(kind, answerer, kList, 1, 1, 1, search::pgWordSearch, QString(), [&](const View& v) {
        QCOMPARE(v.Word_Search->text(), QStringLiteral("gord"));
        QVERIFY(v.RadioMinuscula->isChecked());
        QVERIFY(v.searchButton->isEnabled());
        QCOMPARE(v.dialog->focusWidget(), v.Word_Search);
        if (five) {
            // The kept word is selected so that typing replaces it at once. Clearing the box must
            // disable the button again.
            QCOMPARE(v.Word_Search->selectedText(), QStringLiteral("gord"));
            v.Word_Search->clear();
            QVERIFY(!v.searchButton->isEnabled());
        }
    });
    QCOMPARE(answerer.windowsAnswered(), 2);
}

void TstWordSearchDialogs::keys_data()
{
    QTest::addColumn<Dialog>("kind");
    QTest::addColumn<QString>("control"); // an object name; "close box"
    QTest::addColumn<int>("key");         // 0: a double click on the list, or the close box
    QTest::addColumn<int>("searches");
    QTest::addColumn<int>("result");    // mrNone: still open
    QTest::addColumn<QString>("focus"); // after a search

    const Dialog two = Dialog::PesquisaGlobal2;
    const Dialog five = Dialog::PesquisaGlobal5;
    const int enter = Qt::Key_Return;
    // Enter moves the focus to the list after a search in this dialog, while F3 leaves it on the
    // control that had it. In TF_PesquisaGlobal5 the focus stays put for both, as the search used
    // here finds two rows.
    QTest::newRow("2: Enter in the column list searches")
        << two << "ComboBox1" << enter << 1 << int(mrNone) << "DBGrid1";
    QTest::newRow("2: Enter in the operator list searches")
        << two << "ComboBox2" << enter << 1 << int(mrNone) << "DBGrid1";
    QTest::newRow("2: Enter in the word box searches")
        << two << "Word_Search" << enter << 1 << int(mrNone) << "DBGrid1";
    QTest::newRow("2: keypad Enter on a case button searches")
        << two << "RadioMaiuscula" << int(Qt::Key_Enter) << 1 << int(mrNone) << "DBGrid1";
    QTest::newRow("2: Enter in the list confirms") << two << "DBGrid1" << enter << 0 << int(mrOk) << "";
    QTest::newRow("2: F3 in the word box searches")
        << two << "Word_Search" << int(Qt::Key_F3) << 1 << int(mrNone) << "Word_Search";
    QTest::newRow("2: Esc in the column list cancels")
        << two << "ComboBox1" << int(Qt::Key_Escape) << 0 << int(mrCancel) << "";
    QTest::newRow("2: Esc in the list cancels")
        << two << "DBGrid1" << int(Qt::Key_Escape) << 0 << int(mrCancel) << "";
    QTest::newRow("2: double click on the list confirms") << two << "DBGrid1" << 0 << 0 << int(mrOk) << "";
    QTest::newRow("2: the close box cancels") << two << "close box" << 0 << 0 << int(mrCancel) << "";
    QTest::newRow("5: Enter in the word box searches")
        << five << "Word_Search" << enter << 1 << int(mrNone) << "Word_Search";
    QTest::newRow("5: Enter in the column list confirms")
        << five << "ComboBox1" << enter << 0 << int(mrOk) << "";
    QTest::newRow("5: Enter in the operator list confirms")
        << five << "ComboBox2" << enter << 0 << int(mrOk) << "";
    QTest::newRow("5: Enter on a case button confirms")
        << five << "RadioMaiuscula" << enter << 0 << int(mrOk) << "";
    QTest::newRow("5: Enter in the list confirms")
        << five << "DBGrid1" << int(Qt::Key_Enter) << 0 << int(mrOk) << "";
    QTest::newRow("5: F3 in the column list searches")
        << five << "ComboBox1" << int(Qt::Key_F3) << 1 << int(mrNone) << "ComboBox1";
    QTest::newRow("5: Esc in the word box cancels")
        << five << "Word_Search" << int(Qt::Key_Escape) << 0 << int(mrCancel) << "";
    QTest::newRow("5: double click on the list confirms") << five << "DBGrid1" << 0 << 0 << int(mrOk) << "";
}

// Each key by the focused control: its context menu's item, else its parents'.
void TstWordSearchDialogs::keys()
{
    QFETCH(Dialog, kind);
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(int, searches);
    QFETCH(int, result);
    QFETCH(QString, focus);

    int opened = -1;
    bool open = false;
    QString focused;
    ModalAnswerer answerer;
    const QVariant answer =
        use(kind, answerer, kList, 1, 2, 3, search::pgWordSearch, QString(), [&](const View& v) {
            // Two matches: TF_PesquisaGlobal5 neither confirms nor moves on after the search.
            v.Word_Search->setText(QStringLiteral("gordura"));
            // Created after the first listing, so the count holds the searches started by the key
            // and nothing else.
            QSignalSpy spy(v.dialog->Query, &db::Query::opened);
            if (control == "close box") {
                v.dialog->close();
            } else {
                auto* target = v.dialog->findChild<QWidget*>(control);
                // findChild gives null for a name the layout lacks; stopping here keeps a misspelt
                // data row from crashing the test.
                QVERIFY(target);
                target->setFocus();
                if (key == 0)
                    doubleClickRow(*v.DBGrid1, 1);
                else
                    QTest::keyClick(target, Qt::Key(key));
            }
            opened = int(spy.count());
            open = v.dialog->isVisible();
            focused = v.dialog->focusWidget() ? v.dialog->focusWidget()->objectName() : QString();
            if (open)
                QCOMPARE(sorted(shownColumn(*v.DBGrid1, 0)),
                         (searches ? QStringList{"20602", "20605"} : cortes()));
        });
    QCOMPARE(opened, searches);
    QCOMPARE(open, result == mrNone);
    if (open)
        QCOMPARE(focused, focus);
    else
        QCOMPARE(view(kind).dialog->result(), result);
    // A confirmed use returns a value and a cancelled one a null, whether the cancel came from
    // Esc, the close box or the answerer.
    QCOMPARE(answer.isNull(), result != mrOk);
}

void TstWordSearchDialogs::wordsChangeOnlyTheValue_data()
{
    QTest::addColumn<Dialog>("kind");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("found");
    for (const Dialog kind : {Dialog::PesquisaGlobal2, Dialog::PesquisaGlobal5}) {
        const char* name = kind == Dialog::PesquisaGlobal2 ? "2" : "5";
        // CORTE D'AGUA is the only description with a quote. Finding it shows that the quote
        // arrives as part of the word and does not end a text in the statement.
        QTest::addRow("%s: quote", name) << kind << "'" << QStringList{"20606"};
        QTest::addRow("%s: quote and comment", name) << kind << "x' or '1'='1' --" << QStringList{};
        QTest::addRow("%s: dashes", name) << kind << "--" << QStringList{};
        QTest::addRow("%s: semicolon and a statement", name)
            << kind << "'; delete from vorna_ven.produto; --" << QStringList{};
        // The wildcards a user types keep their LIKE meaning. "%" is bound as "%%%" and matches
        // every row, and the underscore in "%CORTE_E%" stands for one character, so it finds both
        // CORTE_ESPECIAL and CORTE ESPECIAL.
        QTest::addRow("%s: percent, any text", name) << kind << "%" << cortes();
        QTest::addRow("%s: underscore, any letter", name)
            << kind << "corte_e" << QStringList{"20601", "20603"};
    }
}

// Whatever the word, only the bind value changes: the statement is the same, the table too.
void TstWordSearchDialogs::wordsChangeOnlyTheValue()
{
    QFETCH(Dialog, kind);
    QFETCH(QString, word);
    QFETCH(QStringList, found);
    // Taken before and after the use: a word that ran as a statement and changed the products
    // would show here even if the list looked right.
    const QString checksum = productChecksum();
    Failures failures;
    ModalAnswerer answerer;
    use(kind, answerer, kList, 1, 2, 3, search::pgWordSearch, QString(), [&](const View& v) {
        v.search(1, "Contendo", search::CaseMode::Maiusculas, word);
        const QString filter = v.lineWith("WHERE Upper(%2{AS_TEXT}) LIKE :palavra_pesquisa");
        QCOMPARE(v.dialog->Query->sql(), (head(kList) + QStringList{kWhereMarker, filter, kOrderMarker}));
        // None of the words begins or ends with a blank. For one that did, the expected value
        // would have to be trimmed first, as the dialogs trim what is typed.
        QCOMPARE(v.palavra(), "%" + word.toUpper() + "%");
        QCOMPARE(sorted(shownColumn(*v.DBGrid1, 0)), found);
    });
    QCOMPARE(failures.seen, QStringList{});
    QCOMPARE(productChecksum(), checksum);
}

void TstWordSearchDialogs::numberColumn_data()
{
    QTest::addColumn<Dialog>("kind");
    QTest::addColumn<QString>("op");
    QTest::addColumn<search::CaseMode>("mode");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<bool>("refusedOnServer"); // the database's error where it does not convert

    using search::CaseMode;
    // The keys run from 601 to 606, so " 60", bound as "%60%", matches each of them as text. In
    // the Finalizado row "%3" leaves 603 alone, whose code is 20605.
    QTest::newRow("2: Maiúsculas, Contendo")
        << Dialog::PesquisaGlobal2 << "Contendo" << CaseMode::Maiusculas << " 60" << cortes() << false;
    QTest::newRow("5: Maiúsculas, Contendo")
        << Dialog::PesquisaGlobal5 << "Contendo" << CaseMode::Maiusculas << "60" << cortes() << false;
    QTest::newRow("2: Minúsculas, Finalizado")
        << Dialog::PesquisaGlobal2 << "Finalizado" << CaseMode::Minusculas << "3" << QStringList{"20605"}
        << false;
    QTest::newRow("2: Idêntico, = a number")
        << Dialog::PesquisaGlobal2 << "=" << CaseMode::Identico << "604" << QStringList{"20602"} << false;
    // Only this comparison sets the bare number column against a text. PostgreSQL refuses it,
    // while SQLite treats the two as unequal and finds nothing, so the empty list is right for
    // both.
    QTest::newRow("2: Idêntico, = a word that is not a number")
        << Dialog::PesquisaGlobal2 << "=" << CaseMode::Identico << "abc" << QStringList{} << true;
}

// A number column in the filter: LIKE and the case functions compare its text on every
// engine; Idêntico's comparisons compare it as a number.
void TstWordSearchDialogs::numberColumn()
{
    QFETCH(Dialog, kind);
    QFETCH(QString, op);
    QFETCH(search::CaseMode, mode);
    QFETCH(QString, word);
    QFETCH(QStringList, found);
    QFETCH(bool, refusedOnServer);

    const bool refused = refusedOnServer && m_plant->isPostgres();
    Failures failures;
    ModalAnswerer answerer;
    use(kind, answerer, kList, 1, 3, 1, search::pgWordSearch, QString(), [&](const View& v) {
        v.search(2, op, mode, word);
        QVERIFY(v.dialog->isVisible());
        // A refused search also leaves the list empty, so the same expectation holds; whether the
        // query is open tells a refusal from a search without matches.
        QCOMPARE(sorted(shownColumn(*v.DBGrid1, 0)), found);
        QCOMPARE(v.dialog->Query->isOpen(), !refused);
    });
    QCOMPARE(failures.seen.size(), refused ? 1 : 0);
}

void TstWordSearchDialogs::rejectedOpen_data()
{
    addKinds();
}

// A statement the database refuses raises out of Open before the dialog shows.
void TstWordSearchDialogs::rejectedOpen()
{
    QFETCH(Dialog, kind);
    ModalAnswerer answerer;
    QVERIFY_THROWS_EXCEPTION(db::DbError, use(kind, answerer, "select NADA from VORNA_VEN.PESQUISA_AUSENTE",
                                              1, 1, 1, search::pgWordSearch, QString(), [](const View&) {}));
    // Zero windows means that neither the dialog nor an error window appeared: the caller gets the
    // exception and has to deal with it.
    QCOMPARE(answerer.windowsAnswered(), 0);
    QVERIFY(!view(kind).dialog->Query->isOpen());
}

void TstWordSearchDialogs::callerErrorsBeforeShow_data()
{
    QTest::addColumn<Dialog>("kind");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("defaultField");
    QTest::addColumn<int>("defaultOperator");
    QTest::addColumn<QString>("orderField");

    // DefaultField 1 is a valid position among this statement's columns, yet it names the one
    // TF_PesquisaGlobal5 leaves out of its list, so there is no entry to select.
    const QString rowid =
        QStringLiteral("select SEQUENCIAL_PRODUTO as ROWID, CODIGO_PRODUTO from VORNA_VEN.PRODUTO");
    QTest::newRow("2: DefaultField 0") << Dialog::PesquisaGlobal2 << kList << 0 << 1 << QString();
    QTest::newRow("5: DefaultField past the last column")
        << Dialog::PesquisaGlobal5 << kList << 4 << 1 << QString();
    QTest::newRow("5: DefaultField naming ROWID") << Dialog::PesquisaGlobal5 << rowid << 1 << 1 << QString();
    // Zero and, in the next row, ten lie just outside the nine operators, one on each side.
    QTest::newRow("2: DefaultOperator 0") << Dialog::PesquisaGlobal2 << kList << 1 << 0 << QString();
    QTest::newRow("5: DefaultOperator 10") << Dialog::PesquisaGlobal5 << kList << 1 << 10 << QString();
    QTest::newRow("5: an order column the statement lacks")
        << Dialog::PesquisaGlobal5 << kList << 1 << 1 << "PRECO";
}

// A DefaultField, DefaultOperator or OrderField outside its list is the caller's error,
// raised before the dialog shows.
void TstWordSearchDialogs::callerErrorsBeforeShow()
{
    QFETCH(Dialog, kind);
    QFETCH(QString, sql);
    QFETCH(int, defaultField);
    QFETCH(int, defaultOperator);
    QFETCH(QString, orderField);
    ModalAnswerer answerer;
    QVERIFY_THROWS_EXCEPTION(search::CallerError, use(kind, answerer, sql, 1, defaultField, defaultOperator,
                                                      search::pgWordSearch, orderField, [](const View&) {}));
    QCOMPARE(answerer.windowsAnswered(), 0);
    // The query has to be closed on the way out of a failed Open as well, so that the same dialog
    // can be opened again.
    QVERIFY(!view(kind).dialog->Query->isOpen());
}

void TstWordSearchDialogs::resultFieldOutside_data()
{
    addKinds();
}

// ResultField outside the columns fails after OK, with the query closed.
void TstWordSearchDialogs::resultFieldOutside()
{
    QFETCH(Dialog, kind);
    ModalAnswerer answerer;
    // kList has three columns, so 4 is one too many. Unlike a wrong DefaultField, this does not
    // keep the dialog from showing; the error comes when the answer is read, and the mrOk checked
    // below shows that the user had confirmed by then.
    QVERIFY_THROWS_EXCEPTION(search::CallerError, use(kind, answerer, kList, 4, 1, 1, search::pgSingle,
                                                      QString(), [](const View& v) { v.B_OK->click(); }));
    QCOMPARE(view(kind).dialog->result(), int(mrOk));
    QVERIFY(!view(kind).dialog->Query->isOpen());
}

void TstWordSearchDialogs::rejectedSearchLeavesTheDialogUsable_data()
{
    QTest::addColumn<Dialog>("kind");
    QTest::addColumn<bool>("byTitle"); // the list filled again by a click on a title, else a search
    QTest::newRow("2: a later title click") << Dialog::PesquisaGlobal2 << true;
    QTest::newRow("5: a later title click") << Dialog::PesquisaGlobal5 << true;
    QTest::newRow("2: a later search") << Dialog::PesquisaGlobal2 << false;
    QTest::newRow("5: a later search") << Dialog::PesquisaGlobal5 << false;
}

// A search the database refuses reaches the error window and leaves the list empty, with its
// titles, and the dialog open; a later click on a title lists again with the same filter, in
// that title's order, as a later search does.
void TstWordSearchDialogs::rejectedSearchLeavesTheDialogUsable()
{
    QFETCH(Dialog, kind);
    QFETCH(bool, byTitle);
    // Gone whatever the row's outcome, under either name.
    struct DropTable
    {
        // A local object's destructor also runs when a failed check returns early, so the table
        // does not stay behind for later rows. Either name may exist at that moment, depending on
        // which rename was the last to run.
        ~DropTable()
        {
            // An exception that left a destructor would end the whole test program, so a failed
            // drop becomes a warning.
            try {
                testplant::execSql(kAlias, QStringLiteral("drop table if exists vorna_ven.pesquisa_fora"));
                testplant::execSql(kAlias, QStringLiteral("drop table if exists vorna_ven.pesquisa_tmp"));
            } catch (const std::exception& e) {
                qWarning("%s", e.what());
            }
        }
    } dropTable;
    testplant::execSql(
        kAlias, QStringLiteral("create table vorna_ven.pesquisa_tmp (codigo varchar(10), nome varchar(20))"));
    // Codes in another order than names; "ta" finds DELTA and BETA.
    testplant::execSql(kAlias, QStringLiteral("insert into vorna_ven.pesquisa_tmp values ('1', 'ALFA')"));
    testplant::execSql(kAlias, QStringLiteral("insert into vorna_ven.pesquisa_tmp values ('2', 'DELTA')"));
    testplant::execSql(kAlias, QStringLiteral("insert into vorna_ven.pesquisa_tmp values ('3', 'GAMA')"));
    testplant::execSql(kAlias, QStringLiteral("insert into vorna_ven.pesquisa_tmp values ('4', 'BETA')"));
    Failures failures;
    ModalAnswerer answerer;
    const QVariant answer =
        use(kind, answerer, "select CODIGO, NOME from VORNA_VEN.PESQUISA_TMP", 2, 2, 1, search::pgWordSearch,
            QString(), [&](const View& v) {
                QCOMPARE(sorted(shownColumn(*v.DBGrid1, 1)), (QStringList{"ALFA", "BETA", "DELTA", "GAMA"}));
                // Renaming the table makes the database refuse a statement that was good a moment
                // ago, without touching the dialog. Renaming it back lets the same statement work
                // again.
                testplant::execSql(
                    kAlias, QStringLiteral("alter table vorna_ven.pesquisa_tmp rename to pesquisa_fora"));
                v.search(1, "Contendo", search::CaseMode::Maiusculas, "ta");
                QCOMPARE(failures.seen.size(), 1);
                QVERIFY(!v.dialog->Query->isOpen());
                QCOMPARE(v.DBGrid1->model()->rowCount(), 0);
                // The titles must outlive the closed query, because a click on one of them is a
                // way to list again.
                QCOMPARE(upper(titles(*v.DBGrid1)), (QStringList{"CODIGO", "NOME"}));
                // Checked at once and not just in cleanup(): the user would be working in the open
                // dialog under the wait cursor.
                QVERIFY(!QGuiApplication::overrideCursor());
                QVERIFY(v.dialog->isVisible());
                testplant::execSql(
                    kAlias, QStringLiteral("alter table vorna_ven.pesquisa_fora rename to pesquisa_tmp"));
                if (byTitle) {
                    clickTitle(*v.DBGrid1, 1);
                    // Still the one error from before, so the click itself listed without a new
                    // failure.
                    QCOMPARE(failures.seen.size(), 1);
                    // BETA was inserted after DELTA, so this order comes from the order line. That
                    // GAMA and ALFA are missing shows the filter of the refused search was kept.
                    QCOMPARE(shownColumn(*v.DBGrid1, 1), (QStringList{"BETA", "DELTA"}));
                    QCOMPARE(v.dialog->Query->sql().last(), v.lineWith(QStringLiteral("ORDER BY %2")));
                } else {
                    // Nothing is typed or chosen again: the controls must still hold the column,
                    // operator and word of the refused search.
                    v.searchButton->click();
                    QCOMPARE(failures.seen.size(), 1);
                    QCOMPARE(sorted(shownColumn(*v.DBGrid1, 1)), (QStringList{"BETA", "DELTA"}));
                }
                QCOMPARE(v.palavra(), QStringLiteral("%TA%"));
                v.DBGrid1->setFocus();
                // The row is looked up by its text because its position varies: DELTA is second
                // after the title click, and after a plain search the order is up to the engine.
                v.DBGrid1->setCurrentIndex(
                    v.DBGrid1->model()->index(int(shownColumn(*v.DBGrid1, 1).indexOf("DELTA")), 0));
                QTest::keyClick(v.DBGrid1, Qt::Key_Return);
            });
    QCOMPARE(answer.toString(), QStringLiteral("DELTA"));
}

// These tests show real widgets and so need the application object with widget support that this
// macro creates, not the one without a user interface.
QTEST_MAIN(TstWordSearchDialogs)
#include "tst_word_search_dialogs.moc"
