// The single-table lookup TF_PesquisaGlobal on real widgets, once per engine: the show step,
// the word's parameter by mode, the keys, the confirmed row, the re-sort by column titles and
// the failures. Every use is driven from inside its modal wait.

#include "platform/db/fault_plan.h"
#include "platform/db/query.h"
#include "platform/widgets/db_grid.h"
#include "platform/widgets/query_model.h"
#include "search/C_PesquisaGlobal.h"
#include "search/context_menu_keys.h"
#include "search/dialog_fixture.h"
#include "search/search_sql.h"
#include "support/modal_answerer.h"
#include "support/test_plant.h"

#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>
#include <functional>
#include <memory>

using namespace vorna;
using namespace vorna::searchtest;
using testsupport::ModalAnswerer;

namespace {

// The word compared through :WordSearch, and an order by of the statement's own.
const QStringList kWordStatement{"select CODIGO_PRODUTO, DESCRICAO, SEQUENCIAL_PRODUTO",
                                 "  from VORNA_VEN.PRODUTO", " where Upper(DESCRICAO) like :WordSearch",
                                 "   and SEQUENCIAL_PRODUTO > 600", " order by DESCRICAO"};
// Neither where nor order by.
const QString kPlain = QStringLiteral("select CODIGO_PRODUTO, DESCRICAO from VORNA_VEN.PRODUTO");
// Starts with a blank because the expected texts append it straight to the quoted column name. The
// SQL comment inside is part of the statement text that the sort writes, so it is compared as
// well.
const QString kAsc = QStringLiteral(" ASC /* ORDER ASC */");
const QString kDesc = QStringLiteral(" DESC /* ORDER DESC */");

// "text|shortcut" per item, "-" for a separator.
QStringList menuItems(const QMenu* menu)
{
    // Items keep the menu's order, and captions keep their ampersand, so comparing the list pins
    // position, mnemonic and shortcut together.
    QStringList items;
    for (const QAction* a : menu->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text() + u'|' + a->shortcut().toString());
    return items;
}

// The word typed, then the search button.
void searchFor(TF_PesquisaGlobal& d, const QString& word)
{
    // setText replaces what the box held, so a second search in the same use does not append to
    // the first word.
    d.Word_Search->setText(word);
    d.B_Pesquisa->click();
}

// Takes its own copy, because std::reverse works in place and the caller still needs the ascending
// list.
QStringList reversed(QStringList list)
{
    std::reverse(list.begin(), list.end());
    return list;
}

} // namespace

// The plant is built once for the whole class, while the dialog is created anew for each test row.
// Whatever the dialog has to remember between uses is therefore tested by calling use() twice
// within one function.
class TstPesquisaGlobal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void layout();
    void modeKeptBetweenUses_data();
    void modeKeptBetweenUses();
    void wordValueByMode_data();
    void wordValueByMode();
    void keys_data();
    void keys();
    void withoutWordSearch();
    void confirmOnEmptyList();
    void cancelKeepsTheLastResults();
    void threeClicksToggle();
    void sortKeepsWhereAndWord();
    void sortCutInsideASubSelect_data();
    void sortCutInsideASubSelect();
    void laterClickAfterErroNoFiltro();
    void wordsChangeOnlyTheValue_data();
    void wordsChangeOnlyTheValue();
    void rejectedStatementLeavesTheDialogUsable();
    void resultFieldOutside_data();
    void resultFieldOutside();

private:
    // One use of the dialog: drive runs inside its modal wait; whatever it leaves open is
    // cancelled by the answerer.
    QVariant use(ModalAnswerer& answerer, const std::function<void(TF_PesquisaGlobal&)>& drive);
    // Call it before use(): the show step inside Open already runs the statement, so text, result
    // column and word mode must be in place by then.
    void prepare(const QStringList& sql, int resultField, bool wordSearch);

    // Declared before m_dialog, so that member destruction, which runs in reverse order, would
    // take the dialog down before the data it reads.
    std::unique_ptr<DialogPlant> m_plant;
    FormPtr<TF_PesquisaGlobal> m_dialog;
};

