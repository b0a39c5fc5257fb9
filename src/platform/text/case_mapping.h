#pragma once

#include <QChar>
#include <QList>
#include <QString>

namespace vorna::text {

// Upper or lower case the way the database engines change it, one code point for one code point
// over every letter (Ç to ç, Ú to ú), never a letter into two as Qt's full mapping does (ß stays
// ß, not SS): a word and the column it is compared with change alike, and keep their lengths.
inline QString caseMapped(const QString& text, bool upper)
{
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        const char32_t mapped = upper ? QChar::toUpper(c) : QChar::toLower(c);
        if (QChar::requiresSurrogates(mapped)) {
            out += QChar(QChar::highSurrogate(mapped));
            out += QChar(QChar::lowSurrogate(mapped));
        } else {
            out += QChar(char16_t(mapped));
        }
    }
    return out;
}

} // namespace vorna::text
