// The multi-selection lookup TF_PesquisaGlobal5Report on real widgets, once per engine: the
// parameters and their defaults, the grid's positions, the situation boxes, the ticks and their
// buttons, the answer in the statement's row order, the match count rule, the cell colours and
// the failures that end Open without a list. Every use is driven from inside its modal wait.
//
// The demo plant plus a small table of its own with a SEL column and an active flag, so that a
// tick written back anywhere would show in the table.

#include "framework/modal_result.h"
#include "platform/db/query.h"
#include "platform/widgets/query_model.h"
#include "platform/widgets/suite_grid.h"
#include "search/C_PesquisaGlobal5Report.h"
#include "search/context_menu_keys.h"
#include "search/dialog_fixture.h"
#include "support/modal_answerer.h"
#include "support/test_plant.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>
#include <optional>

using namespace vorna;
using namespace vorna::framework;
using namespace vorna::searchtest;
using testsupport::ModalAnswerer;
using Answer = std::optional<QStringList>;
using Dialog = TF_PesquisaGlobal5Report;

namespace {

const QString kAlias = QStringLiteral("Data_Base");

// Codes 10 to 50 in code order; 10, 30 and 50 active; OBS null for 20, 30 and 50.
const char* const kTable[] = {
    "create table vorna_ven.pesquisa_multi (sel integer, codigo integer, nome varchar(30), obs varchar(10), "
    "ativo integer)",
    "insert into vorna_ven.pesquisa_multi values (0, 40, 'DELTA', 'Y', 0)",
    "insert into vorna_ven.pesquisa_multi values (0, 10, 'ALFA', 'X', 1)",
    "insert into vorna_ven.pesquisa_multi values (0, 50, 'EPSILON', null, 1)",
    "insert into vorna_ven.pesquisa_multi values (0, 20, 'BETA', null, 0)",
    "insert into vorna_ven.pesquisa_multi values (0, 30, 'GAMA', null, 1)",
};

// SEL first, the flag last; the statement's own order is by code.
const QString kMulti =
    QStringLiteral("select SEL, CODIGO, NOME, ATIVO from VORNA_VEN.PESQUISA_MULTI order by CODIGO");
// The same rows, every one ticked.
const QString kAllTicked =
    QStringLiteral("select 1 as SEL, CODIGO, NOME, ATIVO from VORNA_VEN.PESQUISA_MULTI order by CODIGO");
// 125 rows, more than the dialog reads at first: every code of three of the table's rows in
// turn (100 * 100 * first + 100 * second + third), in code order.
const QString kLong = QStringLiteral(
    "select 0 as SEL, a.CODIGO * 10000 + b.CODIGO * 100 + c.CODIGO as CODIGO, a.NOME from "
    "VORNA_VEN.PESQUISA_MULTI a cross join VORNA_VEN.PESQUISA_MULTI b cross join VORNA_VEN.PESQUISA_MULTI c "
    "order by 2");
// SEL other than a plain 0 or 1: ALFA 0.6, BETA null, GAMA 1, DELTA 0, EPSILON 0.4. Only GAMA
// is ticked.
const QString kOddTicks = QStringLiteral("select case CODIGO when 10 then 0.6 when 20 then null when 30 then "
                                         "1 when 40 then 0 else 0.4 end as SEL, "
                                         "CODIGO, NOME from VORNA_VEN.PESQUISA_MULTI order by CODIGO");
// The flag without SEL.
const QString kFlag =
    QStringLiteral("select CODIGO, NOME, ATIVO from VORNA_VEN.PESQUISA_MULTI order by CODIGO");
// No flag, no SEL.
const QString kPlain =
    QStringLiteral("select CODIGO, NOME, OBS from VORNA_VEN.PESQUISA_MULTI order by CODIGO");

const QString kSituationMessage =
    QStringLiteral("informacao: Informe uma das situações, \"Ativo\" ou \"Inativo\" !");

const QStringList kActive{"ALFA", "GAMA", "EPSILON"};
const QStringList kInactive{"BETA", "DELTA"};
const QStringList kEvery{"ALFA", "BETA", "GAMA", "DELTA", "EPSILON"};

QString tableChecksum()
{
    QString text;
    for (const QStringList& row : testplant::selectRows(
             kAlias, QStringLiteral("select sel, codigo, nome, obs, ativo from vorna_ven.pesquisa_multi "
                                    "order by codigo")))
        text += row.join(u'|') + u'\n';
    return text;
}

TParametrosPesquisa params(const QString& sql, bool multi, QVariant resultField = 2,
                           QVariant defaultField = 1)
{
    TParametrosPesquisa p;
    p.Sql = sql;
    p.utilizaMultiplasSelecao = multi;
    p.ResultField = std::move(resultField);
    p.DefaultField = std::move(defaultField);
    return p;
}

QStringList entries(const QComboBox* box)
{
    QStringList result;
    for (int i = 0; i < box->count(); ++i)
        result << box->itemText(i);
    return result;
}

QStringList upper(QStringList list)
{
    for (QString& s : list)
        s = s.toUpper();
    return list;
}

QStringList menuItems(const QMenu* menu)
{
    QStringList items;
    for (const QAction* a : menu->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text() + u'|' + a->shortcut().toString());
    return items;
}

// The names the list shows, top to bottom: NOME stands at position 2 in kMulti and kAllTicked
// (with multi-selection, after SEL) as in kFlag and kPlain (without, after CODIGO).
QStringList names(const Dialog& d)
{
    return shownColumn(*d.cxGrid1, 2);
}

int rowOf(const Dialog& d, const QString& name)
{
    return int(names(d).indexOf(name));
}

// A click on the tick of the row showing that name.
void clickTick(Dialog& d, const QString& name)
{
    const QRect cell =
        d.cxGrid1->visualRect(d.gridRows()->index(rowOf(d, name), Dialog::grdColunSelecionado));
    QTest::mouseClick(d.cxGrid1->viewport(), Qt::LeftButton, {}, cell.center());
}

// The names of the ticked rows, top to bottom.
QStringList ticked(const Dialog& d)
{
    QStringList result;
    const QAbstractItemModel* rows = d.gridRows();
    for (int row = 0; row < rows->rowCount(); ++row)
        if (rows->index(row, Dialog::grdColunSelecionado).data(Qt::CheckStateRole).toInt() == Qt::Checked)
            result << rows->index(row, 2).data().toString();
    return result;
}

// A key on a control that has the focus, as the operator presses it.
void press(QWidget* control, Qt::Key key)
{
    control->setFocus();
    QTest::keyClick(control, key);
}

// A double click on a cell of the row showing that name, with the events the operator's makes:
// press, release, press, double click, release.
void doubleClickCell(Dialog& d, const QString& name, int position)
{
    QWidget* rows = d.cxGrid1->viewport();
    const QPoint at = d.cxGrid1->visualRect(d.gridRows()->index(rowOf(d, name), position)).center();
    QTest::mousePress(rows, Qt::LeftButton, {}, at);
    QTest::mouseRelease(rows, Qt::LeftButton, {}, at);
    QTest::mousePress(rows, Qt::LeftButton, {}, at);
    QTest::mouseDClick(rows, Qt::LeftButton, {}, at);
    QTest::mouseRelease(rows, Qt::LeftButton, {}, at);
}

void makeCurrent(Dialog& d, const QString& name)
{
    d.cxGrid1->setCurrentIndex(d.gridRows()->index(rowOf(d, name), 2));
}

// Pixels of a cell: how many are reddish, how many light on a dark blue ground, and the colour
// just inside its top left corner (the ground).
struct CellPixels
{
    int red = 0;
    int light = 0;
    QColor ground;
};

CellPixels pixels(const QImage& image, const QRect& cell)
{
    CellPixels p;
    p.ground = image.pixelColor(cell.topLeft() + QPoint(1, 1));
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 110 && c.blue() < 110)
                ++p.red;
            if (c.red() > 150 && c.green() > 150 && c.blue() > 150)
                ++p.light;
        }
    }
    return p;
}

} // namespace

