#pragma once

#include "support/test_plant.h"

#include <QString>
#include <QStringList>

namespace vorna::db {
class Connection;
class Query;
} // namespace vorna::db

// What the label query tests share: one plant per test program, emptied of everything the
// label statements read before each case, and the reference rows most cases lean on.
namespace labeltest {

// Every table the label lookup and history read.
const QStringList& touchedTables();

// A throwaway test plant needs no durability: not waiting for the disk at every commit
// makes the per-case reloads fast.
void relaxDurability(vorna::db::Connection& conn);

// In one transaction on the connection: empties those tables, then loads the reference rows
// of baseFixture() and the case's own rows.
void loadCase(vorna::db::Connection& conn, const QString& caseSql);

// Warehouse 3, material 10, product 100, production order 55 with line 7 and family 4,
// reversal reason 4, client 800, entity 500 with supplier 900, categories, destinations.
QString baseFixture();

// A column of the query's current row as engine-neutral text ("" for null).
QString text(vorna::db::Query& q, const QString& column);

} // namespace labeltest
