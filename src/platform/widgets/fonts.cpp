#include "platform/widgets/fonts.h"

#include <QFont>
#include <QStringList>

namespace vorna::widgets {

void installFontSubstitutes()
{
    static const bool installed = [] {
        // Liberation faces share the metrics of the Windows ones; DejaVu is always present.
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
        QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                                   {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
        QFont::insertSubstitutions(QStringLiteral("Arial"),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
        QFont::insertSubstitutions(QStringLiteral("Arial Narrow"), {QStringLiteral("Liberation Sans Narrow"),
                                                                    QStringLiteral("DejaVu Sans Condensed")});
        return true;
    }();
    (void)installed;
}

} // namespace vorna::widgets