// A QFAIL here makes Qt Test skip the test functions, so none runs against a half-built plant. The
// exception's text becomes the reported reason.
void TstPesquisaGlobal::initTestCase()
{
    try {
        m_plant = std::make_unique<DialogPlant>();
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
}

// By now cleanup() has released the last dialog. If the plant could not be built, the pointer is
// null and the reset does nothing.
void TstPesquisaGlobal::cleanupTestCase()
{
    m_plant.reset();
}

// Runs before each data row too, so ResultField, WordSearch, the mode and the kept row start from
// their creation state.
void TstPesquisaGlobal::init()
{
    m_dialog.reset(TF_Global_Form5::Create<TF_PesquisaGlobal>());
}

void TstPesquisaGlobal::cleanup()
{
    // The dialog goes first, so the cursor check also covers its destruction. overrideCursor()
    // returns null when no override is left on the stack.
    m_dialog.reset();
    QVERIFY2(!QGuiApplication::overrideCursor(), "the hourglass stayed");
}

// Runs one complete modal use and returns Open's answer. The callback refers to drive by
// reference, so it is good for this call and is set again by the next one. A failing QCOMPARE or
// QVERIFY inside drive returns from the lambda, not from the test function, which goes on after
// Open.
QVariant TstPesquisaGlobal::use(ModalAnswerer& answerer, const std::function<void(TF_PesquisaGlobal&)>& drive)
{
    answerer.inspect = [&](QWidget* modal) {
        // Compares the window so that drive runs for the lookup itself and not for a message
        // window that may open on top of it.
        if (modal == m_dialog.get())
            drive(*m_dialog);
    };
    return m_dialog->Open();
}

void TstPesquisaGlobal::prepare(const QStringList& sql, int resultField, bool wordSearch)
{
    m_dialog->Query->setSql(sql);
    m_dialog->ResultField = resultField;
    m_dialog->WordSearch = wordSearch;
}

// Checks the dialog as created, without calling Open, so no statement runs and no parameter has
// been set.
void TstPesquisaGlobal::layout()
{
    TF_PesquisaGlobal& d = *m_dialog;
    QCOMPARE(d.objectName(), QStringLiteral("F_PesquisaGlobal"));
    QCOMPARE(d.windowTitle(), QStringLiteral("Pesquisa "));
    QCOMPARE(d.size(), QSize(426, 336));
    QVERIFY(!d.windowIcon().isNull());
    QCOMPARE(d.B_OK->text(), QStringLiteral("&OK"));
    QCOMPARE(d.B_Cancela->text(), QStringLiteral("&Cancela"));
    for (const QToolButton* b : {d.B_OK, d.B_Cancela}) {
        QCOMPARE(b->parentWidget(), d.ToolBar1);
        QCOMPARE(b->size(), QSize(76, 26));
        QVERIFY(b->autoRaise());
        QVERIFY(b->font().bold());
        QCOMPARE(b->palette().color(QPalette::ButtonText), QColor(0, 0, 128));
    }
    QCOMPARE(d.Panel_ToolBar->maximumHeight(), 37);
    // Equal minimum and maximum fix the panel's height at 62.
    QCOMPARE(d.Panel1->minimumHeight(), 62);
    QCOMPARE(d.Panel1->maximumHeight(), 62);
    QCOMPARE(d.Label1->text(), QStringLiteral("Modo de Pesquisa:"));
    QCOMPARE(d.RadioButton1->text(), QStringLiteral("Conteúdo"));
    QCOMPARE(d.RadioButton2->text(), QStringLiteral("Iniciado por"));
    QCOMPARE(d.RadioButton3->text(), QStringLiteral("Finalizado por"));
    // Mode 1 is the starting mode; the tests that pick no radio button rely on it when they expect
    // a wildcard on both sides of the word.
    QVERIFY(d.RadioButton1->isChecked());
    for (const QRadioButton* r : {d.RadioButton1, d.RadioButton2, d.RadioButton3}) {
        QCOMPARE(r->parentWidget(), d.Panel1);
        QVERIFY(r->font().italic());
    }
    QCOMPARE(d.Word_Search->width(), 311);
    QCOMPARE(d.B_Pesquisa->text(), QStringLiteral("&Pesquisar"));
    QCOMPARE(d.B_Pesquisa->size(), QSize(81, 21));
    QVERIFY(!d.B_Pesquisa->icon().isNull());
    QVERIFY(d.B_Pesquisa->autoRaise());

    QVERIFY(qobject_cast<widgets::DbGrid*>(d.DBGrid1));
    // The grid shows DataSource1 directly, without a proxy, so a row number in the grid is also
    // the row number in DataSource1. withoutWordSearch uses this to select a row.
    QCOMPARE(d.DBGrid1->model(), d.DataSource1);
    QCOMPARE(d.DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(!d.DBGrid1->verticalHeader()->isHidden()); // the row indicator
    QVERIFY(d.DBGrid1->horizontalHeader()->font().bold());
    // Sorting starts from a click on a title, so the header has to accept clicks.
    QVERIFY(d.DBGrid1->horizontalHeader()->sectionsClickable());
    QCOMPARE(d.DBGrid1->palette().color(QPalette::Text), QColor(Qt::black));

    QCOMPARE(menuItems(d.PopupMenu1), (QStringList{"&Pesquisar|F3", "-", "OK|Enter", "Cancela|Esc"}));
    QCOMPARE(menuItems(d.PopupMenu2), (QStringList{"&Localizar|Enter"}));
    // Which menu belongs to which control decides what a key does: Enter confirms in the list,
    // where PopupMenu1 applies, but searches in the panel, where PopupMenu2 applies. The window
    // itself has no menu, hence the null.
    QCOMPARE(d.menuKeys().contextMenu(d.DBGrid1), d.PopupMenu1);
    QCOMPARE(d.menuKeys().contextMenu(d.Panel1), d.PopupMenu2);
    QCOMPARE(d.menuKeys().contextMenu(&d), nullptr);

    // Columns are counted from 1, so the initial 0 names no column; a caller has to set
    // ResultField before a confirmed use, as resultFieldOutside shows.
    QCOMPARE(d.ResultField, 0);
    QVERIFY(!d.WordSearch);
    QVERIFY(d.Query->sql().isEmpty());
    QCOMPARE(d.Query->databaseName(), QStringLiteral("Data_Base"));
}

void TstPesquisaGlobal::modeKeptBetweenUses_data()
{
    QTest::addColumn<int>("mode"); // radio button 1 to 3
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QString>("emptyValue");

    // The last column is the parameter for an empty word, when just the wildcards remain. Mode 1
    // puts one on both sides and gives "%%"; modes 2 and 3 put one on a single side and both give
    // "%".
    QTest::newRow("Conteúdo") << 1 << "50" << QStringList{"20602", "20605"} << "%%";
    QTest::newRow("Iniciado por") << 2 << "corte 5" << QStringList{"20602", "20605"} << "%";
    QTest::newRow("Finalizado por") << 3 << "especial" << QStringList{"20601", "20603"} << "%";
}

// A new use starts with an empty word box, the mode the operator left and the full list.
void TstPesquisaGlobal::modeKeptBetweenUses()
{
    QFETCH(int, mode);
    QFETCH(QString, word);
    QFETCH(QStringList, found);
    QFETCH(QString, emptyValue);
    prepare(kWordStatement, 1, true);
    // Maps the 1-based mode of the data rows to the 0-based list, so mode 3 reads index 2.
    const auto radio = [this](int n) {
        return QList<QRadioButton*>{m_dialog->RadioButton1, m_dialog->RadioButton2, m_dialog->RadioButton3}
            .at(n - 1);
    };

    ModalAnswerer answerer;
    use(answerer, [&](TF_PesquisaGlobal& d) {
        radio(mode)->click();
        QTest::keyClicks(d.Word_Search, word);
        d.B_Pesquisa->click();
        QCOMPARE(sorted(shownColumn(*d.DBGrid1, 0)), found);
    });
    // Stops here if a check inside the first drive failed; otherwise the second use would run on a
    // dialog in an unknown state and blur the cause.
    QVERIFY(!QTest::currentTestFailed());
    // The drive left the dialog open, so the answerer cancelled it; the query must be closed after
    // a cancelled use too.
    QVERIFY(!m_dialog->Query->isOpen());

    // Nothing is clicked in this use: the value and the list checked here come from the show
    // step's own search.
    use(answerer, [&](TF_PesquisaGlobal& d) {
        QVERIFY(radio(mode)->isChecked());
        QVERIFY(d.Word_Search->text().isEmpty());
        QCOMPARE(d.focusWidget(), d.Word_Search);
        QCOMPARE(d.Query->paramByName("WordSearch").value().toString(), emptyValue);
        QCOMPARE(sorted(shownColumn(*d.DBGrid1, 0)), cortes());
    });
    // Two windows for two uses, which also shows that no message window came up in between.
    QCOMPARE(answerer.windowsAnswered(), 2);
}

void TstPesquisaGlobal::wordValueByMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("found");

    // The typed "  corte 50 " is trimmed and put in upper case, giving CORTE 50 before the
    // wildcards are added. Mode 3 then asks for "%CORTE 50", and no planted description ends that
    // way, so its list is empty.
    QTest::newRow("Conteúdo") << 1 << "%CORTE 50%" << QStringList{"20602", "20605"};
    QTest::newRow("Iniciado por") << 2 << "CORTE 50%" << QStringList{"20602", "20605"};
    QTest::newRow("Finalizado por") << 3 << "%CORTE 50" << QStringList{};
}

// A word typed in lower case with blanks around it, searched with Enter in the word box.
void TstPesquisaGlobal::wordValueByMode()
{
    QFETCH(int, mode);
    QFETCH(QString, value);
    QFETCH(QStringList, found);
    prepare(kWordStatement, 1, true);

    ModalAnswerer answerer;
    use(answerer, [&](TF_PesquisaGlobal& d) {
        QList<QRadioButton*>{d.RadioButton1, d.RadioButton2, d.RadioButton3}.at(mode - 1)->click();
        // Enter is resolved by the control that has the focus, so the word box must hold it before
        // the key is sent.
        d.Word_Search->setFocus();
        QTest::keyClicks(d.Word_Search, QStringLiteral("  corte 50 "));
        QTest::keyClick(d.Word_Search, Qt::Key_Return);
        QCOMPARE(d.Query->paramByName("WordSearch").value().toString(), value);
        QCOMPARE(sorted(shownColumn(*d.DBGrid1, 0)), found);
        // A search hands the focus to the list, so a second Enter would confirm the current row.
        QCOMPARE(d.focusWidget(), d.DBGrid1);
        QVERIFY(d.isVisible());
        // Searching changes the parameter's value and leaves the statement's text as it was set.
        QCOMPARE(d.Query->sql(), kWordStatement);
    });
    QCOMPARE(answerer.windowsAnswered(), 1);
}

void TstPesquisaGlobal::keys_data()
{
    QTest::addColumn<QString>("control"); // word, mode, list
    QTest::addColumn<int>("key");         // 0: a double click on the list
    QTest::addColumn<int>("searches");
    QTest::addColumn<int>("result"); // mrNone: still open

    using namespace vorna::framework;
    // Qt Test checks the streamed type against the declared column type, so the key and result
    // enumerators are converted to int.
    QTest::newRow("Enter in the word box searches") << "word" << int(Qt::Key_Return) << 1 << int(mrNone);
    QTest::newRow("keypad Enter in the word box searches")
        << "word" << int(Qt::Key_Enter) << 1 << int(mrNone);
    QTest::newRow("Enter on a mode button searches") << "mode" << int(Qt::Key_Return) << 1 << int(mrNone);
    // F3 and Esc belong to the list's menu; the panel's own menu holds just Enter, so neither key
    // has an effect here.
    QTest::newRow("F3 in the search panel does nothing") << "word" << int(Qt::Key_F3) << 0 << int(mrNone);
    QTest::newRow("Esc in the search panel does nothing")
        << "word" << int(Qt::Key_Escape) << 0 << int(mrNone);
    QTest::newRow("Enter in the list confirms") << "list" << int(Qt::Key_Return) << 0 << int(mrOk);
    QTest::newRow("keypad Enter in the list confirms") << "list" << int(Qt::Key_Enter) << 0 << int(mrOk);
    QTest::newRow("Esc in the list cancels") << "list" << int(Qt::Key_Escape) << 0 << int(mrCancel);
    QTest::newRow("F3 in the list searches") << "list" << int(Qt::Key_F3) << 1 << int(mrNone);
    QTest::newRow("double click on the list confirms") << "list" << 0 << 0 << int(mrOk);
}

void TstPesquisaGlobal::keys()
{
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(int, searches);
    QFETCH(int, result);
    prepare(kWordStatement, 1, true);

    // Starts at -1, a count no spy can return, so the comparison below fails if the drive never
    // ran.
    int opened = -1;
    bool open = false;
    QWidget* focusAfter = nullptr;
    ModalAnswerer answerer;
    const QVariant answer = use(answerer, [&](TF_PesquisaGlobal& d) {
        // Mode 3 with "agua" gives "%AGUA", which matches 20606 alone. The list after a search
        // therefore differs clearly from the full list that the show step left.
        d.RadioButton3->click();
        d.Word_Search->setText(QStringLiteral("agua"));
        QWidget* target = control == "word"   ? static_cast<QWidget*>(d.Word_Search)
                          : control == "mode" ? static_cast<QWidget*>(d.RadioButton3)
                                              : static_cast<QWidget*>(d.DBGrid1);
        target->setFocus();
        // Created after the show step has run its search, so it counts just the openings caused by
        // the key or the double click.
        QSignalSpy spy(d.Query, &db::Query::opened);
        if (key == 0)
            doubleClickRow(*d.DBGrid1, 0);
        else
            QTest::keyClick(target, Qt::Key(key));
        // Count, visibility and focus are read inside the modal wait; once Open has returned, the
        // dialog is hidden whatever the key did.
        opened = int(spy.count());
        open = d.isVisible();
        focusAfter = d.focusWidget();
        if (open)
            QCOMPARE(sorted(shownColumn(*d.DBGrid1, 0)), searches ? QStringList{"20606"} : cortes());
    });
    QCOMPARE(opened, searches);
    QCOMPARE(open, result == vorna::framework::mrNone);
    if (searches)
        QCOMPARE(focusAfter, static_cast<QWidget*>(m_dialog->DBGrid1));
    // The test does not fix which row is current when the key arrives, so it asks just that the
    // answer is one of the listed codes.
    if (result == vorna::framework::mrOk)
        QVERIFY(cortes().contains(answer.toString()));
    else
        QVERIFY(answer.isNull());
    // Rows that expect mrNone are skipped: there the dialog was still open and the answerer
    // cancelled it, so result() says nothing about the key.
    if (result != vorna::framework::mrNone)
        QCOMPARE(m_dialog->result(), result);
}

// Without WordSearch the search panel is hidden, F3 does nothing and the statement runs as
// written.
void TstPesquisaGlobal::withoutWordSearch()
{
    // kPlain has no :WordSearch parameter, so this also shows that the dialog does not need one
    // when WordSearch is off.
    prepare({kPlain}, 1, false);
    int opened = -1;
    ModalAnswerer answerer;
    const QVariant answer = use(answerer, [&](TF_PesquisaGlobal& d) {
        QVERIFY(!d.Panel1->isVisible());
        QVERIFY(!d.Pesquisar1->isEnabled());
        QCOMPARE(sorted(shownColumn(*d.DBGrid1, 0)), everyCode());
        d.DBGrid1->setFocus();
        QSignalSpy spy(d.Query, &db::Query::opened);
        QTest::keyClick(d.DBGrid1, Qt::Key_F3);
        opened = int(spy.count());
        QVERIFY(d.isVisible());
        // Selects the third row with the description cell current. The answer must still be a
        // code, because ResultField picks the column and the current cell picks just the row.
        d.DBGrid1->setCurrentIndex(d.DataSource1->index(2, 1));
        QTest::keyClick(d.DBGrid1, Qt::Key_Return);
    });
    QCOMPARE(opened, 0);
    QVERIFY(everyCode().contains(answer.toString()));
    QCOMPARE(m_dialog->GetResults(1), answer);
    QCOMPARE(m_dialog->Query->sql(), QStringList{kPlain});
}

// OK on an empty list: null, and every kept column null.
void TstPesquisaGlobal::confirmOnEmptyList()
{
    prepare(kWordStatement, 2, true);
    ModalAnswerer answerer;
    const QVariant answer = use(answerer, [&](TF_PesquisaGlobal& d) {
        searchFor(d, QStringLiteral("nenhum"));
        QCOMPARE(d.DataSource1->recordCount(), 0);
        d.B_OK->click();
    });
    QVERIFY(answer.isNull());
    QCOMPARE(m_dialog->result(), int(vorna::framework::mrOk));
    // kWordStatement selects three columns, so 1 to 3 are valid and read null here.
    for (int column = 1; column <= 3; ++column)
        QVERIFY(m_dialog->GetResults(column).isNull());
    // The range check holds even when the kept row is empty: 0 and 4 lie just outside the three
    // columns and raise CallerError instead of giving null.
    for (int outside : {0, 4})
        QVERIFY_THROWS_EXCEPTION(search::CallerError, m_dialog->GetResults(outside));
}

// A cancelled use leaves GetResults with the row of the last confirmed one.
void TstPesquisaGlobal::cancelKeepsTheLastResults()
{
    // The first use confirms 20606. The second searches another word before Esc, so a cancel that
    // overwrote the kept row would show up in the values read afterwards.
    prepare(kWordStatement, 1, true);
    ModalAnswerer answerer;
    QVariant answer = use(answerer, [&](TF_PesquisaGlobal& d) {
        searchFor(d, QStringLiteral("d'agua"));
        d.DBGrid1->setFocus();
        QTest::keyClick(d.DBGrid1, Qt::Key_Return);
    });
    QCOMPARE(answer.toString(), QStringLiteral("20606"));
    QCOMPARE(m_dialog->GetResults(2).toString(), QStringLiteral("CORTE D'AGUA"));
    // The third column is numeric, so it is compared as a number and not by how the engine formats
    // it.
    QCOMPARE(m_dialog->GetResults(3).toDouble(), 605.0);

    answer = use(answerer, [&](TF_PesquisaGlobal& d) {
        searchFor(d, QStringLiteral("gordura"));
        d.DBGrid1->setFocus();
        QTest::keyClick(d.DBGrid1, Qt::Key_Escape);
    });
    QVERIFY(answer.isNull());
    QCOMPARE(m_dialog->GetResults(1).toString(), QStringLiteral("20606"));
    QCOMPARE(m_dialog->GetResults(2).toString(), QStringLiteral("CORTE D'AGUA"));
}

// Without where and order by: the old text (with its line break) followed by the ordering;
// each click on the same title turns it.
void TstPesquisaGlobal::threeClicksToggle()
{
    prepare({kPlain}, 1, false);
    const QStringList ascending = everyCode();
    ModalAnswerer answerer;
    use(answerer, [&](TF_PesquisaGlobal& d) {
        // The sort writes the column's name as the database reported it, then quotes it. Building
        // the expected text from fieldAt makes the test independent of how an engine folds case.
        // fieldAt counts from 0, unlike ResultField.
        const QString q = search::quoteName(d.DataSource1->fieldAt(0));
        const QString s = kPlain + QStringLiteral("\r\n");
        // The leading blanks grow by one per click. The old text is cut at its "order by", the
        // blank before it stays, and " order by" is appended again: one blank after the first
        // click, two after the second, three after the third.
        const struct
        {
            QString text;
            QStringList codes;
        } clicks[] = {
            {s + " order by " + q + kAsc, ascending},
            {s + "  order by " + q + kDesc, reversed(ascending)},
            {s + "   order by " + q + kAsc, ascending},
        };
        for (const auto& click : clicks) {
            // Resizable by hand, sorted by a click.
            QCOMPARE(d.DBGrid1->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
            clickTitle(*d.DBGrid1, 0);
            // The rewritten statement is held as a single list entry, with its line breaks inside
            // the text.
            QCOMPARE(d.Query->sql(), QStringList{click.text});
            // Compared without sorted(), since the order shown is the very thing under test.
            QCOMPARE(shownColumn(*d.DBGrid1, 0), click.codes);
        }
        // Another title: ascending by it.
        clickTitle(*d.DBGrid1, 1);
        QVERIFY(d.Query->sql().constFirst().endsWith(" order by " +
                                                     search::quoteName(d.DataSource1->fieldAt(1)) + kAsc));
    });
    QCOMPARE(answerer.windowsAnswered(), 1);
}

// The statement's own where, with the word's parameter, survives a sort with the value it had;
// its own order by goes.
void TstPesquisaGlobal::sortKeepsWhereAndWord()
{
    prepare(kWordStatement, 1, true);
    ModalAnswerer answerer;
    use(answerer, [&](TF_PesquisaGlobal& d) {
        d.RadioButton2->click();
        searchFor(d, QStringLiteral("corte 50 "));
        clickTitle(*d.DBGrid1, 0);
        // Joined with nothing between the entries: the rewritten text carries its own \r\n breaks,
        // and a separator would add characters that the checks below do not expect.
        const QString text = d.Query->sql().join(QString());
        QVERIFY2(text.contains(QStringLiteral(
                     " where Upper(DESCRICAO) like :WordSearch\r\n   and SEQUENCIAL_PRODUTO > 600")),
                 qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("order by DESCRICAO")));
        QVERIFY(text.endsWith(" order by " + search::quoteName(d.DataSource1->fieldAt(0)) + kAsc));
        QCOMPARE(d.Query->paramByName("WordSearch").value().toString(), QStringLiteral("CORTE 50%"));
        // Both products begin with CORTE 50; ascending by code puts 20602 before 20605.
        QCOMPARE(shownColumn(*d.DBGrid1, 0), (QStringList{"20602", "20605"}));
    });
    QCOMPARE(answerer.windowsAnswered(), 1);
}

void TstPesquisaGlobal::sortCutInsideASubSelect_data()
{
    QTest::addColumn<QStringList>("statement");
    QTest::addColumn<QString>("upTo"); // a whole-number parameter of the caller's, set to 700; empty: none

    // The text is cut at the first "order by", which here stands inside the parentheses. The
    // closing ") p" is lost with the rest, so the database refuses the statement. :WordSearch
    // stands before the cut and survives it.
    QTest::newRow("the first where inside a sub-select")
        << QStringList{"select * from (select CODIGO_PRODUTO, DESCRICAO from VORNA_VEN.PRODUTO",
                       "where Upper(DESCRICAO) like :WordSearch order by DESCRICAO) p",
                       "where p.CODIGO_PRODUTO like '2060%'"}
        << QString();
    // The cut ends before :WordSearch: the rewritten text has no such parameter.
    QTest::newRow("the first order by inside a sub-select, before :WordSearch")
        << QStringList{"select * from (select CODIGO_PRODUTO, DESCRICAO from VORNA_VEN.PRODUTO",
                       "where SEQUENCIAL_PRODUTO > 600 order by DESCRICAO) p",
                       "where Upper(p.DESCRICAO) like :WordSearch"}
        << QString();
    // Here :WordSearch and :ate both fall behind the cut, so going back to the old statement has
    // to bring back two values and not just the word's.
    QTest::newRow("a number parameter of the caller's cut off as well")
        << QStringList{"select * from (select CODIGO_PRODUTO, DESCRICAO, SEQUENCIAL_PRODUTO from "
                       "VORNA_VEN.PRODUTO",
                       "where SEQUENCIAL_PRODUTO > 600 order by DESCRICAO) p",
                       "where Upper(p.DESCRICAO) like :WordSearch and p.SEQUENCIAL_PRODUTO < :ate"}
        << "ate";
}

// A rewritten text the database refuses: "Erro no filtro!", then the previous statement with the
// values it had lists again and the click ends quietly; OK answers from that list.
void TstPesquisaGlobal::sortCutInsideASubSelect()
{
    QFETCH(QStringList, statement);
    QFETCH(QString, upTo);
    prepare(statement, 1, true);
    // The parameter exists once prepare() has set the statement. Its value must be there before
    // Open, because the show step already runs the text that uses it.
    if (!upTo.isEmpty())
        m_dialog->Query->paramByName(upTo).setAsInteger(700);
    Failures failures;
    QStringList before;
    ModalAnswerer answerer;
    const QVariant answer = use(answerer, [&](TF_PesquisaGlobal& d) {
        searchFor(d, QStringLiteral("gordura"));
        before = shownColumn(*d.DBGrid1, 0);
        clickTitle(*d.DBGrid1, 0);
        // The restored statement has its original separate lines, not one joined text.
        QCOMPARE(d.Query->sql(), statement);
        QVERIFY(d.Query->isOpen());
        QCOMPARE(shownColumn(*d.DBGrid1, 0), before);
        QCOMPARE(d.Query->paramByName("WordSearch").value().toString(), QStringLiteral("%GORDURA%"));
        if (!upTo.isEmpty())
            QCOMPARE(d.Query->paramByName(upTo).value(), QVariant(qint64(700)));
        // Checked while the dialog is still open; the check in cleanup() would come too late to
        // tell that the failed click had left the hourglass on.
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(d.isVisible());
        d.B_OK->click();
    });
    QCOMPARE(sorted(before), (QStringList{"20602", "20605"}));
    // seen holds the dialog and one message, so the refused sort was reported a single time. The
    // empty failures list that follows shows it did not reach the error window as well.
    QCOMPARE(answerer.seen, (QStringList{"TF_PesquisaGlobal", "critico: Erro no filtro!"}));
    QVERIFY2(failures.seen.isEmpty(), qPrintable(failures.seen.join(u'\n')));
    // OK answers the first row of the restored list. value(0) yields an empty string if the list
    // was empty, so the comparison fails instead of reading past the end.
    QCOMPARE(answer.toString(), before.value(0));
}

// The database refuses a rewritten text once: "Erro no filtro!" and the previous list; a later
// click on the same title sorts as the first would have, ascending, from the statement as it was
// (the word's value kept), and the list answers OK.
void TstPesquisaGlobal::laterClickAfterErroNoFiltro()
{
    prepare(kWordStatement, 1, true);
    Failures failures;
    ModalAnswerer answerer;
    const QVariant answer = use(answerer, [&](TF_PesquisaGlobal& d) {
        searchFor(d, QStringLiteral("gordura"));
        const QStringList before = shownColumn(*d.DBGrid1, 0);
        QCOMPARE(before, (QStringList{"20605", "20602"})); // by description
        {
            // The block limits the fault to the first click: the plan is gone before the second
            // one. fired() proves that the click did send a statement, without which the unchanged
            // list would mean nothing.
            db::FaultPlan refused(db::FaultPlan::Fault::FailStatement, 1, QStringLiteral("refused"));
            clickTitle(*d.DBGrid1, 0);
            QVERIFY(refused.fired());
        }
        QCOMPARE(answerer.seen.size(), 2);
        QCOMPARE(d.Query->sql(), kWordStatement);
        QCOMPARE(shownColumn(*d.DBGrid1, 0), before);
        // Must sort ascending. Had the refused click been remembered as a sort by this title, this
        // one would turn the order to descending.
        clickTitle(*d.DBGrid1, 0);
        const QString q = search::quoteName(d.DataSource1->fieldAt(0));
        QVERIFY(d.Query->sql().constFirst().endsWith(" order by " + q + kAsc));
        QCOMPARE(d.Query->paramByName("WordSearch").value().toString(), QStringLiteral("%GORDURA%"));
        QCOMPARE(shownColumn(*d.DBGrid1, 0), (QStringList{"20602", "20605"}));
        QVERIFY(!QGuiApplication::overrideCursor());
        d.B_OK->click();
    });
    QCOMPARE(answerer.seen, (QStringList{"TF_PesquisaGlobal", "critico: Erro no filtro!"}));
    QVERIFY2(failures.seen.isEmpty(), qPrintable(failures.seen.join(u'\n')));
    // The first row after the sort by code; in the order by description the same OK would have
    // answered 20605.
    QCOMPARE(answer.toString(), QStringLiteral("20602"));
}

void TstPesquisaGlobal::wordsChangeOnlyTheValue_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("found");
    // Mode 1 turns the word into "%'%", which matches CORTE D'AGUA. The quote needs no doubling
    // because it travels as a parameter value.
    QTest::newRow("quote") << "'" << QStringList{"20606"};
    QTest::newRow("quote and comment") << "x' or '1'='1' --" << QStringList{};
    QTest::newRow("dashes") << "--" << QStringList{};
    QTest::newRow("semicolon and a statement") << "; delete from vorna_ven.produto;" << QStringList{};
    // The operator's own % and _ are not escaped and act as LIKE wildcards: "%" becomes "%%%" and
    // matches the full list, while "_" in "corte_e" stands for one character, whatever it is.
    QTest::newRow("percent: any text") << "%" << cortes();
    QTest::newRow("underscore: any letter") << "corte_e" << QStringList{"20601", "20603"};
}

