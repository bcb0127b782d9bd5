/*
 * Runs a throwaway sway session for a test and turns questions about it into helper runs whose
 * exit status, JSON or picture is read. The constructor works in stages: tools, user, folder,
 * compositor, XWayland, keyboard. A stage that fails puts its reason in problem_, so callers look
 * at Problem() before anything else. Later work goes through Start and Run, which combine AsUser
 * (who runs it) with SessionEnv (which session it reaches). The session's files live in home_, and
 * under root they have to belong to the session's user.
 */
#include "tests/e2e/Sway.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <unistd.h>

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUser = "vemosss-e2e";

// Walks sway's tree depth first, handing the name of the nearest output above down to the windows.
// A window two containers below HEADLESS-2 is thus still listed under HEADLESS-2.
void CollectViews(const QJsonObject& node, const std::string& output, std::vector<Sway::View>& views) {
    const std::string here =
        node["type"].toString() == QLatin1String("output") ? node["name"].toString().toStdString() : output;
    // Only nodes with a client process are windows. A missing pid reads as 0, so workspaces and
    // split containers are passed through without being listed.
    if (node.contains("pid") && node["pid"].toInt() > 0)
        views.push_back({here, node["name"].toString().toStdString(), node["fullscreen_mode"].toInt() != 0,
                         node["visible"].toBool(), node["focused"].toBool()});
    // sway keeps floating windows in a list of their own; following "nodes" alone would miss them.
    for (const char* children : {"nodes", "floating_nodes"})
        for (const QJsonValue& child : node[children].toArray()) CollectViews(child.toObject(), here, views);
}

} // namespace

