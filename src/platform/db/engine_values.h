#pragma once

// Values on their way to and from an engine's client, shared by the links. Inline, so that the
// PostgreSQL plug-in uses it without adding to the layer's exported interface.

#include "platform/db/dialect.h"
#include "platform/db/stored_date.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

namespace vorna::db::enginevalues {

// Our plants keep every date as 'YYYY-MM-DD HH:MM:SS' (SQLite as text, PostgreSQL's timestamp
// in text form): such text reads as a date and time, an invalid QVariant when it is not one.
// Parsed by position: a format parser per date of every row costs more than the query.
template <typename Ch> QVariant storedDateTime(const Ch* s, qsizetype size)
{
    if (size != 19 || !s)
        return {};
    const auto digit = [s](int i) { return s[i] >= Ch('0') && s[i] <= Ch('9'); };
    static constexpr int digits[] = {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18};
    for (int i : digits)
        if (!digit(i))
            return {};
    if (s[4] != Ch('-') || s[7] != Ch('-') || s[10] != Ch(' ') || s[13] != Ch(':') || s[16] != Ch(':'))
        return {};
    const auto num = [s](int at, int len) {
        int v = 0;
        for (int i = at; i < at + len; ++i)
            v = v * 10 + int(s[i] - Ch('0'));
        return v;
    };
    const StoredDateTime dt{QDate(num(0, 4), num(5, 2), num(8, 2)),
                            QTime(num(11, 2), num(14, 2), num(17, 2))};
    if (!dt.date.isValid() || !dt.time.isValid())
        return {};
    return QVariant::fromValue(dt);
}

inline QString isoText(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A value as the engine's client is given it.
inline QVariant toEngineValue(Engine engine, const QVariant& v)
{
    if (v.isNull())
        return QVariant();
    const int type = v.typeId();
    if (type == QMetaType::QString && v.toString().isEmpty())
        return QVariant(); // the plant database stores no empty text: it is null
    if (type == QMetaType::QString && v.toString().contains(QChar(0))) {
        // No engine takes U+0000 inside a text: the PostgreSQL client cuts the value there
        // (breaking the statement), SQLite's LIKE reads it as the pattern's end. U+FFFD goes in
        // its place, as a decoder marks a character it cannot carry: the value keeps its length
        // and, like the text given, equals or matches no stored text but one holding that mark.
        QString text = v.toString();
        text.replace(QChar(0), QChar(QChar::ReplacementCharacter));
        return toEngineValue(engine, text);
    }
    if (type == QMetaType::QDate || type == QMetaType::QDateTime) {
        if (engine == Engine::Sqlite || engine == Engine::PostgreSql)
            return isoText(v);
        return v;
    }
    if (engine == Engine::PostgreSql) {
        // Every value travels as text and the server types it.
        if (type == QMetaType::Double || type == QMetaType::Float)
            return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
        return v.toString();
    }
    return v;
}

} // namespace vorna::db::enginevalues
