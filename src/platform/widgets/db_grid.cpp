/*
 * Keeps a selected column for a table view, even while no cell is current. currentChanged records
 * the column of each valid current cell, and selectedIndex falls back on that record.
 */
#include "platform/widgets/db_grid.h"

namespace vorna::widgets {

DbGrid::DbGrid(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

int DbGrid::columnCount() const
{
    return model() ? model()->columnCount(rootIndex()) : 0;
}

int DbGrid::selectedIndex() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : m_selectedIndex;
}

void DbGrid::setSelectedIndex(int column)
{
    if (column < 0 || column >= columnCount())
        return;
    m_selectedIndex = column;
    const QModelIndex current = currentIndex();
    // Keeps the current row, or takes the first when there is none. In a model without rows only
    // the remembered column changes.
    const int row = current.isValid() ? current.row() : 0;
    if (row < model()->rowCount(rootIndex()))
        setCurrentIndex(model()->index(row, column, rootIndex()));
}

void DbGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (current.isValid())
        m_selectedIndex = current.column();
    QTableView::currentChanged(current, previous);
}

} // namespace vorna::widgets
