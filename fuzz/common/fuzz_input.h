#pragma once

// Reads a fuzz input as a sequence of decisions. Every read succeeds: past the end it gives
// zeros and empty runs, so a target never has to check how much input is left.

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace vorna::fuzz {

class FuzzInput
{
public:
    FuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool empty() const { return m_pos >= m_size; }
    size_t remaining() const { return empty() ? 0 : m_size - m_pos; }

    uint8_t byte() { return empty() ? 0 : m_data[m_pos++]; }
    bool flag() { return byte() & 1; }
    // A number from 0 to limit - 1 (limit below 257).
    unsigned below(unsigned limit) { return limit == 0 ? 0 : byte() % limit; }
    quint64 word()
    {
        quint64 value = 0;
        for (int i = 0; i < 8; ++i)
            value = (value << 8) | byte();
        return value;
    }
    // Mostly small numbers, now and then any 64-bit value: both ends of an integer field.
    qint64 integer()
    {
        const uint8_t kind = byte();
        if (kind < 0xF0)
            return qint64(int8_t(byte()));
        return qint64(word());
    }

    // The next count bytes (fewer at the end).
    QByteArray bytes(size_t count)
    {
        count = std::min(count, remaining());
        const QByteArray out(reinterpret_cast<const char*>(m_data + m_pos), qsizetype(count));
        m_pos += count;
        return out;
    }
    // A run whose length is read first (0 to 255).
    QByteArray run() { return bytes(byte()); }
    QByteArray rest() { return bytes(remaining()); }

    // Text as UTF-8; malformed sequences become replacement characters, as in any file read.
    QString text() { return QString::fromUtf8(run()); }
    QString restText() { return QString::fromUtf8(rest()); }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// Stops the process the way a sanitizer does, so that libFuzzer keeps the input and the replay
// test fails, with the broken rule on standard error.
[[noreturn]] inline void fail(const char* rule, const QString& detail = {})
{
    std::fprintf(stderr, "fuzz check failed: %s\n", rule);
    // Control characters are shown as \xNN (line feeds stay), so that the account stays readable.
    QString shown;
    for (QChar c : detail) {
        if (c.unicode() < 32 && c != u'\n')
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    if (!shown.isEmpty())
        std::fprintf(stderr, "  %s\n", shown.toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

} // namespace vorna::fuzz

#define VORNA_FUZZ_CHECK(cond, detail)                                                                       \
    do {                                                                                                     \
        if (!(cond))                                                                                         \
            ::vorna::fuzz::fail(#cond, (detail));                                                            \
    } while (false)
