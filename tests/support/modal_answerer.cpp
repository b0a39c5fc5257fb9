/*
 * Answers prompts and modal windows by two routes that share the queued answers and the `seen`
 * list. A prompt put through the prompter is answered on the spot in answer(). A modal window is
 * caught by the event filter as it shows, kept in m_pending with the loop level of that moment,
 * and answered from a zero timer once it is the active modal widget and a deeper loop runs. The
 * constructor installs the filter on qApp, so the application must exist before it.
 */
#include "support/modal_answerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVariant>

namespace vorna::testsupport {

namespace {

using vorna::app::Prompt;

QString promptTag(Prompt::Kind kind)
{
    switch (kind) {
    case Prompt::Kind::Information:
        return QStringLiteral("informacao: ");
    case Prompt::Kind::Warning:
        return QStringLiteral("aviso: ");
    case Prompt::Kind::Critical:
        return QStringLiteral("critico: ");
    case Prompt::Kind::Question:
        return QStringLiteral("pergunta: ");
    case Prompt::Kind::SaveFileName:
        return QStringLiteral("salvar: ");
    }
    return {};
}

QString boxTag(const QMessageBox& box)
{
    switch (box.icon()) {
    case QMessageBox::Warning:
        return promptTag(Prompt::Kind::Warning);
    case QMessageBox::Critical:
        return promptTag(Prompt::Kind::Critical);
    case QMessageBox::Question:
        return promptTag(Prompt::Kind::Question);
    default:
        return promptTag(Prompt::Kind::Information);
    }
}

// Reads the property by its name, so the child's class need not be known here; a missing child or
// property gives empty text.
QString childText(QWidget* window, const char* name, const char* property)
{
    QWidget* child = window->findChild<QWidget*>(QLatin1String(name));
    return child ? child->property(property).toString() : QString();
}

void click(QWidget* window, const char* name)
{
    if (auto* button = window->findChild<QAbstractButton*>(QLatin1String(name)))
        button->click();
}

// Matches the object's own class name only: a subclass under another name does not count.
bool isClass(QWidget* w, const char* name)
{
    return qstrcmp(w->metaObject()->className(), name) == 0;
}

} // namespace

ModalAnswerer::ModalAnswerer()
{
    qApp->installEventFilter(this);
    // The former prompter is put back by the destructor, so answerers whose lives overlap must go
    // in the reverse order of their making.
    m_previous = vorna::app::setPrompter(this);
}

ModalAnswerer::~ModalAnswerer()
{
    vorna::app::setPrompter(m_previous);
}

// Each queued answer serves once: with Yes queued alone, the first question gets true and the next
// false.
bool ModalAnswerer::nextQuestionAnswer()
{
    return m_questions.isEmpty() ? false : m_questions.takeFirst();
}

QString ModalAnswerer::nextFileName()
{
    return m_fileNames.isEmpty() ? QString() : m_fileNames.takeFirst();
}

vorna::app::PromptAnswer ModalAnswerer::answer(const Prompt& prompt)
{
    seen << promptTag(prompt.kind) + prompt.text;
    vorna::app::PromptAnswer a;
    if (prompt.kind == Prompt::Kind::Question)
        a.yes = nextQuestionAnswer();
    else if (prompt.kind == Prompt::Kind::SaveFileName)
        a.fileName = nextFileName();
    return a;
}

bool ModalAnswerer::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The filter sees the events of the whole application; isWidgetType() is what makes the cast
    // below valid.
    if ((type == QEvent::Show || type == QEvent::Hide) && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && widget->isModal()) {
            if (type == QEvent::Show)
                m_pending << Pending{widget, QThread::currentThread()->loopLevel()};
            // A window closing may uncover one that waits for its answer.
            schedule();
        }
    }
    return false;
}

void ModalAnswerer::schedule()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, &ModalAnswerer::answerReady);
}

void ModalAnswerer::answerReady()
{
    // Cleared before anything else, so that a window shown or hidden while this one is answered
    // can arm the timer again.
    m_scheduled = false;
    m_pending.removeIf([](const Pending& p) { return !p.window || !p.window->isVisible(); });
    QWidget* top = QApplication::activeModalWidget();
    // When the active modal window is not in the list, nothing matches and no timer is set: the
    // next Show or Hide of a modal window starts another pass.
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        if (m_pending.at(i).window != top)
            continue;
        // A window shown at level 1 waits at level 2. A timer that fires at level 1 is too early
        // (1 <= 1) and is set again; at level 2 the window is answered.
        if (QThread::currentThread()->loopLevel() <= m_pending.at(i).loopLevel) {
            schedule(); // its modal wait has not begun yet
            return;
        }
        // Taken off the list first: answering can run event loops that change m_pending, and the
        // index would no longer hold.
        const QPointer<QWidget> modal = m_pending.takeAt(i).window;
        answerWindow(modal);
        return;
    }
}

void ModalAnswerer::answerWindow(const QPointer<QWidget>& modal)
{
    if (!modal || !modal->isVisible())
        return;
    ++m_windowsAnswered;
    QApplication::setActiveWindow(modal);

    auto* box = qobject_cast<QMessageBox*>(modal.data());
    auto* fileDialog = qobject_cast<QFileDialog*>(modal.data());
    if (box)
        seen << boxTag(*box) + box->text();
    else if (fileDialog)
        seen << promptTag(Prompt::Kind::SaveFileName) + fileDialog->selectedFiles().value(0);
    else if (isClass(modal, "TF_ImpressaoEtiquetasMensagem"))
        seen << QStringLiteral("mensagem: ") + childText(modal, "Panel1", "text");
    else if (isClass(modal, "TF_Erro"))
        seen << QStringLiteral("erro: ") + childText(modal, "Memo1", "plainText");
    else
        seen << QString::fromLatin1(modal->metaObject()->className());

    if (inspect) {
        inspect(modal);
        // The inspector may have closed or deleted the window. The raw pointers box and fileDialog
        // may be used below only because this check has passed.
        if (!modal || !modal->isVisible())
            return;
    }

    if (box) {
        const bool question = box->icon() == QMessageBox::Question;
        QAbstractButton* button = question
                                      ? box->button(nextQuestionAnswer() ? QMessageBox::Yes : QMessageBox::No)
                                      : box->button(QMessageBox::Ok);
        // A box without the wanted button gets its default button, then its first one.
        if (!button)
            button = box->defaultButton();
        if (!button)
            button = box->buttons().value(0);
        if (button)
            button->click();
    } else if (fileDialog) {
        const QString path = nextFileName();
        if (path.isEmpty()) {
            fileDialog->reject();
        } else {
            fileDialog->selectFile(path);
            static_cast<QDialog*>(fileDialog)->accept(); // checks and takes the selected name
        }
    } else if (isClass(modal, "TF_ImpressaoEtiquetasMensagem") || isClass(modal, "TF_Erro")) {
        click(modal, "SpeedButton1");
    } else {
        modal->close();
    }
    // Never leave a test waiting on a window the answer did not close.
    if (modal && modal->isVisible()) {
        // done() also ends the dialog's exec(), with Rejected as its result.
        if (auto* dialog = qobject_cast<QDialog*>(modal.data()))
            dialog->done(QDialog::Rejected);
        else
            modal->hide();
    }
}

} // namespace vorna::testsupport
