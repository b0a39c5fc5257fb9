#pragma once

#include <QtGlobal>

struct sqlite3;

namespace vorna::db {

// Registers the plant database's functions on one SQLite connection.
void registerSqliteFunctions(sqlite3* db);

} // namespace vorna::db
