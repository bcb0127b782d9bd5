// The cursor of the saver's windows while the pointer is hidden.
#pragma once

#include <QCursor>

namespace platform {

// Qt's blank cursor, except on native Wayland: there Qt 6.4 hides its blank cursor only by hiding a cursor
// surface of its own, and it has none when the pointer came in with the blank cursor, so the compositor's
// pointer stayed. A transparent picture is a cursor that it sets.
QCursor InvisibleCursor();

// Sends the invisible override cursor, if one is set, to the display server anew. sway 1.7 puts its own
// pointer image back whenever an output comes, and tells no program; the toolkit sends a cursor only when
// it changes, so it goes through an invisible one of the other kind.
void HidePointerAgain();

} // namespace platform
