// Starts that cannot go ahead say why and end with status 1: no display to open, or a window id that names
// no window. Nothing is logged and no window opens.
#include "tests/e2e/E2E.h"

#include "tests/e2e/XQuery.h"

#include <gtest/gtest.h>

namespace {

using namespace e2e;

// The program's only line on standard error for a refused start.
std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

TEST(StartRefused, NoDisplayToOpenIsSaidWithStatusOne) {
    struct Case {
        const char* what;
        std::vector<std::string> environment; // for env(1): unset and set
        const char* says;
    };
    const Case cases[] = {
        {"no DISPLAY", {"-u", "DISPLAY"}, "vemosss: no display to open: DISPLAY is not set"},
        {"a display nobody serves", {"DISPLAY=:9999"}, "vemosss: cannot open display \":9999\""},
        {"a display name that is none", {"DISPLAY=nonsense"}, "vemosss: cannot open display \"nonsense\""},
        {"a Wayland session without its compositor",
         {"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=vemosss-no-compositor", "DISPLAY=:9999"},
         "vemosss: cannot open Wayland display \"vemosss-no-compositor\" nor display \":9999\""},
    };
    for (const Case& c : cases) {
        for (const char* mode : {"/s", "/c"}) {
            TempDir dir;
            dir.Write("control.ini", "[Screen Saver.Vemo's]\r\nKeep Log=True\r\n");
            std::vector<std::string> argv = {"env", "-u", "WAYLAND_DISPLAY", "-u", "XDG_SESSION_TYPE"};
            argv.insert(argv.end(), c.environment.begin(), c.environment.end());
            argv.insert(argv.end(), {VEMOSSS_BINARY, mode});
            Process p(argv, {{"VEMOSSS_WINDIR", dir.path()},
                             {"HOME", dir.path()},
                             {"XDG_RUNTIME_DIR", dir.path()},
                             {"SDL_AUDIODRIVER", "dummy"}});
            EXPECT_EQ(p.Wait(kPatience), 1) << c.what << " " << mode << ": " << p.Stderr();
            EXPECT_EQ(FirstLine(p.Stderr()), c.says) << c.what << " " << mode << ": " << p.Stderr();
            EXPECT_EQ(p.Stderr().find("Reinstalling"), std::string::npos) << p.Stderr();
            EXPECT_EQ(dir.Read("VSS.LOG"), "") << "no start is logged";
        }
    }
}

// A server that answers the program's first look and then refuses the toolkit (it went away meanwhile, or
// takes no more clients) is said like a display that cannot be opened: status 1, never an abort with a
// message about reinstalling.
TEST(StartRefused, ADisplayThatRefusesTheToolkitIsSaidWithStatusOne) {
    for (const char* mode : {"/s", "/c"}) {
        XServer x("1024x768x24", {"-maxclients", "64"});
        ASSERT_TRUE(x.Running()) << "Xvfb did not start";
        // Every place but one taken: the program's look takes that one, and its toolkit is refused.
        const ServerNearlyFull taken(x.Display());
        ASSERT_TRUE(taken.Full()) << "the server took a thousand clients";
        Saver saver{x};
        saver.Ini("[Screen Saver.Vemo's]\r\nKeep Log=True\r\n");
        auto p = saver.Start({mode});
        EXPECT_EQ(p->Wait(kPatience), 1) << mode << ": " << p->Stderr();
        EXPECT_NE(p->Stderr().find("vemosss: cannot open display \"" + x.Display() +
                                   "\": it answered, then closed or refused the connection"),
                  std::string::npos)
            << mode << ": " << p->Stderr();
        EXPECT_EQ(p->Stderr().find("Reinstalling"), std::string::npos) << mode << ": " << p->Stderr();
        EXPECT_EQ(saver.Log(), "") << mode << ": refused before anything starts";
    }
}

// A daemon (or a user) that names an unusable window gets an error, as for a window that does not exist,
// never a silent success.
TEST(StartRefused, AnUnusableWindowIdIsAnErrorWithItsReason) {
    XServer x;
    ASSERT_TRUE(x.Running()) << "Xvfb did not start";
    struct Case {
        std::vector<std::string> arguments;
        const char* says;
    };
    const Case cases[] = {
        {{"--window-id", "0"}, "vemosss: \"0\" is not a window id"},
        {{"--window-id", "-5"}, "vemosss: \"-5\" is not a window id"},
        {{"--window-id", "0xZZ"}, "vemosss: \"0xZZ\" is not a window id"},
        {{"--window-id", "99999999999"}, "vemosss: \"99999999999\" is not a window id"},
        {{"-window-id", "12abc"}, "vemosss: \"12abc\" is not a window id"},
        {{"--window-id"}, "vemosss: --window-id needs the id of the window"},
        // A well-formed id of a window that does not exist: refused by the X server's answer.
        {{"--window-id", "0x7ffffff"}, "vemosss: no window 134217727 to draw into"},
    };
    for (const Case& c : cases) {
        Saver saver{x};
        saver.Ini("[Screen Saver.Vemo's]\r\nKeep Log=True\r\n");
        auto p = saver.Start(c.arguments);
        const std::string shown = c.arguments.size() > 1 ? c.arguments[1] : "(none)";
        EXPECT_EQ(p->Wait(kPatience), 1) << shown << ": " << p->Stderr();
        EXPECT_EQ(FirstLine(p->Stderr()).rfind(c.says, 0), 0u) << shown << ": " << p->Stderr();
        EXPECT_FALSE(saver.FindWindow()) << shown;
        // A window that does not exist too: a log's start line is never left without its end.
        EXPECT_EQ(saver.Log(), "") << shown << ": refused before anything starts";
    }
}

} // namespace