class TstPesquisaGlobal5Report : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void layout();
    void gridPositions_data();
    void gridPositions();
    void positionsShowTheirOwnColumn_data();
    void positionsShowTheirOwnColumn();
    void columnWidths_data();
    void columnWidths();
    void defaultsAfterEveryUse_data();
    void defaultsAfterEveryUse();
    void onlySqlSet();
    void situationBoxes_data();
    void situationBoxes();
    void bothBoxesUnticked();
    void boxesResetAtEveryShow();
    void ativoInsideAnotherWord();
    void tickedRowsInStatementOrder_data();
    void tickedRowsInStatementOrder();
    void oneRow_data();
    void oneRow();
    void doubleClick_data();
    void doubleClick();
    void tickButtons_data();
    void tickButtons();
    void tickButtonsWalkTheDisplayOrder();
    void longListReadFirstWhereTheWholeCounts();
    void ticksLostOnANewSearch_data();
    void ticksLostOnANewSearch();
    void nullGivesEmptyText();
    void cellColours();
    void keys_data();
    void keys();
    void failuresEndOpenWithoutAList_data();
    void failuresEndOpenWithoutAList();
    void tableUnchanged();

private:
    Answer use(ModalAnswerer& answerer, const TParametrosPesquisa& p,
               const std::function<void(Dialog&)>& drive);

    std::unique_ptr<DialogPlant> m_plant;
    FormPtr<Dialog> m_dialog;
};

void TstPesquisaGlobal5Report::initTestCase()
{
    try {
        m_plant = std::make_unique<DialogPlant>();
        for (const char* statement : kTable)
            testplant::execSql(kAlias, QString::fromLatin1(statement));
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
}

void TstPesquisaGlobal5Report::cleanupTestCase()
{
    m_plant.reset();
}

void TstPesquisaGlobal5Report::init()
{
    m_dialog.reset(TF_Global_Form5::Create<Dialog>());
}

void TstPesquisaGlobal5Report::cleanup()
{
    m_dialog.reset();
    QVERIFY2(!QGuiApplication::overrideCursor(), "the hourglass stayed");
}

Answer TstPesquisaGlobal5Report::use(ModalAnswerer& answerer, const TParametrosPesquisa& p,
                                     const std::function<void(Dialog&)>& drive)
{
    Dialog& d = *m_dialog;
    d.parametrosPesquisa = p;
    answerer.inspect = [&](QWidget* modal) {
        if (modal == &d)
            drive(d);
    };
    return d.Open();
}

// Captions, names, sizes, menus and hints as the operator knows them.
void TstPesquisaGlobal5Report::layout()
{
    Dialog& d = *m_dialog;
    QCOMPARE(d.objectName(), QStringLiteral("F_PesquisaGlobal5Report"));
    // The parameters' defaults from creation on.
    QCOMPARE(d.parametrosPesquisa.ResultField, QVariant(1));
    QCOMPARE(d.parametrosPesquisa.DefaultField, QVariant(2));
    QCOMPARE(d.parametrosPesquisa.DefaultOperator, QVariant(3));
    QCOMPARE(d.parametrosPesquisa.Style, search::pgWordSearch);
    QVERIFY(!d.parametrosPesquisa.utilizaMultiplasSelecao);
    QCOMPARE(d.Tag, 0);
    QCOMPARE(F_PesquisaGlobal5Report, nullptr);
    QCOMPARE(d.windowTitle(), QStringLiteral("Pesquisa "));
    QCOMPARE(d.size(), QSize(526, 380));
    QCOMPARE(d.ToolBar2, d.ToolBar1);
    QCOMPARE(d.ToolBar2->objectName(), QStringLiteral("ToolBar2"));
    QCOMPARE(d.B_OK->text(), QStringLiteral("&OK"));
    QCOMPARE(d.B_Cancela->text(), QStringLiteral("&Cancela"));
    QCOMPARE(d.B_Localiza->text(), QStringLiteral("&Localizar"));
    QCOMPARE(d.B_Localiza->toolTip(), QStringLiteral("Localiza um registro"));
    QVERIFY(!d.B_Localiza->isEnabled());
    QCOMPARE(d.B_OK->size(), QSize(76, 26));
    const QLayout* bar = d.ToolBar2->layout();
    QVERIFY(bar->indexOf(d.B_OK) < bar->indexOf(d.B_Cancela));
    QVERIFY(bar->indexOf(d.B_Cancela) < bar->indexOf(d.ToolButton1));
    QVERIFY(bar->indexOf(d.ToolButton1) < bar->indexOf(d.B_Localiza));

    QCOMPARE(d.Panel1->maximumHeight(), 57);
    QCOMPARE(d.Panel1->minimumHeight(), 57);
    for (QWidget* w : std::initializer_list<QWidget*>{d.ComboBox1, d.ComboBox2, d.Word_Search, d.pnlAtivo,
                                                      d.RadioMaiuscula, d.RadioMinuscula, d.RadioIdentico})
        QCOMPARE(w->parentWidget(), d.Panel1);
    QCOMPARE(d.chkAtivos->parentWidget(), d.pnlAtivo);
    QCOMPARE(d.chkInativos->parentWidget(), d.pnlAtivo);
    QCOMPARE(d.chkAtivos->text(), QStringLiteral("Ativos"));
    QCOMPARE(d.chkInativos->text(), QStringLiteral("Inativos"));
    QVERIFY(d.chkAtivos->isChecked());
    QVERIFY(!d.chkInativos->isChecked());
    QCOMPARE(entries(d.ComboBox2),
             (QStringList{"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"}));
    QVERIFY(!d.ComboBox1->isEditable());
    QVERIFY(!d.ComboBox2->isEditable());
    QCOMPARE(d.RadioMaiuscula->text(), QStringLiteral("&Maiúsculas"));
    QCOMPARE(d.RadioMinuscula->text(), QStringLiteral("Mi&núsculas"));
    QCOMPARE(d.RadioIdentico->text(), QStringLiteral("&Idêntico"));
    QVERIFY(d.RadioMaiuscula->isChecked());

    QCOMPARE(d.pnlMultiplasSelecao->maximumHeight(), 25);
    QCOMPARE(d.b_SelecionarTodos->toolTip(), QStringLiteral("Selecionar Todos"));
    QCOMPARE(d.b_DesmarcarTodos->toolTip(), QStringLiteral("Desmarcar Todos"));
    QCOMPARE(d.b_InverterSelecao->toolTip(), QStringLiteral("Inverter Seleção"));
    for (QToolButton* b : {d.b_SelecionarTodos, d.b_DesmarcarTodos, d.b_InverterSelecao}) {
        QCOMPARE(b->parentWidget(), d.pnlMultiplasSelecao);
        QVERIFY(b->autoRaise());
        QVERIFY(!b->icon().isNull());
    }

    QVERIFY(qobject_cast<widgets::SuiteGrid*>(d.cxGrid1));
    QCOMPARE(d.cxGrid1DBTableView1, d.cxGrid1);
    QCOMPARE(d.cxGrid1->model(), d.gridRows());
    QCOMPARE(d.gridRows()->columnCount(), 11);
    QCOMPARE(int(Dialog::grdColunSelecionado), 0);
    QCOMPARE(int(Dialog::cxGrid1DBTableView1Column2), 1);
    QCOMPARE(int(Dialog::cxGrid1DBTableView1Column10), 9);
    QCOMPARE(int(Dialog::grdAtivo), 10);
    QVERIFY(d.cxGrid1->isColumnHidden(Dialog::grdAtivo));
    QCOMPARE(d.cxGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);

    QCOMPARE(menuItems(d.PopupMenu1), (QStringList{"&Localizar|F3", "-", "OK|Enter", "Cancela|Esc"}));
    QCOMPARE(menuItems(d.PopupMenu2), QStringList{"Localizar|Enter"});
    QCOMPARE(d.menuKeys().contextMenu(&d), d.PopupMenu1);
    QCOMPARE(d.menuKeys().contextMenu(d.Word_Search), d.PopupMenu2);
    QCOMPARE(d.menuKeys().contextMenu(d.Panel1), nullptr);
    QCOMPARE(d.Query->databaseName(), kAlias);

    const search::Predicate p = Dialog::Predicado(QStringLiteral("Iniciado"), QStringLiteral(" ab "));
    QCOMPARE(p.comparison, QStringLiteral("LIKE"));
    QCOMPARE(p.value, QStringLiteral("ab%"));
}

void TstPesquisaGlobal5Report::gridPositions_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("multi");
    QTest::addColumn<QStringList>("titles"); // of the positions shown, left to right
    QTest::addColumn<QStringList>("columnList");
    QTest::addColumn<bool>("situation");

    QTest::newRow("multi: SEL, code, name, ATIVO")
        << kMulti << true << QStringList{"", "CODIGO", "NOME"} << QStringList{"CODIGO", "NOME"} << true;
    QTest::newRow("without multi: code, name")
        << "select CODIGO, NOME from VORNA_VEN.PESQUISA_MULTI" << false << QStringList{"CODIGO", "NOME"}
        << QStringList{"CODIGO", "NOME"} << false;
    QTest::newRow("without multi, the flag last")
        << "select CODIGO, NOME, ATIVO from VORNA_VEN.PESQUISA_MULTI" << false
        << QStringList{"CODIGO", "NOME"} << QStringList{"CODIGO", "NOME"} << true;
}

