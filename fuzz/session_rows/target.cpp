// The host's "*BDE*" session rows turned into the module's parameter lines
// (sessionParameterLines), read back the way the parameter list reads them.
//
// Input: up to eight rows, each a name (the marker "*BDE*" before it, or anywhere in it, or not
// at all) and a value (UTF-8 text, any characters).
//
// Checked: the text is one line per row that can be one (its name, with every "*BDE*" removed,
// holds no "=" and no line break, its value no line break), in the rows' order, each ended by
// CR LF; cut at line breaks of any kind (CR LF, CR, LF: as the parameter list is made) it gives
// exactly those lines; each line is the row's name with every "*BDE*" removed, "=", and the
// row's value, so that the parameter list finds the value under that name.

#include "common/fuzz_input.h"
#include "session/session_parameters.h"

#include <QStringList>

using vorna::fuzz::FuzzInput;
using vorna::session::SessionParameter;

namespace {

// The parameter list's own cut: any line break separates lines, a final one ends the last.
QStringList lines(const QString& text)
{
    QString unified = text;
    unified.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    QStringList out = unified.split(u'\n');
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

bool hasLineBreak(const QString& text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

QString markerless(QString name)
{
    return name.remove(QStringLiteral("*BDE*"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    const unsigned count = in.below(9);
    QList<SessionParameter> rows;
    for (unsigned i = 0; i < count; ++i) {
        QString name = in.text();
        switch (in.below(3)) {
        case 0:
            name.prepend(QStringLiteral("*BDE*"));
            break;
        case 1:
            name.insert(name.size() / 2, QStringLiteral("*BDE*"));
            break;
        default:
            break;
        }
        rows.append({name, in.text()});
    }

    QList<SessionParameter> oneLine;
    for (const SessionParameter& row : rows) {
        const QString name = markerless(row.name);
        if (!name.contains(u'=') && !hasLineBreak(name) && !hasLineBreak(row.value))
            oneLine.append({name, row.value});
    }

    const QString text = sessionParameterLines(rows);
    const QStringList got = lines(text);
    VORNA_FUZZ_CHECK(got.size() == oneLine.size(), text);
    VORNA_FUZZ_CHECK(oneLine.isEmpty() ? text.isEmpty() : text.endsWith(QLatin1String("\r\n")), text);
    for (qsizetype i = 0; i < oneLine.size(); ++i) {
        const QString& line = got.at(i);
        const qsizetype eq = line.indexOf(u'=');
        VORNA_FUZZ_CHECK(eq >= 0, line);
        VORNA_FUZZ_CHECK(line.left(eq) == oneLine.at(i).name, line);
        VORNA_FUZZ_CHECK(line.mid(eq + 1) == oneLine.at(i).value, line);
    }
    return 0;
}
