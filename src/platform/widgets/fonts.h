#pragma once

namespace vorna::widgets {

// Maps the Windows faces the window layouts name ("MS Sans Serif", "Times New Roman", "Arial",
// "Arial Narrow") to the closest installed faces. Idempotent; windows call it before their
// layouts are built.
void installFontSubstitutes();

} // namespace vorna::widgets
