// A file's name in a label of one line that is too narrow for it.
#pragma once

class QLabel;

namespace platform {

// From now on `label` shows a text wider than itself with its middle left out ("/home/…/face.bmp"): the
// start says where, the end which file, whole where it fits. A Windows path fitted such a label; a Linux one
// seldom does. The label's text stays whole: it is what is stored.
void ShowLongNamesElided(QLabel* label);

} // namespace platform
