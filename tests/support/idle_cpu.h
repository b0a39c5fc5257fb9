#pragma once

namespace vorna::testsupport {

// The processor time the whole process used while its event loop ran for a while: how a test
// tells a waiting program from one that spins (an event loop woken again and again by a file
// descriptor that stays ready).
struct CpuWindow
{
    double cpuMs = 0;
    double wallMs = 0;
    double share() const { return wallMs > 0 ? cpuMs / wallMs : 1; }
};

// A process that waits in its event loop uses next to no processor time; the bound leaves room
// for the sanitizers, timers and a loaded machine. A spinning event loop on two cores shared
// with other builds still gets a quarter of a core or more at a load average of 8.
inline constexpr double kIdleCpuShare = 0.10;

// Runs the event loop (exec, so that a descriptor that stays ready wakes it at once, as in the
// program) for wallMs from now and measures the process's processor time over it.
CpuWindow runEventLoopFor(int wallMs);

} // namespace vorna::testsupport
