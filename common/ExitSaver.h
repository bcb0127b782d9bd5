#pragma once

#include "platform/interface/SaverWindow.h"

// The one way the running saver ends: log, stop the music, release the keys, show the cursor, give the
// desktop its screen saver back, and end the process at once.
[[noreturn]] void ExitSaver(platform::SaverWindow& saverWindow);
