#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace vorna::widgets {

// One of the grid suite's own texts: what a grid draws by itself (notices, captions of its own
// parts), as opposed to what a window gives it (column captions, footer formats). The id is the
// key a translation file uses for it.
struct GridText
{
    const char* id;
    const char* builtIn;
};

// The notice an empty grid shows in its data area.
inline constexpr GridText kGridNoDataInfoText{"GridNoDataInfoText", "<No data to display>"};

// Every text the module's grids draw, for the documentation and its tests.
inline constexpr GridText kGridTexts[] = {kGridNoDataInfoText};

// Where the grids get their own texts. A translator installed here answers for every grid of
// the process, as the suite's localizer does once activated; without one the grids keep their
// built-in texts. When several are installed the latest answers, and the one before it takes
// over again when it leaves. Only Qt Core: the session layer installs its localizer here.
class GridTexts : public QObject
{
    Q_OBJECT
public:
    // Answers a text id with its translation, or with the built-in text it was given.
    using Translator = std::function<QString(const QString& id, const QString& builtIn)>;

    static GridTexts& instance();

    static QString text(const GridText& text);

    // Installs the translator of owner, or replaces the one it installed; it becomes the
    // latest. The grids follow at once.
    static void install(const QObject* owner, Translator translator);
    // Takes owner's translator out, if it has one installed.
    static void uninstall(const QObject* owner);

signals:
    // A translator came, went or changed its texts.
    void changed();

private:
    GridTexts() = default;

    std::vector<std::pair<const QObject*, Translator>> m_translators;
};

} // namespace vorna::widgets
