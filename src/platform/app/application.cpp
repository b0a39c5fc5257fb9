/*
 * Sorts captured exceptions by type and reports them without letting one out to the event loop.
 * guarded() hands the exception to handleException, which rethrows it inside two nested try
 * blocks. The inner one picks the installed handler; the outer one catches what the inner leaves
 * over, including whatever that handler throws, and falls back to a plain box.
 */
#include "platform/app/application.h"

#include "platform/app/prompt.h"

#include <QApplication>

namespace vorna::app {

namespace {

QString describe(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown failure");
    }
}

} // namespace

Application& Application::instance()
{
    static Application app;
    return app;
}

void Application::setExceptionHandler(ExceptionHandler handler)
{
    m_handler = std::move(handler);
}

void Application::clearExceptionHandler()
{
    m_handler = nullptr;
}

void Application::handleException(QObject* sender, std::exception_ptr failure) noexcept
{
    try {
        try {
            std::rethrow_exception(failure);
        } catch (const Abort&) {
            return;
        } catch (const std::exception& e) {
            if (m_handler) {
                const ExceptionHandler handler = m_handler; // may be replaced while it runs
                handler(sender, e);
                return;
            }
            // With no handler installed the error moves to the outer catch (...), as does anything
            // not derived from std::exception.
            throw;
        }
    } catch (const Abort&) {
        // Reached when the installed handler itself throws Abort, which ends just as quietly.
        return;
    } catch (...) {
        const QString text = describe(std::current_exception());
        try {
            // A message box needs a QApplication; with none, the cast gives null and nothing is
            // shown.
            if (qobject_cast<QApplication*>(QCoreApplication::instance()))
                critical(nullptr, QString(), text);
        } catch (...) {
        }
    }
}

void Application::processMessages()
{
    QCoreApplication::processEvents();
}

} // namespace vorna::app
