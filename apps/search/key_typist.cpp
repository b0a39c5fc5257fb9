#include "search/key_typist.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>

#include <algorithm>

namespace vorna::searchtool {

namespace {

struct NamedKey
{
    const char* name;
    Qt::Key code;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// Enter is the main Enter key; the dialogs take the keypad's alike. Shift+Tab is the key code
// and modifier a keyboard sends for it.
const NamedKey kNamedKeys[] = {
    {"Enter", Qt::Key_Return},
    {"Esc", Qt::Key_Escape},
    {"F3", Qt::Key_F3},
    {"Tab", Qt::Key_Tab},
    {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier},
    {"Space", Qt::Key_Space},
    {"Up", Qt::Key_Up},
    {"Down", Qt::Key_Down},
    {"Left", Qt::Key_Left},
    {"Right", Qt::Key_Right},
    {"Home", Qt::Key_Home},
    {"End", Qt::Key_End},
    {"Backspace", Qt::Key_Backspace},
};

const QString kTitleByName = QStringLiteral("Title:");
const QString kTitleByPosition = QStringLiteral("Title#");
const QString kClick = QStringLiteral("Click:");
const QString kDoubleClick = QStringLiteral("DoubleClick");

// The key a character is typed with: Qt's key codes of Latin-1 characters are their upper
// case; other characters come through their text alone.
int characterCode(QChar c)
{
    const QChar upper = c.toUpper();
    return upper.unicode() >= 0x20 && upper.unicode() <= 0xff ? int(upper.unicode()) : int(Qt::Key_unknown);
}

// The step a {name} stands for; an empty spelling with error set when it stands for none.
Key namedStep(const QString& name, QString* error)
{
    Key step;
    step.spelling = u'{' + name + u'}';
    for (const NamedKey& k : kNamedKeys) {
        if (name != QLatin1String(k.name))
            continue;
        step.code = k.code;
        step.modifiers = k.modifiers;
        // Enter, Tab and Space also carry the text a real key event has for them.
        step.text = k.code == Qt::Key_Return  ? QStringLiteral("\r")
                    : k.code == Qt::Key_Tab   ? QStringLiteral("\t")
                    : k.code == Qt::Key_Space ? QStringLiteral(" ")
                                              : QString();
        return step;
    }
    if (name == kDoubleClick) {
        step.kind = Key::Kind::DoubleClick;
        return step;
    }
    if (name.startsWith(kTitleByPosition)) {
        // Digits only: no sign or blank, which toInt() would let through.
        const QString digits = name.mid(kTitleByPosition.size());
        bool ok = !digits.isEmpty() &&
                  std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        step.kind = Key::Kind::Title;
        step.position = ok ? digits.toInt(&ok) : 0;
        if (ok && step.position > 0)
            return step;
        *error =
            QStringLiteral("%1: a title's position is a whole number from 1").arg(step.spelling.left(30));
        return {};
    }
    if (name.startsWith(kTitleByName) || name.startsWith(kClick)) {
        const bool title = name.startsWith(kTitleByName);
        step.kind = title ? Key::Kind::Title : Key::Kind::Click;
        step.name = name.mid((title ? kTitleByName : kClick).size());
        if (!step.name.isEmpty())
            return step;
        *error = title ? QStringLiteral("{Title:} names no title: {Title:NAME} or {Title#N}")
                       : QStringLiteral("{Click:} names no button: {Click:NAME}");
        return {};
    }
    *error = QStringLiteral("no key or action named {%1}").arg(name.left(40));
    return {};
}

QString windowName(const QWidget& window)
{
    return window.objectName().isEmpty() ? QStringLiteral("the window \"%1\"").arg(window.windowTitle())
                                         : window.objectName();
}

// The buttons of a window by their object names, in creation order; Qt's own are unnamed or
// named "qt_...".
QStringList buttonNames(const QWidget& window)
{
    QStringList names;
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        const QString name = button->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")) && !names.contains(name))
            names << name;
    }
    return names;
}

// A press gives the focus as Qt gives it to a real one, which an event sent by a program does
// not get: to the first control from the one under the pointer up to the window that takes the
// focus by a click, unless one that already has it comes first.
void focusAsTheMouse(QWidget* control)
{
    const auto takesClicks = [](const QWidget* w) {
        return (w->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus;
    };
    for (QWidget* w = control; w; w = w->parentWidget()) {
        QWidget* proxy = w;
        while (proxy->focusProxy())
            proxy = proxy->focusProxy();
        if (w->isEnabled() && takesClicks(w) && (proxy == w || takesClicks(proxy))) {
            w->setFocus(Qt::MouseFocusReason);
            return;
        }
        if (w->isWindow() || proxy->hasFocus())
            return;
    }
}

// The left button as the mouse gives it, at a point of a control: press, release, or for a
// double click press, release, double click, release, the way Qt delivers a real one.
void mouse(QWidget* control, QPoint at, bool twice)
{
    QPointer<QWidget> target = control;
    const QPointF global = control->mapToGlobal(QPointF(at));
    const QPointF scene = control->window()->mapFromGlobal(global);
    const auto send = [&](QEvent::Type type) {
        if (!target)
            return;
        if (type != QEvent::MouseButtonRelease)
            focusAsTheMouse(target);
        if (!target)
            return;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), scene, global, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    };
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonRelease);
    if (twice) {
        send(QEvent::MouseButtonDblClick);
        send(QEvent::MouseButtonRelease);
    }
}

// Where a click presses a button: a check box or a radio button only by its indicator or its
// text, so on the indicator; any other button in its middle.
QPoint pressPoint(const QAbstractButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    if (qobject_cast<const QRadioButton*>(&button))
        return button.style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, &button).center();
    if (qobject_cast<const QCheckBox*>(&button))
        return button.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &button).center();
    return button.rect().center();
}

