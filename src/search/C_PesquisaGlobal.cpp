/*
 * Runs a modal lookup over a statement the caller wrote and hands back one column of the chosen
 * row. Open calls exec; the show step binds the search word if there is one and opens the query,
 * and a later search or title click closes and opens it again. A successful opening records the
 * column count in m_columnCount, which Open reads after OK to copy the current row into Results
 * before the query is closed. Buttons, menu actions and grid signals go through the virtual click
 * handlers, and OK or cancel only sets the modal result.
 */
#include "search/C_PesquisaGlobal.h"

#include "framework/modal_result.h"
#include "platform/app/prompt.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "platform/widgets/access_keys.h"
#include "platform/widgets/fonts.h"
#include "platform/widgets/query_grid.h"
#include "platform/widgets/query_model.h"
#include "search/context_menu_keys.h"
#include "search/wait_cursor.h"

#include <QCoreApplication>
#include <QMenu>
#include <optional>

using namespace vorna::framework;
using vorna::search::WordMode;

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent) : SearchDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    // The layout's size and caption: the window has them from the start.
    resize(426, 336);
    setWindowTitle(layoutCaption());

    // The caller writes its statement here before Open.
    Query = new vorna::db::Query(this);
    Query->setObjectName(QStringLiteral("Query"));
    Query->setDatabaseName(QStringLiteral("Data_Base"));
    // Kept apart from the query, so the count is still known if a later reopening fails.
    connect(Query, &vorna::db::Query::opened, this, [this] { m_columnCount = Query->fieldCount(); });
}

void TF_PesquisaGlobal::buildContents()
{
    m_ui.setupUi(this);
    vorna::widgets::useInstalledFaces(this);

    setUpToolButton(B_OK);
    setUpToolButton(B_Cancela);
    addToolBarWidget(B_OK);
    addToolBarWidget(B_Cancela);
    addClientWidget(Panel1, 0);
    addClientWidget(DBGrid1, 1);
    B_Pesquisa->setIcon(vorna::search::searchIcon());
    vorna::widgets::clickOnAccessKey(B_Pesquisa);

    // DataSource1 and the PopupMenu names stand for these fields, so each field is filled before
    // its name is used below.
    m_dataSource = new vorna::widgets::QueryModel(*Query, vorna::search::gridValueTexts(), this);
    m_dataSource->setObjectName(QStringLiteral("DataSource1"));
    vorna::widgets::QueryGrid* grid = setUpGrid(DBGrid1, DataSource1);

    const ContextMenus menus = makeContextMenus(Pesquisar1, OK1, Cancela1, Pesquisar2);
    m_popupMenu1 = menus.list;
    m_popupMenu2 = menus.searchBar;
    menuKeys().setContextMenu(DBGrid1, PopupMenu1);
    menuKeys().setContextMenu(Panel1, PopupMenu2);

    connect(B_Pesquisa, &QToolButton::clicked, this,
            [this] { guarded(B_Pesquisa, [this] { B_PesquisaClick(B_Pesquisa); }); });
    connect(Pesquisar1, &QAction::triggered, this,
            [this] { guarded(Pesquisar1, [this] { B_PesquisaClick(Pesquisar1); }); });
    connect(Pesquisar2, &QAction::triggered, this,
            [this] { guarded(Pesquisar2, [this] { Pesquisar2Click(Pesquisar2); }); });
    connect(B_OK, &QToolButton::clicked, this, [this] { guarded(B_OK, [this] { B_OKClick(B_OK); }); });
    connect(OK1, &QAction::triggered, this, [this] { guarded(OK1, [this] { B_OKClick(OK1); }); });
    connect(B_Cancela, &QToolButton::clicked, this,
            [this] { guarded(B_Cancela, [this] { B_CancelaClick(B_Cancela); }); });
    connect(Cancela1, &QAction::triggered, this,
            [this] { guarded(Cancela1, [this] { B_CancelaClick(Cancela1); }); });
    connect(this, &SearchDialog::gridDoubleClicked, this,
            [this] { guarded(DBGrid1, [this] { DBGrid1DblClick(DBGrid1); }); });
    connect(grid, &vorna::widgets::QueryGrid::titleClicked, this,
            [this](int column) { guarded(DBGrid1, [this, column] { DBGrid1TitleClick(column); }); });
}

TF_PesquisaGlobal::~TF_PesquisaGlobal() = default;

void TF_PesquisaGlobal::retranslate()
{
    SearchDialog::retranslate();
    // The layout's widgets are null until the contents are made, so before that only the caption
    // can be translated.
    if (hasContents())
        m_ui.retranslateUi(this);
    else
        setWindowTitle(layoutCaption());
}

