#pragma once

#include "dialect.h"

namespace vorna::db {

QStringList sqliteFragment(Fragment f);
QStringList postgresFragment(Fragment f);
QStringList oracleFragment(Fragment f);

} // namespace vorna::db
