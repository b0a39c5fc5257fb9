#pragma once

#include <QDate>
#include <QLocale>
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

// How a number is shown: decimals < 0 as many as the value needs, up to 15 significant digits
// (2.5, 10, 0.3 for a sum that came out 0.30000000000000004); otherwise exactly that many.
// grouped: thousands separated.
struct NumberFormat
{
    int decimals = -1;
    bool grouped = false;
};
// "##,###,##0.000", the display format of weights.
inline constexpr NumberFormat kWeightFormat{3, true};

// Every number the module's screens show goes through here, so that all of them follow the
// workstation's decimal mark and group separator (the default locale unless one is given).
QString formatNumber(double value, NumberFormat format = {}, const QLocale& locale = QLocale());

} // namespace vorna::session
