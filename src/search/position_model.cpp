/*
 * Shows the rows of a query model as a table with a fixed number of positions, each looked up in a
 * list of source columns. No cell values are kept here: reads go through sourceColumn() to the
 * source model, and row numbers are the same on both sides because the source's signals are
 * relayed as this model's own. A tick goes the other way, past the source model and into the query
 * behind it.
 */
#include "search/position_model.h"

#include "platform/db/query.h"
#include "platform/widgets/query_model.h"
#include "search/search_sql.h"

namespace vorna::search {

// Every position starts at -1, so the grid has its full width but shows nothing until
// setBindings() is called.
PositionModel::PositionModel(vorna::widgets::QueryModel& rows, QObject* parent)
    : QAbstractTableModel(parent), m_rows(rows), m_columns(kGridPositions, -1)
{
    // Each begin call has to run on the source's "about to" signal, while rowCount() still gives
    // the old count, and its end call once the change is done.
    connect(&rows, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(&rows, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
    connect(&rows, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int last) { beginInsertRows({}, first, last); });
    connect(&rows, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
    // One source column may be bound to several positions, so the whole width of the changed rows
    // is reported instead of mapping columns back.
    connect(&rows, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                emit dataChanged(index(topLeft.row(), 0), index(bottomRight.row(), kGridPositions - 1));
            });
}

void PositionModel::setBindings(const QList<int>& columns)
{
    beginResetModel();
    // Entries beyond the last position are dropped and a short list is padded: with eleven
    // positions, a list of 3 gets eight times -1.
    m_columns = columns.mid(0, kGridPositions);
    while (m_columns.size() < kGridPositions)
        m_columns << -1;
    endResetModel();
}

QString PositionModel::binding(int position) const
{
    const int column = sourceColumn(position);
    return column < 0 ? QString() : m_rows.fieldAt(column);
}

int PositionModel::sourceColumn(int position) const
{
    // The bound is checked on each call because the source can change its columns: a binding to 7
    // gives -1 while five columns are open, and works again once there are eight.
    const int column = m_columns.value(position, -1);
    return column >= 0 && column < m_rows.columnCount() ? column : -1;
}

int PositionModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.rowCount();
}

int PositionModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kGridPositions;
}

QVariant PositionModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int column = sourceColumn(index.column());
    if (column < 0)
        return {};
    const QModelIndex source = m_rows.index(index.row(), column);
    // The tick column gives no display text, so its 1 or 0 is not written beside the check box.
    if (index.column() != kTickPosition)
        return source.data(role);
    switch (role) {
    case Qt::CheckStateRole:
        return isTicked(source.data(Qt::EditRole)) ? Qt::Checked : Qt::Unchecked;
    case Qt::EditRole:
        return source.data(Qt::EditRole);
    default:
        return {};
    }
}

bool PositionModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != kTickPosition || role != Qt::CheckStateRole)
        return false;
    vorna::db::Query* q = m_rows.query();
    const int column = sourceColumn(kTickPosition);
    if (!q || !q->isOpen() || column < 0 || index.row() >= q->recordCount())
        return false;
    // The row is made current and edited in the query's own copy, as the tick buttons do.
    q->setRecNo(index.row());
    // field() works on the current record, hence the move before it. Qt::Checked is 2, so the
    // state is turned into 1 or 0 instead of being stored as it comes.
    q->field(column).setValue(value.toInt() == Qt::Checked ? 1 : 0);
    return true;
}

QVariant PositionModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kGridPositions)
        return {};
    // Answered before the column is looked up, so that unbound positions are centred too.
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    const int column = sourceColumn(section);
    if (role != Qt::DisplayRole || section == kTickPosition || column < 0)
        return {};
    return m_rows.headerData(column, Qt::Horizontal, role);
}

Qt::ItemFlags PositionModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == kTickPosition && sourceColumn(kTickPosition) >= 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool PositionModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_rows.canFetchMore({});
}

void PositionModel::fetchMore(const QModelIndex& parent)
{
    // The rows this brings in reach the views through the insert signals relayed in the
    // constructor.
    if (!parent.isValid())
        m_rows.fetchMore({});
}

} // namespace vorna::search
