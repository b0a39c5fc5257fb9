/*
 * Fills the search bar's lists and turns the state of its controls into a filter. Each operator
 * entry carries its untranslated word as item data, which both the filter and a change of language
 * read, so the caption is for display only. The rule for what follows a search stands apart from
 * the class and needs only the query.
 */
#include "search/search_bar.h"

#include "platform/app/application.h"
#include "platform/db/query.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>

namespace vorna::search {

namespace {

// An operator of the list as the operator reads it, in the active language. The list keeps
// the word itself beside it for the filter; the comparisons (=, <, ...) read alike everywhere.
QString operatorCaption(const QString& word)
{
    // The words are repeated as literals because Qt's translation tools collect only literal
    // strings.
    if (word == QLatin1String("Contendo"))
        return QCoreApplication::translate("vorna::search::SearchBar", "Contendo");
    if (word == QLatin1String("Iniciado"))
        return QCoreApplication::translate("vorna::search::SearchBar", "Iniciado");
    if (word == QLatin1String("Finalizado"))
        return QCoreApplication::translate("vorna::search::SearchBar", "Finalizado");
    return word;
}

} // namespace

SearchBar::SearchBar(Dialog d, const Controls& controls) : m_dialog(d), m_controls(controls)
{
    m_controls.operators->clear();
    for (const QString& word : operators(d))
        m_controls.operators->addItem(operatorCaption(word), word);
}

void SearchBar::retranslate()
{
    QComboBox* list = m_controls.operators;
    // Only the text is replaced; the current index and the item data stay as they were.
    for (int i = 0; i < list->count(); ++i)
        list->setItemText(i, operatorCaption(list->itemData(i).toString()));
}

void SearchBar::setColumns(const ColumnList& list)
{
    m_controls.columns->clear();
    m_controls.columns->addItems(list.entries);
    // Selected last, since the index refers to the new entries.
    m_controls.columns->setCurrentIndex(list.selected);
}

void SearchBar::selectOperator(int defaultOperator)
{
    m_controls.operators->setCurrentIndex(operatorIndex(m_dialog, defaultOperator));
}

CaseMode SearchBar::caseMode() const
{
    if (m_controls.minusculas->isChecked())
        return CaseMode::Minusculas;
    if (m_controls.identico->isChecked())
        return CaseMode::Identico;
    // Also the answer when none of the three buttons is checked.
    return CaseMode::Maiusculas;
}

Filter SearchBar::filter(const QStringList& columns) const
{
    return searchFilter(columns, m_controls.columns->currentText(), caseMode(),
                        m_controls.operators->currentData().toString(), m_controls.word->text());
}

void matchCountRule(vorna::db::Query& query, const std::function<void()>& pressOk)
{
    // A query that is not open counts as 0 rows, so nothing happens.
    switch (afterSearch(query.isOpen() ? query.recordCount() : 0)) {
    case AfterSearch::Nothing:
        return;
    case AfterSearch::ConfirmRow:
        pressOk();
        return;
    case AfterSearch::StayOnFirstRow:
        // The move comes first because the throw leaves the function.
        query.first();
        throw vorna::app::Abort();
    }
}

} // namespace vorna::search
