#pragma once

#include "platform/db/vornadb_export.h"

struct sqlite3;

namespace vorna::db {

// Registers on one SQLite connection the Oracle built-in functions the module's statements use
// (NVL, DECODE, TO_CHAR, TRUNC, CONCAT), and UPPER and LOWER over every letter as the server
// engines change them. The layer does this on every SQLite connection it opens;
// the plant's own routines come from a hook (Connection::addSqliteHook).
VORNADB_EXPORT void registerSqliteFunctions(sqlite3* db);

} // namespace vorna::db