void TstPesquisaGlobal::wordsChangeOnlyTheValue()
{
    QFETCH(QString, word);
    QFETCH(QStringList, found);
    prepare(kWordStatement, 1, true);
    // Taken before the search and compared at the end, so a word that altered the products would
    // show even if the list looked right.
    const QString checksum = productChecksum();
    Failures failures;
    ModalAnswerer answerer;
    use(answerer, [&](TF_PesquisaGlobal& d) {
        QTest::keyClicks(d.Word_Search, word);
        QTest::keyClick(d.Word_Search, Qt::Key_Return);
        QCOMPARE(d.Query->sql(), kWordStatement);
        QCOMPARE(d.Query->paramByName("WordSearch").value().toString(), "%" + word.toUpper() + "%");
        QCOMPARE(sorted(shownColumn(*d.DBGrid1, 0)), found);
    });
    QCOMPARE(failures.seen, QStringList{});
    QCOMPARE(productChecksum(), checksum);
}

// A statement the database refuses on show and on search: each failure reaches the error
// window, the list stays empty and the dialog open; a search after the cause is gone lists.
void TstPesquisaGlobal::rejectedStatementLeavesTheDialogUsable()
{
    prepare({"select CODIGO, NOME from VORNA_VEN.PESQUISA_AUSENTE where Upper(NOME) like :WordSearch"}, 1,
            true);
    Failures failures;
    ModalAnswerer answerer;
    const QVariant answer = use(answerer, [&](TF_PesquisaGlobal& d) {
        // Already 1 when the drive starts, because the show step's own search has failed by then.
        QCOMPARE(failures.seen.size(), 1);
        QCOMPARE(d.DataSource1->rowCount(), 0);
        searchFor(d, QStringLiteral("a"));
        QCOMPARE(failures.seen.size(), 2);
        QVERIFY(d.isVisible());
        // The table is created while the dialog waits, so the next search shows that the same
        // dialog and query recover without being opened again.
        testplant::execSql(
            QStringLiteral("Data_Base"),
            QStringLiteral("create table vorna_ven.pesquisa_ausente (codigo varchar(10), nome varchar(20))"));
        testplant::execSql(QStringLiteral("Data_Base"),
                           QStringLiteral("insert into vorna_ven.pesquisa_ausente values ('1', 'ALFA')"));
        searchFor(d, QStringLiteral("a"));
        QCOMPARE(failures.seen.size(), 2);
        QCOMPARE(shownColumn(*d.DBGrid1, 0), QStringList{"1"});
        d.B_Cancela->click();
    });
    // Dropped after Open and not in the drive, where a failed check would return early and leave
    // the table behind for later runs.
    testplant::execSql(QStringLiteral("Data_Base"), QStringLiteral("drop table vorna_ven.pesquisa_ausente"));
    QVERIFY(answer.isNull());
    QCOMPARE(m_dialog->result(), int(vorna::framework::mrCancel));
}

