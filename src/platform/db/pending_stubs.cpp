// Weak stand-ins until the plant database's functions and fragments land.
#include "dialect.h"
#include <sqlite3.h>
namespace vorna::db {
__attribute__((weak)) void registerSqliteFunctions(sqlite3*) {}
__attribute__((weak)) QStringList sqliteFragment(Fragment) { return {}; }
__attribute__((weak)) QStringList postgresFragment(Fragment) { return {}; }
__attribute__((weak)) QStringList oracleFragment(Fragment) { return {}; }
}
