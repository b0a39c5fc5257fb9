#pragma once

#include <QColor>
#include <QStyledItemDelegate>
#include <functional>

namespace vorna::search {

// The colours of a grid cell (the cell painting step): the text over the background the cell
// is filled with.
struct CellColours
{
    QColor text;
    QColor background;
};

// The selected row's background.
inline const QColor kSelectedRowColour{10, 36, 106};

// The selected row white on kSelectedRowColour; any other row on the grid's own background,
// black when it is active (the active-flag position shows "1") or when the situation boxes are
// hidden, red otherwise.
CellColours cellColours(bool selected, bool situationShown, const QString& activeFlagText,
                        const QColor& canvas);

// The multi-selection dialog's cell painting: every cell filled with the colours its row gets
// (the function given, for a cell of the grid's model and whether it is selected), the content
// drawn over it; the tick column (position 0) a check box in the middle of the cell, which a
// click ticks or unticks (Space as well, on the tick column).
class CellPainter : public QStyledItemDelegate
{
public:
    using Colours = std::function<CellColours(const QModelIndex& cell, bool selected)>;

    CellPainter(Colours colours, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    static QRect checkRect(const QStyleOptionViewItem& opt);

    Colours m_colours;
    bool m_doubleClicked = false;
};

} // namespace vorna::search
