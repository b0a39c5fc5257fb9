#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

namespace vorna::searchtool {

// One key of a --keys sequence: a Qt key code and the text it types.
struct Key
{
    int code = 0;
    QString text;
};

// Reads a key sequence: characters stand for themselves, {Enter}, {Esc}, {F3}, {Tab}, {Space},
// {Up}, {Down}, {Home}, {End} and {Backspace} for those keys ({Space} is " ", by a name a shell
// command line keeps readable). An unknown name or an unclosed brace
// sets error and gives nothing.
QList<Key> parseKeys(const QString& sequence, QString* error);

// Types a key sequence once the dialog shows, one key per pass of the event loop, into the
// focused control of the topmost modal window at that moment (the dialog, or a window it
// opened over itself), as the operator's keyboard would: a key waits until that window is the
// active one, and reaches the controls through the application like a real one. A test aid for a separate
// process that no test can answer: keys left when no modal window is open any more are not typed, and a
// window still open when the keys run out is cancelled, so the program never waits for an operator who is not
// there.
class KeyTypist : public QObject
{
public:
    KeyTypist(QWidget& dialog, const QList<Key>& keys);
    ~KeyTypist() override;

    // The windows that were still open when the keys ran out, by object name (cancelled).
    const QStringList& leftOpenWindows() const { return m_leftOpen; }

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
};

} // namespace vorna::searchtool
