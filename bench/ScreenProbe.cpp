// Looks at an X server's screen for the benchmarks.
//   vemosss_screen_probe first-frame RRGGBB -- PROGRAM [ARGUMENTS...]
//       starts the program and prints the milliseconds from its start until nearly all of a grid of points
//       on the screen show the colour (its first frame), then ends it
//   vemosss_screen_probe position RRGGBB
//       prints "X Y": the top-left corner of what shows exactly that colour, or "none"
//   vemosss_screen_probe share RRGGBB[,RRGGBB...]
//       prints the percentage of the screen's pixels that show exactly one of the colours
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct Screen {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    int width = 0, height = 0;
};

Screen Connect() {
    Screen s;
    s.connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(s.connection)) {
        std::fprintf(stderr, "no X server\n");
        std::exit(2);
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(s.connection)).data;
    s.root = screen->root;
    s.width = screen->width_in_pixels;
    s.height = screen->height_in_pixels;
    return s;
}

std::vector<std::uint32_t> Colours(const std::string& list) {
    std::vector<std::uint32_t> colours;
    for (std::size_t at = 0; at <= list.size();) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        colours.push_back(static_cast<std::uint32_t>(std::stoul(list.substr(at, comma - at), nullptr, 16)) &
                          0xFFFFFF);
        at = comma + 1;
    }
    return colours;
}

// Every row of the screen, handed to `row` (y, pixels) band by band.
template <typename Row> void ForEachRow(const Screen& s, Row row) {
    constexpr int kBand = 128;
    for (int y = 0; y < s.height; y += kBand) {
        const int rows = std::min(kBand, s.height - y);
        auto* reply = xcb_get_image_reply(
            s.connection,
            xcb_get_image(s.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, s.root, 0, static_cast<std::int16_t>(y),
                          static_cast<std::uint16_t>(s.width), static_cast<std::uint16_t>(rows), UINT32_MAX),
            nullptr);
        if (!reply) std::exit(2);
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply));
        for (int r = 0; r < rows; ++r) row(y + r, pixels + static_cast<std::size_t>(r) * s.width);
        std::free(reply);
    }
}

int Position(const std::uint32_t colour) {
    const Screen s = Connect();
    int left = INT_MAX, top = INT_MAX;
    ForEachRow(s, [&](int y, const std::uint32_t* line) {
        for (int x = 0; x < s.width; ++x)
            if ((line[x] & 0xFFFFFF) == colour) {
                left = std::min(left, x);
                top = std::min(top, y);
            }
    });
    if (left == INT_MAX)
        std::printf("none\n");
    else
        std::printf("%d %d\n", left, top);
    return 0;
}

int Share(const std::vector<std::uint32_t>& colours) {
    const Screen s = Connect();
    long long matching = 0;
    ForEachRow(s, [&](int, const std::uint32_t* line) {
        for (int x = 0; x < s.width; ++x)
            matching += std::find(colours.begin(), colours.end(), line[x] & 0xFFFFFF) != colours.end();
    });
    std::printf("%.2f\n", 100.0 * static_cast<double>(matching) / (static_cast<double>(s.width) * s.height));
    return 0;
}

int FirstFrame(const std::uint32_t colour, char** command) {
    const Screen s = Connect();
    // A grid of 5 x 5 points: all but two must show the colour (a moving picture may cover some).
    constexpr int kGrid = 5, kMayDiffer = 2;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::execvp(command[0], command);
        ::_exit(127);
    }
    double elapsed = -1;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
        xcb_get_image_cookie_t cookies[kGrid * kGrid];
        for (int i = 0; i < kGrid * kGrid; ++i) {
            const int x = s.width * (1 + 2 * (i % kGrid)) / (2 * kGrid);
            const int y = s.height * (1 + 2 * (i / kGrid)) / (2 * kGrid);
            cookies[i] =
                xcb_get_image(s.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, s.root, static_cast<std::int16_t>(x),
                              static_cast<std::int16_t>(y), 1, 1, UINT32_MAX);
        }
        int differ = 0;
        for (auto cookie : cookies) {
            auto* reply = xcb_get_image_reply(s.connection, cookie, nullptr);
            if (!reply) return 2;
            differ +=
                (*reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply)) & 0xFFFFFF) != colour;
            std::free(reply);
        }
        if (differ <= kMayDiffer) {
            elapsed =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            break;
        }
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) break; // it ended without showing a frame
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ::kill(child, SIGTERM);
    ::waitpid(child, nullptr, 0);
    if (elapsed < 0) {
        std::printf("none\n");
        return 1;
    }
    std::printf("%.1f\n", elapsed);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && !std::strcmp(argv[1], "first-frame") && !std::strcmp(argv[3], "--"))
        return FirstFrame(Colours(argv[2]).front(), argv + 4);
    if (argc == 3 && !std::strcmp(argv[1], "position")) return Position(Colours(argv[2]).front());
    if (argc == 3 && !std::strcmp(argv[1], "share")) return Share(Colours(argv[2]));
    std::fprintf(stderr, "usage: %s first-frame RRGGBB -- PROGRAM... | position RRGGBB | share RRGGBB,...\n",
                 argv[0]);
    return 2;
}
