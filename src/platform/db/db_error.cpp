/*
 * Gives the standard exception a UTF-8 copy of the message beside the original QString.
 */
#include "platform/db/db_error.h"

namespace vorna::db {

DbError::DbError(const QString& message, const QString& nativeCode, Cause cause)
    : std::runtime_error(message.toStdString()), m_message(message), m_nativeCode(nativeCode), m_cause(cause)
{
}

} // namespace vorna::db
