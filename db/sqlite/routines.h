#pragma once

#include <QtGlobal>

struct sqlite3;

namespace vorna::plantdb {

// The embedded plant's server side, the SQLite twin of postgresql/functions.sql: the session
// state of one connection (current company, session key, role) and the routines the module
// calls (national-language settings, role, operator messages, accounting inconsistencies and
// the online posting, rural property of a slaughter lot, server clock).

// Registers the routines on one SQLite connection, with a fresh session state of its own.
// Returns SQLITE_OK, or the result code of the first registration that failed. Registering
// again on the same connection starts a new session there (new key, company 1).
int registerSqliteRoutines(sqlite3* db);

// Makes the database layer register the routines on every SQLite connection of the process:
// the ones open now and every one opened later, the module's own included. Call it first thing
// in main() of any program that opens an embedded plant; calling it again does nothing.
// Throws vorna::db::DbError when a connection already open refuses them.
void installSqliteRoutines();

// Shifts the clock that vorna_sysdate() reports on every SQLite connection of the process
// (default 0), so that a test can put the server ahead of or behind the workstation.
void setSqliteServerClockOffsetSeconds(qint64 seconds);

} // namespace vorna::plantdb
