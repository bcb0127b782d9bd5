// Menu shortcuts before the editing keys of text boxes, as on Windows: Ctrl+X in a box chooses the menu
// command that Ctrl+X names rather than cutting the text.
#pragma once

class QWidget;

namespace platform {

// Every text box that `window` holds now leaves the keys of `window`'s menu commands to the menus.
void PutMenuShortcutsFirst(QWidget* window);

} // namespace platform
