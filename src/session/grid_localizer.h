#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>

namespace vorna::session {

// Translation of the grid and editor controls' own texts (empty-grid notice, menu entries,
// filter captions). The texts come from a translation file with one section per language
// (format: docs/translations.md); the active localizer answers with the selected language's
// text and falls back to the control's built-in text. While active it is the grids' translator
// (vorna::widgets::GridTexts): every grid shows its texts, and follows a change of language.
class GridLocalizer : public QObject
{
    Q_OBJECT
public:
    explicit GridLocalizer(QObject* parent = nullptr);
    ~GridLocalizer() override;

    // Replaces the languages by those of the file. Throws std::runtime_error when the file
    // cannot be read.
    void loadFromFile(const QString& fileName);
    QString fileName() const { return m_fileName; }

    // Language names in the file's order, indexed from 0.
    QStringList languages() const { return m_languages; }
    int languageIndex() const { return m_index; }
    // Limited to the languages there are; -1 when there are none.
    void setLanguageIndex(int index);

    bool active() const { return m_active; }
    // Activation needs a selected language; without one the localizer stays inactive.
    void setActive(bool active);

    QString text(const QString& id, const QString& builtIn) const;

signals:
    void changed();

private:
    // Installs the localizer as the grids' translator while it is active, takes it out otherwise.
    void publish();

    QString m_fileName;
    QStringList m_languages;
    QHash<QString, QHash<QString, QString>> m_texts; // language -> id -> text
    int m_index = -1;
    bool m_active = false;
};

} // namespace vorna::session
