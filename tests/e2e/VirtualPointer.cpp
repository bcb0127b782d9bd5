// A pointer for a Wayland compositor that has none (sway's headless seat), made through the compositor's
// virtual-pointer protocol (zwlr_virtual_pointer_v1, of wlroots):
//   vemosss_virtual_pointer hold                 plugs a pointer in and keeps it until ended
//   vemosss_virtual_pointer move X Y WIDTH HEIGHT  puts the pointer at X, Y of the WIDTH x HEIGHT layout
//   vemosss_virtual_pointer click                presses and releases the left button
//   vemosss_virtual_pointer wheel                turns the wheel one notch
// Each run but `hold` plugs a pointer of its own in for its event and ends when the compositor has it. A
// client sees a pointer only while the seat has one: `hold` keeps one there between the runs.
//
// No header of the protocol is packaged here: its two interfaces are spelt out below, as the scanner would.
#include <wayland-client.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

extern const wl_interface kPointerInterface;

const wl_interface* kNoTypes[] = {nullptr, nullptr, nullptr, nullptr, nullptr};
const wl_interface* kCreateTypes[] = {&wl_seat_interface, &kPointerInterface};

const wl_message kManagerRequests[] = {
    {"create_virtual_pointer", "?on", kCreateTypes},
    {"destroy", "", kNoTypes},
};
const wl_interface kManagerInterface = {
    "zwlr_virtual_pointer_manager_v1", 1, 2, kManagerRequests, 0, nullptr,
};

const wl_message kPointerRequests[] = {
    {"motion", "uff", kNoTypes},   {"motion_absolute", "uuuuu", kNoTypes},
    {"button", "uuu", kNoTypes},   {"axis", "uuf", kNoTypes},
    {"frame", "", kNoTypes},       {"axis_source", "u", kNoTypes},
    {"axis_stop", "uu", kNoTypes}, {"axis_discrete", "uufi", kNoTypes},
    {"destroy", "", kNoTypes},
};
const wl_interface kPointerInterface = {
    "zwlr_virtual_pointer_v1", 1, 9, kPointerRequests, 0, nullptr,
};

enum Request : std::uint32_t {
    kMotionAbsolute = 1,
    kButton = 2,
    kFrame = 4,
    kAxisSource = 5,
    kAxisDiscrete = 7,
    kDestroy = 8
};
constexpr std::uint32_t kManagerDestroy = 1;
constexpr std::uint32_t kButtonLeft = 0x110; // BTN_LEFT
constexpr std::uint32_t kPressed = 1, kReleased = 0;
constexpr std::uint32_t kVertical = 0, kWheel = 0;

struct Globals {
    wl_seat* seat = nullptr;
    wl_proxy* manager = nullptr;
};

void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !globals->seat)
        globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, kManagerInterface.name) == 0)
        globals->manager = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kManagerInterface, 1));
}

void GlobalRemove(void*, wl_registry*, std::uint32_t) {}

// Milliseconds of the monotonic clock, which the protocol's event times count.
std::uint32_t Now() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

int Usage() {
    std::fprintf(stderr, "usage: vemosss_virtual_pointer hold | move X Y WIDTH HEIGHT | click | wheel\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    if (command == "move" ? argc != 6 : argc != 2) return Usage();
    if (command != "hold" && command != "move" && command != "click" && command != "wheel") return Usage();

    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "vemosss_virtual_pointer: no Wayland display\n");
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    const wl_registry_listener listener = {Global, GlobalRemove};
    wl_registry_add_listener(registry, &listener, &globals);
    wl_display_roundtrip(display);
    if (!globals.seat || !globals.manager) {
        std::fprintf(stderr, "vemosss_virtual_pointer: the compositor offers no virtual pointer\n");
        return 1;
    }
    const std::uint32_t version = wl_proxy_get_version(globals.manager);
    wl_proxy* pointer =
        wl_proxy_marshal_flags(globals.manager, 0, &kPointerInterface, version, 0, globals.seat, nullptr);
    const auto send = [&](std::uint32_t opcode, auto... args) {
        wl_proxy_marshal_flags(pointer, opcode, nullptr, version, 0, args...);
    };
    if (command == "move") {
        send(kMotionAbsolute, Now(), static_cast<std::uint32_t>(std::atoi(argv[2])),
             static_cast<std::uint32_t>(std::atoi(argv[3])), static_cast<std::uint32_t>(std::atoi(argv[4])),
             static_cast<std::uint32_t>(std::atoi(argv[5])));
        send(kFrame);
    } else if (command == "click") {
        send(kButton, Now(), kButtonLeft, kPressed);
        send(kFrame);
        send(kButton, Now(), kButtonLeft, kReleased);
        send(kFrame);
    } else if (command == "wheel") {
        send(kAxisSource, kWheel);
        send(kAxisDiscrete, Now(), kVertical, wl_fixed_from_int(15), 1);
        send(kFrame);
    }
    // The compositor has handled everything sent once it answers.
    if (wl_display_roundtrip(display) < 0) return 1;
    if (command == "hold")
        while (wl_display_dispatch(display) != -1) {
        }
    // Nothing left behind for a leak checker.
    wl_proxy_marshal_flags(pointer, kDestroy, nullptr, version, WL_MARSHAL_FLAG_DESTROY);
    wl_proxy_marshal_flags(globals.manager, kManagerDestroy, nullptr, version, WL_MARSHAL_FLAG_DESTROY);
    wl_seat_destroy(globals.seat);
    wl_registry_destroy(registry);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
