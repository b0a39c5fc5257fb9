#pragma once

#include "platform/db/vornadb_export.h"

#include <QString>
#include <stdexcept>

namespace vorna::db {

// The one failure type of the database layer. Its text is the engine's own message,
// unchanged, so that the plant database's error catalogue can recognise it.
class VORNADB_EXPORT DbError : public std::runtime_error
{
public:
    enum class Cause
    {
        Statement,      // the engine refused or failed the statement; the connection is fine
        ConnectionLost, // the link to the server went, or could not be made again
    };

    explicit DbError(const QString& message, const QString& nativeCode = {}, Cause cause = Cause::Statement);

    QString message() const { return m_message; }
    QString nativeCode() const { return m_nativeCode; }
    Cause cause() const { return m_cause; }
    // The statement may never have reached the server, and the catalogue of operator messages
    // cannot be read over the same link: callers tell the operator so without asking it.
    bool connectionLost() const { return m_cause == Cause::ConnectionLost; }

private:
    QString m_message;
    QString m_nativeCode;
    Cause m_cause = Cause::Statement;
};

} // namespace vorna::db
