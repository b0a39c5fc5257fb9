#pragma once

#include "search/search_bar.h"
#include "search/search_dialog.h"
#include "search/search_sql.h"

#include <QVariant>
#include <memory>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;
class QWidget;

namespace vorna::db {
class Query;
}
namespace vorna::widgets {
class DbGrid;
class QueryGrid;
class QueryModel;
} // namespace vorna::widgets

namespace vorna::search {

// The two word-search dialogs (TF_PesquisaGlobal2, TF_PesquisaGlobal5) on one frame: the
// caller's statement wrapped in an outer select with a where marker and an order marker
// (layoutLines), a search bar whose column, operator, case mode and word make one filter line
// after the where marker, and a click on a title that puts one order line after the order
// marker. Each dialog builds its own layout and hands its controls to bind(); the steps, keys
// and failures are the same for both, their differences come from the Dialog kind and the
// dialog's own handlers.
class WordSearchDialog : public SearchDialog
{
    Q_OBJECT
    // Made with the contents.
    vorna::widgets::QueryModel* m_dataSource = nullptr;
    QMenu* m_popupMenu1 = nullptr;
    QMenu* m_popupMenu2 = nullptr;

public:
    // The wrapped statement, on the alias Data_Base; read only, closed between uses.
    vorna::db::Query* Query = nullptr;
    OnFirstUse<vorna::widgets::QueryModel> DataSource1{*this, m_dataSource};
    OnFirstUse<QMenu> PopupMenu1{*this, m_popupMenu1}; // the window's and the list's
    OnFirstUse<QMenu> PopupMenu2{*this, m_popupMenu2}; // the search bar's (or the word box's)

    // The comparison of the filter line for an operator text and a word, and the value of
    // the word's parameter (vorna::search::predicado): the word trimmed, one value.
    static Predicate Predicado(const QString& operatorText, const QString& word);

    Dialog kind() const { return m_kind; }
    const SearchBar& searchBar() const;
    // The statement's reported column names, as listed by the current use's opening.
    const QStringList& columns() const { return m_columns; }

protected:
    struct Controls
    {
        QToolButton* B_OK = nullptr;
        QToolButton* B_Cancela = nullptr;
        QToolButton* searchButton = nullptr; // B_Pesquisa / B_Localiza
        QWidget* Panel1 = nullptr;           // the search bar
        QWidget* searchMenuOwner = nullptr;  // where PopupMenu2 belongs: Panel1 or Word_Search
        SearchBar::Controls bar;
        vorna::widgets::DbGrid* DBGrid1 = nullptr;
        QAction* Pesquisar1 = nullptr; // F3
        QAction* OK1 = nullptr;        // Enter
        QAction* Cancela1 = nullptr;   // Esc
        QAction* Localizar1 = nullptr; // Enter in the search bar
    };

    WordSearchDialog(Dialog kind, QWidget* parent);
    ~WordSearchDialog() override;

    // Called once by the dialog's buildContents(), after its layout was set up: places the
    // search bar and the list, makes the list's model, its grid and the menus, and wires the
    // handlers.
    void bind(const Controls& controls);

    // Open's steps: the layout (with an initial order column when orderField is not empty),
    // opened; the search bar offered or not; the modal wait; the answer. A statement the
    // database refuses, a DefaultField or DefaultOperator outside its list (CallerError) or an
    // order column the statement lacks (CallerError) raise from here before the dialog shows.
    // ResultField outside the columns: CallerError after OK. The query is closed on the way out.
    QVariant open(const QString& sql, int resultField, int defaultField, int defaultOperator, pgStyle style,
                  const QString& orderField);

    // The search: the filter line of the bar's choices after the where marker, the word as its
    // value, the statement reopened; the order line stays. Hourglass meanwhile.
    void search();
    // A title click: the order line for the clicked column; the filter line stays.
    void orderBy(const QString& field);

    // The handlers every dialog shares; the search button's and Localizar1's are the
    // dialog's own.
    virtual void searchClick(QObject* sender) = 0;
    virtual void Localizar1Click(QObject* sender) = 0;
    virtual void B_OKClick(QObject* sender);
    virtual void B_CancelaClick(QObject* sender);
    virtual void DBGrid1DblClick(QObject* sender);
    virtual void DBGrid1TitleClick(int column, const QString& field);

    // The operator list's words; the dialog's own layout texts are the dialog's.
    void retranslate() override;

private:
    const Dialog m_kind;
    Controls m_controls;
    std::unique_ptr<SearchBar> m_searchBar;
    QStringList m_columns;
};

} // namespace vorna::search
