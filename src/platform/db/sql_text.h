#pragma once

#include "platform/db/vornadb_export.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace vorna::db {

// A statement text cut at its named parameters. Names are found outside string literals,
// quoted identifiers, comments and dollar-quoted bodies; "::" and ":=" are not parameters.
struct VORNADB_EXPORT ParsedSql
{
    QStringList pieces;       // pieces.size() == occurrences.size() + 1
    QVector<int> occurrences; // index into names of each parameter occurrence, in text order
    QStringList names;        // distinct names in order of first occurrence, as written
    // Whether another statement follows a semicolon outside literals, comments and dollar-quoted
    // bodies (a block's inner semicolons count too: only engines without blocks may ask).
    bool moreThanOneStatement = false;

    static ParsedSql parse(const QString& sql);
    int indexOf(const QString& name) const; // case ignored, -1 when absent
};

} // namespace vorna::db
