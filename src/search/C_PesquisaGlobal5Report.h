#pragma once

#include "search/cell_painter.h"
#include "search/position_model.h"
#include "search/search_bar.h"
#include "search/search_dialog.h"
#include "search/search_sql.h"
#include "ui_C_PesquisaGlobal5Report.h"

#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

class QMenu;
class QSortFilterProxyModel;

namespace vorna::db {
class Query;
}
namespace vorna::widgets {
class QueryModel;
}

// What a caller of TF_PesquisaGlobal5Report asks for. Open puts it back to these defaults
// after every use (OK, cancel or failure), so each call fills it again.
struct TParametrosPesquisa
{
    // The caller's select statement. With multi-selection its first column is the number
    // column SEL (0 unticked, 1 ticked; the starting ticks are the caller's); an active-flag
    // column (1 active, 0 inactive) stands last; at most nine other columns are shown.
    QString Sql;
    // The column whose values Open returns: without multi-selection its 1-based position
    // among the statement's columns; with it, its 0-based position, so that with SEL first 1
    // names the column right after SEL.
    QVariant ResultField = 1;
    // 1-based entry preselected in the column list, which lists neither the active-flag column
    // nor SEL.
    QVariant DefaultField = 2;
    // 1-based entry preselected in "Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">",
    // ">=", "<>" (3: "Contendo").
    QVariant DefaultOperator = 3;
    // The active-flag column's name, in upper case. Empty: "ATIVO" when the statement's text
    // holds those letters anywhere, else no situation filter.
    QString nomeCampoAtivo;
    // Not read: this dialog always offers its search bar.
    vorna::search::pgStyle Style = vorna::search::pgWordSearch;
    // The tick column and its buttons, and every ticked row in the answer.
    bool utilizaMultiplasSelecao = false;
};

// "Pesquisa ": a lookup that returns one value or, with multi-selection, the values of every
// row the operator ticked. The caller fills parametrosPesquisa and calls Open.
//
// The search bar is TF_PesquisaGlobal5's (column, operator, case mode, word, one filter line,
// the match count rule); the statement is rebuilt without filter at every search, so the ticks
// go with it. With an active-flag column the situation boxes "Ativos" and "Inativos" add a
// situation line, and inactive rows are drawn in red. The grid's eleven positions take the
// statement's columns by position; sorting by a title and resizing columns are the grid's own
// and change neither the statement nor the order of the answer. Ticks live in the query's
// client-side copy of the rows only: nothing is written to the database.
//
// Keys: Enter in the word box searches (then the list takes the focus, unless the search ended
// the event); Enter anywhere else confirms; Escape cancels and F3 searches from any control.
//
// Made with its caption, query, tool bar and parametrosPesquisa at their defaults; the layout's
// controls, the grid with its models and the menus on first use (vorna::search::SearchDialog).
class TF_PesquisaGlobal5Report : public vorna::search::SearchDialog
{
    Q_OBJECT
    // Made with the contents; null until then.
    Ui::TF_PesquisaGlobal5Report m_ui{};
    vorna::widgets::QueryModel* m_dataSource = nullptr;
    QMenu* m_popupMenu1 = nullptr;
    QMenu* m_popupMenu2 = nullptr;

public:
    // The grid's positions, by their column names.
    enum GridColumn : int
    {
        grdColunSelecionado = vorna::search::kTickPosition,
        cxGrid1DBTableView1Column2 = 1,
        cxGrid1DBTableView1Column3,
        cxGrid1DBTableView1Column4,
        cxGrid1DBTableView1Column5,
        cxGrid1DBTableView1Column6,
        cxGrid1DBTableView1Column7,
        cxGrid1DBTableView1Column8,
        cxGrid1DBTableView1Column9,
        cxGrid1DBTableView1Column10,
        grdAtivo = vorna::search::kActiveFlagPosition,
    };

    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal5Report() override;

    // The layout's controls (C_PesquisaGlobal5Report.ui).
    template <class T> using Control = vorna::search::OnFirstUse<T>;
    Control<QAction> Pesquisar1{*this, m_ui.Pesquisar1}; // F3
    Control<QAction> OK1{*this, m_ui.OK1};               // Enter
    Control<QAction> Cancela1{*this, m_ui.Cancela1};     // Esc
    Control<QAction> Localizar1{*this, m_ui.Localizar1}; // Enter in the word box
    Control<QToolButton> B_OK{*this, m_ui.B_OK};
    Control<QToolButton> B_Cancela{*this, m_ui.B_Cancela};
    Control<QFrame> ToolButton1{*this, m_ui.ToolButton1}; // the divider
    Control<QToolButton> B_Localiza{*this, m_ui.B_Localiza};
    Control<QFrame> Panel1{*this, m_ui.Panel1};
    Control<QComboBox> ComboBox1{*this, m_ui.ComboBox1};
    Control<QComboBox> ComboBox2{*this, m_ui.ComboBox2};
    Control<QLineEdit> Word_Search{*this, m_ui.Word_Search};
    Control<QFrame> pnlAtivo{*this, m_ui.pnlAtivo};
    Control<QCheckBox> chkAtivos{*this, m_ui.chkAtivos};
    Control<QCheckBox> chkInativos{*this, m_ui.chkInativos};
    Control<QRadioButton> RadioMaiuscula{*this, m_ui.RadioMaiuscula};
    Control<QRadioButton> RadioMinuscula{*this, m_ui.RadioMinuscula};
    Control<QRadioButton> RadioIdentico{*this, m_ui.RadioIdentico};
    Control<vorna::widgets::SuiteGrid> cxGrid1{*this, m_ui.cxGrid1};
    Control<QFrame> pnlMultiplasSelecao{*this, m_ui.pnlMultiplasSelecao};
    Control<QToolButton> b_SelecionarTodos{*this, m_ui.b_SelecionarTodos};
    Control<QToolButton> b_DesmarcarTodos{*this, m_ui.b_DesmarcarTodos};
    Control<QToolButton> b_InverterSelecao{*this, m_ui.b_InverterSelecao};

