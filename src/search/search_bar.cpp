#include "search_bar.h"

#include "application.h"
#include "query.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace vorna::search {

SearchBar::SearchBar(Dialog d, const Controls& controls) : m_dialog(d), m_controls(controls)
{
    m_controls.operators->clear();
    m_controls.operators->addItems(operators(d));
}

void SearchBar::setColumns(const ColumnList& list)
{
    m_controls.columns->clear();
    m_controls.columns->addItems(list.entries);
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
    return CaseMode::Maiusculas;
}

Filter SearchBar::filter(const QStringList& columns) const
{
    return searchFilter(columns, m_controls.columns->currentText(), caseMode(),
                        m_controls.operators->currentText(), m_controls.word->text());
}

void matchCountRule(vorna::db::Query& query, const std::function<void()>& pressOk)
{
    switch (afterSearch(query.isOpen() ? query.recordCount() : 0)) {
    case AfterSearch::Nothing:
        return;
    case AfterSearch::ConfirmRow:
        pressOk();
        return;
    case AfterSearch::StayOnFirstRow:
        query.first();
        throw vorna::app::Abort();
    }
}

} // namespace vorna::search
