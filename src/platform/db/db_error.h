#pragma once

#include "vornadb_export.h"

#include <QString>
#include <stdexcept>

namespace vorna::db {

// The one failure type of the database layer. Its text is the engine's own message,
// unchanged, so that the plant database's error catalogue can recognise it.
class VORNADB_EXPORT DbError : public std::runtime_error
{
public:
    explicit DbError(const QString& message, const QString& nativeCode = {});

    QString message() const { return m_message; }
    QString nativeCode() const { return m_nativeCode; }

private:
    QString m_message;
    QString m_nativeCode;
};

} // namespace vorna::db
