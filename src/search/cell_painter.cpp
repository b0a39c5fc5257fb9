/*
 * Paints grid cells in colours supplied by a callback and turns clicks and keys on the tick column
 * into check state changes. paint fills the cell itself and leaves the content to the style, while
 * editorEvent writes the opposite state through the model. m_doubleClicked carries a double click
 * over to the release that follows it.
 */
#include "search/cell_painter.h"

#include "search/search_sql.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <utility>

namespace vorna::search {

// Selection wins over the flag. With the situation shown, any flag text other than "1" gives red,
// including "0" and empty text; without it the text is black.
CellColours cellColours(bool selected, bool situationShown, const QString& activeFlagText,
                        const QColor& canvas)
{
    if (selected)
        return {Qt::white, kSelectedRowColour};
    const bool black = activeFlagText == QLatin1String("1") || !situationShown;
    return {black ? QColor(Qt::black) : QColor(Qt::red), canvas};
}

CellPainter::CellPainter(Colours colours, QObject* parent)
    : QStyledItemDelegate(parent), m_colours(std::move(colours))
{
}

void CellPainter::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const CellColours colours = m_colours(index, opt.state & QStyle::State_Selected);
    painter->fillRect(opt.rect, colours.background);

    // The fill is the selection: the style draws the content only.
    opt.state &= ~QStyle::State_Selected;
    opt.backgroundBrush = Qt::NoBrush;
    // The style picks a colour group by window and widget state, so all three are set to keep the
    // text colour when the window loses focus.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        opt.palette.setColor(group, QPalette::Text, colours.text);
        opt.palette.setColor(group, QPalette::HighlightedText, colours.text);
    }
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    if (index.column() != kTickPosition) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }
    if (!(opt.features & QStyleOptionViewItem::HasCheckIndicator))
        return;
    opt.rect = checkRect(opt);
    // Clears the old state bits so that one remains; a partially checked value is drawn as
    // unticked.
    opt.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange);
    opt.state |= opt.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &opt, painter, widget);
}

bool CellPainter::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                              const QModelIndex& index)
{
    if (index.column() != kTickPosition || !(index.flags() & Qt::ItemIsUserCheckable))
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_doubleClicked = false;
        return false;
    case QEvent::MouseButtonDblClick:
        // The release that ends a double click ticks nothing: the double click has its own
        // meaning (tick and confirm).
        m_doubleClicked = true;
        return true;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Qt sends press, release, double click, release. The first release toggles the box and
        // this one is swallowed, so the pair does not cancel out.
        if (std::exchange(m_doubleClicked, false))
            return true;
        // The whole cell counts, not just the box; releasing outside it changes nothing.
        if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint()))
            return false;
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Select)
            return false;
        break;
    }
    default:
        return false;
    }
    const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

// Uses the style's size but not its position. A 13 pixel box in a 41 pixel cell starts at 14.
QRect CellPainter::checkRect(const QStyleOptionViewItem& opt)
{
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    QRect r(QPoint(0, 0), style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, widget).size());
    r.moveCenter(opt.rect.center());
    return r;
}

} // namespace vorna::search
