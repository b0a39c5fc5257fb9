/*
 * Funnels the public box functions through ask(), which packs their arguments into a Prompt and
 * gives it to the installed Prompter, or to Qt's modal boxes when there is none. Each function
 * that returns something then takes from the PromptAnswer only the field its kind fills in.
 */
#include "platform/app/prompt.h"

#include <QFileDialog>
#include <QMessageBox>

namespace vorna::app {

namespace {

// Not owned: a prompter must be replaced here before it is destroyed, or the next prompt calls
// through a dangling pointer.
Prompter* g_prompter = nullptr;

PromptAnswer showStandardBox(const Prompt& p)
{
    // Starts as "not Yes" with no file name; the three message kinds return it unchanged.
    PromptAnswer answer;
    switch (p.kind) {
    case Prompt::Kind::Information:
        QMessageBox::information(p.parent, p.title, p.text);
        break;
    case Prompt::Kind::Warning:
        QMessageBox::warning(p.parent, p.title, p.text);
        break;
    case Prompt::Kind::Critical:
        QMessageBox::critical(p.parent, p.title, p.text);
        break;
    case Prompt::Kind::Question:
        // Enter picks Yes, the default button, but closing the box or pressing Escape yields No,
        // so the answer is true only for Yes itself.
        answer.yes = QMessageBox::question(p.parent, p.title, p.text, QMessageBox::Yes | QMessageBox::No,
                                           QMessageBox::Yes) == QMessageBox::Yes;
        break;
    case Prompt::Kind::SaveFileName:
        answer.fileName = QFileDialog::getSaveFileName(p.parent, p.title, p.text, p.filter);
        break;
    }
    return answer;
}

PromptAnswer ask(Prompt::Kind kind, QWidget* parent, const QString& title, const QString& text,
                 const QString& filter = {})
{
    const Prompt prompt{kind, parent, title, text, filter};
    return g_prompter ? g_prompter->answer(prompt) : showStandardBox(prompt);
}

} // namespace

Prompter* setPrompter(Prompter* prompter)
{
    // Handing back the old pointer lets a temporary replacement be undone by passing it in again.
    Prompter* previous = g_prompter;
    g_prompter = prompter;
    return previous;
}

void information(QWidget* parent, const QString& title, const QString& text)
{
    ask(Prompt::Kind::Information, parent, title, text);
}

void warning(QWidget* parent, const QString& title, const QString& text)
{
    ask(Prompt::Kind::Warning, parent, title, text);
}

void critical(QWidget* parent, const QString& title, const QString& text)
{
    ask(Prompt::Kind::Critical, parent, title, text);
}

bool question(QWidget* parent, const QString& title, const QString& text)
{
    return ask(Prompt::Kind::Question, parent, title, text).yes;
}

QString saveFileName(QWidget* parent, const QString& title, const QString& suggested, const QString& filter)
{
    return ask(Prompt::Kind::SaveFileName, parent, title, suggested, filter).fileName;
}

} // namespace vorna::app
