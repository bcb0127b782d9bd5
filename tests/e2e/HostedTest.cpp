// The saver inside another program's window, as a screen-saver daemon runs it (--root, --window-id): it
// draws only there, follows the window's size, takes no input, and ends when the window goes.
#include "tests/e2e/E2E.h"
#include "tests/e2e/XQuery.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

namespace {

using namespace e2e;

constexpr QRgb kRed = qRgb(255, 0, 0);

class Hosted : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.Running());
        saver.Ini("[Screen Saver.Vemo's]\r\nColour=255\r\nMethod=Bounce\r\nSpeed=10\r\nMute=True\r\n"
                  "Time4Pic2=0\r\nKeep Log=True\r\n");
    }

    // A window of another program at `area`; its id.
    std::string HostWindow(const QRect& area) {
        const std::string file = saver.dir.File("host-id");
        std::remove(file.c_str());
        host = std::make_unique<Process>(
            std::vector<std::string>{VEMOSSS_HOST_WINDOW, std::to_string(area.x()), std::to_string(area.y()),
                                     std::to_string(area.width()), std::to_string(area.height()), file},
            std::map<std::string, std::string>{{"DISPLAY", x.Display()}});
        WaitUntil([&] { return !saver.dir.Read("host-id").empty(); }, kPatience, 10ms);
        std::string id = saver.dir.Read("host-id");
        return id.substr(0, id.find('\n'));
    }

    // Waits until the saver's red fills `area` (the face aside) and nothing red is outside it.
    bool WaitForDrawingIn(const QRect& area, QImage* shot = nullptr) {
        return WaitUntil([&] {
            QImage screen = saver.Screenshot();
            const int inside = CountNear(screen, area, kRed, 0);
            const int all = CountNear(screen, screen.rect(), kRed, 0);
            if (inside != all || inside <= area.width() * area.height() - 100 * 125 - 1) return false;
            if (shot) *shot = screen;
            return true;
        });
    }

    XServer x;
    Saver saver{x};
    std::unique_ptr<Process> host;
};

TEST_F(Hosted, WindowIdDrawsOnlyThereFollowsItsSizeAndEndsWithIt) {
    const QRect first(100, 100, 400, 300);
    const std::string id = HostWindow(first);
    ASSERT_FALSE(id.empty());
    auto p = saver.Start({"--window-id", id});
    QImage shot;
    ASSERT_TRUE(WaitForDrawingIn(first, &shot)) << p->Stderr();
    EXPECT_TRUE(first.contains(NeonBounds(shot)));
    EXPECT_FALSE(saver.FindWindow()) << "no window of its own";

    // The daemon owns input: the saver holds neither keyboard nor pointer, and moves and keys do not end it.
    EXPECT_EQ(InputFree(x.Display()), true);
    saver.Xdotool({"mousemove", "200", "200"});
    saver.Xdotool({"mousemove", "300", "260"});
    saver.Xdotool({"key", "space"});

    const QRect second(100, 100, 600, 400);
    ASSERT_EQ(saver.Xdotool({"windowsize", id, "600", "400"}).status, 0);
    ASSERT_TRUE(WaitForDrawingIn(second)) << "the background follows the window's size";
    // It has seen the new size, which came after the input: had it taken the input, it would have ended.
    EXPECT_TRUE(p->Running()) << "moves and keys end it";
    // The face uses the new room: it bounces past where the old right edge was.
    EXPECT_TRUE(WaitUntil(
        [&] {
            const QRect face = NeonBounds(saver.Screenshot());
            EXPECT_TRUE(face.isEmpty() || second.contains(face));
            return face.right() > first.right() + 20;
        },
        kPatience, 0ms));

    ASSERT_EQ(saver.Xdotool({"windowkill", id}).status, 0);
    EXPECT_EQ(p->Wait(10s), 0) << p->Stderr();
    const std::string log = saver.Log();
    EXPECT_NE(log.find("Start Vemo's Screen Saver\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Exit Vemo's Screen Saver\r\n"), std::string::npos) << log;
}

TEST_F(Hosted, EveryFormOfTheArgumentsDrawsWhereItSaysAndEndsOnSigterm) {
    struct Case {
        std::vector<std::string> arguments; // "ID" stands for the window's id in hexadecimal
        bool daemonWindow;                  // the window is named by $XSCREENSAVER_WINDOW
    };
    const QRect area(200, 150, 320, 240);
    for (const Case& c : {Case{{"-root"}, true}, Case{{"--root"}, true}, Case{{"-window-id", "ID"}, false},
                          Case{{"--root"}, false}}) {
        const bool onRoot = c.arguments == std::vector<std::string>{"--root"} && !c.daemonWindow;
        SCOPED_TRACE(c.arguments[0] + (c.daemonWindow ? " with the daemon's window" : ""));
        // A fresh window each time: the last one still shows what the saver before drew there.
        host.reset();
        char hex[32] = "";
        if (!onRoot) {
            const std::string id = HostWindow(area);
            ASSERT_FALSE(id.empty());
            std::snprintf(hex, sizeof hex, "0x%lX", std::stoul(id));
        }
        std::vector<std::string> arguments = c.arguments;
        for (std::string& a : arguments)
            if (a == "ID") a = hex;
        saver.extraEnv.erase("XSCREENSAVER_WINDOW");
        if (c.daemonWindow) saver.extraEnv["XSCREENSAVER_WINDOW"] = hex;
        auto p = saver.Start(arguments);
        EXPECT_TRUE(WaitForDrawingIn(onRoot ? QRect(0, 0, 1024, 768) : area)) << p->Stderr();
        p->Signal(SIGTERM);
        EXPECT_EQ(p->Wait(2s), 0);
    }
    const std::string log = saver.Log();
    int exits = 0;
    for (auto at = log.find("Exit Vemo's Screen Saver"); at != std::string::npos;
         at = log.find("Exit", at + 1))
        ++exits;
    EXPECT_EQ(exits, 4) << log;
}

// An unusable window id is an error (see the refused starts); other spellings are any other argument.
TEST_F(Hosted, OtherArgumentsStillEndAtOnce) {
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--root", "extra"}, {"--Root"}, {"--window-id=5"}, {"--windowid", "5"}}) {
        auto p = saver.Start(arguments);
        EXPECT_EQ(p->Wait(5s), 0) << arguments[0];
    }
    EXPECT_TRUE(saver.Log().empty());
}

} // namespace
