/*
 * Parses INI text into sections in file order and looks values up without regard to case. Reading
 * a file hands its bytes to the parser, which marks the result loaded even when the content is
 * empty. Repeated sections and keys are all kept, and the lookup settles on the first.
 */
#include "platform/serial/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vorna::serial {

namespace {

// The size check keeps a lone quote character from matching itself as both ends.
QString unquote(QString v)
{
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

} // namespace

IniFile IniFile::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(file.readAll());
}

IniFile IniFile::parse(const QByteArray& content)
{
    IniFile ini;
    ini.m_loaded = true;
    QByteArray bytes = content;
    if (bytes.startsWith("\xEF\xBB\xBF")) // Notepad's byte-order mark
        bytes.remove(0, 3);
    const QString text = QString::fromLatin1(bytes);
    Section* current = nullptr;
    for (QStringView raw : QStringView(text).tokenize(u'\n')) {
        const QStringView line = raw.trimmed(); // also drops the CR of CR LF
        if (line.isEmpty() || line.front() == u';')
            continue;
        if (line.front() == u'[') {
            const qsizetype close = line.indexOf(u']');
            // For "[COM1]" close is 5, so 4 characters are taken; without a bracket, -1 takes the
            // rest of the line.
            const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed().toString();
            ini.m_sections.append({name, {}});
            // Taken again after each append, which may move the sections in memory.
            current = &ini.m_sections.back();
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (!current || eq < 0)
            continue;
        // Splits at the first '=', so a value may contain more of them. Trimming comes before
        // unquoting, so blanks inside quotes survive.
        current->entries.append(
            {line.left(eq).trimmed().toString(), unquote(line.mid(eq + 1).trimmed().toString())});
    }
    return ini;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const
{
    for (const Section& s : m_sections) {
        if (s.name.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        for (const Entry& e : s.entries) {
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                return e.value;
        }
        return std::nullopt; // only the first section of a name counts
    }
    return std::nullopt;
}

// An exact match wins over one differing in case. With neither, the path comes back with its
// slashes turned, and opening it then reports the failure.
QString IniFile::localPath(const QString& windowsPath)
{
    QString path = windowsPath;
    path.replace(u'\\', u'/');
    const QFileInfo info(path);
    if (info.exists())
        return path;
    const QDir dir = info.dir();
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    }
    return path;
}

} // namespace vorna::serial
