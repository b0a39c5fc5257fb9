#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

namespace vorna::widgets {
class QueryModel;
}

namespace vorna::search {

// The multi-selection dialog's grid over the rows of a QueryModel of every statement column
// (none hidden, so that its columns are the statement's): eleven positions, each bound to a
// statement column by its position in the column list, or to none (an empty column). Names do
// not count: a statement may report two columns of one name (PostgreSQL keeps both through
// T.*), and each position still shows its own.
//
// Position 0 is the tick column: a check box, ticked exactly when its column holds 1
// (isTicked), that ticks (1) and unticks (0) the row in the query's client-side copy; nothing
// else can be edited, and nothing reaches the database. Rows follow the query model's one for
// one (its batches included); titles are the bound columns' names, position 0 has none.
class PositionModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit PositionModel(vorna::widgets::QueryModel& rows, QObject* parent = nullptr);

    // The statement column (0-based) of each position, kGridPositions entries; missing ones
    // and -1 are none.
    void setBindings(const QList<int>& columns);
    // The name the statement reports for the column shown at the position; empty when none.
    QString binding(int position) const;
    // The query model's column shown at the position, -1 when none (or when the statement
    // open now has no such column).
    int sourceColumn(int position) const;

    vorna::widgets::QueryModel& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    vorna::widgets::QueryModel& m_rows;
    QList<int> m_columns; // by position
};

} // namespace vorna::search
