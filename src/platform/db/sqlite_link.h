#pragma once

#include "platform/db/link.h"

#include <memory>

namespace vorna::db {

// The link to an embedded SQLite plant: a folder whose plant.db is the main file and whose
// other *.db files are attached under their names (or one file). It owns its handle of the
// SQLite library and steps statements itself.
//
// A failure's text begins with the name of SQLite's extended result code, "SQLITE_BUSY:
// database is locked", which is also its native code. SQLITE_ERROR covers a missing table, a
// missing column and bad syntax alike; SQLite never translates its messages, so its text tells
// those apart.
std::unique_ptr<Link> openSqliteLink(const QStringList& params);

// "SQLITE_CONSTRAINT_UNIQUE" for its code, "SQLITE_<number>" for one this build does not know.
QString sqliteCodeName(int extendedCode);

} // namespace vorna::db
