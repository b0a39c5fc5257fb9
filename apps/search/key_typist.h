#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

namespace vorna::searchtool {

// One step of a --keys sequence: a key, or one of the operator's mouse actions.
struct Key
{
    enum class Kind
    {
        Key,         // code, modifiers and text
        Title,       // a click on a title of the list: by name, or by position when position > 0
        Click,       // a click on the button whose object name is name
        DoubleClick, // a double click on the list's current row
    };
    Kind kind = Kind::Key;
    int code = 0;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QString text;
    QString name;
    int position = 0; // 1-based among the titles shown, from the left
    QString spelling; // as the sequence wrote it, for messages
};

// Reads a key sequence: characters stand for themselves; by name {Enter}, {Esc}, {F3}, {Tab},
// {Shift+Tab}, {Space}, {Up}, {Down}, {Left}, {Right}, {Home}, {End} and {Backspace} for those
// keys ({Space} is " ", by a name a shell command line keeps readable); the mouse's
// {Title:NAME} and {Title#N} (a click on a title of the list, by its text or by its position
// among the titles shown, from 1 at the left), {Click:NAME} (a click on a button by its object
// name) and {DoubleClick} (on the list's current row). An unknown name, a name or position
// missing or an unclosed brace sets error and gives nothing.
QList<Key> parseKeys(const QString& sequence, QString* error);

// The object names that the {Click:NAME} steps of keys name and that no button of window has,
// with the window's buttons (by object name) for a message.
struct UnknownButtons
{
    QStringList unknown;
    QStringList buttons;
};
UnknownButtons unknownButtons(const QList<Key>& keys, const QWidget& window);

// Types a key sequence once the dialog shows, one step per pass of the event loop, into the
// topmost modal window at that moment (the dialog, or a window it opened over itself), as the
// operator's keyboard and mouse would: a step waits until that window is the active one; a key
// goes to its focused control, a mouse step to the control under the pointer, through the
// application like a real one, and a press gives the focus as Qt gives it to a real one. A
// test aid for a separate process that no test can answer: steps left when no modal window
// is open any more are not typed, and a window still open when the steps run out is
// cancelled, so the program never waits for an operator who is not there. A mouse step that
// finds nothing to act on (no title of that name, a button not shown) ends the typing: every
// window open is cancelled and failure() says why.
class KeyTypist : public QObject
{
public:
    KeyTypist(QWidget& dialog, const QList<Key>& keys);
    ~KeyTypist() override;

    // The windows that were still open when the keys ran out, by object name (cancelled).
    const QStringList& leftOpenWindows() const { return m_leftOpen; }
    // Why a step could not be done; empty when every step was.
    const QString& failure() const { return m_failure; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void typeNext();

    QPointer<QWidget> m_dialog;
    QPointer<QWidget> m_awaited; // the window whose activation the next key waits for
    QList<Key> m_keys;
    int m_next = 0;
    bool m_started = false;
    QStringList m_leftOpen;
    QString m_failure;
};

} // namespace vorna::searchtool
