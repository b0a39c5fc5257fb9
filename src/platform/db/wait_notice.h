#pragma once

#include "platform/db/vornadb_export.h"

namespace vorna::db {

// Told with true when the station has waited for a server a noticeable while (a fraction of a
// second) and with false when that wait ends, so that a program can show the hourglass: a wait
// handles no events, and the station would otherwise look frozen. Never called for a quick
// statement.
using WaitNotice = void (*)(bool waiting);

// The one wait notice of the process (nullptr for none); whoever sets it clears it before its
// code may go (a module at its exit).
VORNADB_EXPORT void setWaitNotice(WaitNotice notice);
VORNADB_EXPORT WaitNotice waitNotice();

} // namespace vorna::db
