#pragma once

#include "platform/app/prompt.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class QWidget;

namespace vorna::testsupport {

// While it lives, answers every prompt the module puts to the operator and every modal window
// that comes up, and notes each in `seen`:
//   "informacao: <text>", "aviso: <text>", "critico: <text>", "pergunta: <text>" and
//   "salvar: <suggested file>" for prompts, whether they come through the prompt seam or as
//   standard boxes of a module loaded as a library;
//   "mensagem: <text>" for the operator message window, answered with its OK;
//   "erro: <text>" for the error window, answered with its OK;
//   the class name of any other window, closed without an answer (Cancel).
// Windows are found as they show (an event filter on the application), never by polling, and
// recognised by their class and object names, so that the windows of a module loaded as a
// library, whose classes are its own copies, are answered too. A window is answered from inside
// its own modal wait, once it is the topmost modal window: answering it earlier, or from the
// wait of a window shown over it, would end a wait that has not begun and leave it hanging.
class ModalAnswerer : public QObject, public vorna::app::Prompter
{
public:
    ModalAnswerer();
    ~ModalAnswerer() override;

    QStringList seen;

    // Runs on every modal window as it comes up, before the standard answer. It may inspect
    // the window, drive it and wait for what it does; a window it closed is left alone.
    std::function<void(QWidget* modal)> inspect;

    // Answers to the next questions and file choices, in order. A question with none queued
    // is answered No; a file choice with none queued is cancelled.
    void queueQuestionAnswer(bool yes) { m_questions << yes; }
    void queueFileName(const QString& path) { m_fileNames << path; }

    // Modal windows answered so far.
    int windowsAnswered() const { return m_windowsAnswered; }

    vorna::app::PromptAnswer answer(const vorna::app::Prompt& prompt) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Pending
    {
        QPointer<QWidget> window;
        int loopLevel = 0; // of the code that showed it; its own wait runs one level deeper
    };
    void schedule();
    void answerReady();
    void answerWindow(const QPointer<QWidget>& modal);
    bool nextQuestionAnswer();
    QString nextFileName();

    QList<Pending> m_pending;
    bool m_scheduled = false;
    QList<bool> m_questions;
    QStringList m_fileNames;
    vorna::app::Prompter* m_previous = nullptr;
    int m_windowsAnswered = 0;
};

} // namespace vorna::testsupport