Sway::Sway() {
    if (!OnPath("sway") || !OnPath("grim") || !OnPath("wtype") || !OnPath("swaymsg")) {
        problem_ = "sway, grim or wtype is not installed (scripts/dev test installs them)";
        return;
    }
    // Without root uid_ stays -1, which the other methods take as "run as the current user, give
    // no files away".
    if (geteuid() == 0) {
        if (!getpwnam(kUser))
            e2e::Run({"useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin", kUser}, {});
        // Looked up again because useradd's result is not examined: whether the user exists now is
        // what decides.
        const passwd* user = getpwnam(kUser);
        if (!user) {
            problem_ = "running as root and no unprivileged user could be made for sway";
            return;
        }
        uid_ = user->pw_uid, gid_ = user->pw_gid;
    }
    // The user runs the program and keeps its runtime folder here.
    fs::copy_file(VEMOSSS_BINARY, Program());
    fs::create_directory(home_.File("runtime"));
    // Mode 0700, which the XDG base directory specification asks of a runtime folder.
    fs::permissions(home_.File("runtime"), fs::perms::owner_all);
    // sway runs the exec line once it is up, when the three names are known. They are written to
    // ready.part and then renamed, so whoever reads "ready" finds the whole line or no file.
    home_.Write("config", "output HEADLESS-1 mode 1024x768 position 0 0\n"
                          "output HEADLESS-2 mode 800x600 position 1024 0\n"
                          "xwayland force\n"
                          "exec sh -c 'echo \"$WAYLAND_DISPLAY $DISPLAY $SWAYSOCK\" > " +
                              home_.File("ready.part") + " && mv " + home_.File("ready.part") + " " +
                              home_.File("ready") + "'\n");
    fs::permissions(home_.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
    // Comes after everything above is written, since it reaches only files that exist by now;
    // later ones are handed over where they are made. The iterator does not yield the folder
    // itself, hence the separate chown.
    if (uid_ != static_cast<uid_t>(-1)) {
        if (chown(home_.path().c_str(), uid_, gid_) != 0)
            problem_ = "the session's folder cannot be given away";
        for (const auto& entry : fs::recursive_directory_iterator(home_.path()))
            if (chown(entry.path().c_str(), uid_, gid_) != 0)
                problem_ = "the session's files cannot be given away";
        if (!problem_.empty()) return;
    }

    sway_ = std::make_unique<Process>(AsUser({"sway", "-c", home_.File("config")}),
                                      std::map<std::string, std::string>{
                                          {"HOME", home_.path()},
                                          {"XDG_RUNTIME_DIR", home_.File("runtime")},
                                          {"XDG_CONFIG_HOME", home_.File("config.d")},
                                          {"WLR_BACKENDS", "headless"},
                                          {"WLR_HEADLESS_OUTPUTS", "2"},
                                          {"WLR_LIBINPUT_NO_DEVICES", "1"},
                                          {"WLR_RENDERER", "pixman"},
                                          {"DISPLAY", ""},
                                      });
    std::string ready;
    // Also stops when sway exits, so a failed start is reported without waiting out the timeout.
    // `ready` is then empty, the three fields stay empty and the check below catches it.
    WaitUntil([&] { return !(ready = home_.Read("ready")).empty() || !sway_->Running(); });
    std::istringstream fields(ready);
    fields >> waylandDisplay_ >> xDisplay_ >> socket_;
    if (waylandDisplay_.empty() || xDisplay_.empty() || socket_.empty()) {
        problem_ = "sway did not start: " + sway_->Stderr();
        return;
    }
    // Its XWayland server is told of before it answers; a session ended before then leaves its starter
    // process waiting for it.
    if (!WaitUntil([&] { return Run({"xdpyinfo"}).status == 0; })) {
        problem_ = "sway's XWayland server did not answer";
        return;
    }
    // A keyboard plugged in for the whole session: each wtype run adds its own only while it types, and a
    // program that started without any keyboard would miss the first keys.
    keyboard_ = Start({"wtype", "-s", "3600000"});
    if (!WaitUntil([&] {
            return Run({"swaymsg", "-t", "get_seats"}).output.find("keyboard") != std::string::npos;
        }))
        problem_ = "the session's virtual keyboard did not come";
}

Sway::~Sway() {
    keyboard_.reset();
    pointer_.reset();
    // Ends its XWayland server too, and every client loses its connection.
    if (sway_) sway_->Signal(SIGTERM);
    // Wait gives an optional status, so an exit with 0 counts as ended; only running past the ten
    // seconds leads to SIGKILL.
    if (sway_ && !sway_->Wait(10s)) sway_->Signal(SIGKILL);
}

// setpriv replaces itself with the command, so a signal sent to the Process reaches the program
// itself. Clearing the groups drops root's supplementary ones.
std::vector<std::string> Sway::AsUser(const std::vector<std::string>& argv) const {
    std::vector<std::string> out;
    if (uid_ != static_cast<uid_t>(-1))
        out = {"setpriv", "--reuid=" + std::to_string(uid_), "--regid=" + std::to_string(gid_),
               "--clear-groups"};
    out.insert(out.end(), argv.begin(), argv.end());
    return out;
}

// Usable once the constructor has read the "ready" line. The Windows directory is home_ itself, so
// a control.ini put there with Write is the one the program sees.
std::map<std::string, std::string> Sway::SessionEnv() const {
    return {{"HOME", home_.path()},
            {"XDG_RUNTIME_DIR", home_.File("runtime")},
            {"XDG_CONFIG_HOME", home_.File("config.d")},
            {"WAYLAND_DISPLAY", waylandDisplay_},
            {"SWAYSOCK", socket_},
            {"DISPLAY", xDisplay_},
            {"VEMOSSS_WINDIR", home_.path()},
            {"SDL_AUDIODRIVER", "dummy"}};
}

std::unique_ptr<Process> Sway::Start(const std::vector<std::string>& argv,
                                     const std::map<std::string, std::string>& env) const {
    std::map<std::string, std::string> all = SessionEnv();
    // Assigned, not inserted: a caller's value replaces the session's under the same name.
    for (const auto& [k, v] : env) all[k] = v;
    return std::make_unique<Process>(AsUser(argv), all);
}

Result Sway::Run(const std::vector<std::string>& argv) const {
    return e2e::Run(AsUser(argv), SessionEnv());
}

void Sway::Write(const std::string& name, const std::string& bytes) const {
    home_.Write(name, bytes);
    if (uid_ != static_cast<uid_t>(-1) && chown(home_.File(name).c_str(), uid_, gid_) != 0) return;
}

QImage Sway::Shot(const std::string& output) const {
    const std::string file = home_.File("shot-" + output + ".png");
    std::error_code ignored;
    // Removed first, so that a failed grim gives a null image and not the previous shot.
    fs::remove(file, ignored);
    Run({"grim", "-o", output, file});
    return QImage(QString::fromStdString(file)).convertToFormat(QImage::Format_RGB32);
}

bool Sway::Type(const std::vector<std::string>& keys) const {
    std::vector<std::string> argv = {"wtype"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    return Run(argv).status == 0;
}

bool Sway::Focus(const std::string& output) const {
    return Run({"swaymsg", "focus", "output", output}).status == 0;
}

bool Sway::HasPointer() const {
    const QJsonDocument seats =
        QJsonDocument::fromJson(QByteArray::fromStdString(Run({"swaymsg", "-t", "get_seats"}).output));
    // The capabilities are a bit mask: 3 (pointer and keyboard) passes, 2 (keyboard only) does
    // not. If swaymsg fails the array is empty and the answer is false.
    for (const QJsonValue& seat : seats.array())
        if (seat.toObject()["capabilities"].toInt() & 1) return true; // wl_seat's pointer bit
    return false;
}

bool Sway::PlugPointer(std::string& problem) {
    if (pointer_) return HasPointer();
    // Where the session's user can run it.
    const std::string helper = home_.File("virtual-pointer");
    // Copied once, as copy_file fails on an existing target. PointAt, Click and Wheel run this
    // same file, so PlugPointer has to come before them.
    if (!fs::exists(helper)) fs::copy_file(VEMOSSS_VIRTUAL_POINTER, helper);
    if (uid_ != static_cast<uid_t>(-1) && chown(helper.c_str(), uid_, gid_) != 0) {
        problem = "the pointer helper cannot be given to the session's user";
        return false;
    }
    pointer_ = Start({helper, "hold"});
    // The wait also ends when the helper exits, so the seat is asked again to tell the two
    // outcomes apart.
    if (WaitUntil([&] { return HasPointer() || !pointer_->Running(); }) && HasPointer()) return true;
    problem = "no virtual pointer came: " + pointer_->Stderr();
    return false;
}

bool Sway::UnplugPointer() {
    pointer_.reset();
    return WaitUntil([&] { return !HasPointer(); });
}

bool Sway::PointAt(int x, int y) const {
    // Absolute positions are fractions of the box around every output.
    const QJsonDocument outputs =
        QJsonDocument::fromJson(QByteArray::fromStdString(Run({"swaymsg", "-t", "get_outputs"}).output));
    int width = 0, height = 0;
    for (const QJsonValue& output : outputs.array()) {
        const QJsonObject rect = output.toObject()["rect"].toObject();
        if (!output.toObject()["active"].toBool()) continue;
        // The far edges of the active outputs, measured from 0,0: 1024 + 800 = 1824 wide and
        // max(768, 600) = 768 high. Point 1424, 300 is then the middle of HEADLESS-2.
        width = std::max(width, rect["x"].toInt() + rect["width"].toInt());
        height = std::max(height, rect["y"].toInt() + rect["height"].toInt());
    }
    if (width <= 0 || height <= 0) return false;
    return Run({home_.File("virtual-pointer"), "move", std::to_string(x), std::to_string(y),
                std::to_string(width), std::to_string(height)})
               .status == 0;
}

bool Sway::Click() const {
    return Run({home_.File("virtual-pointer"), "click"}).status == 0;
}

bool Sway::Wheel() const {
    return Run({home_.File("virtual-pointer"), "wheel"}).status == 0;
}

// An empty list means no windows, or that swaymsg gave nothing to parse.
std::vector<Sway::View> Sway::Views() const {
    std::vector<View> views;
    const QJsonDocument tree =
        QJsonDocument::fromJson(QByteArray::fromStdString(Run({"swaymsg", "-t", "get_tree"}).output));
    CollectViews(tree.object(), "", views);
    return views;
}

} // namespace e2e