    TParametrosPesquisa parametrosPesquisa;

    // Prepares the dialog from parametrosPesquisa, shows it modally and answers: on OK the
    // chosen values as text (a null is empty text) - without multi-selection the current
    // row's, with it every ticked row's in the statement's row order, or the only row's
    // whether ticked or not; on cancel no list. Any failure (a statement the database refuses,
    // more columns than the grid has positions, a ResultField, DefaultField or DefaultOperator
    // outside its list, found before the dialog shows) ends Open without a message and without
    // a list; lastOpenError() says why. parametrosPesquisa is back at its defaults afterwards
    // and the query is closed.
    std::optional<QStringList> Open();

    // Why the last Open ended without a list because of a failure; empty otherwise.
    QString lastOpenError() const { return m_lastOpenError; }

    // The filter's comparison and the word's value for an operator text (vorna::search::predicado).
    static vorna::search::Predicate Predicado(const QString& operatorText, const QString& word);

    // Closes the query, writes the caller's statement in the layout (reportLayoutLines) and
    // opens it: every row, no filter, the ticks as the statement gives them.
    void PrepararConsulta();
    // parametrosPesquisa to its defaults.
    void InicializarParametros();

    // The statement of the use, on the alias Data_Base; closed between uses. Ticks edit its
    // client-side rows only.
    vorna::db::Query* Query = nullptr;
    // Every column of the statement (the rows under the grid's positions).
    Control<vorna::widgets::QueryModel> DataSource1{*this, m_dataSource};
    Control<QMenu> PopupMenu1{*this, m_popupMenu1}; // the window's
    Control<QMenu> PopupMenu2{*this, m_popupMenu2}; // the word box's
    // The tool bar is this dialog's ToolBar2, the grid's table view cxGrid1DBTableView1.
    QWidget* ToolBar2 = nullptr;
    Control<vorna::widgets::SuiteGrid> cxGrid1DBTableView1{*this, m_ui.cxGrid1};
    // 1 once Open prepared a use: the show step then focuses the word box.
    int Tag = 0;

    // The grid's models: the positions over DataSource1, and the grid's own sort over them.
    vorna::search::PositionModel* positions() const;
    QSortFilterProxyModel* gridRows() const;
    // The colours the cell painting gives a cell of the grid (an index of gridRows()).
    vorna::search::CellColours cellColours(const QModelIndex& cell, bool selected) const;
    // The query's rows in the grid's display order: every row of the result, read first.
    QList<int> displayOrder() const;

    // Handlers.
    // Create: the parameters' defaults.
    virtual void FormCreate(QObject* sender);
    // Show: the word box takes the focus with its text selected (the grid when Tag is not 1);
    // "Ativos" ticked and "Inativos" not, without a search for either; then the search.
    void FormShow(QObject* sender) override;
    // Closing other than with OK: the parameters' defaults.
    void FormClose(QObject* sender) override;
    // The search (see the class comment), then the match count rule: no row, nothing more; one
    // row confirms the dialog; two or more make the first row current and end the event
    // quietly. With the situation boxes shown and both unticked it only asks for a situation.
    virtual void B_LocalizaClick(QObject* sender);
    // Enter in the word box: the search, then the list takes the focus.
    virtual void Localizar1Click(QObject* sender);
    // B_Localiza enabled exactly while the word box is not empty.
    virtual void Word_SearchChange(QObject* sender);
    // A situation box clicked by the operator: the search.
    virtual void chkAtivosClick(QObject* sender);
    virtual void chkInativosClick(QObject* sender);
    // A double click on the list (not empty): with multi-selection the current row is ticked;
    // then OK.
    virtual void cxGrid1DBTableView1DblClick(QObject* sender);
    virtual void B_OKClick(QObject* sender);
    virtual void B_CancelaClick(QObject* sender);
    // Tick every row, untick every row, invert the ticks (the list not empty): row by row in
    // the grid's display order, then back to the row that was current.
    virtual void b_SelecionarTodosClick(QObject* sender);
    virtual void b_DesmarcarTodosClick(QObject* sender);
    virtual void b_InverterSelecaoClick(QObject* sender);

protected:
    void AfterConstruction() override;
    void buildContents() override;
    // The layout's texts and the operator list's words.
    void retranslate() override;

private:
    // Reads the rest of the result and hands every row to the grid.
    void handAllRowsToTheGrid() const;
    void tick(vorna::search::Tick tick);
    bool situationShown() const;
    void sizeColumns();
    void followQueryRow(int row);
    void viewRowChanged(int row);

    std::unique_ptr<vorna::search::SearchBar> m_searchBar;
    vorna::search::PositionModel* m_positions = nullptr;
    QSortFilterProxyModel* m_gridRows = nullptr;
    QStringList m_columns; // the statement's reported names
    bool m_sharedWidths = true;
    bool m_syncing = false;
    QString m_lastOpenError;
};

// The module's instance (component name F_PesquisaGlobal5Report): made at load, freed by
// LibExit.
extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;
