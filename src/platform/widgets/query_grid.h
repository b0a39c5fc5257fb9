#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>

class QTableView;
class QWidget;

namespace vorna::widgets {

class QueryModel;

// How a QueryGrid gives its columns their widths.
enum class ColumnSizing
{
    // The grid's whole width shared in the proportions of the columns' design widths, again
    // whenever the grid is resized; no horizontal scroll bar, no resizing by hand.
    Proportional,
    // Each column its design width, resizable by hand, set again at every opening; a column of
    // design width 0 takes what the others leave.
    DesignWidths,
    // Each column as wide as its title and the rows on screen, after every opening; resizable
    // by hand.
    Contents,
};

// The part every window with a query in a grid shares: it binds a grid of the suite (SuiteGrid
// or DbGrid, or any table view) to a QueryModel and sets it up as the suite shows a list: read
// only, one line of text per row as high as the grid's font needs, no row indicator, titles
// centred, columns sized as asked. An empty list shows the grid's own notice (SuiteGrid).
//
// A click on a column title is reported by titleClicked; the window decides what it means
// (a search dialog rewrites its statement's order and reopens it). With followsCurrentRow the
// view's current row and the query's current row follow each other both ways, fetching rows
// into the view as needed.
//
// The binding is a child of the grid: made once in the window's constructor, it lives as long
// as the grid. The grid keeps the model it is given here.
class QueryGrid : public QObject
{
    Q_OBJECT
public:
    QueryGrid(QTableView& grid, QueryModel& model, ColumnSizing sizing = ColumnSizing::Proportional);

    QTableView& grid() const { return m_grid; }
    QueryModel* model() const { return m_model; }
    ColumnSizing columnSizing() const { return m_sizing; }

    // The row indicator at the left of the rows; hidden unless asked for.
    void setRowIndicator(bool shown);
    bool rowIndicator() const;

    void setFollowsCurrentRow(bool follow);
    bool followsCurrentRow() const { return m_follow; }

    // The view's current row, -1 when none.
    int currentRow() const;
    // Every column of the statement for the view's current row (QueryModel::rowValues).
    QVariantList currentValues() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void titleClicked(int column, const QString& field);

private:
    void sizeColumns();
    void stretch();
    void updateRowHeight();
    void followQueryRow(int row);
    void viewRowChanged(int row);

    QTableView& m_grid;
    QWidget* m_viewport;
    QPointer<QueryModel> m_model;
    ColumnSizing m_sizing;
    bool m_follow = false;
    bool m_syncing = false;
};

} // namespace vorna::widgets
