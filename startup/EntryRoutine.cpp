#include "startup/EntryRoutine.h"

#include "config/SettingsDialog.h"
#include "password/ChangePassword.h"
#include "password/PasswordPrompt.h"
#include "platform/interface/WindowsApi.h"
#include "saver/SaverSetup.h"
#include "store/EventLog.h"
#include "store/SettingReadings.h"

#include <charconv>

namespace {

// The text after the window-id option and its blank (empty for the option alone); nothing when the
// argument string is not that option.
std::optional<std::string_view> WindowIdText(std::string_view arguments) {
    for (std::string_view option : {"--window-id", "-window-id"}) {
        if (arguments == option) return std::string_view();
        if (arguments.starts_with(option) && arguments.size() > option.size() &&
            arguments[option.size()] == ' ')
            return arguments.substr(option.size() + 1);
    }
    return std::nullopt;
}

// A window id, decimal or 0x hexadecimal; 0 names no window.
std::optional<std::uint32_t> ParseWindowId(std::string_view id) {
    int base = 10;
    if (id.starts_with("0x") || id.starts_with("0X")) id.remove_prefix(2), base = 16;
    std::uint32_t window = 0;
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), window, base);
    if (id.empty() || error != std::errc() || end != id.data() + id.size() || window == 0)
        return std::nullopt;
    return window;
}

} // namespace

StartMode DispatchArgument(std::string_view arguments) {
    if (arguments == "/s" || arguments == "/S" || arguments.empty()) return StartMode::Saver;
    if (arguments == "/c" || arguments == "/C") return StartMode::Settings;
    if (HostWindowArgument(arguments)) return StartMode::Hosted;
    if (HostWindowProblem(arguments)) return StartMode::Refused;
    return StartMode::Nothing;
}

std::optional<std::uint32_t> HostWindowArgument(std::string_view arguments) {
    if (arguments == "--root" || arguments == "-root") return 0;
    const std::optional<std::string_view> id = WindowIdText(arguments);
    return id ? ParseWindowId(*id) : std::nullopt;
}

std::optional<std::string> HostWindowProblem(std::string_view arguments) {
    const std::optional<std::string_view> id = WindowIdText(arguments);
    if (!id || ParseWindowId(*id)) return std::nullopt;
    const std::string wanted = "the id of the window to draw into, decimal or 0x hexadecimal";
    if (id->empty()) return std::string(arguments.substr(0, arguments.find(' '))) + " needs " + wanted;
    return '"' + std::string(*id) + "\" is not a window id: give " + wanted;
}

std::string ArgumentString(int argc, char** argv) {
    std::string arguments;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) arguments.push_back(' ');
        arguments.append(argv[i]);
    }
    return arguments;
}

Opened::Opened() = default;
Opened::~Opened() = default;

StartMode EntryRoutine(std::string_view arguments, Opened& opened,
                       const std::function<void(StartMode)>& startWindows,
                       const std::function<void(StartMode)>& started) {
    const bool logging = IsOn(setting::kKeepLog);
    const StartMode mode = DispatchArgument(arguments);
    if (mode == StartMode::Nothing || mode == StartMode::Refused) return mode;
    if (startWindows) startWindows(mode);
    if (mode == StartMode::Saver || mode == StartMode::Hosted) {
        if (logging) WriteLogLine("Start Vemo's Screen Saver");
        if (started) started(mode);
        // Refused only without the toolkit; the desktop's refusal of the hold the platform says itself.
        (void)win::SystemParametersInfo(win::SPI_SETSCREENSAVEACTIVE, 0, nullptr, 0);
        // Hosted, the daemon takes the input and asks for the password itself.
        opened.saver =
            MakeSaver(mode == StartMode::Saver ? PromptOpener(OpenPasswordPrompt) : PromptOpener());
        // Refused only for no window; without a window manager staying on top has no meaning.
        (void)win::SetWindowPos(&opened.saver->window, win::HWND_TOPMOST, 0, 0, 0, 0,
                                win::SWP_NOMOVE | win::SWP_NOSIZE);
        win::DoEvents();
    } else {
        if (logging) WriteLogLine("Start Vemo's Screen Saver Setup");
        if (started) started(mode);
        opened.settings = ShowSettingsDialog(OpenChangePassword);
    }
    return mode;
}
