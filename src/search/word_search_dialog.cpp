/*
 * Runs a modal search over a caller's statement and returns one field of the row the user accepts.
 * bind() connects the controls to the handlers and must have run before open(), which uses the
 * stored controls and the search bar. open() opens the wrapped statement, keeps its column names
 * in m_columns and waits in exec(). Meanwhile search() and orderBy() change and reopen the same
 * Query, both relying on those names. The OK and cancel handlers only set the modal result; open()
 * then reads the answer and closes the query.
 */
#include "search/word_search_dialog.h"

#include "framework/modal_result.h"
#include "platform/db/query.h"
#include "platform/widgets/db_grid.h"
#include "platform/widgets/query_grid.h"
#include "platform/widgets/query_model.h"
#include "search/context_menu_keys.h"
#include "search/wait_cursor.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

using namespace vorna::framework;

namespace vorna::search {

WordSearchDialog::WordSearchDialog(Dialog kind, QWidget* parent) : SearchDialog(parent), m_kind(kind)
{
    Query = new vorna::db::Query(this);
    Query->setObjectName(QStringLiteral("Query"));
    Query->setDatabaseName(QStringLiteral("Data_Base"));
    // A lookup may list a whole table: the grid shows the first rows while the rest wait.
    Query->setFetchOnDemand(true);
}

WordSearchDialog::~WordSearchDialog() = default;

Predicate WordSearchDialog::Predicado(const QString& operatorText, const QString& word)
{
    return predicado(operatorText, word);
}

const SearchBar& WordSearchDialog::searchBar() const
{
    // The search bar exists only after bind(), so a caller asking early has the contents made
    // first; the cast is needed because that changes the dialog.
    const_cast<WordSearchDialog*>(this)->makeContents();
    return *m_searchBar;
}

void WordSearchDialog::retranslate()
{
    SearchDialog::retranslate();
    // A language change can arrive before bind() has made the bar.
    if (m_searchBar)
        m_searchBar->retranslate();
}

void WordSearchDialog::bind(const Controls& c)
{
    m_controls = c;
    m_searchBar = std::make_unique<SearchBar>(m_kind, c.bar);

    m_dataSource = new vorna::widgets::QueryModel(*Query, gridValueTexts(), this);
    m_dataSource->setObjectName(QStringLiteral("DataSource1"));
    // Hidden after every opening, searches and title clicks included.
    if (m_kind == Dialog::PesquisaGlobal5)
        m_dataSource->setHiddenFields({QStringLiteral("ROWID")});
    addClientWidget(c.Panel1, 0);
    addClientWidget(c.DBGrid1, 1);
    vorna::widgets::QueryGrid* grid = setUpGrid(c.DBGrid1, m_dataSource);

    const ContextMenus menus = makeContextMenus(c.Pesquisar1, c.OK1, c.Cancela1, c.Localizar1);
    m_popupMenu1 = menus.list;
    m_popupMenu2 = menus.searchBar;
    menuKeys().setContextMenu(this, m_popupMenu1);
    menuKeys().setContextMenu(c.DBGrid1, m_popupMenu1);
    menuKeys().setContextMenu(c.searchMenuOwner, m_popupMenu2);

    // The lambdas call virtual handlers, so a derived dialog's override runs although the wiring
    // is done here. The control is passed on as sender, which tells a button press from its menu
    // action.
    connect(c.searchButton, &QToolButton::clicked, this,
            [this, b = c.searchButton] { guarded(b, [this, b] { searchClick(b); }); });
    connect(c.Pesquisar1, &QAction::triggered, this,
            [this, a = c.Pesquisar1] { guarded(a, [this, a] { searchClick(a); }); });
    connect(c.Localizar1, &QAction::triggered, this,
            [this, a = c.Localizar1] { guarded(a, [this, a] { Localizar1Click(a); }); });
    connect(c.B_OK, &QToolButton::clicked, this,
            [this, b = c.B_OK] { guarded(b, [this, b] { B_OKClick(b); }); });
    connect(c.OK1, &QAction::triggered, this, [this, a = c.OK1] { guarded(a, [this, a] { B_OKClick(a); }); });
    connect(c.B_Cancela, &QToolButton::clicked, this,
            [this, b = c.B_Cancela] { guarded(b, [this, b] { B_CancelaClick(b); }); });
    connect(c.Cancela1, &QAction::triggered, this,
            [this, a = c.Cancela1] { guarded(a, [this, a] { B_CancelaClick(a); }); });
    connect(this, &SearchDialog::gridDoubleClicked, this,
            [this, g = c.DBGrid1] { guarded(g, [this, g] { DBGrid1DblClick(g); }); });
    connect(grid, &vorna::widgets::QueryGrid::titleClicked, this,
            [this, g = c.DBGrid1](int column, const QString& field) {
                // field is captured by reference, so guarded() has to run the step before it
                // returns.
                guarded(g, [this, column, &field] { DBGrid1TitleClick(column, field); });
            });
}

QVariant WordSearchDialog::open(const QString& sql, int resultField, int defaultField, int defaultOperator,
                                pgStyle style, const QString& orderField)
{
    // The query is closed on the way out, and this use's titles with it.
    struct CloseQuery
    {
        vorna::db::Query* query;
        vorna::widgets::QueryModel* rows;
        ~CloseQuery()
        {
            // Runs on each way out, exceptions included, but only after the return value has been
            // built, so the answer is still read from the open query.
            query->close();
            rows->forgetTitles();
        }
    } closeQuery{Query, DataSource1};

    // Names of an earlier use are dropped before anything can fail, so columns() never shows them
    // for a statement that did not open.
    Query->close();
    m_columns.clear();
    QStringList lines = layoutLines(sql);
    if (!orderField.isEmpty()) {
        // The order column in the engine's spelling of the statement's names.
        Query->setSql(withNoRows(lines));
        // This first opening only serves to learn the column names; the statement with its order
        // line is set and opened below.
        Query->open();
        lines = withInitialOrder(lines, Query->fieldNames(), orderField);
        Query->close();
    }
    Query->setSql(lines);
    Query->open();
    m_columns = Query->fieldNames();

    const bool searchBar = style == pgWordSearch;
    m_controls.searchButton->setVisible(searchBar);
    m_controls.Panel1->setVisible(searchBar);
    // Hiding the button would leave the action's F3 key working, so the action is disabled as
    // well.
    m_controls.Pesquisar1->setEnabled(searchBar);
    if (searchBar) {
        m_searchBar->setColumns(columnList(m_kind, m_columns, defaultField));
        m_searchBar->selectOperator(defaultOperator);
    }

    // Any result but mrOk gives an invalid QVariant, the same as OK on a closed query.
    if (exec() != mrOk)
        return {};
    const int column = columnIndex(resultField, int(m_columns.size()));
    // A search or sort whose reopening failed can leave the query closed, with no row to read.
    return Query->isOpen() ? Query->value(Query->recNo(), column) : QVariant();
}

void WordSearchDialog::search()
{
    // The choices are read before the statement is touched, so an exception here leaves the
    // current list as it was.
    const Filter filter = m_searchBar->filter(m_columns);
    WaitCursor wait;
    applyFilter(*Query, filter);
    Query->open();
}

void WordSearchDialog::orderBy(const QString& field)
{
    WaitCursor wait;
    applyOrder(*Query, m_columns, field);
    Query->open();
}

void WordSearchDialog::B_OKClick(QObject*)
{
    setModalResult(mrOk);
}

void WordSearchDialog::B_CancelaClick(QObject*)
{
    setModalResult(mrCancel);
}

void WordSearchDialog::DBGrid1DblClick(QObject* sender)
{
    // Goes through the virtual OK handler, so an override of B_OKClick also governs the double
    // click.
    B_OKClick(sender);
}

void WordSearchDialog::DBGrid1TitleClick(int, const QString& field)
{
    // Without a field name there is nothing to order by, and the list stays as it is.
    if (!field.isEmpty())
        orderBy(field);
}

} // namespace vorna::search
