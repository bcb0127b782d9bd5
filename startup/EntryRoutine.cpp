#include "startup/EntryRoutine.h"

#include "config/SettingsDialog.h"
#include "password/ChangePassword.h"
#include "password/PasswordPrompt.h"
#include "platform/Win.h"
#include "saver/SaverSetup.h"
#include "store/EventLog.h"
#include "store/SettingsStore.h"

#include <charconv>

StartMode DispatchArgument(std::string_view arguments) {
    if (arguments == "/s" || arguments == "/S" || arguments.empty()) return StartMode::Saver;
    if (arguments == "/c" || arguments == "/C") return StartMode::Settings;
    if (HostWindowArgument(arguments)) return StartMode::Hosted;
    return StartMode::Nothing;
}

std::optional<std::uint32_t> HostWindowArgument(std::string_view arguments) {
    if (arguments == "--root" || arguments == "-root") return 0;
    for (std::string_view option : {"--window-id ", "-window-id "}) {
        if (!arguments.starts_with(option)) continue;
        std::string_view id = arguments.substr(option.size());
        int base = 10;
        if (id.starts_with("0x") || id.starts_with("0X")) id.remove_prefix(2), base = 16;
        std::uint32_t window = 0;
        const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), window, base);
        if (id.empty() || error != std::errc() || end != id.data() + id.size() || window == 0)
            return std::nullopt;
        return window;
    }
    return std::nullopt;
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
    if (mode == StartMode::Saver || mode == StartMode::Hosted) {
        if (logging) WriteLogLine("Start Vemo's Screen Saver");
        win::SystemParametersInfo(win::SPI_SETSCREENSAVEACTIVE, 0, nullptr, 0);
        // Hosted, the daemon takes the input and asks for the password itself.
        Saver& saver =
            LoadTheSaver(mode == StartMode::Saver ? PromptOpener(OpenPasswordPrompt) : PromptOpener());
        win::SetWindowPos(&saver.window, win::HWND_TOPMOST, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
        win::DoEvents();
    } else {
        if (logging) WriteLogLine("Start Vemo's Screen Saver Setup");
        ShowSettingsDialog(OpenChangePassword);
    }
    return mode;
}
