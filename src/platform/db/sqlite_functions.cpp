#include "platform/db/sqlite_functions.h"

#include "platform/db/sqlite_values.h"
#include "platform/text/case_mapping.h"

#include <QString>

#include <sqlite3.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace vorna::db {

namespace {

using namespace sqlitevalues;

// Equality the way DECODE compares: numbers by value (a text that reads as a number counts
// as one), texts by their characters.
bool oracleEquals(sqlite3_value* a, sqlite3_value* b)
{
    if (isNumeric(a) && isNumeric(b)) {
        if (sqlite3_value_type(a) == SQLITE_INTEGER && sqlite3_value_type(b) == SQLITE_INTEGER)
            return sqlite3_value_int64(a) == sqlite3_value_int64(b);
        return sqlite3_value_double(a) == sqlite3_value_double(b);
    }
    if (isNumeric(a) || isNumeric(b)) {
        sqlite3_value* number = isNumeric(a) ? a : b;
        sqlite3_value* other = isNumeric(a) ? b : a;
        if (sqlite3_value_type(other) != SQLITE_TEXT)
            return false;
        const auto parsed = textAsNumber(other);
        return parsed && *parsed == sqlite3_value_double(number);
    }
    const int na = sqlite3_value_bytes(a);
    const int nb = sqlite3_value_bytes(b);
    if (na != nb)
        return false;
    const void* pa = sqlite3_value_type(a) == SQLITE_BLOB ? sqlite3_value_blob(a) : sqlite3_value_text(a);
    const void* pb = sqlite3_value_type(b) == SQLITE_BLOB ? sqlite3_value_blob(b) : sqlite3_value_text(b);
    return na == 0 || std::memcmp(pa, pb, size_t(na)) == 0;
}

void resultOracleValue(sqlite3_context* ctx, sqlite3_value* v)
{
    if (isOracleNull(v))
        sqlite3_result_null(ctx);
    else
        sqlite3_result_value(ctx, v);
}

// Number to text as Oracle prints it: whole numbers without decimals, others without
// trailing zeros.
std::string numberText(sqlite3_value* v)
{
    if (sqlite3_value_type(v) == SQLITE_INTEGER)
        return std::to_string(sqlite3_value_int64(v));
    const double d = sqlite3_value_double(v);
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
        return std::to_string(static_cast<long long>(d));
    char* text = sqlite3_mprintf("%!.15g", d);
    std::string s = text ? text : "";
    sqlite3_free(text);
    return s;
}

// Dates are stored as 'YYYY-MM-DD HH:MM:SS'; a date-only text, a 'T' separator or a fraction
// of a second are accepted too.
struct DateParts
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Read by position rather than by a regular expression: it runs for every date a statement
// formats or truncates.
std::optional<DateParts> parseDate(sqlite3_value* v)
{
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return std::nullopt;
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    const char* const end = p + sqlite3_value_bytes(v);
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // n digits at p, as a number; false when they are not there.
    auto number = [&](int n, int& out) {
        if (end - p < n)
            return false;
        out = 0;
        for (int i = 0; i < n; ++i, ++p) {
            if (!digit(*p))
                return false;
            out = out * 10 + (*p - '0');
        }
        return true;
    };
    auto take = [&](char c) {
        if (p == end || *p != c)
            return false;
        ++p;
        return true;
    };

    DateParts d;
    while (p != end && blank(*p))
        ++p;
    if (!number(4, d.year) || !take('-') || !number(2, d.month) || !take('-') || !number(2, d.day))
        return std::nullopt;
    if (p != end && (*p == ' ' || *p == 'T') && end - p > 1 && digit(p[1])) {
        ++p;
        if (!number(2, d.hour) || !take(':') || !number(2, d.minute))
            return std::nullopt;
        if (take(':')) {
            if (!number(2, d.second))
                return std::nullopt;
            if (take('.'))
                while (p != end && digit(*p))
                    ++p;
        }
    }
    while (p != end && blank(*p))
        ++p;
    if (p != end)
        return std::nullopt;
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31 || d.hour > 23 || d.minute > 59 ||
        d.second > 59)
        return std::nullopt;
    return d;
}

QString dateText(const DateParts& d)
{
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute,
                             d.second);
}

QString formatDate(const DateParts& d, const QString& mask)
{
    QString out;
    const QString upper = mask.toUpper();
    int i = 0;
    auto take = [&](const char* token) {
        const int n = int(std::strlen(token));
        if (upper.mid(i, n) == QLatin1String(token)) {
            i += n;
            return true;
        }
        return false;
    };
    auto two = [](int v) { return QString::asprintf("%02d", v); };
    while (i < upper.size()) {
        if (take("YYYY"))
            out += QString::asprintf("%04d", d.year);
        else if (take("YY"))
            out += two(d.year % 100);
        else if (take("MM"))
            out += two(d.month);
        else if (take("DD"))
            out += two(d.day);
        else if (take("HH24"))
            out += two(d.hour);
        else if (take("HH12") || take("HH"))
            out += two(d.hour % 12 == 0 ? 12 : d.hour % 12);
        else if (take("MI"))
            out += two(d.minute);
        else if (take("SS"))
            out += two(d.second);
        else if (mask.at(i) == QLatin1Char('"')) {
            const int close = mask.indexOf(QLatin1Char('"'), i + 1);
            const int end = close < 0 ? int(mask.size()) : close;
            out += mask.mid(i + 1, end - i - 1);
            i = end + 1;
        } else {
            out += mask.at(i);
            ++i;
        }
    }
    return out;
}

// NVL(a, b): b when a is null or empty text.
void fnNvl(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    resultOracleValue(ctx, isOracleNull(argv[0]) ? argv[1] : argv[0]);
}

