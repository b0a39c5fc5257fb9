/*
 * Renders windows to PNG files, counts the outcomes and holds the process-wide language number
 * that sample() reads on each call, so the number must be set before a window fills in its texts.
 */
#include "screenshots/camera.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QTextStream>
#include <QWidget>

namespace vorna::screenshots {

namespace {
int g_language = 1;
} // namespace

int language()
{
    return g_language;
}

void setLanguage(int language)
{
    g_language = language;
}

QString sample(const char* portuguese, const char* spanish, const char* english)
{
    // Numbers other than 2 and 3 fall back to Portuguese.
    return QString::fromUtf8(g_language == 2 ? spanish : g_language == 3 ? english : portuguese);
}

bool Camera::take(QWidget* window, const QString& name)
{
    const bool wasVisible = window->isVisible();
    window->show();
    // Layouts and style sheets settle on the posted events of the show.
    QCoreApplication::sendPostedEvents();
    const QString file = m_folder.filePath(name + QStringLiteral(".png"));
    const bool saved = window->grab().save(file);
    // A window that was already open stays open, so a shot can go on using it.
    if (!wasVisible)
        window->hide();
    QTextStream(stdout) << (saved ? "saved " : "FAILED ") << file << Qt::endl;
    ++(saved ? m_taken : m_failed);
    return saved;
}

void Camera::noteFailure(const QString& what)
{
    QTextStream(stderr) << "FAILED " << what << Qt::endl;
    ++m_failed;
}

} // namespace vorna::screenshots
