#pragma once

#include <QFont>
#include <QString>

class QWidget;

namespace vorna::widgets {

// Maps the Windows faces the window layouts name ("MS Sans Serif", "Times New Roman", "Arial",
// "Arial Narrow") to the closest installed faces. Idempotent; windows call it before their
// layouts are built.
void installFontSubstitutes();

// The same font asking for the installed face a Windows face stands for. Asked for a face it
// lacks, Qt first asks fontconfig for fallbacks before it tries the substitutes: about a million
// instructions for each face and size a window shows at start-up.
QFont withInstalledFaces(QFont font);

// The style sheet with each quoted Windows face replaced by its installed face.
QString styleSheetWithInstalledFaces(QString sheet);

// Applies withInstalledFaces to root and to every widget below it that sets a font of its own,
// and styleSheetWithInstalledFaces to their style sheets. Windows call it right after building
// their layout, before any text is laid out.
void useInstalledFaces(QWidget* root);

} // namespace vorna::widgets