// The list of a window: its table view on screen.
QTableView* listOf(const QWidget& window)
{
    for (QTableView* grid : window.findChildren<QTableView*>())
        if (grid->isVisible())
            return grid;
    return nullptr;
}

QString clickButton(QWidget& window, const Key& step)
{
    auto* button = window.findChild<QAbstractButton*>(step.name);
    if (!button)
        return QStringLiteral("%1: %2 has no button of that name").arg(step.spelling, windowName(window));
    if (!button->isVisible())
        return QStringLiteral("%1: the button is not shown").arg(step.spelling);
    // A disabled button takes the click as a real one does: it does nothing.
    mouse(button, pressPoint(*button), false);
    return {};
}

QString clickTitle(QWidget& window, const Key& step)
{
    QTableView* grid = listOf(window);
    if (!grid)
        return QStringLiteral("%1: %2 shows no list").arg(step.spelling, windowName(window));
    QHeaderView* titles = grid->horizontalHeader();
    QList<int> shown;
    QStringList texts;
    for (int visual = 0; visual < titles->count(); ++visual) {
        const int logical = titles->logicalIndex(visual);
        if (titles->isSectionHidden(logical))
            continue;
        shown << logical;
        texts << grid->model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    qsizetype at = -1;
    if (step.position > 0) {
        if (step.position > shown.size())
            return QStringLiteral("%1: the list of %2 shows %3 titles")
                .arg(step.spelling, windowName(window))
                .arg(shown.size());
        at = step.position - 1;
    } else {
        // The name as shown; else as the engine may spell it (PostgreSQL in lower case).
        at = texts.indexOf(step.name);
        for (qsizetype i = 0; at < 0 && i < texts.size(); ++i)
            if (texts.at(i).compare(step.name, Qt::CaseInsensitive) == 0)
                at = i;
        if (at < 0)
            return QStringLiteral("%1: no title of that name in the list of %2 (its titles: %3)")
                .arg(step.spelling, windowName(window), texts.join(QStringLiteral(", ")));
    }
    const int logical = shown.at(at);

    // Out of sight, the title is brought into it as the operator would, with the scroll bar.
    const auto visiblePart = [&] {
        const int left = titles->sectionViewportPosition(logical);
        return QRect(left, 0, titles->sectionSize(logical), titles->viewport()->height())
            .intersected(titles->viewport()->rect());
    };
    if (visiblePart().width() < titles->sectionSize(logical)) {
        QScrollBar* bar = grid->horizontalScrollBar();
        bar->setValue(grid->horizontalScrollMode() == QAbstractItemView::ScrollPerItem
                          ? titles->visualIndex(logical)
                          : titles->sectionPosition(logical));
    }
    const QRect part = visiblePart();
    if (part.isEmpty())
        return QStringLiteral("%1: the title is out of sight").arg(step.spelling);
    mouse(titles->viewport(), part.center(), false);
    return {};
}

QString doubleClickRow(QWidget& window, const Key& step)
{
    QTableView* grid = listOf(window);
    if (!grid)
        return QStringLiteral("%1: %2 shows no list").arg(step.spelling, windowName(window));
    QModelIndex cell = grid->currentIndex();
    if (!cell.isValid()) {
        if (grid->model()->rowCount() > 0)
            return QStringLiteral("%1: the list of %2 has no current row")
                .arg(step.spelling, windowName(window));
        // An empty list: the operator double-clicks where its rows would be.
        mouse(grid->viewport(), grid->viewport()->rect().center(), true);
        return {};
    }
    // A cell of the row that is shown and holds no check box, whose first click would tick it.
    const auto plain = [&](int column) {
        return !grid->isColumnHidden(column) &&
               !(cell.siblingAtColumn(column).flags() & Qt::ItemIsUserCheckable);
    };
    if (!plain(cell.column())) {
        QHeaderView* titles = grid->horizontalHeader();
        for (int visual = 0; visual < titles->count(); ++visual) {
            if (plain(titles->logicalIndex(visual))) {
                cell = cell.siblingAtColumn(titles->logicalIndex(visual));
                break;
            }
        }
    }
    grid->scrollTo(cell);
    mouse(grid->viewport(), grid->visualRect(cell).center(), true);
    return {};
}

void typeKey(QWidget& window, const Key& key)
{
    QPointer<QWidget> target = window.focusWidget() ? window.focusWidget() : &window;
    QKeyEvent press(QEvent::KeyPress, key.code, key.modifiers, key.text);
    QApplication::sendEvent(target, &press);
    if (target) {
        QKeyEvent release(QEvent::KeyRelease, key.code, key.modifiers, key.text);
        QApplication::sendEvent(target, &release);
    }
}

} // namespace

