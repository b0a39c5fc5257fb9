#pragma once

#include "platform/db/connection.h"

class QObject;

// The module's life: start-up, the handover of the host's connection (DBSync) and release
// (LibExit). The exported C functions call these; they may throw.
namespace vorna::host {

// Creates the module's long-lived objects once (later calls find them and do nothing), and
// the Qt application object when the host has none. Touches no database. Refuses, making
// nothing, a host's application object that cannot show windows (not a QApplication).
void startUp();
bool isStarted();
// Whether the module made the Qt application object itself (and so deletes it in LibExit).
bool ownsApplication();

// Attaches the data module's database to the host's connection, takes over the host's
// parameters and selects the interface language.
void dbSync(vorna::db::ConnectionHandle handle);

// Frees the long-lived objects in creation order and finalises the grid suite.
void libExit();

// Keeps the library loaded while the object lives: a screen shown without waiting may
// outlive LibExit, and its code must stay in memory as long as it does. The library is then
// never unloaded, since it cannot go while its own code runs the object's destruction.
void keepLoadedWhileAlive(QObject* object);
// Whether something of the module outlives LibExit: such an object, or the application object
// the module made and had to keep for the windows still open on it.
bool mustStayLoaded();

} // namespace vorna::host
