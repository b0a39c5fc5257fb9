#pragma once

#include <QKeyCombination>
#include <QObject>
#include <QPointer>
#include <utility>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace vorna::search {

// Keys as the search dialogs take them: a key reaches a menu item through the context menu of
// the focused control and then of each of its parents up to the window, the innermost first.
// The first enabled item whose shortcut is the key runs, and the control never sees the key;
// a disabled item does not take it. Enter stands for both Enter keys (main and keypad).
//
// A right click (or the menu key) on a control with a context menu, or on a control without
// one of its own inside such a control, pops that menu up.
//
// The items' shortcuts act only through here: the menus are not added to any widget, so Qt's
// own shortcut handling never sees them and one key may mean different items by focus.
class ContextMenuKeys : public QObject
{
    Q_OBJECT
public:
    // Watches the keys of the window's controls from now on; a child of the window.
    explicit ContextMenuKeys(QWidget& window);
    ~ContextMenuKeys() override;

    // The control's context menu (nullptr: none). The window itself may have one.
    void setContextMenu(QWidget* control, QMenu* menu);
    QMenu* contextMenu(const QWidget* control) const;

    // The item the key runs with the focus in control; nullptr when none takes it.
    QAction* itemFor(const QWidget* control, QKeyCombination key) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_window;
    std::vector<std::pair<QPointer<QWidget>, QPointer<QMenu>>> m_menus;
};

} // namespace vorna::search
