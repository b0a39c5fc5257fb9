#pragma once

#include "platform/db/dialect.h"
#include "platform/db/location.h"

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace vorna::db {
class Connection;
}

namespace vorna::plantdb {

class PlantError : public std::runtime_error
{
public:
    explicit PlantError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The plant's schemas, lower case, in creation order.
QStringList schemaNames();

// A plant lives in a folder of SQLite files (plant.db plus one <schema>.db per schema) or in
// one PostgreSQL database with one schema per plant schema; the routines below take no other.

// Creates an empty plant: schemas, tables, indexes, functions, session objects and the operator
// message catalogue. An existing plant at that place is an error unless replace is set, in
// which case it is dropped first. Throws PlantError or vorna::db::DbError.
void createPlant(const vorna::db::Location& where, bool replace = false);

// Removes the plant (PostgreSQL: drops the database, closing its sessions; SQLite: deletes the
// plant's files). Nothing there is not an error.
void dropPlant(const vorna::db::Location& where);

// Loads a script of INSERT (or other) statements that name their tables with the schema, as a
// plant's export or a test fixture, in one transaction. Empty texts load as null; on SQLite
// every date of the written tables is brought to 'YYYY-MM-DD HH:MM:SS' (ISO dates such as
// '2026-03-05' or '2026-03-05 14:30:00' are accepted); on PostgreSQL numbers lose trailing
// zeros of the fraction, as Oracle keeps them. COMMIT statements of an export are skipped.
void loadScript(vorna::db::Connection& conn, const QString& sql);
void loadScriptFile(vorna::db::Connection& conn, const QString& file);
void loadScript(const vorna::db::Location& where, const QString& sql);
void loadScriptFile(const vorna::db::Location& where, const QString& file);

// Runs statements as they are (no null or date handling), in one transaction.
void runStatements(vorna::db::Connection& conn, const QStringList& statements);

// The demo plant's script, and a fresh plant loaded with it.
QString demoScript();
void buildDemoPlant(const vorna::db::Location& where, bool replace = false);

// The plant's indexes (db/schema/indexes.sql) in the engine's own CREATE INDEX form.
QStringList indexStatements(vorna::db::Engine engine);

// Text of one of the plant's SQL files (for example "schema/tables.sql").
QString sqlResource(const QString& name);

} // namespace vorna::plantdb
