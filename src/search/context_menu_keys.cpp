#include "search/context_menu_keys.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

namespace vorna::search {

namespace {

// Enter on the keypad is the same key as the main one; the keypad flag is no modifier here.
QKeyCombination normalized(QKeyCombination key)
{
    const Qt::Key k = key.key() == Qt::Key_Return ? Qt::Key_Enter : key.key();
    return QKeyCombination(key.keyboardModifiers() & ~Qt::KeypadModifier, k);
}

bool takes(const QAction* item, QKeyCombination key)
{
    if (!item->isEnabled() || item->isSeparator())
        return false;
    for (const QKeySequence& shortcut : item->shortcuts())
        if (shortcut.count() == 1 && normalized(shortcut[0]) == key)
            return true;
    return false;
}

} // namespace

ContextMenuKeys::ContextMenuKeys(QWidget& window) : QObject(&window), m_window(window)
{
    // Seen before the focused control gets them, whichever control a descendant adds later.
    qApp->installEventFilter(this);
}

ContextMenuKeys::~ContextMenuKeys()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

void ContextMenuKeys::setContextMenu(QWidget* control, QMenu* menu)
{
    std::erase_if(m_menus, [control](const auto& bound) { return !bound.first || bound.first == control; });
    if (control && menu)
        m_menus.emplace_back(control, menu);
}

QMenu* ContextMenuKeys::contextMenu(const QWidget* control) const
{
    for (const auto& [bound, menu] : m_menus)
        if (bound == control)
            return menu;
    return nullptr;
}

QAction* ContextMenuKeys::itemFor(const QWidget* control, QKeyCombination key) const
{
    const QKeyCombination wanted = normalized(key);
    for (const QWidget* w = control; w; w = w->parentWidget()) {
        if (const QMenu* menu = contextMenu(w)) {
            for (QAction* item : menu->actions())
                if (takes(item, wanted))
                    return item;
        }
        if (w == &m_window)
            break;
    }
    return nullptr;
}

bool ContextMenuKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType() || !m_window.isVisible())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Only the first delivery, to the focused control: a key it ignores travels up to its
        // parents and must not run an item twice.
        QWidget* focused = m_window.focusWidget() ? m_window.focusWidget() : &m_window;
        if (watched != focused)
            return false;
        QAction* item = itemFor(focused, static_cast<QKeyEvent*>(event)->keyCombination());
        if (!item)
            return false;
        item->trigger();
        return true;
    }
    case QEvent::ContextMenu: {
        auto* control = static_cast<QWidget*>(watched);
        // A list's rows are drawn on its viewport, which passes the event to the list itself.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(control->parentWidget());
            area && area->viewport() == control)
            control = area;
        if (control != &m_window && !m_window.isAncestorOf(control))
            return false;
        QMenu* menu = contextMenu(control);
        if (!menu)
            return false; // its own, or its parent's when it passes the event on
        menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    default:
        return false;
    }
}

} // namespace vorna::search
