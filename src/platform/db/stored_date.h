#pragma once

#include "platform/db/vornadb_export.h"

#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QTime>
#include <QVariant>

namespace vorna::db {

// A date and time read from the plant as it is kept there, with no time zone worked out yet.
// Making a local QDateTime asks the C library for the zone every time (microseconds each, more
// than reading the row), so result rows keep this and a QDateTime is made only when asked for.
struct VORNADB_EXPORT StoredDateTime
{
    QDate date;
    QTime time;

    QDateTime toDateTime() const { return QDateTime(date, time); }
    // "dd/MM/yyyy HH:mm:ss", or "dd/MM/yyyy" at exactly midnight.
    QString toDisplayString() const;
    bool operator==(const StoredDateTime&) const = default;
};

// A result value as callers see it: a stored date becomes a QDateTime, anything else is kept.
VORNADB_EXPORT QVariant plainValue(const QVariant& v);

} // namespace vorna::db

Q_DECLARE_METATYPE(vorna::db::StoredDateTime)
