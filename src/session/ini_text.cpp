/*
 * Parses INI text line by line into sections, each holding its values in a hash and its key order
 * in a separate list. Lookups then work on that result, and plainValue is a separate step for
 * callers that want blanks and quotes removed.
 */
#include "session/ini_text.h"

namespace vorna::session {

IniText IniText::parse(const QByteArray& content)
{
    IniText ini;
    QString text = QString::fromUtf8(content);
    if (text.startsWith(QChar(0xFEFF))) // an editor's byte-order mark
        text.remove(0, 1);
    // Points into m_sections, where adding a section can move the entries, so it is taken again at
    // every header. While it is null, key lines are dropped.
    Section* current = nullptr;
    for (QStringView line : QStringView(text).tokenize(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.front() == u';')
            continue;
        if (trimmed.front() == u'[') {
            const qsizetype close = trimmed.indexOf(u']');
            current =
                close < 0 ? nullptr : &ini.m_sections[trimmed.sliced(1, close - 1).trimmed().toString()];
            continue;
        }
        // Split on the untrimmed line, so that "key= x " keeps the value " x " with its blanks.
        const qsizetype eq = line.indexOf(u'=');
        if (!current || eq < 0)
            continue;
        const QString key = line.first(eq).trimmed().toString();
        if (key.isEmpty())
            continue;
        // With a=1, b=2, a=3 the key order stays a, b and the value of a becomes 3.
        if (!current->values.contains(key))
            current->keys << key;
        current->values.insert(key, line.sliced(eq + 1).toString());
    }
    return ini;
}

QStringList IniText::keys(const QString& section) const
{
    const auto s = m_sections.constFind(section);
    return s == m_sections.constEnd() ? QStringList() : s->keys;
}

std::optional<QString> IniText::value(const QString& section, const QString& key) const
{
    const auto s = m_sections.constFind(section);
    if (s == m_sections.constEnd())
        return std::nullopt;
    const auto v = s->values.constFind(key);
    if (v == s->values.constEnd())
        return std::nullopt;
    return *v;
}

QString plainValue(QStringView value)
{
    value = value.trimmed();
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"')
        value = value.sliced(1, value.size() - 2);
    return value.toString();
}

} // namespace vorna::session
