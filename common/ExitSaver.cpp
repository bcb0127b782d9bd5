#include "common/ExitSaver.h"

#include "platform/interface/WindowsApi.h"
#include "store/EventLog.h"

#include <cstdlib>

void ExitSaver(platform::SaverWindow& saverWindow) {
    LogIfKept("Exit Vemo's Screen Saver");
    saverWindow.MusicPlayer().SetCommand("stop");
    saverWindow.MusicPlayer().SetCommand("close");
    saverWindow.KeyLock().SetSwitch(true);
    while (win::ShowCursor(true) < 0) {
    }
    // Refused only without the toolkit, when the desktop's saver was never held; a hold over D-Bus also
    // ends with the process.
    (void)win::SystemParametersInfo(win::SPI_SETSCREENSAVEACTIVE, 1, nullptr, 0);
    platform::Current().EndProcess(0);
    // Not reached: the compiler does not take [[noreturn]] on a virtual call as given.
    std::abort();
}
