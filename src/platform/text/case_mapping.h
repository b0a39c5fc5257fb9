#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <string>

namespace vorna::text {

// Upper or lower case the way the database engines change it, one code point for one code point
// over every letter (Ç to ç, Ú to ú), never a letter into two as Qt's full mapping does (ß stays
// ß, not SS): a word and the column it is compared with change alike.
inline char32_t caseMapped(char32_t c, bool upper)
{
    return upper ? QChar::toUpper(c) : QChar::toLower(c);
}

inline QString caseMapped(const QString& text, bool upper)
{
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        const char32_t mapped = caseMapped(c, upper);
        if (QChar::requiresSurrogates(mapped)) {
            out += QChar(QChar::highSurrogate(mapped));
            out += QChar(QChar::lowSurrogate(mapped));
        } else {
            out += QChar(char16_t(mapped));
        }
    }
    return out;
}

// The same over UTF-8 text, into out, for an engine's function that runs on every row of a
// search: no conversion to UTF-16 and back, ASCII changed in place. A byte that begins no valid
// sequence is kept as it is.
inline void caseMappedUtf8(const char* text, qsizetype size, bool upper, std::string& out)
{
    out.clear();
    out.reserve(size_t(size));
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    qsizetype i = 0;
    while (i < size) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            const bool change = upper ? (b >= 'a' && b <= 'z') : (b >= 'A' && b <= 'Z');
            out += char(change ? b ^ 0x20 : b);
            ++i;
            continue;
        }
        const int length = b >= 0xF0 && b < 0xF5 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
        char32_t c = length == 4 ? b & 0x07 : length == 3 ? b & 0x0F : b & 0x1F;
        bool valid = length > 0 && i + length <= size;
        for (int k = 1; valid && k < length; ++k) {
            valid = (s[i + k] & 0xC0) == 0x80;
            c = (c << 6) | (s[i + k] & 0x3F);
        }
        if (!valid || (length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
            (c >= 0xD800 && c <= 0xDFFF)) {
            out += char(b);
            ++i;
            continue;
        }
        const char32_t m = caseMapped(c, upper);
        if (m < 0x80) {
            out += char(m); // ſ to S, the Kelvin sign to k
            i += length;
            continue;
        }
        if (m < 0x800) {
            out += char(0xC0 | (m >> 6));
        } else if (m < 0x10000) {
            out += char(0xE0 | (m >> 12));
            out += char(0x80 | ((m >> 6) & 0x3F));
        } else {
            out += char(0xF0 | (m >> 18));
            out += char(0x80 | ((m >> 12) & 0x3F));
            out += char(0x80 | ((m >> 6) & 0x3F));
        }
        out += char(0x80 | (m & 0x3F));
        i += length;
    }
}

} // namespace vorna::text
