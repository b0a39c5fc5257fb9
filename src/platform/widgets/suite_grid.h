#pragma once

#include <QTableView>

class QLabel;

namespace vorna::widgets {

// The grid suite's table view: a data set's rows with the focused record highlighted, drawing
// its own texts (the notice over an empty list) in the suite's texts (GridTexts). It is not the
// framework's data grid (DbGrid): the base windows let Enter leave it as they leave any other
// control, and Tab leaves it too instead of walking its cells.
class SuiteGrid : public QTableView
{
    Q_OBJECT
public:
    explicit SuiteGrid(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    // The notice shown at the top of the data area while the grid has no rows.
    QLabel* noDataInfo() const { return m_noDataInfo; }

protected:
    bool viewportEvent(QEvent* event) override;

private:
    void retranslate();
    void updateNoDataInfo();

    QLabel* m_noDataInfo = nullptr;
    QList<QMetaObject::Connection> m_modelConnections;
};

} // namespace vorna::widgets