QList<Key> parseKeys(const QString& sequence, QString* error)
{
    QList<Key> keys;
    for (qsizetype i = 0; i < sequence.size(); ++i) {
        const QChar c = sequence.at(i);
        if (c != u'{') {
            Key key;
            key.code = characterCode(c);
            key.text = QString(c);
            key.spelling = key.text;
            keys << key;
            continue;
        }
        const qsizetype close = sequence.indexOf(u'}', i + 1);
        if (close < 0) {
            *error = QStringLiteral("a \"{\" without its \"}\"");
            return {};
        }
        QString refused;
        const Key step = namedStep(sequence.mid(i + 1, close - i - 1), &refused);
        if (!refused.isEmpty()) {
            *error = refused;
            return {};
        }
        keys << step;
        i = close;
    }
    return keys;
}

UnknownButtons unknownButtons(const QList<Key>& keys, const QWidget& window)
{
    UnknownButtons found{{}, buttonNames(window)};
    for (const Key& step : keys)
        if (step.kind == Key::Kind::Click && !found.buttons.contains(step.name) &&
            !found.unknown.contains(step.name))
            found.unknown << step.name;
    return found;
}

KeyTypist::KeyTypist(QWidget& dialog, const QList<Key>& keys) : m_dialog(&dialog), m_keys(keys)
{
    // On the application: the activation of a window the dialog opens over itself counts too.
    qApp->installEventFilter(this);
}

KeyTypist::~KeyTypist()
{
    qApp->removeEventFilter(this);
}

bool KeyTypist::eventFilter(QObject* watched, QEvent* event)
{
    // The first key goes once the show has finished (the dialog's show step puts the focus
    // where it belongs) and its modal wait runs.
    if (watched == m_dialog && event->type() == QEvent::Show && !m_started) {
        m_started = true;
        QMetaObject::invokeMethod(this, &KeyTypist::typeNext, Qt::QueuedConnection);
    } else if (event->type() == QEvent::WindowActivate && m_awaited && watched == m_awaited) {
        m_awaited = nullptr;
        QMetaObject::invokeMethod(this, &KeyTypist::typeNext, Qt::QueuedConnection);
    }
    return false;
}

void KeyTypist::typeNext()
{
    QWidget* window = QApplication::activeModalWidget();
    if (!window)
        return; // every window closed: the keys left have nowhere to go
    if (!window->isActiveWindow()) {
        // A keyboard types into the active window, whose activation also gives the focus to
        // its first control when its show step chose none: the key waits for it.
        m_awaited = window;
        window->activateWindow();
        return;
    }
    // Queued before the step goes: a step that opens a modal window over the dialog returns
    // only when that window closes, and the next steps must reach it meanwhile.
    QMetaObject::invokeMethod(this, &KeyTypist::typeNext, Qt::QueuedConnection);
    if (m_next >= m_keys.size()) {
        // A failed step left windows open too, but they are not what the keys were meant to leave.
        if (m_failure.isEmpty())
            m_leftOpen << window->objectName();
        const QPointer<QWidget> open = window;
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
        else
            window->close();
        // A window that refuses the cancel (the module's error window answers only to its OK)
        // is hidden, which ends its modal wait all the same; else it would be cancelled again
        // and again, and the program never end.
        if (open && open->isVisible())
            open->hide();
        return;
    }
    const Key step = m_keys.at(m_next++);
    QString failed;
    switch (step.kind) {
    case Key::Kind::Key:
        typeKey(*window, step);
        break;
    case Key::Kind::Title:
        failed = clickTitle(*window, step);
        break;
    case Key::Kind::Click:
        failed = clickButton(*window, step);
        break;
    case Key::Kind::DoubleClick:
        failed = doubleClickRow(*window, step);
        break;
    }
    if (!failed.isEmpty()) {
        // The steps after it were meant for a dialog in another state: none of them is typed.
        m_failure = failed;
        m_next = int(m_keys.size());
    }
}

} // namespace vorna::searchtool