// The statement's columns on the grid's positions: the tick column under an empty title, the
// flag bound but hidden, unbound positions hidden; the column list without the flag and SEL.
void TstPesquisaGlobal5Report::gridPositions()
{
    QFETCH(QString, sql);
    QFETCH(bool, multi);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, columnList);
    QFETCH(bool, situation);

    ModalAnswerer answerer;
    use(answerer, params(sql, multi, 1, 1), [&](Dialog& d) {
        QCOMPARE(upper(searchtest::titles(*d.cxGrid1)), titles);
        QCOMPARE(d.cxGrid1->isColumnHidden(Dialog::grdColunSelecionado), !multi);
        QCOMPARE(d.pnlMultiplasSelecao->isVisible(), multi);
        QCOMPARE(d.pnlAtivo->isVisible(), situation);
        QCOMPARE(d.positions()->binding(Dialog::grdAtivo).toUpper(),
                 situation ? QString("ATIVO") : QString());
        for (int position = int(titles.size()) + (multi ? 0 : 1); position <= Dialog::grdAtivo; ++position)
            QVERIFY(d.cxGrid1->isColumnHidden(position));
        QCOMPARE(upper(entries(d.ComboBox1)), columnList);
        QCOMPARE(d.ComboBox1->currentIndex(), 0);
        QCOMPARE(d.Tag, 1);
        QVERIFY(d.B_Localiza->isVisible());
        QVERIFY(d.Panel1->isVisible());
        QVERIFY(d.Pesquisar1->isEnabled());
        QCOMPARE(d.focusWidget(), d.Word_Search);
        QCOMPARE(d.cxGrid1->columnWidth(Dialog::grdColunSelecionado), multi ? 41 : 0);
    });
    QCOMPARE(answerer.windowsAnswered(), 1);
}

void TstPesquisaGlobal5Report::positionsShowTheirOwnColumn_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("multi");
    QTest::addColumn<int>("resultField"); // names the grid position it is shown at, either way
    QTest::addColumn<QString>("chosen");  // the name of the row confirmed

    // Each code's row beside the next code's: two columns of one name.
    const QString pairs = QStringLiteral(" from VORNA_VEN.PESQUISA_MULTI m join VORNA_VEN.PESQUISA_MULTI n "
                                         "on n.CODIGO = m.CODIGO + 10 order by m.CODIGO");
    QTest::newRow("multi: SEL, code, name, ATIVO") << kMulti << true << 2 << "GAMA";
    QTest::newRow("without multi: code, name, OBS") << kPlain << false << 3 << "DELTA";
    QTest::newRow("multi: a later column named as an earlier one")
        << "select 0 as SEL, m.CODIGO, m.NOME, n.NOME" + pairs << true << 3 << "BETA";
    QTest::newRow("without multi: a later column named as an earlier one")
        << "select m.CODIGO, m.NOME, n.NOME" + pairs << false << 3 << "BETA";
    QTest::newRow("without multi: the same name in another case")
        << "select m.CODIGO, m.NOME, n.NOME as \"Nome\"" + pairs << false << 3 << "ALFA";
}

