// A title bar that a window draws itself, for where no window manager draws one: a window that bypasses it,
// or one on an X server where none runs.
#pragma once

class QWidget;

namespace platform {

// Gives `window` (laid out by fixed positions) a title strip across its top that shows its title as it
// changes; the window grows by the strip's height and its contents move down under it. Once per window.
void DrawTitleInside(QWidget* window);

} // namespace platform
