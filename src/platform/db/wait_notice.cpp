/*
 * Holds one process-wide callback pointer, atomic so that threads may set and read it
 * concurrently.
 */
#include "platform/db/wait_notice.h"

#include <atomic>

namespace vorna::db {

namespace {
std::atomic<WaitNotice> g_notice{nullptr};
}

void setWaitNotice(WaitNotice notice)
{
    g_notice = notice;
}

WaitNotice waitNotice()
{
    return g_notice;
}

} // namespace vorna::db
