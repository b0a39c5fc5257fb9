#pragma once

#include <QObject>
#include <QString>

class QTranslator;

namespace vorna::session {

// The texts of the interface in one language of the dispatcher (1 Portuguese, 2 Spanish,
// 3 English): Qt's own (standard buttons and dialogs, from Qt's translations folder) and the
// module's own windows and messages (compiled into the module). Portuguese is the language the
// module is written in, so it needs no translation of its own; any other number leaves the
// module's texts in Portuguese and Qt's in English.
//
// Windows already open follow a change at once: Qt tells every window (LanguageChange), and
// the windows set their texts again before setLanguage returns.
class ModuleTranslations : public QObject
{
    Q_OBJECT
public:
    explicit ModuleTranslations(QObject* parent = nullptr);
    // Both translators leave the application with it.
    ~ModuleTranslations() override;

    void setLanguage(int language);
    int language() const { return m_language; }

    // "pt_BR", "es" or "en" for 1, 2 or 3; empty for any other number.
    static QString localeOf(int language);
    // The module's compiled translation for the language; empty when its texts are the
    // source texts (Portuguese) or the language is unknown.
    static QString moduleFileOf(int language);

private:
    QTranslator* m_qt = nullptr;
    QTranslator* m_module = nullptr;
    int m_language = 0;
};

} // namespace vorna::session
