// Room for the captions of the 3-D check boxes and option buttons in the desktop's font.
#pragma once

class QWidget;

namespace platform {

// Widens each check box and option of `window` whose caption does not fit its designed width: the
// desktop's font is wider than the one the dialogs were designed for.
void FitCaptions(QWidget* window);

} // namespace platform
