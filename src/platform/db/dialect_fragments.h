#pragma once

#include "platform/db/dialect.h"

namespace vorna::db {

// The texts of each engine's fragments, in the order they run.
QStringList sqliteFragment(Fragment f);
QStringList postgresFragment(Fragment f);
QStringList oracleFragment(Fragment f);

} // namespace vorna::db
