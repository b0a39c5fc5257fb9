#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace vorna::session {

// A settings file written by hand (INI, UTF-8), read as written: "[name]" lines open a section,
// "key=value" lines give its values, lines starting with ";" are comments, anything else is
// ignored. Names match exactly; a section or key given twice counts once, a key with its last
// value. A value is everything after the first "=" up to the end of the line (the CR of a
// CR LF excluded): commas, semicolons, backslashes and quotes are part of it.
//
// Qt's INI reader is not used for such files: it splits a value at commas, ends it at a
// semicolon, takes backslashes as escapes and a leading "@" as a type tag.
class IniText
{
public:
    static IniText parse(const QByteArray& content);

    // The keys of a section in the order they first appear; none for a missing section.
    QStringList keys(const QString& section) const;
    std::optional<QString> value(const QString& section, const QString& key) const;

private:
    struct Section
    {
        QStringList keys;
        QHash<QString, QString> values;
    };
    QHash<QString, Section> m_sections;
};

// A value without the blanks around it, nor one pair of double quotes around what is left.
QString plainValue(QStringView value);

} // namespace vorna::session