// Each shown position holds its statement column by position, title and values, whatever the
// names (PostgreSQL keeps two columns of one name through T.*); OK answers the value shown at
// ResultField's position.
void TstPesquisaGlobal5Report::positionsShowTheirOwnColumn()
{
    QFETCH(QString, sql);
    QFETCH(bool, multi);
    QFETCH(int, resultField);
    QFETCH(QString, chosen);

    QString shownAnswer;
    ModalAnswerer answerer;
    const Answer answer = use(answerer, params(sql, multi, resultField, 1), [&](Dialog& d) {
        const QAbstractItemModel* rows = d.gridRows();
        const QStringList reported = d.Query->fieldNames();
        QVERIFY(rows->rowCount() > 1);
        for (int position = 1; position < Dialog::grdAtivo; ++position) {
            if (d.cxGrid1->isColumnHidden(position))
                continue;
            const int column = multi ? position : position - 1;
            QCOMPARE(rows->headerData(position, Qt::Horizontal).toString(), reported.at(column));
            for (int row = 0; row < rows->rowCount(); ++row)
                QCOMPARE(rows->index(row, position).data(Qt::EditRole), d.Query->value(row, column));
        }
        makeCurrent(d, chosen);
        shownAnswer = rows->index(rowOf(d, chosen), resultField).data().toString();
        if (multi)
            clickTick(d, chosen);
        press(d.cxGrid1, Qt::Key_Return);
    });
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(answer);
    QCOMPARE(*answer, QStringList{shownAnswer});
}

void TstPesquisaGlobal5Report::columnWidths_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("multi");
    QTest::addColumn<bool>("shared");

    QTest::newRow("SEL and two columns share the width") << kMulti << true << true;
    QTest::newRow("SEL and three columns fit their contents")
        << "select SEL, CODIGO, NOME, OBS from VORNA_VEN.PESQUISA_MULTI" << true << false;
    QTest::newRow("three columns share the width") << kPlain << false << true;
    QTest::newRow("four columns fit their contents")
        << "select CODIGO, NOME, OBS, SEL from VORNA_VEN.PESQUISA_MULTI" << false << false;
}

// Up to three entries in the column list (SEL still in it) the columns share the grid's width;
// beyond, each fits its contents, the first at least 50 wide.
void TstPesquisaGlobal5Report::columnWidths()
{
    QFETCH(QString, sql);
    QFETCH(bool, multi);
    QFETCH(bool, shared);

    ModalAnswerer answerer;
    use(answerer, params(sql, multi, 1, 1), [&](Dialog& d) {
        const QHeaderView* header = d.cxGrid1->horizontalHeader();
        QCOMPARE(header->sectionResizeMode(1), shared ? QHeaderView::Stretch : QHeaderView::Interactive);
        if (shared) {
            int total = 0;
            for (int position = 0; position < header->count(); ++position)
                total += d.cxGrid1->isColumnHidden(position) ? 0 : header->sectionSize(position);
            QCOMPARE(total, d.cxGrid1->viewport()->width());
        } else {
            QVERIFY(header->sectionSize(1) >= 50);
            d.cxGrid1->horizontalHeader()->resizeSection(1, 10);
            QCOMPARE(header->sectionSize(1), 50);
        }
    });
}

void TstPesquisaGlobal5Report::defaultsAfterEveryUse_data()
{
    QTest::addColumn<QString>("ending"); // "ok", "cancel", "close box", "Esc"
    QTest::addColumn<bool>("answered");
    QTest::newRow("OK") << "ok" << true;
    QTest::newRow("Cancela") << "cancel" << false;
    QTest::newRow("the close box") << "close box" << false;
    QTest::newRow("Esc") << "Esc" << false;
}

// Whichever way a use ends, the parameters are back at their defaults.
void TstPesquisaGlobal5Report::defaultsAfterEveryUse()
{
    QFETCH(QString, ending);
    QFETCH(bool, answered);

    TParametrosPesquisa p = params(kMulti, true, 1, 2);
    p.DefaultOperator = 4;
    p.nomeCampoAtivo = QStringLiteral("ATIVO");
    p.Style = search::pgSingle;
    ModalAnswerer answerer;
    const Answer answer = use(answerer, p, [&](Dialog& d) {
        QCOMPARE(d.ComboBox1->currentText().toUpper(), QStringLiteral("NOME"));
        QCOMPARE(d.ComboBox2->currentText(), QStringLiteral("="));
        if (ending == "ok")
            d.B_OK->click();
        else if (ending == "cancel")
            d.B_Cancela->click();
        else if (ending == "close box")
            d.close();
        else
            press(d.cxGrid1, Qt::Key_Escape);
    });
    QCOMPARE(answer.has_value(), answered);
    const TParametrosPesquisa& now = m_dialog->parametrosPesquisa;
    QCOMPARE(now.Sql, QString());
    QCOMPARE(now.ResultField, QVariant(1));
    QCOMPARE(now.DefaultField, QVariant(2));
    QCOMPARE(now.DefaultOperator, QVariant(3));
    QCOMPARE(now.nomeCampoAtivo, QString());
    QCOMPARE(now.Style, search::pgWordSearch);
    QCOMPARE(now.utilizaMultiplasSelecao, false);
    QVERIFY(!m_dialog->Query->isOpen());
}

// A cancelled use, then a use with only Sql set: DefaultField 2, DefaultOperator 3
// ("Contendo"), no multi-selection, the first column's value.
void TstPesquisaGlobal5Report::onlySqlSet()
{
    ModalAnswerer answerer;
    use(answerer, params(kMulti, true, 1, 1), [](Dialog& d) { d.B_Cancela->click(); });
    m_dialog->parametrosPesquisa.Sql = kPlain;
    answerer.inspect = [&](QWidget* modal) {
        Dialog& d = *m_dialog;
        if (modal != &d)
            return;
        QCOMPARE(d.ComboBox1->currentText().toUpper(), QStringLiteral("NOME"));
        QCOMPARE(d.ComboBox2->currentText(), QStringLiteral("Contendo"));
        QVERIFY(!d.pnlMultiplasSelecao->isVisible());
        QVERIFY(d.cxGrid1->isColumnHidden(Dialog::grdColunSelecionado));
        QVERIFY(!d.pnlAtivo->isVisible());
        QCOMPARE(names(d), kEvery);
        makeCurrent(d, "GAMA");
        d.B_OK->click();
    };
    const Answer answer = m_dialog->Open();
    QVERIFY(answer);
    QCOMPARE(*answer, QStringList{"30"});
}

void TstPesquisaGlobal5Report::situationBoxes_data()
{
    QTest::addColumn<QStringList>("clicks"); // the boxes the operator clicks, in order
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("situationLine");

    QTest::newRow("as shown: the active rows") << QStringList{} << kActive << " AND T.%1 = 1 ";
    QTest::newRow("both ticked: every row") << QStringList{"chkInativos"} << kEvery << "";
    QTest::newRow("Inativos only") << QStringList{"chkInativos", "chkAtivos"} << kInactive
                                   << " AND T.%1 = 0 ";
    QTest::newRow("back to Ativos only")
        << QStringList{"chkInativos", "chkAtivos", "chkAtivos", "chkInativos"} << kActive << " AND T.%1 = 1 ";
}

