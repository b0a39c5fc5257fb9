#pragma once

#include "vornadb_export.h"

#include <QtGlobal>

struct sqlite3;

namespace vorna::db {

// Registers on one SQLite connection the Oracle functions the module's statements use (NVL,
// DECODE, TO_CHAR, TRUNC, CONCAT) and the plant database's routines: current company,
// national-language settings, role, operator messages, accounting inconsistencies, rural
// property of a slaughter lot, server clock and the connection's session key. Functions
// belong to one connection: call this on every connection, before it reads anything.
VORNADB_EXPORT void registerSqliteFunctions(sqlite3* db);

// Shifts the clock that vorna_sysdate() reports, for every SQLite connection of the process
// (default 0), so that a test can put the "server" ahead of or behind the workstation.
VORNADB_EXPORT void setSqliteServerClockOffsetSeconds(qint64 seconds);
VORNADB_EXPORT qint64 sqliteServerClockOffsetSeconds();

} // namespace vorna::db
