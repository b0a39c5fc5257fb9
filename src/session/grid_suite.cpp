/*
 * Keeps a process-wide list of units with their start and stop functions, and runs them forwards
 * on initialisation and backwards on finalisation. A flag on each unit records whether it still
 * needs finalising, while the suite's own flag decides whether a newly registered unit starts at
 * once.
 */
#include "session/grid_suite.h"

#include <vector>

namespace vorna::session::grid {

namespace {

struct Unit
{
    QString name;
    std::function<void()> init;
    std::function<void()> fini;
    bool initialized = false;
};

struct Suite
{
    std::vector<Unit> units;
    bool initialized = false;
};

Suite& suite()
{
    static Suite s;
    return s;
}

void initializeUnit(Unit& unit)
{
    if (unit.init)
        unit.init();
    // Set only after init returns, so a unit whose init throws is not finalised later.
    unit.initialized = true;
}

} // namespace

void registerUnit(const QString& name, std::function<void()> init, std::function<void()> fini)
{
    Suite& s = suite();
    s.units.push_back({name, std::move(init), std::move(fini)});
    if (s.initialized)
        initializeUnit(s.units.back());
}

void dxInitialize()
{
    Suite& s = suite();
    if (s.initialized)
        return;
    s.initialized = true;
    for (Unit& unit : s.units)
        if (!unit.initialized)
            initializeUnit(unit);
}

void dxFinalize()
{
    Suite& s = suite();
    for (auto it = s.units.rbegin(); it != s.units.rend(); ++it) {
        if (!it->initialized)
            continue;
        // Cleared before fini runs, so a finalisation that throws still counts as done and a
        // second dxFinalize does not repeat it.
        it->initialized = false;
        try {
            if (it->fini)
                it->fini();
        } catch (...) {
            // The library is about to go: the other units must still finalise.
        }
    }
    s.initialized = false;
}

bool initialized()
{
    return suite().initialized;
}

bool finalizationsPending()
{
    const Suite& s = suite();
    // The suite's flag is enough by itself: even with no units registered, dxInitialize has to be
    // matched by dxFinalize.
    if (s.initialized)
        return true;
    for (const Unit& unit : s.units)
        if (unit.initialized)
            return true;
    return false;
}

QStringList initializedUnits()
{
    QStringList names;
    for (const Unit& unit : suite().units)
        if (unit.initialized)
            names << unit.name;
    return names;
}

} // namespace vorna::session::grid
