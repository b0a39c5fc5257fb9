#pragma once

#include <QDir>
#include <QString>

class QWidget;

namespace vorna::screenshots {

// Saves pictures of windows into one folder.
class Camera
{
public:
    explicit Camera(const QDir& folder) : m_folder(folder) {}

    // Shows the window (without waiting for anything), saves <name>.png and hides it again.
    // False when the file could not be written.
    bool take(QWidget* window, const QString& name);

    // A picture that could not be made: says why on standard error and counts as failed.
    void noteFailure(const QString& what);

    int taken() const { return m_taken; }
    int failed() const { return m_failed; }

private:
    QDir m_folder;
    int m_taken = 0;
    int m_failed = 0;
};

// The language the pictures are taken in (1 Portuguese, 2 Spanish, 3 English), and a sample
// text of the pictures (not one of the module's texts) in it.
int language();
void setLanguage(int language);
QString sample(const char* portuguese, const char* spanish, const char* english);

// One function per window: it builds the window in each state worth seeing and takes it.
using Shot = void (*)(Camera&);

// Windows of the common screen framework.
void shootSingleForm5(Camera& camera);
void shootMessageWindow(Camera& camera);

// The search dialogs over the demo plant.
void shootSearchDialogs(Camera& camera);

} // namespace vorna::screenshots
