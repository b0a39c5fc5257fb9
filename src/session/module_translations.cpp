#include "session/module_translations.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vorna::session {

ModuleTranslations::ModuleTranslations(QObject* parent) : QObject(parent)
{
    m_qt = new QTranslator(this);
    m_module = new QTranslator(this);
}

ModuleTranslations::~ModuleTranslations()
{
    QCoreApplication::removeTranslator(m_module);
    QCoreApplication::removeTranslator(m_qt);
}

QString ModuleTranslations::localeOf(int language)
{
    switch (language) {
    case 1:
        return QStringLiteral("pt_BR");
    case 2:
        return QStringLiteral("es");
    case 3:
        return QStringLiteral("en");
    default:
        return {};
    }
}

QString ModuleTranslations::moduleFileOf(int language)
{
    switch (language) {
    case 2:
        return QStringLiteral(":/i18n/vorna_label_es.qm");
    case 3:
        return QStringLiteral(":/i18n/vorna_label_en.qm");
    default:
        return {};
    }
}

void ModuleTranslations::setLanguage(int language)
{
    m_language = language;
    QCoreApplication::removeTranslator(m_module);
    QCoreApplication::removeTranslator(m_qt);

    const QString locale = localeOf(language);
    // Qt's translations are optional: without them Qt's own texts stay in English.
    if (!locale.isEmpty() && m_qt->load(QLocale(locale), QStringLiteral("qtbase"), QStringLiteral("_"),
                                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(m_qt);
    // The module's are built into it: a language that has one always finds it.
    const QString file = moduleFileOf(language);
    if (!file.isEmpty() && m_module->load(file))
        QCoreApplication::installTranslator(m_module);

    // Qt posts the news to every window; they are told now, so that the caller finds them in
    // the new language when this returns.
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

} // namespace vorna::session
