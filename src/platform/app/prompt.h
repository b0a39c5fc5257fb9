#pragma once

#include <QString>

class QWidget;

namespace vorna::app {

// The standard boxes the module shows the operator: a message to acknowledge, a yes-or-no
// question and the choice of a file to save. Every window of the module asks through here, so
// that a test can answer without a window coming up.
struct Prompt
{
    enum class Kind
    {
        Information,
        Warning,
        Critical,
        Question,     // Yes or No, Yes the default
        SaveFileName, // text: the suggested path; filter: the file types offered
    };

    Kind kind = Kind::Information;
    QWidget* parent = nullptr;
    QString title;
    QString text;
    QString filter;
};

struct PromptAnswer
{
    bool yes = false; // Question
    QString fileName; // SaveFileName; empty when the operator cancelled
};

// Answers prompts in place of the standard boxes.
class Prompter
{
public:
    virtual ~Prompter() = default;
    virtual PromptAnswer answer(const Prompt& prompt) = 0;
};

// Installs the prompter that answers from now on; nullptr brings back the standard boxes.
// Returns the one it replaces. The caller keeps ownership.
Prompter* setPrompter(Prompter* prompter);

void information(QWidget* parent, const QString& title, const QString& text);
void warning(QWidget* parent, const QString& title, const QString& text);
void critical(QWidget* parent, const QString& title, const QString& text);
// True when the operator answered Yes.
bool question(QWidget* parent, const QString& title, const QString& text);
// The chosen path, or empty text when the operator cancelled.
QString saveFileName(QWidget* parent, const QString& title, const QString& suggested, const QString& filter);

} // namespace vorna::app
