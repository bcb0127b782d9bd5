// A window of another program for the saver to draw into: `vemosss_host_window X Y WIDTH HEIGHT FILE` maps a
// grey window there, writes its id to FILE and keeps it until the program is killed (xdotool windowkill).
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 6) return 2;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) return 1;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    const std::uint32_t values[] = {0x808080, 1}; // grey; no window manager places it
    xcb_create_window(
        connection, XCB_COPY_FROM_PARENT, window, screen->root, static_cast<std::int16_t>(std::atoi(argv[1])),
        static_cast<std::int16_t>(std::atoi(argv[2])), static_cast<std::uint16_t>(std::atoi(argv[3])),
        static_cast<std::uint16_t>(std::atoi(argv[4])), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
        XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(connection, window);
    xcb_flush(connection);
    std::FILE* out = std::fopen(argv[5], "w");
    if (!out) return 1;
    std::fprintf(out, "%u\n", window);
    std::fclose(out);
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) std::free(event);
    return 0;
}