// Each click on a situation box searches; the situation line follows the boxes.
void TstPesquisaGlobal5Report::situationBoxes()
{
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, rows);
    QFETCH(QString, situationLine);

    Failures failures;
    ModalAnswerer answerer;
    use(answerer, params(kMulti, true), [&](Dialog& d) {
        for (const QString& box : clicks)
            QTest::mouseClick(d.findChild<QCheckBox*>(box), Qt::LeftButton);
        QCOMPARE(names(d), rows);
        const QString flag = search::quoteName(d.Query->fieldNames().constLast());
        QCOMPARE(d.Query->sql().constLast(),
                 situationLine.isEmpty() ? situationLine : situationLine.arg(flag));
        QCOMPARE(d.Query->sql().size(), 7);
    });
    QCOMPARE(failures.seen, QStringList{});
    QVERIFY(!answerer.seen.contains(kSituationMessage));
}

// Both boxes unticked: the situation message, and the list and statement stay as they were.
void TstPesquisaGlobal5Report::bothBoxesUnticked()
{
    ModalAnswerer answerer;
    QStringList lines;
    use(answerer, params(kMulti, true), [&](Dialog& d) {
        clickTick(d, "GAMA");
        lines = d.Query->sql();
        QSignalSpy opened(d.Query, &db::Query::opened);
        QTest::mouseClick(d.chkAtivos, Qt::LeftButton);
        QVERIFY(!d.chkAtivos->isChecked() && !d.chkInativos->isChecked());
        QCOMPARE(opened.count(), 0);
        QCOMPARE(d.Query->sql(), lines);
        QCOMPARE(names(d), kActive);
        QCOMPARE(ticked(d), QStringList{"GAMA"});
        press(d.cxGrid1, Qt::Key_F3);
        QCOMPARE(opened.count(), 0);
        QVERIFY(d.isVisible());
    });
    QCOMPARE(answerer.seen.count(kSituationMessage), 2);
}

// A use that left "Ativos" unticked and "Inativos" ticked: the next show ticks "Ativos" only
// and lists the active rows after one search.
void TstPesquisaGlobal5Report::boxesResetAtEveryShow()
{
    ModalAnswerer answerer;
    use(answerer, params(kMulti, true), [&](Dialog& d) {
        QTest::mouseClick(d.chkInativos, Qt::LeftButton);
        QTest::mouseClick(d.chkAtivos, Qt::LeftButton);
        QCOMPARE(names(d), kInactive);
        d.B_Cancela->click();
    });
    QVERIFY(!m_dialog->chkAtivos->isChecked());
    QVERIFY(m_dialog->chkInativos->isChecked());
    int searches = -1;
    QSignalSpy opened(m_dialog->Query, &db::Query::opened);
    use(answerer, params(kMulti, true), [&](Dialog& d) {
        QVERIFY(d.chkAtivos->isChecked());
        QVERIFY(!d.chkInativos->isChecked());
        QCOMPARE(names(d), kActive);
        // PrepararConsulta's opening in Open, then the show step's search: the statement
        // without filter, then with it.
        searches = int(opened.count());
    });
    QCOMPARE(searches, 3);
}

// ATIVO inside another name switches the situation filter on; its searches fail with the
// database's error and the dialog stays open, empty, until both boxes ask for every row.
void TstPesquisaGlobal5Report::ativoInsideAnotherWord()
{
    Failures failures;
    ModalAnswerer answerer;
    const Answer answer =
        use(answerer,
            params("select CODIGO, NOME, OBS as INATIVO_DESDE from VORNA_VEN.PESQUISA_MULTI order by CODIGO",
                   false, 1, 1),
            [&](Dialog& d) {
                QCOMPARE(d.parametrosPesquisa.nomeCampoAtivo, QStringLiteral("ATIVO"));
                QVERIFY(d.pnlAtivo->isVisible());
                QCOMPARE(failures.seen.size(), 1);
                QVERIFY2(failures.seen.first().contains("ativo", Qt::CaseInsensitive),
                         qPrintable(failures.seen.first()));
                QVERIFY(!d.Query->isOpen());
                QCOMPARE(d.cxGrid1->model()->rowCount(), 0);
                QCOMPARE(upper(entries(d.ComboBox1)), (QStringList{"CODIGO", "NOME", "INATIVO_DESDE"}));
                d.Word_Search->setText("a");
                d.B_Localiza->click();
                QCOMPARE(failures.seen.size(), 2);
                QVERIFY(d.isVisible());
                d.Word_Search->clear();
                QTest::mouseClick(d.chkInativos, Qt::LeftButton);
                QCOMPARE(failures.seen.size(), 2);
                QCOMPARE(sorted(names(d)), sorted(kEvery));
                makeCurrent(d, "DELTA");
                d.B_OK->click();
            });
    QVERIFY(answer);
    QCOMPARE(*answer, QStringList{"40"});
}

void TstPesquisaGlobal5Report::tickedRowsInStatementOrder_data()
{
    QTest::addColumn<int>("sortPosition");  // -1: none
    QTest::addColumn<int>("order");         // a Qt::SortOrder; -1: a click on the title
    QTest::addColumn<QStringList>("ticks"); // the rows ticked, in the order ticked

    const int click = -1;
    QTest::newRow("statement order") << -1 << click << QStringList{"EPSILON", "ALFA"};
    QTest::newRow("a click on the name's title") << 2 << click << QStringList{"ALFA", "EPSILON"};
    QTest::newRow("by name, descending") << 2 << int(Qt::DescendingOrder) << QStringList{"EPSILON", "ALFA"};
    QTest::newRow("by code, descending") << 1 << int(Qt::DescendingOrder) << QStringList{"ALFA", "EPSILON"};
    QTest::newRow("by the ticks, which move the rows as they are ticked")
        << 0 << int(Qt::DescendingOrder) << QStringList{"EPSILON", "ALFA"};
}

// Three rows, two ticked: OK answers the two values in the statement's row order, whatever
// order the grid shows.
void TstPesquisaGlobal5Report::tickedRowsInStatementOrder()
{
    QFETCH(int, sortPosition);
    QFETCH(int, order);
    QFETCH(QStringList, ticks);

    ModalAnswerer answerer;
    const Answer answer = use(answerer, params(kMulti, true), [&](Dialog& d) {
        QCOMPARE(names(d), kActive);
        if (sortPosition >= 0 && order < 0)
            clickTitle(*d.cxGrid1, sortPosition);
        else if (sortPosition >= 0)
            d.cxGrid1->horizontalHeader()->setSortIndicator(sortPosition, Qt::SortOrder(order));
        if (sortPosition > 0)
            QVERIFY(names(d) != kActive);
        for (const QString& name : ticks)
            clickTick(d, name);
        QCOMPARE(sorted(ticked(d)), (QStringList{"ALFA", "EPSILON"}));
        // Ticked rows first: the grid sorted them again as they were ticked.
        if (sortPosition == 0)
            QCOMPARE(names(d).mid(0, 2), ticked(d));
        d.B_OK->click();
    });
    QVERIFY(answer);
    QCOMPARE(*answer, (QStringList{"ALFA", "EPSILON"}));
}

