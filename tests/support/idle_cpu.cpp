/*
 * Compares the processor time of the whole process, all its threads together, with the wall clock
 * while a local event loop runs until a single-shot timer quits it.
 */
#include "support/idle_cpu.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <ctime>

namespace vorna::testsupport {

namespace {

double processCpuMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    // 1 s and 500000 ns give 1000.5 ms.
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

} // namespace

CpuWindow runEventLoopFor(int wallMs)
{
    QElapsedTimer wall;
    wall.start();
    const double cpuStart = processCpuMs();
    QEventLoop loop;
    QTimer::singleShot(wallMs, &loop, &QEventLoop::quit);
    loop.exec();
    return {processCpuMs() - cpuStart, double(wall.nsecsElapsed()) / 1e6};
}

} // namespace vorna::testsupport
