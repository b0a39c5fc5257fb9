#pragma once

#include <QObject>
#include <QStringList>

namespace vorna::session {

// The module's language dispatcher: a numbered list of languages (from 1) and the active one.
// Translators register by connecting to activeLanguageChanged; setting another active
// language switches every one of them.
class LangDispatcher : public QObject
{
    Q_OBJECT
public:
    explicit LangDispatcher(const QStringList& langNames, QObject* parent = nullptr);

    QStringList langNames() const { return m_langNames; }
    int langCount() const { return int(m_langNames.size()); }

    int activeLanguage() const { return m_active; }
    // Any number is kept as given; a translator without that language keeps its texts.
    void setActiveLanguage(int language);

signals:
    void activeLanguageChanged(int language);

private:
    QStringList m_langNames;
    int m_active = 1;
};

} // namespace vorna::session
