/*
 * Loads translated grid texts from an INI file and serves them by id through a callback handed to
 * the grid controls. Each state change ends the same way: the members are updated, publish()
 * installs or withdraws the callback, and changed() is emitted. Being active implies an index
 * inside the language list, and text() relies on that.
 */
#include "session/grid_localizer.h"

#include "platform/widgets/grid_texts.h"
#include "session/ini_text.h"

#include <QFile>
#include <stdexcept>

namespace vorna::session {

GridLocalizer::GridLocalizer(QObject* parent) : QObject(parent) {}

GridLocalizer::~GridLocalizer()
{
    // The installed callback captures this object, so it has to be withdrawn before the members it
    // reads are destroyed.
    vorna::widgets::GridTexts::uninstall(this);
}

void GridLocalizer::publish()
{
    if (m_active)
        vorna::widgets::GridTexts::install(
            this, [this](const QString& id, const QString& builtIn) { return text(id, builtIn); });
    else
        vorna::widgets::GridTexts::uninstall(this);
}

void GridLocalizer::loadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Cannot read the grid translation file %1").arg(fileName).toStdString());
    const IniText ini = IniText::parse(file.readAll());

    QStringList languages;
    QHash<QString, QHash<QString, QString>> texts;
    // Languages are numbered from 0 without gaps: with keys 0, 1 and 3 in the file, the loop stops
    // at 2 and loads two languages.
    for (int i = 0;; ++i) {
        const QString name =
            plainValue(ini.value(QStringLiteral("Languages"), QString::number(i)).value_or(QString()));
        if (name.isEmpty())
            break;
        languages << name;
        QHash<QString, QString>& table = texts[name];
        for (const QString& id : ini.keys(name))
            table.insert(id, plainValue(*ini.value(name, id)));
    }

    m_fileName = fileName;
    m_languages = languages;
    m_texts = texts;
    m_index = -1;
    m_active = false;
    publish();
    emit changed();
}

void GridLocalizer::setLanguageIndex(int index)
{
    // The empty list is handled apart because its upper bound would be -1, below the lower one.
    // With three languages, 7 becomes 2 and -5 becomes 0.
    if (m_languages.isEmpty())
        m_index = -1;
    else
        m_index = qBound(0, index, int(m_languages.size()) - 1);
    if (m_index < 0)
        m_active = false;
    publish();
    emit changed();
}

void GridLocalizer::setActive(bool active)
{
    m_active = active && m_index >= 0;
    publish();
    emit changed();
}

QString GridLocalizer::text(const QString& id, const QString& builtIn) const
{
    if (!m_active)
        return builtIn;
    const auto language = m_texts.constFind(m_languages.at(m_index));
    if (language == m_texts.constEnd())
        return builtIn;
    return language->value(id, builtIn);
}

} // namespace vorna::session
