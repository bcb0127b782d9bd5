#include "startup/EntryRoutine.h"

#include "config/SettingsDialog.h"
#include "password/ChangePassword.h"
#include "password/PasswordPrompt.h"
#include "platform/Win.h"
#include "saver/SaverSetup.h"
#include "store/EventLog.h"
#include "store/SettingsStore.h"

StartMode DispatchArgument(std::string_view arguments) {
    if (arguments == "/s" || arguments == "/S" || arguments.empty()) return StartMode::Saver;
    if (arguments == "/c" || arguments == "/C") return StartMode::Settings;
    return StartMode::Nothing;
}

std::string ArgumentString(int argc, char** argv) {
    std::string arguments;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) arguments.push_back(' ');
        arguments.append(argv[i]);
    }
    return arguments;
}

StartMode EntryRoutine(std::string_view arguments, const std::function<void(StartMode)>& startWindows) {
    const bool logging = ReadSetting(setting::kKeepLog) == value::kTrue;
    const StartMode mode = DispatchArgument(arguments);
    if (mode == StartMode::Nothing) return mode;
    if (startWindows) startWindows(mode);
    if (mode == StartMode::Saver) {
        if (logging) WriteLogLine("Start Vemo's Screen Saver");
        win::SystemParametersInfo(win::SPI_SETSCREENSAVEACTIVE, 0, nullptr, 0);
        Saver& saver = LoadTheSaver(OpenPasswordPrompt);
        win::SetWindowPos(&saver.window, win::HWND_TOPMOST, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
        win::DoEvents();
    } else {
        if (logging) WriteLogLine("Start Vemo's Screen Saver Setup");
        ShowSettingsDialog(OpenChangePassword);
    }
    return mode;
}
