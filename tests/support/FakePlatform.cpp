/*
 * Stands in for the desktop platform in tests: calls are noted as text through Record, and their
 * results come from fields that a test sets. Profile files are strings in a map, but they are read
 * and changed by the platform's own ProfileLookup and ProfileAssign. Writes go straight into that
 * map, or between BeginProfileWrites and the outermost CommitProfileWrites into a staged copy that
 * replaces it whole. The saver window, its music player and its key lock note their calls through
 * the platform they were made with, so one log shows the order across them. Time moves only as
 * ProcessMessages is called or a test sets it.
 */
#include "tests/support/FakePlatform.h"

#include "platform/pictures/PictureDecoder.h"
#include "platform/profile/ProfileText.h"
#include "platform/text/Cp1252.h"

#include <algorithm>
#include <cstring>

namespace fake {
namespace {

// Profile files are looked up under lower-case names, so "CONTROL.INI" and "control.ini" are one
// file; a test that fills the map itself must use lower case. The lambda takes an unsigned char
// because std::tolower is undefined for negative values, which bytes above 127 can be as plain
// char.
std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string Bool(bool b) {
    return b ? "1" : "0";
}

} // namespace

// A command listed in `failing`, spelled exactly the same, sets error to 1; any other command
// clears it to 0, so the error speaks for the last command only.
void MusicPlayer::SetCommand(std::string_view command) {
    sys_.Record("MusicPlayer.Command=" + std::string(command));
    error = std::find(failing.begin(), failing.end(), std::string(command)) != failing.end() ? 1 : 0;
}
void MusicPlayer::SetDeviceType(std::string_view type) {
    sys_.Record("MusicPlayer.DeviceType=" + std::string(type));
}
void MusicPlayer::SetFileName(std::string_view name) {
    sys_.Record("MusicPlayer.FileName=" + std::string(name));
}
void MusicPlayer::SetNotify(bool notify) {
    sys_.Record("MusicPlayer.Notify=" + Bool(notify));
}

void KeyLock::SetSwitch(bool released) {
    released_ = released;
    sys_.Record("KeyLock.Switch=" + Bool(released));
}

SaverWindow::SaverWindow(Platform& sys) : music(sys), lock(sys), sys_(sys) {
    main.SetPicture(platform::BuiltInPicture("pictures/face.bmp"));
    second.SetPicture(platform::BuiltInPicture("pictures/face-hurt.bmp"));
}

// Position and size are set before the resize handler runs, so the handler already sees the full
// screen.
void SaverWindow::ShowMaximized() {
    sys_.Record("ShowMaximized");
    left = top = 0;
    width = sys_.screenWidth;
    height = sys_.screenHeight;
    normal = false;
    if (events.resize) events.resize();
}

void SaverWindow::SetBackColor(std::uint32_t rgb) {
    backColor = rgb;
    sys_.Record("SetBackColor(" + std::to_string(rgb) + ")");
}

void SaverWindow::MakeTopmost() {
    topmost = true;
}
void SaverWindow::SetEnabled(bool e) {
    enabled = e;
    sys_.Record(std::string("SaverWindow.Enabled=") + Bool(e));
}
void SaverWindow::MoveTo(int l, int t) {
    left = l;
    top = t;
    sys_.Record("MoveTo(" + std::to_string(l) + "," + std::to_string(t) + ")");
}

Platform::Platform() = default;
Platform::~Platform() = default;

// The default stands in when the file or the key is missing, and is cut to the buffer like a found
// value. The buffer must have room for at least the closing NUL.
int Platform::GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view def,
                                      char* buffer, int size, std::string_view file) {
    std::string value(def);
    if (auto it = files.find(Lower(file)); it != files.end()) {
        // A Unicode file holds UTF-8 text, read as ANSI text as the real files read it.
        auto found = unicodeProfiles ? platform::ProfileLookup(it->second, platform::Utf8FromAnsi(section),
                                                               platform::Utf8FromAnsi(key))
                                     : platform::ProfileLookup(it->second, section, key);
        if (found) value = unicodeProfiles ? platform::AnsiFromUtf8(*found) : *found;
    }
    // One byte is kept for the NUL: a buffer of 255 takes at most 254 bytes of text.
    std::size_t n = platform::WholeCharacters(value, static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

// Returns 1 when the value is stored or staged and 0 when it is refused. The new text is built
// apart and moved in last, so a refused write leaves the old text as it was.
int Platform::WritePrivateProfileString(std::string_view section, std::string_view key,
                                        std::string_view value, std::string_view file) {
    Record("WritePrivateProfileString(" + std::string(section) + "," + std::string(key) + "," +
           std::string(value) + ")");
    // As the real files: a value that the file cannot hold is refused at once, and spoils its batch.
    const bool holdable = unicodeProfiles || !platform::HoldsWideCharacters(value);
    // Indexing creates an empty text for a file not yet there, so the first write to it starts
    // from nothing.
    std::string& text = batchDepth > 0 ? staged[Lower(file)] : files[Lower(file)];
    platform::Result<std::string> after =
        unicodeProfiles ? platform::ProfileAssign(text, platform::Utf8FromAnsi(section),
                                                  platform::Utf8FromAnsi(key), platform::Utf8FromAnsi(value))
                        : platform::ProfileAssign(text, section, key, value);
    // Within a batch one refused write is remembered, and the outermost commit then stores none of
    // them.
    if (!after || !holdable) {
        if (batchDepth > 0) batchFailed = true;
        return 0;
    }
    // Inside a batch failWrites is left for the commit to report, so the single write still
    // returns 1.
    const bool fails = batchDepth == 0 && failWrites;
    writeProblem = fails ? "/fake/windows/control.ini: Read-only file system" : "";
    if (fails) return 0;
    text = std::move(after).value();
    return 1; // in a batch only collected: the commit succeeds or fails
}

// Batches nest, and only the outermost takes the copy. Reads keep using `files`, so they show the
// old values until the commit.
void Platform::BeginProfileWrites() {
    Record("BeginProfileWrites");
    if (batchDepth++ == 0) {
        staged = files;
        batchFailed = false;
    }
}

int Platform::CommitProfileWrites() {
    Record("CommitProfileWrites");
    // An inner commit only lowers the depth: after two begins the first commit returns 1 with
    // nothing stored, and the second decides. Without an open batch there is nothing to store,
    // which counts as success.
    if (batchDepth == 0 || --batchDepth > 0) return 1;
    writeProblem = failWrites    ? "/fake/windows/control.ini: Read-only file system"
                   : batchFailed ? "a write of the batch was refused"
                                 : "";
    if (failWrites || batchFailed) return 0;
    // The whole map is replaced, so anything put directly into `files` during the batch, as
    // SetSetting does, is lost here.
    files = std::move(staged);
    return 1;
}

void Platform::DiscardProfileWrites() {
    Record("DiscardProfileWrites");
    if (batchDepth == 0) return;
    // Discarding an inner batch spoils the outer one, since both share one staged copy. Discarding
    // the outermost leaves `files` untouched, and the next begin overwrites the copy.
    if (--batchDepth > 0) batchFailed = true;
}

int Platform::GetPrivateProfileInt(std::string_view section, std::string_view key, int def,
                                   std::string_view file) {
    if (auto it = files.find(Lower(file)); it != files.end())
        if (auto found = platform::ProfileLookup(it->second, section, key))
            return platform::ProfileInteger(*found, def);
    return def;
}

int Platform::GetWindowsDirectory(char* buffer, int size) {
    int n = static_cast<int>(windowsDir.size());
    // A buffer too small is left untouched and the needed size, NUL included, is returned: a
    // directory of 10 characters gives 11 for a size of 10, and 10 once the size is 11.
    if (size <= n) return n + 1;
    std::memcpy(buffer, windowsDir.c_str(), windowsDir.size() + 1);
    return n;
}

bool Platform::SystemParametersInfo(unsigned action, unsigned param, void*, unsigned winIni) {
    Record("SystemParametersInfo(" + std::to_string(action) + "," + std::to_string(param) + "," +
           std::to_string(winIni) + ")");
    return true;
}

bool Platform::SetWindowPos(platform::Window* window, int insertAfter, int x, int y, int cx, int cy,
                            unsigned flags) {
    Record("SetWindowPos(" + std::to_string(insertAfter) + "," + std::to_string(x) + "," + std::to_string(y) +
           "," + std::to_string(cx) + "," + std::to_string(cy) + "," + std::to_string(flags) + ")");
    // -1 is HWND_TOPMOST. The position and size are only noted; the window's own fields do not
    // move.
    if (window && insertAfter == -1) window->MakeTopmost();
    return true;
}

// As in Windows, the result is a counter after the change, not a state: hiding twice from 0 gives
// -2, and it takes two calls to show to come back to 0.
int Platform::ShowCursor(bool show) {
    cursorCount += show ? 1 : -1;
    Record(std::string("ShowCursor(") + (show ? "TRUE" : "FALSE") + ")=" + std::to_string(cursorCount));
    return cursorCount;
}

void Platform::SetSysModalWindow(platform::Window*) {
    Record("SetSysModalWindow");
}

int Platform::GetSystemMetrics(int index) {
    Record("GetSystemMetrics(" + std::to_string(index) + ")");
    // 0 and 1 are SM_CXSCREEN and SM_CYSCREEN, the screen's width and height.
    return index == 0 ? screenWidth : index == 1 ? screenHeight : 0;
}

platform::SystemMenu* Platform::GetSystemMenu(platform::Window* window, bool revert) {
    Record(std::string("GetSystemMenu(") + (revert ? "TRUE" : "FALSE") + ")");
    // Without a window the result is null, which RemoveMenu accepts and answers with false.
    return window ? &window->Menu() : nullptr;
}

bool Platform::RemoveMenu(platform::SystemMenu* menu, unsigned position, unsigned flags) {
    Record("RemoveMenu(" + std::to_string(position) + "," + std::to_string(flags) + ")");
    return menu && menu->RemoveByPosition(position);
}

void Platform::MessageBeep() {
    Record("MessageBeep");
}

bool Platform::WinHelp(platform::Window*, std::string_view file, unsigned command, unsigned long context,
                       std::string_view key) {
    Record("WinHelp(" + std::string(file) + "," + std::to_string(command) + "," + std::to_string(context) +
           "," + std::string(key) + ")");
    return true;
}

// Does not wait: the wait asked for is only kept, and the clock moves by secondsPerMessagePass
// whatever its length.
void Platform::ProcessMessages(double waitSeconds) {
    ++messagePasses;
    messageWaits.push_back(waitSeconds);
    timeOfDay += secondsPerMessagePass;
    // Wraps at midnight: 86399.5 plus a step of 1 becomes 0.5. One subtraction is enough for steps
    // of up to a day.
    if (timeOfDay >= 86400) timeOfDay -= 86400;
    // Runs last, so the test's hook sees the new time and pass count.
    if (onMessagePass) onMessagePass();
}

bool Platform::BitBlt(platform::DeviceContext*, int x, int y, int cx, int cy, platform::DeviceContext*,
                      int xSrc, int ySrc, std::uint32_t rop) {
    Record("BitBlt(" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(cx) + "," +
           std::to_string(cy) + "," + std::to_string(xSrc) + "," + std::to_string(ySrc) + "," +
           std::to_string(rop) + ")");
    return true;
}

unsigned Platform::waveOutGetNumDevs() {
    return waveDevices;
}

bool Platform::sndPlaySound(std::string_view sound, unsigned flags) {
    Record("sndPlaySound(" + std::string(sound) + "," + std::to_string(flags) + ")");
    if (onSound) onSound(sound, flags);
    return true;
}

platform::Status Platform::StartProgram(const std::string& program,
                                        const std::vector<std::string>& arguments) {
    std::vector<std::string> call{program};
    call.insert(call.end(), arguments.begin(), arguments.end());
    // Kept as the program followed by its arguments, and also when failStart makes the start fail,
    // so a test can see what was tried.
    started.push_back(call);
    if (failStart) return platform::Fail("no text viewer found");
    return platform::Ok();
}

platform::Status Platform::ReplaceFile(const std::string& path, std::string_view bytes) {
    Record("ReplaceFile(" + path + ")");
    if (std::find(unwritable.begin(), unwritable.end(), path) != unwritable.end())
        return platform::Fail("cannot create a temporary file for " + path + ": Permission denied");
    // Shares its map with AppendToFile: a replacement drops what was there, an append adds to it.
    appended[path] = std::string(bytes);
    return platform::Ok();
}

platform::Status Platform::CanWriteFile(const std::string& path) {
    // Asks the same list as ReplaceFile, so the two agree on a path; the question itself is not
    // noted.
    if (std::find(unwritable.begin(), unwritable.end(), path) == unwritable.end()) return platform::Ok();
    return platform::Fail(path + ": Permission denied");
}

platform::Result<platform::Picture> Platform::LoadPicture(const std::string& path) {
    return platform::PictureFromFile(path);
}

std::unique_ptr<platform::SaverWindow> Platform::CreateSaverWindow() {
    auto window = std::make_unique<SaverWindow>(*this);
    // A plain pointer for the test; the caller owns the window, so it is valid only as long as the
    // caller keeps it.
    lastSaverWindow = window.get();
    return window;
}

double Platform::TimeOfDay() {
    return timeOfDay;
}

platform::Status Platform::AppendToFile(const std::string& path, std::string_view bytes) {
    Record("AppendToFile(" + path + ")");
    if (failAppend) return platform::Fail("cannot write " + path + ": Read-only file system");
    appended[path].append(bytes);
    return platform::Ok();
}

void Platform::ReportProblem(std::string_view message) {
    problems.emplace_back(message);
}

void Platform::EndProcess(int status) {
    Record("EndProcess(" + std::to_string(status) + ")");
    // Throwing leaves the calling code at this point, as the end of the process would, while the
    // test program goes on and can catch the status.
    throw ProcessEnded(status);
}

// Sets up a value behind the program's back: nothing is noted, and neither failWrites nor an open
// batch applies.
void Platform::SetSetting(const std::string& key, const std::string& value) {
    std::string& text = files["control.ini"];
    text = platform::ProfileAssign(text, "Screen Saver.Vemo's", key, value).value();
}

std::string Platform::Setting(const std::string& key) {
    auto found = platform::ProfileLookup(files["control.ini"], "Screen Saver.Vemo's", key);
    // A missing key and an empty value both come back as "".
    return found ? *found : std::string();
}

std::vector<std::string> Platform::CallsStartingWith(std::initializer_list<std::string> prefixes) const {
    std::vector<std::string> out;
    for (const auto& call : calls)
        for (const auto& prefix : prefixes)
            if (call.rfind(prefix, 0) == 0) {
                out.push_back(call);
                // A call that matches several prefixes is listed once, and the order of the calls
                // is kept.
                break;
            }
    return out;
}

} // namespace fake
