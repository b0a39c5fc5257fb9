#pragma once

#include <QTableView>

namespace vorna::widgets {

// The data grid of the framework: a table view over a data set's rows with a selected column
// that moves inside the current row. Base windows recognise it by class.
class DbGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DbGrid(QWidget* parent = nullptr);

    int columnCount() const;
    // The column of the current cell; kept while the grid has no rows.
    int selectedIndex() const;
    // Moves the current cell to column in the current row (the first row when none is current).
    void setSelectedIndex(int column);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    int m_selectedIndex = 0;
};

} // namespace vorna::widgets
