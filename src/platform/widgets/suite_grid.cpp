/*
 * Keeps a text label over a table's data area and shows it when the table has no rows. Model
 * signals, viewport resizes, text changes and model swaps all end in updateNoDataInfo, which works
 * out the label's place and visibility afresh from the current state, so an extra call changes
 * nothing. That function uses the label without a null check, so the constructor must create the
 * label before it calls retranslate.
 */
#include "platform/widgets/suite_grid.h"

#include "platform/widgets/grid_texts.h"

#include <QEvent>
#include <QLabel>

namespace vorna::widgets {

namespace {

// Space between the notice and the top and sides of the data area.
constexpr int kNoticeMargin = 4;

} // namespace

SuiteGrid::SuiteGrid(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(false);

    m_noDataInfo = new QLabel(viewport());
    m_noDataInfo->setObjectName(QStringLiteral("NoDataInfo"));
    m_noDataInfo->setTextFormat(Qt::PlainText);
    m_noDataInfo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_noDataInfo->setForegroundRole(QPalette::PlaceholderText);
    m_noDataInfo->setAttribute(Qt::WA_TransparentForMouseEvents);

    connect(&GridTexts::instance(), &GridTexts::changed, this, &SuiteGrid::retranslate);
    retranslate();
    updateNoDataInfo();
}

void SuiteGrid::setModel(QAbstractItemModel* newModel)
{
    // The replaced model may live on, and without this its signals would still refresh the notice;
    // setting the same model twice would double the connections.
    for (const QMetaObject::Connection& c : std::as_const(m_modelConnections))
        disconnect(c);
    m_modelConnections.clear();
    QTableView::setModel(newModel);
    if (newModel) {
        m_modelConnections
            << connect(newModel, &QAbstractItemModel::modelReset, this, &SuiteGrid::updateNoDataInfo)
            << connect(newModel, &QAbstractItemModel::layoutChanged, this, &SuiteGrid::updateNoDataInfo)
            << connect(newModel, &QAbstractItemModel::rowsInserted, this, &SuiteGrid::updateNoDataInfo)
            << connect(newModel, &QAbstractItemModel::rowsRemoved, this, &SuiteGrid::updateNoDataInfo);
    }
    updateNoDataInfo();
}

bool SuiteGrid::viewportEvent(QEvent* event)
{
    // The label belongs to no layout, so its width has to be refitted here.
    if (event->type() == QEvent::Resize)
        updateNoDataInfo();
    return QTableView::viewportEvent(event);
}

void SuiteGrid::retranslate()
{
    m_noDataInfo->setText(GridTexts::text(kGridNoDataInfoText));
    updateNoDataInfo();
}

void SuiteGrid::updateNoDataInfo()
{
    const QAbstractItemModel* rows = model();
    const bool empty = !rows || rows->rowCount(rootIndex()) == 0;
    const QWidget* area = viewport();
    // A 200 pixel wide area gives the label 200 - 2 * 4 = 192; a 6 pixel one would give -2, so the
    // width stops at 0.
    m_noDataInfo->setGeometry(kNoticeMargin, kNoticeMargin, std::max(0, area->width() - 2 * kNoticeMargin),
                              m_noDataInfo->sizeHint().height());
    m_noDataInfo->setVisible(empty);
}

} // namespace vorna::widgets
