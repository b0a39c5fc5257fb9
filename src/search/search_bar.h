#pragma once

#include "search/search_sql.h"

#include <functional>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace vorna::db {
class Query;
}

namespace vorna::search {

// The search bar of the word-search dialogs: the column list, the operator list, the word box
// and the three case buttons, wherever a dialog's layout puts them. It turns the operator's
// four choices into the filter line of the wrapped statement; the dialog runs it.
class SearchBar
{
public:
    struct Controls
    {
        QComboBox* columns = nullptr;   // ComboBox1
        QComboBox* operators = nullptr; // ComboBox2
        QLineEdit* word = nullptr;      // Word_Search
        QRadioButton* maiusculas = nullptr;
        QRadioButton* minusculas = nullptr;
        QRadioButton* identico = nullptr;
    };

    // Fills the operator list in the dialog's order (operators(d)).
    SearchBar(Dialog d, const Controls& controls);

    const Controls& controls() const { return m_controls; }
    Dialog dialog() const { return m_dialog; }

    // Shows the operator list's words in the active language; the choice stays.
    void retranslate();

    // Fills the column list and selects its entry.
    void setColumns(const ColumnList& list);
    // Selects the operator at the 1-based position; CallerError outside the list.
    void selectOperator(int defaultOperator);

    CaseMode caseMode() const;

    // The filter for the bar's choices, the column resolved among the statement's reported
    // names (searchFilter).
    Filter filter(const QStringList& columns) const;

private:
    Dialog m_dialog;
    Controls m_controls;
};

// What a word-search dialog does after a search, by the rows listed (afterSearch()): none,
// nothing; exactly one, pressOk; two or more, the first row becomes current and the whole
// event ends quietly (vorna::app::Abort), so that nothing after the search in that event runs.
void matchCountRule(vorna::db::Query& query, const std::function<void()>& pressOk);

} // namespace vorna::search
