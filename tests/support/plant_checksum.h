#pragma once

#include <QString>
#include <QStringList>

namespace vorna::testsupport {

// Every table of the plant behind the alias, one line each in name order:
// "schema.table: N rows, <SHA-1 of its rows>". The rows are read through the database layer
// (vorna::testplant::selectRows: engine-neutral text) and hashed in sorted order, so that the
// lines change exactly when a table gains, loses or changes a row. Two checksums of one plant
// compare equal when nothing was written in between.
QStringList plantChecksum(const QString& alias = QStringLiteral("Data_Base"));

} // namespace vorna::testsupport
