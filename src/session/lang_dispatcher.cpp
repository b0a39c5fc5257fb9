/*
 * Holds the active language's number and signals a real change only after storing it, so receivers
 * already read the new number.
 */
#include "session/lang_dispatcher.h"

namespace vorna::session {

LangDispatcher::LangDispatcher(const QStringList& langNames, QObject* parent)
    : QObject(parent), m_langNames(langNames)
{
}

void LangDispatcher::setActiveLanguage(int language)
{
    if (language == m_active)
        return;
    m_active = language;
    emit activeLanguageChanged(language);
}

} // namespace vorna::session
