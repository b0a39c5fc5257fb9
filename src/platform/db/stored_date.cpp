/*
 * Writes a stored date as text into a string sized beforehand, and unwraps stored dates held in
 * variants while other variants pass through unchanged.
 */
#include "platform/db/stored_date.h"

namespace vorna::db {

namespace {

// Fills the field from its right end, so 7 at width 2 gives "07", then moves out past it for the
// next write.
void putDigits(QChar*& out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = QChar(u'0' + value % 10);
        value /= 10;
    }
    out += width;
}

} // namespace

QString StoredDateTime::toDisplayString() const
{
    if (!date.isValid())
        return QString();
    // Written by position: a format string is parsed again on every call.
    const bool midnight = !time.isValid() || time == QTime(0, 0);
    // The writes below must fill exactly this length, since the characters start uninitialized; an
    // invalid time counts as midnight.
    QString text(midnight ? 10 : 19, Qt::Uninitialized);
    QChar* out = text.data();
    putDigits(out, date.day(), 2);
    *out++ = u'/';
    putDigits(out, date.month(), 2);
    *out++ = u'/';
    putDigits(out, date.year(), 4);
    if (!midnight) {
        *out++ = u' ';
        putDigits(out, time.hour(), 2);
        *out++ = u':';
        putDigits(out, time.minute(), 2);
        *out++ = u':';
        putDigits(out, time.second(), 2);
    }
    return text;
}

QVariant plainValue(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<StoredDateTime>())
        return v.value<StoredDateTime>().toDateTime();
    return v;
}

} // namespace vorna::db
