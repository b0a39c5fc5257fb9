/*
 * Keeps owner and translator pairs in one process-wide list, asks the last pair for each text, and
 * emits changed after an installation or a removal that found something.
 */
#include "platform/widgets/grid_texts.h"

#include <algorithm>

namespace vorna::widgets {

GridTexts& GridTexts::instance()
{
    static GridTexts texts;
    return texts;
}

QString GridTexts::text(const GridText& text)
{
    const QString id = QString::fromLatin1(text.id);
    const QString builtIn = QString::fromUtf8(text.builtIn);
    const GridTexts& self = instance();
    if (self.m_translators.empty())
        return builtIn;
    return self.m_translators.back().second(id, builtIn);
}

void GridTexts::install(const QObject* owner, Translator translator)
{
    if (!owner || !translator)
        return;
    GridTexts& self = instance();
    // Erasing before appending keeps one entry per owner and moves an owner that installs again to
    // the end, where text() looks.
    std::erase_if(self.m_translators, [owner](const auto& t) { return t.first == owner; });
    self.m_translators.emplace_back(owner, std::move(translator));
    emit self.changed();
}

void GridTexts::uninstall(const QObject* owner)
{
    GridTexts& self = instance();
    if (std::erase_if(self.m_translators, [owner](const auto& t) { return t.first == owner; }) > 0)
        emit self.changed();
}

} // namespace vorna::widgets
