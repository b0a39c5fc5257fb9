/*
 * Looks a name up in a list of text lines: the first match wins, and a line without "=" counts as
 * found with a null value.
 */
#include "platform/db/result_set.h"

namespace vorna::db {

QString paramValue(const QStringList& params, const QString& name, bool* found)
{
    for (const QString& line : params) {
        const qsizetype eq = line.indexOf(u'=');
        const QString key = eq < 0 ? line : line.left(eq);
        if (key.trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            if (found)
                *found = true;
            return eq < 0 ? QString() : line.mid(eq + 1);
        }
    }
    if (found)
        *found = false;
    return {};
}

} // namespace vorna::db
