#include "key_typist.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMetaObject>

namespace vorna::searchtool {

namespace {

struct NamedKey
{
    const char* name;
    Qt::Key code;
};

// Enter is the main Enter key; the dialogs take the keypad's alike.
constexpr NamedKey kNamedKeys[] = {
    {"Enter", Qt::Key_Return}, {"Esc", Qt::Key_Escape},
    {"F3", Qt::Key_F3},        {"Tab", Qt::Key_Tab},
    {"Space", Qt::Key_Space},  {"Up", Qt::Key_Up},
    {"Down", Qt::Key_Down},    {"Home", Qt::Key_Home},
    {"End", Qt::Key_End},      {"Backspace", Qt::Key_Backspace},
};

// The key a character is typed with: Qt's key codes of Latin-1 characters are their upper
// case; other characters come through their text alone.
int characterCode(QChar c)
{
    const QChar upper = c.toUpper();
    return upper.unicode() >= 0x20 && upper.unicode() <= 0xff ? int(upper.unicode()) : int(Qt::Key_unknown);
}

} // namespace

QList<Key> parseKeys(const QString& sequence, QString* error)
{
    QList<Key> keys;
    for (qsizetype i = 0; i < sequence.size(); ++i) {
        const QChar c = sequence.at(i);
        if (c != u'{') {
            keys << Key{characterCode(c), QString(c)};
            continue;
        }
        const qsizetype close = sequence.indexOf(u'}', i + 1);
        const QString name = close < 0 ? QString() : sequence.mid(i + 1, close - i - 1);
        const NamedKey* found = nullptr;
        for (const NamedKey& k : kNamedKeys)
            if (name == QLatin1String(k.name))
                found = &k;
        if (!found) {
            *error = close < 0 ? QStringLiteral("a \"{\" without its \"}\"")
                               : QStringLiteral("no key named {%1}").arg(name.left(20));
            return {};
        }
        // Enter, Tab and Space also carry the text a real key event has for them.
        const QString text = found->code == Qt::Key_Return  ? QStringLiteral("\r")
                             : found->code == Qt::Key_Tab   ? QStringLiteral("\t")
                             : found->code == Qt::Key_Space ? QStringLiteral(" ")
                                                            : QString();
        keys << Key{found->code, text};
        i = close;
    }
    return keys;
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
    // Queued before the key goes: a key that opens a modal window over the dialog returns only
    // when that window closes, and the next keys must reach it meanwhile.
    QMetaObject::invokeMethod(this, &KeyTypist::typeNext, Qt::QueuedConnection);
    if (m_next >= m_keys.size()) {
        m_leftOpen << window->objectName();
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
        else
            window->close();
        return;
    }
    const Key key = m_keys.at(m_next++);
    QPointer<QWidget> target = window->focusWidget() ? window->focusWidget() : window;
    QKeyEvent press(QEvent::KeyPress, key.code, Qt::NoModifier, key.text);
    QApplication::sendEvent(target, &press);
    if (target) {
        QKeyEvent release(QEvent::KeyRelease, key.code, Qt::NoModifier, key.text);
        QApplication::sendEvent(target, &release);
    }
}

} // namespace vorna::searchtool
