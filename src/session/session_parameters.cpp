#include "session/session_parameters.h"

namespace vorna::session {

namespace {

bool hasLineBreak(const QString& text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

} // namespace

QString sessionParameterLines(const QList<SessionParameter>& rows)
{
    QString lines;
    for (const SessionParameter& row : rows) {
        QString name = row.name;
        name.remove(QStringLiteral("*BDE*"), Qt::CaseSensitive);
        // The list is read line by line and each line at its first "=": such a row would give
        // another parameter, or another value, than the host wrote.
        if (name.contains(u'=') || hasLineBreak(name) || hasLineBreak(row.value))
            continue;
        lines += name + u'=' + row.value + QLatin1String("\r\n");
    }
    return lines;
}

} // namespace vorna::session