void TstPesquisaGlobal5Report::oneRow_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("word"); // typed and searched with Enter; empty: none
    QTest::addColumn<bool>("tickFirst");
    QTest::addColumn<QStringList>("answer");

    QTest::newRow("a statement of one row closes at the show, unticked")
        << "select SEL, CODIGO, NOME, ATIVO from VORNA_VEN.PESQUISA_MULTI where CODIGO = 30"
        << "" << false << QStringList{"GAMA"};
    QTest::newRow("a search leaving one row closes at once, unticked")
        << kMulti << "eps" << true << QStringList{"EPSILON"};
    QTest::newRow("the one row ticked by the statement")
        << kAllTicked << "gam" << false << QStringList{"GAMA"};
}

// Exactly one row listed: the dialog closes at once with that row, ticked or not.
void TstPesquisaGlobal5Report::oneRow()
{
    QFETCH(QString, sql);
    QFETCH(QString, word);
    QFETCH(bool, tickFirst);
    QFETCH(QStringList, answer);

    bool closed = false;
    ModalAnswerer answerer;
    const Answer got = use(answerer, params(sql, true, 2, 2), [&](Dialog& d) {
        if (tickFirst)
            clickTick(d, "ALFA");
        d.Word_Search->setFocus();
        QTest::keyClicks(d.Word_Search, word);
        QTest::keyClick(d.Word_Search, Qt::Key_Return);
        closed = !d.isVisible();
    });
    QVERIFY(got);
    QCOMPARE(*got, answer);
    QCOMPARE(m_dialog->result(), int(mrOk));
    // A statement of one row never waits for the operator.
    QCOMPARE(answerer.windowsAnswered(), word.isEmpty() ? 0 : 1);
    QCOMPARE(closed, !word.isEmpty());
}

void TstPesquisaGlobal5Report::doubleClick_data()
{
    QTest::addColumn<bool>("multi");
    QTest::addColumn<QStringList>("answer");
    QTest::newRow("multi: the ticked rows and the double-clicked one") << true << QStringList{"10", "30"};
    QTest::newRow("without: the double-clicked row") << false << QStringList{"30"};
}

// A double click on a row ticks it (with multi-selection) and confirms.
void TstPesquisaGlobal5Report::doubleClick()
{
    QFETCH(bool, multi);
    QFETCH(QStringList, answer);

    ModalAnswerer answerer;
    const Answer got = use(answerer, params(multi ? kMulti : kFlag, multi, 1), [&](Dialog& d) {
        if (multi)
            clickTick(d, "ALFA");
        clickTitle(*d.cxGrid1, 2); // any order on screen
        doubleClickCell(d, "GAMA", 2);
    });
    QVERIFY(got);
    QCOMPARE(*got, answer);

    // Ticked by a double click on its tick: the tick's own clicks do not undo it.
    // The next use starts in the statement's order again.
    const Answer onTick = use(answerer, params(kMulti, true, 2), [&](Dialog& d) {
        QCOMPARE(names(d), kActive);
        QCOMPARE(d.cxGrid1->horizontalHeader()->sortIndicatorSection(), -1);
        doubleClickCell(d, "EPSILON", Dialog::grdColunSelecionado);
    });
    QVERIFY(onTick);
    QCOMPARE(*onTick, QStringList{"EPSILON"});
}

void TstPesquisaGlobal5Report::tickButtons_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("word"); // searched first; "zzz" empties the list
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("button"); // empty: none
    QTest::addColumn<QStringList>("after");

    QTest::newRow("invert on all ticked unticks all")
        << kAllTicked << "" << kActive << "b_InverterSelecao" << QStringList{};
    QTest::newRow("invert on some") << kMulti << "" << QStringList{"GAMA"} << "b_InverterSelecao"
                                    << QStringList{"ALFA", "EPSILON"};
    QTest::newRow("tick all") << kMulti << "" << QStringList{"GAMA"} << "b_SelecionarTodos" << kActive;
    QTest::newRow("clear all") << kAllTicked << "" << kActive << "b_DesmarcarTodos" << QStringList{};
    QTest::newRow("tick all on an empty list does nothing")
        << kMulti << "zzz" << QStringList{} << "b_SelecionarTodos" << QStringList{};
    QTest::newRow("no button: ticked and answered where SEL is exactly 1")
        << kOddTicks << "" << QStringList{"GAMA"} << "" << QStringList{"GAMA"};
    QTest::newRow("invert: 1 where SEL is exactly 0, 0 for null and fractions")
        << kOddTicks << "" << QStringList{"GAMA"} << "b_InverterSelecao" << QStringList{"DELTA"};
    QTest::newRow("tick all over null and fractions")
        << kOddTicks << "" << QStringList{"GAMA"} << "b_SelecionarTodos" << kEvery;
    QTest::newRow("clear all over null and fractions")
        << kOddTicks << "" << QStringList{"GAMA"} << "b_DesmarcarTodos" << QStringList{};
}

// The three buttons over the whole list; the current row stays current. A row is ticked, on
// screen and in the answer alike, exactly when its SEL is 1.
void TstPesquisaGlobal5Report::tickButtons()
{
    QFETCH(QString, sql);
    QFETCH(QString, word);
    QFETCH(QStringList, before);
    QFETCH(QString, button);
    QFETCH(QStringList, after);

    Failures failures;
    ModalAnswerer answerer;
    const Answer answer = use(answerer, params(sql, true), [&](Dialog& d) {
        if (!word.isEmpty()) {
            d.Word_Search->setText(word);
            d.B_Localiza->click();
            QCOMPARE(d.Query->recordCount(), 0);
        }
        for (const QString& name : before)
            if (!ticked(d).contains(name))
                clickTick(d, name);
        QCOMPARE(ticked(d), before);
        const int current = d.Query->recNo();
        if (!button.isEmpty())
            d.findChild<QToolButton*>(button)->click();
        QCOMPARE(ticked(d), after);
        QCOMPARE(d.Query->recNo(), current);
        d.B_OK->click();
    });
    QCOMPARE(failures.seen, QStringList{});
    QVERIFY(answer);
    QStringList inStatementOrder;
    for (const QString& name : kEvery)
        if (after.contains(name))
            inStatementOrder << name;
    QCOMPARE(*answer, inStatementOrder);
}

// The buttons walk the rows in the order the grid shows them and come back to the current row.
void TstPesquisaGlobal5Report::tickButtonsWalkTheDisplayOrder()
{
    ModalAnswerer answerer;
    use(answerer, params(kMulti, true), [&](Dialog& d) {
        QTest::mouseClick(d.chkInativos, Qt::LeftButton);
        clickTitle(*d.cxGrid1, 2);
        clickTitle(*d.cxGrid1, 2);
        const QList<int> order = d.displayOrder();
        QCOMPARE(order.size(), 5);
        QVERIFY(order != (QList<int>{0, 1, 2, 3, 4}));
        makeCurrent(d, "DELTA");
        const int current = d.Query->recNo();
        QSignalSpy walked(d.Query, &db::Query::currentRowChanged);
        d.b_SelecionarTodos->click();
        QList<int> rows;
        for (const QList<QVariant>& signal : walked)
            rows << signal.first().toInt();
        // Each row in turn (the current one needs no move when it comes), then the current row
        // again.
        QList<int> expected;
        int at = current;
        for (const int row : order)
            if (row != at)
                expected << (at = row);
        if (at != current)
            expected << current;
        QCOMPARE(rows, expected);
        QCOMPARE(ticked(d).size(), 5);
        QCOMPARE(d.cxGrid1->currentIndex().siblingAtColumn(2).data().toString(), QStringLiteral("DELTA"));
    });
}

