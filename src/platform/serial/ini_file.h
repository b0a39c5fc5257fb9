#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace vorna::serial {

// A read-only Windows initialisation file. Section and key names match without regard to case,
// the first section and the first key of a name win, values are trimmed and lose one pair of
// enclosing quotes, and lines starting with ';' are comments. Bytes are read as Latin-1 (the
// plant's workstations write these files in their ANSI code page). QSettings is not used: it
// matches names case-sensitively and splits values at commas.
class IniFile
{
public:
    // An unreadable or missing file gives an empty IniFile whose values are all missing.
    static IniFile read(const QString& path);
    static IniFile parse(const QByteArray& content);

    bool isLoaded() const { return m_loaded; }
    std::optional<QString> value(const QString& section, const QString& key) const;

    // Turns a Windows-style relative path such as ".\PORT.INI" into a local one: backslashes
    // become slashes and, as on Windows, the file name matches without regard to case when no
    // file of exactly that name exists.
    static QString localPath(const QString& windowsPath);

private:
    struct Entry
    {
        QString key;
        QString value;
    };
    struct Section
    {
        QString name;
        QList<Entry> entries;
    };
    QList<Section> m_sections;
    bool m_loaded = false;
};

} // namespace vorna::serial
