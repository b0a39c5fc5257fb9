#include "platform/widgets/fonts.h"

#include <QStringList>
#include <QWidget>

#include <array>
#include <utility>

namespace vorna::widgets {

namespace {

// Liberation faces share the metrics of the Windows ones; DejaVu is always present.
const std::array<std::pair<const char*, std::array<const char*, 2>>, 4> kSubstitutes{{
    {"MS Sans Serif", {"Liberation Sans", "DejaVu Sans"}},
    {"Times New Roman", {"Liberation Serif", "DejaVu Serif"}},
    {"Arial", {"Liberation Sans", "DejaVu Sans"}},
    {"Arial Narrow", {"Liberation Sans Narrow", "DejaVu Sans Condensed"}},
}};

QStringList facesFor(const QString& windowsFace)
{
    for (const auto& [face, installed] : kSubstitutes)
        if (windowsFace.compare(QLatin1String(face), Qt::CaseInsensitive) == 0)
            return {QLatin1String(installed[0]), QLatin1String(installed[1])};
    return {};
}

} // namespace

void installFontSubstitutes()
{
    static const bool installed = [] {
        for (const auto& [face, faces] : kSubstitutes)
            QFont::insertSubstitutions(QLatin1String(face), facesFor(QLatin1String(face)));
        return true;
    }();
    (void)installed;
}

QFont withInstalledFaces(QFont font)
{
    const QStringList families = font.families();
    if (!families.isEmpty()) {
        const QStringList faces = facesFor(families.first());
        // The first face only: Qt asks fontconfig for the fallbacks of every engine whose font
        // names a second family. Where the Liberation faces are missing, fontconfig's choice
        // stands in, as it did for the Windows face.
        if (!faces.isEmpty())
            font.setFamilies({faces.first()});
    }
    return font;
}

QString styleSheetWithInstalledFaces(QString sheet)
{
    for (const auto& [face, installed] : kSubstitutes)
        sheet.replace(QLatin1Char('"') + QLatin1String(face) + QLatin1Char('"'),
                      QLatin1Char('"') + QLatin1String(installed[0]) + QLatin1Char('"'), Qt::CaseInsensitive);
    return sheet;
}

void useInstalledFaces(QWidget* root)
{
    Q_ASSERT(root);
    const auto apply = [](QWidget* w) {
        if (w->testAttribute(Qt::WA_SetFont)) {
            const QFont font = withInstalledFaces(w->font());
            if (font.families() != w->font().families())
                w->setFont(font);
        }
        if (!w->styleSheet().isEmpty()) {
            const QString sheet = styleSheetWithInstalledFaces(w->styleSheet());
            // Cleared first: widgets made under the old sheet keep its fonts otherwise.
            if (sheet != w->styleSheet()) {
                w->setStyleSheet(QString());
                w->setStyleSheet(sheet);
            }
        }
    };
    apply(root);
    for (QWidget* w : root->findChildren<QWidget*>())
        apply(w);
}

} // namespace vorna::widgets