// The list comes in parts as the grid needs it; the buttons, the grid's own sort and the answer
// read the rest first.
void TstPesquisaGlobal5Report::longListReadFirstWhereTheWholeCounts()
{
    QStringList codes;
    for (int a = 10; a <= 50; a += 10)
        for (int b = 10; b <= 50; b += 10)
            for (int c = 10; c <= 50; c += 10)
                codes << QString::number(a * 10000 + b * 100 + c);
    Failures failures;
    ModalAnswerer answerer;
    Answer answer = use(answerer, params(kLong, true, 1), [&](Dialog& d) {
        QVERIFY(d.Query->canFetchMore());
        QVERIFY(d.Query->recordCount() < codes.size());
        d.b_SelecionarTodos->click();
        QVERIFY(!d.Query->canFetchMore());
        QCOMPARE(ticked(d).size(), codes.size());
        d.b_InverterSelecao->click();
        QCOMPARE(ticked(d).size(), 0);
        d.b_SelecionarTodos->click();
        d.B_OK->click();
    });
    QVERIFY(answer);
    QCOMPARE(*answer, codes);

    // Highest code first: the last row of the statement, never read before the sort.
    answer = use(answerer, params(kLong, true, 1), [&](Dialog& d) {
        QVERIFY(d.Query->canFetchMore());
        clickTitle(*d.cxGrid1, 1);
        clickTitle(*d.cxGrid1, 1);
        QCOMPARE(d.gridRows()->rowCount(), codes.size());
        QCOMPARE(d.gridRows()->index(0, 1).data(Qt::EditRole).toInt(), 505050);
        QCOMPARE(d.displayOrder().first(), codes.size() - 1);
        d.B_Cancela->click();
    });
    QVERIFY(!answer);
    QCOMPARE(failures.seen, QStringList{});
}

void TstPesquisaGlobal5Report::ticksLostOnANewSearch_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a click on a situation box") << "chkInativos";
    QTest::newRow("the search button") << "B_Localiza";
    QTest::newRow("F3") << "F3";
}

// A search reads the rows again: every tick is gone.
void TstPesquisaGlobal5Report::ticksLostOnANewSearch()
{
    QFETCH(QString, how);
    ModalAnswerer answerer;
    const Answer answer = use(answerer, params(kMulti, true), [&](Dialog& d) {
        clickTick(d, "ALFA");
        clickTick(d, "GAMA");
        QCOMPARE(ticked(d).size(), 2);
        if (how == "chkInativos") {
            QTest::mouseClick(d.chkInativos, Qt::LeftButton);
        } else if (how == "B_Localiza") {
            d.ComboBox1->setCurrentIndex(1);
            d.Word_Search->setText(QStringLiteral("a"));
            d.B_Localiza->click();
        } else {
            press(d.cxGrid1, Qt::Key_F3);
        }
        QVERIFY(d.isVisible());
        QCOMPARE(ticked(d), QStringList{});
        d.B_OK->click();
    });
    QVERIFY(answer);
    QCOMPARE(*answer, QStringList{});
}

// A null in the returned column answers empty text.
void TstPesquisaGlobal5Report::nullGivesEmptyText()
{
    ModalAnswerer answerer;
    const Answer answer = use(answerer, params(kPlain, false, 3, 1), [&](Dialog& d) {
        makeCurrent(d, "BETA");
        press(d.cxGrid1, Qt::Key_Return);
    });
    QVERIFY(answer);
    QCOMPARE(*answer, QStringList{QString()});
    const Answer filled = use(answerer, params(kPlain, false, 3, 1), [&](Dialog& d) {
        makeCurrent(d, "DELTA");
        press(d.cxGrid1, Qt::Key_Return);
    });
    QVERIFY(filled);
    QCOMPARE(*filled, QStringList{"Y"});
}

// Inactive rows in red, active ones in black, the selected row white on dark blue; without the
// situation boxes every row is black. Asked of the painting and seen on the rendered grid.
void TstPesquisaGlobal5Report::cellColours()
{
    const QColor blue(10, 36, 106);
    ModalAnswerer answerer;
    use(answerer, params(kMulti, true), [&](Dialog& d) {
        QTest::mouseClick(d.chkInativos, Qt::LeftButton);
        makeCurrent(d, "GAMA");
        const QAbstractItemModel* rows = d.gridRows();
        const QModelIndex beta = rows->index(rowOf(d, "BETA"), 2);
        const QModelIndex alfa = rows->index(rowOf(d, "ALFA"), 2);
        const QModelIndex gama = rows->index(rowOf(d, "GAMA"), 2);
        const QColor base = d.cxGrid1->palette().color(QPalette::Base);
        QCOMPARE(d.cellColours(beta, false).text, QColor(Qt::red));
        QCOMPARE(d.cellColours(beta, false).background, base);
        QCOMPARE(d.cellColours(alfa, false).text, QColor(Qt::black));
        QCOMPARE(d.cellColours(beta, true).text, QColor(Qt::white));
        QCOMPARE(d.cellColours(beta, true).background, blue);

        const QImage image = d.cxGrid1->viewport()->grab().toImage();
        const CellPixels red = pixels(image, d.cxGrid1->visualRect(beta));
        const CellPixels black = pixels(image, d.cxGrid1->visualRect(alfa));
        const CellPixels selected = pixels(image, d.cxGrid1->visualRect(gama));
        QVERIFY2(red.red > 0, "the inactive row's text is not red");
        QCOMPARE(black.red, 0);
        QCOMPARE(red.ground, base);
        QCOMPARE(selected.ground, blue);
        QVERIFY2(selected.light > 0, "the selected row's text is not white");
        const CellPixels tick = pixels(image, d.cxGrid1->visualRect(gama.siblingAtColumn(0)));
        QCOMPARE(tick.ground, blue);
        d.B_Cancela->click();
    });
    use(answerer, params(kPlain, false), [&](Dialog& d) {
        const QModelIndex beta = d.gridRows()->index(rowOf(d, "BETA"), 2);
        QCOMPARE(d.cellColours(beta, false).text, QColor(Qt::black));
        const CellPixels plain = pixels(d.cxGrid1->viewport()->grab().toImage(), d.cxGrid1->visualRect(beta));
        QCOMPARE(plain.red, 0);
    });
}

