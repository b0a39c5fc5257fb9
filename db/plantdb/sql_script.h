#pragma once

#include <QString>
#include <QStringList>

namespace vorna::plantdb {

// Cuts an SQL script into statements at the semicolons that end them. Semicolons inside
// string literals, quoted names, comments, dollar-quoted bodies and trigger bodies
// (CREATE TRIGGER ... BEGIN ... END;) do not end a statement. Comments are dropped; empty
// statements are skipped; the closing semicolon is not kept.
// With emptyLiteralsAsNull every empty string literal '' becomes NULL, as Oracle stores it.
QStringList splitSqlStatements(const QString& script, bool emptyLiteralsAsNull = false);

// "schema.table" (lower case) that INSERT INTO / UPDATE / DELETE FROM statements name, once
// each, in order of first appearance; unqualified names are left out.
QStringList writtenTables(const QStringList& statements);

} // namespace vorna::plantdb
