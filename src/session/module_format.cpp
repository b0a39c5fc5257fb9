#include "session/module_format.h"

#include <QLocale>

namespace vorna::session {

namespace {

// Plain storage, so that nothing needs tearing down when the module is unloaded.
QString& currentFormat()
{
    static QString format;
    return format;
}

} // namespace

void setShortDateFormat(const QString& format)
{
    currentFormat() = format;
}

QString shortDateFormat()
{
    return currentFormat();
}

QString qtDateFormat(const QString& format)
{
    // The suite's letters ignore case; Qt's do not (m is minutes there), and any other
    // letter would be a Qt format letter, so it is quoted.
    QString out;
    for (const QChar c : format) {
        switch (c.toLower().unicode()) {
        case u'd':
            out += u'd';
            break;
        case u'm':
            out += u'M';
            break;
        case u'y':
            out += u'y';
            break;
        case u'\'':
            out += QLatin1String("''");
            break;
        default:
            if (c.isLetter())
                out += u'\'' + QString(c) + u'\'';
            else
                out += c;
        }
    }
    return out;
}

QString dateToStr(const QDate& date)
{
    if (!date.isValid())
        return {};
    const QString format = currentFormat();
    if (format.isEmpty())
        return QLocale::system().toString(date, QLocale::ShortFormat);
    return date.toString(qtDateFormat(format));
}

QString formatNumber(double value, NumberFormat format, const QLocale& locale)
{
    QLocale local = locale;
    // Grouping is the format's choice, whatever the locale's own default.
    local.setNumberOptions(format.grouped ? locale.numberOptions() & ~QLocale::OmitGroupSeparator
                                          : locale.numberOptions() | QLocale::OmitGroupSeparator);
    if (format.decimals >= 0)
        return local.toString(value, 'f', format.decimals);
    return local.toString(value, 'g', 15);
}

} // namespace vorna::session
