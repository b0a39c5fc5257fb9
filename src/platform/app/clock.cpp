/*
 * Keeps one replaceable time source in a function-local static; while it is empty, each call reads
 * the system's local time.
 */
#include "platform/app/clock.h"

namespace vorna::app {

namespace {

std::function<QDateTime()>& clock()
{
    static std::function<QDateTime()> c;
    return c;
}

} // namespace

QDateTime workstationNow()
{
    return clock() ? clock()() : QDateTime::currentDateTime();
}

QDate workstationToday()
{
    return workstationNow().date();
}

void setWorkstationClock(std::function<QDateTime()> c)
{
    clock() = std::move(c);
}

} // namespace vorna::app
