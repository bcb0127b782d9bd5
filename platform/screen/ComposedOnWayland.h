// A full-screen window on a Wayland compositor that the compositor keeps composing. A window whose one
// buffer fills its output can be handed to the output as it is (direct scan-out); sway 1.7 keeps one flag
// for every output's scan-out, and whenever it composes such an output again for a screenshot, a screen
// share or a pointer, it may draw only what changed since into what it composed last: the desktop from
// before the saver. A window with a second surface is never scanned out.
#pragma once

class QWidget;

namespace platform {

// Gives the shown `window` a transparent pixel of its own surface at its corner, on native Wayland only.
// Once is enough; later calls do nothing.
void KeepComposed(QWidget& window);

} // namespace platform
