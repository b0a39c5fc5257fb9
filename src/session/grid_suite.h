#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace vorna::session {

// The grid suite's unit initialisation. In a module loaded as a library the suite's units do
// not initialise themselves at load: each registers its initialisation and finalisation, the
// module runs dxInitialize() at start-up and dxFinalize() as its last action before unload.
// Unloading while finalisations are pending is refused with kPendingFinalizationError.
namespace grid {

inline constexpr const char* kPendingFinalizationError = "Need call dxFinalize before free library!";

// Registers a unit; when the suite is already initialised, the unit initialises at once.
void registerUnit(const QString& name, std::function<void()> init, std::function<void()> fini);

// Runs every registered unit's initialisation, in registration order, once.
void dxInitialize();
// Runs the finalisation of every initialised unit, in reverse order; afterwards nothing is
// pending. A failing finalisation does not stop the others.
void dxFinalize();

bool initialized();
bool finalizationsPending();
// Units initialised and not yet finalised, in initialisation order.
QStringList initializedUnits();

} // namespace grid
} // namespace vorna::session
