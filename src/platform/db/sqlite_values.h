#pragma once

// Reading the arguments and setting the results of functions registered on SQLite
// connections, as Oracle's own functions treat their values. Shared by the Oracle functions of
// the database layer and the embedded plant's routines; inline, so that it adds nothing to
// the layer's exported interface.

#include <QString>

#include <sqlite3.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

namespace vorna::db::sqlitevalues {

inline QString valueText(sqlite3_value* v)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return text ? QString::fromUtf8(text, sqlite3_value_bytes(v)) : QString();
}

inline void resultText(sqlite3_context* ctx, const QString& s)
{
    const QByteArray utf8 = s.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Oracle stores an empty text as null, and every test against null treats it so.
inline bool isOracleNull(sqlite3_value* v)
{
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL)
        return true;
    return type == SQLITE_TEXT && sqlite3_value_bytes(v) == 0;
}

inline bool isNumeric(sqlite3_value* v)
{
    const int type = sqlite3_value_type(v);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

// A text that reads as a number whole (blanks after it allowed), else nothing.
inline std::optional<double> textAsNumber(sqlite3_value* v)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    if (!text || !*text)
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const double d = std::strtod(text, &end);
    while (end && (*end == ' ' || *end == '\t'))
        ++end;
    if (errno != 0 || end == text || (end && *end != '\0'))
        return std::nullopt;
    return d;
}

} // namespace vorna::db::sqlitevalues
