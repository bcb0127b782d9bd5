// Whether the saver draws on the X server, and through which connection.
#pragma once

#include <xcb/xcb.h>

#include <string>

namespace platform {

// Whether VEMOSSS_DRAW=painter asks for the QPainter path where an X server would draw.
bool PainterPathAsked();
// The toolkit's own X connection, or null where there is no X server or the QPainter path is asked for.
xcb_connection_t* ServerDrawingConnection();
// The toolkit's X connection whatever VEMOSSS_DRAW says; null without X.
xcb_connection_t* X11Connection();
// The name of the display the toolkit is connected to; empty without X.
std::string X11DisplayName();

} // namespace platform
