#pragma once

#include <QObject>
#include <QPointer>
#include <exception>
#include <functional>

class QWidget;

namespace vorna::app {

// A failure that ends an event quietly: it is never reported.
class Abort : public std::exception
{
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// The module's application object: the one place failures of event handlers go. Qt's event
// loop must never be unwound by an exception, so every handler of the module's windows runs
// through guarded(), which hands any failure to the installed exception handler.
class Application
{
public:
    using ExceptionHandler = std::function<void(QObject* sender, const std::exception& e)>;

    static Application& instance();

    // Replaces whatever handler was installed.
    void setExceptionHandler(ExceptionHandler handler);
    void clearExceptionHandler();
    bool hasExceptionHandler() const { return bool(m_handler); }

    // Reports a failure: Abort is dropped; the installed handler gets everything else; with
    // none installed, a plain error box shows the failure's text. A failure of the handler
    // itself is shown in a plain error box; nothing escapes.
    void handleException(QObject* sender, std::exception_ptr failure) noexcept;

    template <class F> void guarded(QObject* sender, F&& handler) noexcept
    {
        try {
            handler();
        } catch (...) {
            handleException(sender, std::current_exception());
        }
    }

    // Lets the event loop handle every message already waiting.
    static void processMessages();

private:
    Application() = default;
    ExceptionHandler m_handler;
};

// Runs handler as an event handler of sender: what it throws reaches the exception handler.
template <class F> void guarded(QObject* sender, F&& handler) noexcept
{
    Application::instance().guarded(sender, std::forward<F>(handler));
}

} // namespace vorna::app