// DECODE(expr, search1, result1 [, search2, result2 ...] [, default]).
void fnDecode(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc < 3) {
        sqlite3_result_error(ctx, "DECODE: número de argumentos inválido", -1);
        return;
    }
    sqlite3_value* expr = argv[0];
    const bool exprNull = isOracleNull(expr);
    int i = 1;
    for (; i + 1 < argc; i += 2) {
        sqlite3_value* search = argv[i];
        const bool match =
            exprNull ? isOracleNull(search) : (!isOracleNull(search) && oracleEquals(expr, search));
        if (match) {
            resultOracleValue(ctx, argv[i + 1]);
            return;
        }
    }
    if (i < argc)
        resultOracleValue(ctx, argv[i]);
    else
        sqlite3_result_null(ctx);
}

// CONCAT(a, b, ...): text joining where null counts as empty; an empty result is null.
void fnConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    std::string out;
    for (int i = 0; i < argc; ++i) {
        sqlite3_value* v = argv[i];
        switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
            break;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            out += numberText(v);
            break;
        default:
            out.append(reinterpret_cast<const char*>(sqlite3_value_text(v)), size_t(sqlite3_value_bytes(v)));
            break;
        }
    }
    if (out.empty())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text(ctx, out.data(), int(out.size()), SQLITE_TRANSIENT);
}

// TO_CHAR(date [, mask]) for dates in our text form; numbers convert to their text.
void fnToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    sqlite3_value* v = argv[0];
    if (isOracleNull(v)) {
        sqlite3_result_null(ctx);
        return;
    }
    if (isNumeric(v)) {
        const std::string s = numberText(v);
        sqlite3_result_text(ctx, s.data(), int(s.size()), SQLITE_TRANSIENT);
        return;
    }
    const auto date = parseDate(v);
    if (!date) {
        sqlite3_result_value(ctx, v);
        return;
    }
    const QString mask =
        argc > 1 && !isOracleNull(argv[1]) ? valueText(argv[1]) : QStringLiteral("DD/MM/YYYY HH24:MI:SS");
    resultText(ctx, formatDate(*date, mask));
}

// TRUNC(date [, 'DD'|'MM'|'YYYY']) gives the start of the day (month, year) in our text form;
// TRUNC(number [, decimals]) cuts the number towards zero.
void fnTrunc(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    sqlite3_value* v = argv[0];
    if (isOracleNull(v)) {
        sqlite3_result_null(ctx);
        return;
    }
    if (auto date = parseDate(v)) {
        const QString fmt = argc > 1 && !isOracleNull(argv[1]) ? valueText(argv[1]).toUpper() : QString();
        date->hour = date->minute = date->second = 0;
        if (fmt == QLatin1String("MM") || fmt == QLatin1String("MONTH") || fmt == QLatin1String("MON"))
            date->day = 1;
        else if (fmt == QLatin1String("YYYY") || fmt == QLatin1String("YEAR") || fmt == QLatin1String("YY")) {
            date->day = 1;
            date->month = 1;
        }
        resultText(ctx, dateText(*date));
        return;
    }
    std::optional<double> number;
    if (sqlite3_value_type(v) == SQLITE_INTEGER && argc < 2) {
        sqlite3_result_int64(ctx, sqlite3_value_int64(v));
        return;
    }
    if (isNumeric(v))
        number = sqlite3_value_double(v);
    else
        number = textAsNumber(v);
    if (!number) {
        sqlite3_result_error(ctx, "ORA-01722: número inválido", -1);
        return;
    }
    const int decimals = argc > 1 && !isOracleNull(argv[1]) ? sqlite3_value_int(argv[1]) : 0;
    const double scale = std::pow(10.0, decimals);
    const double cut = std::trunc(*number * scale) / scale;
    if (decimals <= 0 && std::fabs(cut) < 9.0e15)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(cut));
    else
        sqlite3_result_double(ctx, cut);
}

// UPPER and LOWER over every letter, not only ASCII's as SQLite's own: the plant's product
// names are Portuguese and Spanish ("CORAÇÃO", "Língua"). One code point gives one code point,
// as on the server engines (ß stays ß, never SS), so a text keeps its length.
template <bool Upper> void fnChangeCase(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_value* v = argv[0];
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    if (type != SQLITE_TEXT) {
        // Numbers and blobs have no letters; SQLite's own functions give them back as text.
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
        sqlite3_result_text(ctx, text, sqlite3_value_bytes(v), SQLITE_TRANSIENT);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    const int size = sqlite3_value_bytes(v);
    thread_local std::string mapped;
    vorna::text::caseMappedUtf8(text, size, Upper, mapped);
    sqlite3_result_text(ctx, mapped.data(), int(mapped.size()), SQLITE_TRANSIENT);
}

using Function = void (*)(sqlite3_context*, int, sqlite3_value**);

struct Registration
{
    const char* name;
    int argc;
    Function fn;
};

} // namespace

void registerSqliteFunctions(sqlite3* db)
{
    if (!db)
        return;
    constexpr int pure = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    static const Registration registrations[] = {
        {"nvl", 2, fnNvl},        {"decode", -1, fnDecode},         {"concat", -1, fnConcat},
        {"to_char", 1, fnToChar}, {"to_char", 2, fnToChar},         {"trunc", 1, fnTrunc},
        {"trunc", 2, fnTrunc},    {"upper", 1, fnChangeCase<true>}, {"lower", 1, fnChangeCase<false>},
    };
    for (const Registration& r : registrations)
        sqlite3_create_function_v2(db, r.name, r.argc, pure, nullptr, r.fn, nullptr, nullptr, nullptr);
}

} // namespace vorna::db
