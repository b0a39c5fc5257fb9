#pragma once

#include <QDate>
#include <QString>

namespace vorna::session {

// The module-wide short date format, written the suite's way: d day, m month, y year, any
// other character literal ("dd/mm/yyyy"). Every conversion of a date to text in the module's
// default format goes through dateToStr. Until a format is set, the system's short format
// is used.
void setShortDateFormat(const QString& format);
QString shortDateFormat();

// The short date format in Qt's notation ("dd/MM/yyyy" for "dd/mm/yyyy").
QString qtDateFormat(const QString& format);

QString dateToStr(const QDate& date);

} // namespace vorna::session
