#pragma once

#include <QGuiApplication>

namespace vorna::search {

// The hourglass while a statement is rewritten and reopened; the previous pointer comes back
// when the guard goes, also when the step fails.
class WaitCursor
{
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace vorna::search
