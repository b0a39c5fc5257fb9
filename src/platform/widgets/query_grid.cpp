/*
 * Binds a table view to a query model and keeps its layout and current row in step with them. The
 * constructor sets the view up and makes the connections; from then on model resets and the
 * viewport's events drive column widths and row height. Row movement has two paths: followQueryRow
 * takes the query's row to the view, viewRowChanged takes the view's row to the query. Both test
 * and set m_syncing, so a move made by one does not come back through the other.
 */
#include "platform/widgets/query_grid.h"

#include "platform/db/query.h"
#include "platform/widgets/db_grid.h"
#include "platform/widgets/query_model.h"

#include <QEvent>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QTableView>
#include <algorithm>

namespace vorna::widgets {

QueryGrid::QueryGrid(QTableView& grid, QueryModel& model, ColumnSizing sizing)
    : QObject(&grid), m_grid(grid), m_viewport(grid.viewport()), m_model(&model), m_sizing(sizing)
{
    // Must come before the selection model is connected below: setModel gives the view a new
    // selection model, and a connection to the old one would hear nothing.
    grid.setModel(&model);
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One line of text per row, as a data grid shows its records.
    grid.setWordWrap(false);
    QHeaderView* rows = grid.verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    updateRowHeight();

    QHeaderView* titles = grid.horizontalHeader();
    titles->setDefaultAlignment(Qt::AlignCenter);
    titles->setSectionsClickable(true);
    connect(titles, &QHeaderView::sectionClicked, this, [this](int column) {
        emit titleClicked(column, m_model ? m_model->fieldAt(column) : QString());
    });
    switch (sizing) {
    case ColumnSizing::Proportional:
        grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        titles->setSectionResizeMode(QHeaderView::Fixed);
        titles->setStretchLastSection(false);
        break;
    case ColumnSizing::DesignWidths:
    case ColumnSizing::Contents:
        titles->setSectionResizeMode(QHeaderView::Interactive);
        titles->setStretchLastSection(false);
        break;
    }

    m_viewport->installEventFilter(this);
    connect(&model, &QAbstractItemModel::modelReset, this, &QueryGrid::sizeColumns);
    if (vorna::db::Query* query = model.query())
        connect(query, &vorna::db::Query::currentRowChanged, this, &QueryGrid::followQueryRow);
    // Losing the current cell arrives as -1, which viewRowChanged ignores, so the query keeps its
    // row.
    connect(grid.selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { viewRowChanged(current.isValid() ? current.row() : -1); });
    // The model loaded its columns in its own constructor, before modelReset was connected, so the
    // first sizing is done by hand.
    sizeColumns();
}

void QueryGrid::setRowIndicator(bool shown)
{
    m_grid.verticalHeader()->setVisible(shown);
}

bool QueryGrid::rowIndicator() const
{
    // isHidden reads the setting itself; isVisible would also be false while the grid's window is
    // not on screen yet.
    return !m_grid.verticalHeader()->isHidden();
}

void QueryGrid::setFollowsCurrentRow(bool follow)
{
    m_follow = follow;
    // On switching on, the query's row wins and the view moves to it.
    if (follow && m_model && m_model->query())
        followQueryRow(m_model->query()->recNo());
}

int QueryGrid::currentRow() const
{
    const QModelIndex current = m_grid.currentIndex();
    return current.isValid() ? current.row() : -1;
}

QVariantList QueryGrid::currentValues() const
{
    return m_model ? m_model->rowValues(currentRow()) : QVariantList();
}

bool QueryGrid::eventFilter(QObject* watched, QEvent* event)
{
    // Only the viewport's own events: the grid may be half destroyed when others arrive.
    if (watched == m_viewport) {
        if (event->type() == QEvent::Resize && m_sizing == ColumnSizing::Proportional)
            stretch();
        else if (event->type() == QEvent::FontChange)
            updateRowHeight();
    }
    // The event is only observed; true would keep the viewport from handling its own resize or
    // font change.
    return false;
}

void QueryGrid::sizeColumns()
{
    if (!m_model)
        return;
    switch (m_sizing) {
    case ColumnSizing::Proportional:
        stretch();
        break;
    case ColumnSizing::DesignWidths: {
        QHeaderView* titles = m_grid.horizontalHeader();
        const QList<QueryColumn>& columns = m_model->columns();
        for (int i = 0; i < columns.size(); ++i) {
            if (columns.at(i).width > 0) {
                // The mode comes before the width because a section in Stretch mode does not
                // accept a size set from code.
                titles->setSectionResizeMode(i, QHeaderView::Interactive);
                titles->resizeSection(i, columns.at(i).width);
            } else {
                titles->setSectionResizeMode(i, QHeaderView::Stretch);
            }
        }
        break;
    }
    case ColumnSizing::Contents:
        m_grid.resizeColumnsToContents();
        break;
    }
}

void QueryGrid::stretch()
{
    if (!m_model)
        return;
    const QList<QueryColumn>& columns = m_model->columns();
    int designTotal = 0;
    for (const QueryColumn& c : columns)
        designTotal += std::max(c.width, 0);
    const int available = m_viewport->width();
    // Without any design width there are no proportions to share by, and the division below would
    // be by zero; the widths stay as they are.
    if (designTotal <= 0 || available <= 0)
        return;
    int used = 0;
    // Design widths 100, 50 and 50 in a viewport of 333 give 166 and 83, rounded down, and the
    // last column gets 333 - 249 = 84. The product is taken in 64 bits so that it cannot overflow
    // an int.
    for (int i = 0; i < columns.size(); ++i) {
        // The last column takes what rounding left over.
        const int width = i == columns.size() - 1
                              ? available - used
                              : int(qint64(available) * std::max(columns.at(i).width, 0) / designTotal);
        m_grid.setColumnWidth(i, std::max(width, 1));
        used += width;
    }
}

void QueryGrid::updateRowHeight()
{
    m_grid.verticalHeader()->setDefaultSectionSize(m_grid.fontMetrics().height() + 6);
}

void QueryGrid::followQueryRow(int row)
{
    if (!m_follow || m_syncing || !m_model || row < 0)
        return;
    // The view can only select rows the model has handed over. fetchTo stops at the rows the query
    // has read and does nothing during an announcement, hence the second check of the row.
    m_model->fetchTo(row);
    if (row >= m_model->rowCount())
        return;
    const QModelIndex current = m_grid.currentIndex();
    if (current.isValid() && current.row() == row)
        return;
    // The data grid keeps its selected column; any other grid its current one.
    int column = current.isValid() ? current.column() : 0;
    if (const auto* dbGrid = qobject_cast<const DbGrid*>(&m_grid))
        column = dbGrid->selectedIndex();
    // The inner max keeps the upper bound at 0 for a model without columns; std::clamp is
    // undefined when the upper bound is below the lower.
    column = std::clamp(column, 0, std::max(m_model->columnCount() - 1, 0));
    const QScopedValueRollback<bool> syncing(m_syncing, true);
    const QModelIndex target = m_model->index(row, column);
    m_grid.setCurrentIndex(target);
    m_grid.scrollTo(target);
}

void QueryGrid::viewRowChanged(int row)
{
    if (!m_follow || m_syncing || !m_model || row < 0)
        return;
    vorna::db::Query* query = m_model->query();
    if (!query || row == query->recNo())
        return;
    // Set before the query moves: a currentRowChanged it emits during setRecNo then ends at
    // followQueryRow's first check.
    const QScopedValueRollback<bool> syncing(m_syncing, true);
    query->setRecNo(row);
}

} // namespace vorna::widgets