void TstPesquisaGlobal::resultFieldOutside_data()
{
    QTest::addColumn<int>("resultField");
    // The two values just outside the valid range of 1 to 3 for kWordStatement.
    QTest::newRow("0") << 0;
    QTest::newRow("past the last column") << 4;
}

// ResultField outside the columns fails after OK; the query is closed and the kept row stays.
void TstPesquisaGlobal::resultFieldOutside()
{
    QFETCH(int, resultField);
    prepare(kWordStatement, 1, true);
    ModalAnswerer answerer;
    // With the default mode the word becomes "%AGUA%", which leaves 20606 as the one row for OK to
    // confirm.
    const auto confirmAgua = [](TF_PesquisaGlobal& d) {
        searchFor(d, QStringLiteral("agua"));
        d.B_OK->click();
    };
    QCOMPARE(use(answerer, confirmAgua).toString(), QStringLiteral("20606"));

    m_dialog->ResultField = resultField;
    // The search for "gordura" lists other rows than 20606, so a kept row overwritten before the
    // column check would be noticed below. The exception leaves Open and passes through use() to
    // this macro.
    QVERIFY_THROWS_EXCEPTION(search::CallerError, use(answerer, [](TF_PesquisaGlobal& d) {
                                 searchFor(d, QStringLiteral("gordura"));
                                 d.B_OK->click();
                             }));
    // OK had already ended the modal wait when the column was checked, hence mrOk together with an
    // exception.
    QCOMPARE(m_dialog->result(), int(vorna::framework::mrOk));
    QVERIFY(!m_dialog->Query->isOpen());
    QCOMPARE(m_dialog->GetResults(1).toString(), QStringLiteral("20606"));
}

// QTEST_MAIN builds the QApplication that real widgets need. The .moc include has to follow the
// class because its Q_OBJECT stands in a source file and not in a header.
QTEST_MAIN(TstPesquisaGlobal)
#include "tst_pesquisa_global.moc"
