#pragma once

#include <QList>
#include <QString>

namespace vorna::session {

// One of the host's "*BDE*" rows of the session table: its name (marker included) and its
// value, empty for null.
struct SessionParameter
{
    QString name;
    QString value;
};

// The parameter lines of the host's rows, in the order given: one NAME=value line each, the
// marker "*BDE*" removed from the name wherever it occurs, CR LF after every line. A row that
// cannot be one such line (a name holding "=" or a line break, a value holding a line break)
// is left out.
QString sessionParameterLines(const QList<SessionParameter>& rows);

} // namespace vorna::session
