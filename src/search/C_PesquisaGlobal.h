#pragma once

#include "search/search_dialog.h"
#include "search/search_sql.h"
#include "ui_C_PesquisaGlobal.h"

#include <QVariant>
#include <QVariantList>

class QMenu;
class QTableView;

namespace vorna::db {
class Query;
}
namespace vorna::widgets {
class QueryGrid;
class QueryModel;
} // namespace vorna::widgets

// "Pesquisa ": the single-table lookup. A calling screen writes a complete statement of its
// own into Query, sets ResultField (and WordSearch), and calls Open; the operator narrows the
// list with a word, sorts it by a title and picks a row. One instance serves every lookup, so
// the search mode stays as the operator left it.
//
// With WordSearch the statement compares the word through its text parameter :WordSearch,
// for example "where Upper(NOME) like :WordSearch": the dialog gives it the word in upper case,
// trimmed, with "%" around it, before it or after it by the mode ("Conteúdo", "Iniciado por",
// "Finalizado por"). The word never becomes statement text. A click on a column title
// rewrites the statement's where and order by tail (OrdenarPorColuna).
//
// Keys: in the search panel Enter searches and moves to the list; in the list Enter confirms,
// Escape cancels and F3 searches (with WordSearch only). A double click on the list confirms.
//
// Made with its caption, its query, ResultField and WordSearch; the layout's controls, the list's
// model and the menus on first use (vorna::search::SearchDialog).
class TF_PesquisaGlobal : public vorna::search::SearchDialog
{
    Q_OBJECT
    // The layout's widgets and actions, null until the contents are made.
    Ui::TF_PesquisaGlobal m_ui{};
    vorna::widgets::QueryModel* m_dataSource = nullptr;
    QMenu* m_popupMenu1 = nullptr;
    QMenu* m_popupMenu2 = nullptr;

public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal() override;

    // The layout's controls (C_PesquisaGlobal.ui).
    template <class T> using Control = vorna::search::OnFirstUse<T>;
    Control<QAction> Pesquisar1{*this, m_ui.Pesquisar1}; // F3
    Control<QAction> OK1{*this, m_ui.OK1};               // Enter
    Control<QAction> Cancela1{*this, m_ui.Cancela1};     // Esc
    Control<QAction> Pesquisar2{*this, m_ui.Pesquisar2}; // Enter in the search panel
    Control<QToolButton> B_OK{*this, m_ui.B_OK};
    Control<QToolButton> B_Cancela{*this, m_ui.B_Cancela};
    Control<QFrame> Panel1{*this, m_ui.Panel1};
    Control<QLabel> Label1{*this, m_ui.Label1};
    Control<QRadioButton> RadioButton1{*this, m_ui.RadioButton1};
    Control<QRadioButton> RadioButton2{*this, m_ui.RadioButton2};
    Control<QRadioButton> RadioButton3{*this, m_ui.RadioButton3};
    Control<QLineEdit> Word_Search{*this, m_ui.Word_Search};
    Control<QToolButton> B_Pesquisa{*this, m_ui.B_Pesquisa};
    Control<vorna::widgets::DbGrid> DBGrid1{*this, m_ui.DBGrid1};

    // The caller's statement, on the alias Data_Base; read only. Empty at creation.
    vorna::db::Query* Query = nullptr;
    // 1-based position, in the statement's columns, of the column Open returns.
    int ResultField = 0;
    // Whether the search panel is offered and :WordSearch set.
    bool WordSearch = false;

    // Shows the dialog modally. OK: the value of column ResultField of the current row, null
    // when the list is empty, and the row's every column kept for GetResults. Cancel (or the
    // close box): null, GetResults unchanged. The query is closed on the way out.
    // ResultField outside 1 to the statement's column count: vorna::search::CallerError after
    // the dialog closed with OK, the kept row unchanged. When no opening of the statement
    // succeeded in this use (the database refused it), OK answers null and keeps no row.
    QVariant Open();

    // Column index (1-based) of the row confirmed by the last OK. An index outside 1 to the
    // column count of that statement is a caller error: vorna::search::CallerError, and the
    // kept row stays as it is.
    QVariant GetResults(int index) const;

    // Sorts a grid over a query by one of its columns: rewrites the statement's where and
    // order by tail (vorna::search::sortByColumn), keeps the parameters' values and reopens it,
    // with the hourglass meanwhile. If the database refuses the new text, "Erro no filtro!"
    // (an error box with OK), the previous text is opened again with the values its parameters
    // had (those the new text lacked too) and the event ends quietly (vorna::app::Abort).
    // Nothing for a grid whose rows are not a query's.
    void OrdenarPorColuna(QTableView& grid, int column);

    // The radio buttons' search mode.
    vorna::search::WordMode searchMode() const;

    Control<vorna::widgets::QueryModel> DataSource1{*this, m_dataSource};
    // The list's: Pesquisar1 (F3), OK1 (Enter), Cancela1 (Esc).
    Control<QMenu> PopupMenu1{*this, m_popupMenu1};
    // The search panel's: Pesquisar2 (Enter).
    Control<QMenu> PopupMenu2{*this, m_popupMenu2};

    // The show step: F3 offered with WordSearch only, the word box emptied and focused, the
    // parameter set from the empty word (every row whose compared column is not null), the
    // statement reopened.
    void FormShow(QObject* sender) override;
    // The search: :WordSearch from the word and the mode, the statement reopened.
    virtual void B_PesquisaClick(QObject* sender);
    // Enter in the search panel: the search, then the list takes the focus.
    virtual void Pesquisar2Click(QObject* sender);
    virtual void B_OKClick(QObject* sender);
    virtual void B_CancelaClick(QObject* sender);
    virtual void DBGrid1DblClick(QObject* sender);
    virtual void DBGrid1TitleClick(int column);

protected:
    void buildContents() override;
    void retranslate() override;

private:
    void reopen();

    // One per column of the statement, as confirmed by the last OK.
    QVariantList Results;
    // Columns of the statement's last successful opening in the current use; -1 before one.
    int m_columnCount = -1;
};

// The module's instance (component name F_PesquisaGlobal): made at load, freed by LibExit.
extern TF_PesquisaGlobal* F_PesquisaGlobal;