void TstPesquisaGlobal5Report::keys_data()
{
    QTest::addColumn<QString>("control"); // an object name; "close box"
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("searches");
    QTest::addColumn<int>("result"); // mrNone: still open
    QTest::addColumn<QString>("focus");

    const int enter = Qt::Key_Return;
    QTest::newRow("Enter in the word box searches; two rows keep the word box")
        << "Word_Search" << enter << 1 << int(mrNone) << "Word_Search";
    QTest::newRow("Enter in the list confirms") << "cxGrid1" << enter << 0 << int(mrOk) << "";
    QTest::newRow("Enter in the column list confirms") << "ComboBox1" << enter << 0 << int(mrOk) << "";
    QTest::newRow("keypad Enter on a situation box confirms")
        << "chkAtivos" << int(Qt::Key_Enter) << 0 << int(mrOk) << "";
    QTest::newRow("F3 in the list searches") << "cxGrid1" << int(Qt::Key_F3) << 1 << int(mrNone) << "cxGrid1";
    QTest::newRow("F3 in the word box searches")
        << "Word_Search" << int(Qt::Key_F3) << 1 << int(mrNone) << "Word_Search";
    QTest::newRow("Esc in the word box cancels")
        << "Word_Search" << int(Qt::Key_Escape) << 0 << int(mrCancel) << "";
    QTest::newRow("the close box cancels") << "close box" << 0 << 0 << int(mrCancel) << "";
}

// Each key by the focused control: its context menu's item, else the window's.
void TstPesquisaGlobal5Report::keys()
{
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(int, searches);
    QFETCH(int, result);
    QFETCH(QString, focus);

    int opened = -1;
    bool open = false;
    QString focused;
    ModalAnswerer answerer;
    const Answer answer = use(answerer, params(kFlag, false), [&](Dialog& d) {
        // ALFA and GAMA: two matches, so a search neither confirms nor moves on.
        d.ComboBox1->setCurrentIndex(1);
        d.Word_Search->setText(QStringLiteral("a"));
        QSignalSpy spy(d.Query, &db::Query::opened);
        if (control == "close box") {
            d.close();
        } else {
            auto* target = d.findChild<QWidget*>(control);
            QVERIFY(target);
            target->setFocus();
            QTest::keyClick(target, Qt::Key(key));
        }
        // A search opens the statement twice: without filter, then with it.
        opened = int(spy.count());
        open = d.isVisible();
        focused = d.focusWidget() ? d.focusWidget()->objectName() : QString();
        if (open)
            QCOMPARE(names(d), searches ? (QStringList{"ALFA", "GAMA"}) : kActive);
    });
    QCOMPARE(opened, 2 * searches);
    QCOMPARE(open, result == mrNone);
    if (open)
        QCOMPARE(focused, focus);
    else
        QCOMPARE(m_dialog->result(), result);
    QCOMPARE(answer.has_value(), result == mrOk);
}

void TstPesquisaGlobal5Report::failuresEndOpenWithoutAList_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("multi");
    QTest::addColumn<QVariant>("resultField");
    QTest::addColumn<QVariant>("defaultField");
    QTest::addColumn<QVariant>("defaultOperator");
    QTest::addColumn<QString>("reason"); // part of lastOpenError()

    const QString twelve =
        "select SEL, CODIGO, NOME, OBS, ATIVO, CODIGO as C5, CODIGO as C6, CODIGO as C7, CODIGO as C8, "
        "CODIGO as C9, CODIGO as C10, CODIGO as C11 from VORNA_VEN.PESQUISA_MULTI";
    const QString eleven =
        "select CODIGO, NOME, OBS, ATIVO, CODIGO as C5, CODIGO as C6, CODIGO as C7, CODIGO as C8, "
        "CODIGO as C9, CODIGO as C10, CODIGO as C11 from VORNA_VEN.PESQUISA_MULTI";
    const QVariant one(1);
    const QVariant three(3);
    QTest::newRow("twelve columns with multi-selection")
        << twelve << true << one << one << three << "positions for 11";
    QTest::newRow("eleven columns without") << eleven << false << one << one << three << "positions for 10";
    QTest::newRow("a statement the database refuses")
        << "select NADA from VORNA_VEN.PESQUISA_AUSENTE" << false << one << one << three << "";
    QTest::newRow("DefaultField past the column list")
        << kMulti << true << one << three << three << "DefaultField";
    QTest::newRow("DefaultOperator 10") << kMulti << true << one << one << QVariant(10) << "DefaultOperator";
    QTest::newRow("ResultField past the columns")
        << kPlain << false << QVariant(4) << one << three << "position 4";
    QTest::newRow("ResultField not a number")
        << kPlain << false << QVariant("dois") << one << three << "ResultField";
}

// Any failure while Open prepares ends it without a message and without a list, before the
// dialog shows, with the parameters back at their defaults.
void TstPesquisaGlobal5Report::failuresEndOpenWithoutAList()
{
    QFETCH(QString, sql);
    QFETCH(bool, multi);
    QFETCH(QVariant, resultField);
    QFETCH(QVariant, defaultField);
    QFETCH(QVariant, defaultOperator);
    QFETCH(QString, reason);

    TParametrosPesquisa p = params(sql, multi, resultField, defaultField);
    p.DefaultOperator = defaultOperator;
    Failures failures;
    ModalAnswerer answerer;
    const Answer answer = use(answerer, p, [](Dialog&) {});
    QVERIFY(!answer);
    QCOMPARE(answerer.windowsAnswered(), 0);
    QCOMPARE(answerer.seen, QStringList{});
    QCOMPARE(failures.seen, QStringList{});
    QVERIFY(!m_dialog->lastOpenError().isEmpty());
    QVERIFY2(m_dialog->lastOpenError().contains(reason), qPrintable(m_dialog->lastOpenError()));
    QCOMPARE(m_dialog->parametrosPesquisa.Sql, QString());
    QCOMPARE(m_dialog->parametrosPesquisa.utilizaMultiplasSelecao, false);
    QVERIFY(!m_dialog->Query->isOpen());

    // The dialog serves the next use as usual.
    const Answer next = use(answerer, params(kMulti, true), [](Dialog& d) {
        d.b_SelecionarTodos->click();
        d.B_OK->click();
    });
    QVERIFY(next);
    QCOMPARE(*next, kActive);
    QVERIFY(m_dialog->lastOpenError().isEmpty());
}

// Ticks by every means and OK: the table is as it was, SEL included.
void TstPesquisaGlobal5Report::tableUnchanged()
{
    const QString before = tableChecksum();
    ModalAnswerer answerer;
    const Answer answer = use(answerer, params(kMulti, true, 1), [&](Dialog& d) {
        QTest::mouseClick(d.chkInativos, Qt::LeftButton);
        clickTick(d, "BETA");
        d.b_InverterSelecao->click();
        d.b_SelecionarTodos->click();
        d.b_DesmarcarTodos->click();
        clickTick(d, "DELTA");
        clickTick(d, "ALFA");
        QCOMPARE(sorted(ticked(d)), (QStringList{"ALFA", "DELTA"}));
        press(d.cxGrid1, Qt::Key_Return);
    });
    QVERIFY(answer);
    QCOMPARE(*answer, (QStringList{"10", "40"}));
    QCOMPARE(tableChecksum(), before);
    QCOMPARE(testplant::selectValue(kAlias, "select count(*) from vorna_ven.pesquisa_multi where sel <> 0"),
             QStringLiteral("0"));
}

QTEST_MAIN(TstPesquisaGlobal5Report)
#include "tst_pesquisa_global5_report.moc"
