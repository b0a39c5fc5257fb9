#pragma once

#include <QDate>
#include <QDateTime>
#include <functional>

namespace vorna::app {

// The workstation's clock, as every window of the module reads it. The plant server's clock
// is another one, read with a statement.
QDateTime workstationNow();
QDate workstationToday();

// Replaces the workstation's clock (a test sets a fixed time, so that nothing it checks can
// change at midnight); an empty function brings back the system clock.
void setWorkstationClock(std::function<QDateTime()> clock);

} // namespace vorna::app
