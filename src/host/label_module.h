#pragma once

#include "connection.h"

// The module's life: start-up, the handover of the host's connection (DBSync) and release
// (LibExit). The exported C functions call these; they may throw.
namespace vorna::host {

// Creates the module's long-lived objects once (later calls find them and do nothing), and
// the Qt application object when the host has none. Touches no database.
void startUp();
bool isStarted();
// Whether the module made the Qt application object itself (and so deletes it in LibExit).
bool ownsApplication();

// Attaches the data module's database to the host's connection, takes over the host's
// parameters and selects the interface language.
void dbSync(vorna::db::ConnectionHandle handle);

// Frees the long-lived objects in creation order and finalises the grid suite.
void libExit();

} // namespace vorna::host
