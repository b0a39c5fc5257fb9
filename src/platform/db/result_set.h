#pragma once

#include "platform/db/vornadb_export.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace vorna::db {

// The rows of a statement read whole, as every link hands them to the connection.
struct ResultSet
{
    QStringList columns; // names as the engine returns them
    // Client-side copy. Dates the plant keeps as text (SQLite, PostgreSQL's timestamps) come as
    // StoredDateTime: plainValue() makes them QDateTime.
    QVector<QVector<QVariant>> rows;
};

// Parses a NAME=value parameter list; names compare without regard to case.
VORNADB_EXPORT QString paramValue(const QStringList& params, const QString& name, bool* found = nullptr);

} // namespace vorna::db