WordMode TF_PesquisaGlobal::searchMode() const
{
    if (RadioButton2->isChecked())
        return WordMode::IniciadoPor;
    if (RadioButton3->isChecked())
        return WordMode::FinalizadoPor;
    // RadioButton1 is not asked: when neither of the other two is checked, the mode is Conteudo.
    return WordMode::Conteudo;
}

QVariant TF_PesquisaGlobal::Open()
{
    // The query is closed on the way out, whatever happens, and this use's titles with it.
    struct CloseQuery
    {
        vorna::db::Query* query;
        vorna::widgets::QueryModel* rows;
        ~CloseQuery()
        {
            query->close();
            rows->forgetTitles();
        }
    } closeQuery{Query, DataSource1};
    // Forgets the count of an earlier use, so the check after exec can tell whether this use
    // opened anything.
    m_columnCount = -1;

    // Leaves before Results is touched, so a cancel keeps the row of the last OK.
    if (exec() != mrOk)
        return {};
    if (m_columnCount < 0) {
        // The statement never listed: there is no row to answer with.
        Results.clear();
        return {};
    }
    // Worked out before Results is written: a ResultField out of range throws here and the kept
    // row survives. With three columns, ResultField 2 gives index 1.
    const int column = vorna::search::columnIndex(ResultField, m_columnCount);
    QVariantList row;
    // The query can be closed here when an opening succeeded and a later one failed; the row then
    // still gets the known number of columns, all null.
    for (int c = 0; c < m_columnCount; ++c)
        row << (Query->isOpen() ? Query->value(Query->recNo(), c) : QVariant());
    Results = row;
    return Results.at(column);
}

QVariant TF_PesquisaGlobal::GetResults(int index) const
{
    return Results.at(vorna::search::columnIndex(index, int(Results.size())));
}

void TF_PesquisaGlobal::reopen()
{
    // Closing first makes open run the statement again, with the parameter values just set.
    Query->close();
    Query->open();
}

void TF_PesquisaGlobal::FormShow(QObject*)
{
    Pesquisar1->setEnabled(WordSearch);
    // Emptied before the word is bound below, so a word left from an earlier use cannot filter the
    // new list.
    Word_Search->clear();
    if (WordSearch) {
        Panel1->show();
        Word_Search->setFocus();
        // Done only with WordSearch, as otherwise the caller's statement need not have the
        // parameter.
        vorna::search::bindWordSearch(*Query, Word_Search->text(), searchMode());
    } else {
        Panel1->hide();
    }
    reopen();
}

void TF_PesquisaGlobal::B_PesquisaClick(QObject*)
{
    vorna::search::bindWordSearch(*Query, Word_Search->text(), searchMode());
    reopen();
}

void TF_PesquisaGlobal::Pesquisar2Click(QObject* sender)
{
    B_PesquisaClick(sender);
    // Comes after the search, so a search that throws does not move the focus to the list.
    DBGrid1->setFocus();
}

void TF_PesquisaGlobal::B_OKClick(QObject*)
{
    setModalResult(mrOk);
}

void TF_PesquisaGlobal::B_CancelaClick(QObject*)
{
    setModalResult(mrCancel);
}

void TF_PesquisaGlobal::DBGrid1DblClick(QObject* sender)
{
    B_OKClick(sender);
}

void TF_PesquisaGlobal::DBGrid1TitleClick(int column)
{
    OrdenarPorColuna(*DBGrid1, column);
}

void TF_PesquisaGlobal::OrdenarPorColuna(QTableView& grid, int column)
{
    // The cast gives null for a grid over another kind of model; query and field then stay empty
    // and the call ends with nothing changed.
    auto* model = qobject_cast<vorna::widgets::QueryModel*>(grid.model());
    vorna::db::Query* query = model ? model->query() : nullptr;
    const QString field = model ? model->fieldAt(column) : QString();
    if (!query || field.isEmpty())
        return;
    // Held in an optional so the hourglass can be taken down early, before the error box opens.
    std::optional<vorna::search::WaitCursor> wait(std::in_place);
    // Kept aside before the rewrite: a cut inside a sub-select may drop a parameter from the new
    // text, and the previous statement needs its value back.
    const vorna::search::ParamValues values = vorna::search::paramValues(*query);
    // The result carries both the new text and the previous one, so the old statement can be put
    // back if the database refuses the new.
    const vorna::search::SortRewrite rewrite = vorna::search::sortByColumn(query->sql(), field);
    vorna::search::setStatementWithValues(*query, rewrite.lines, values);
    try {
        query->close();
        query->open();
    } catch (const vorna::db::DbError&) {
        wait.reset();
        vorna::app::critical(this, windowTitle(), tr("Erro no filtro!"));
        // The hourglass returns while the old statement runs. The list is restored before Abort is
        // thrown, because nothing after the throw runs.
        vorna::search::WaitCursor restoring;
        vorna::search::setStatementWithValues(*query, rewrite.previous, values);
        query->open();
        throw vorna::app::Abort();
    }
}
