// Under a real Wayland compositor (sway, two headless outputs), natively and through XWayland: every output
// is covered with the background, the picture moves on the primary one, and a key counts from either
// output's focus.
#include "tests/e2e/Sway.h"

#include <gtest/gtest.h>

namespace {

using namespace e2e;

const QRgb kGrey = qRgb(128, 128, 128);
const QRgb kDialog = qRgb(239, 239, 239); // the style's window colour
constexpr const char* kGreyBounce = "[Screen Saver.Vemo's]\r\nColour=8421504\r\nMethod=Bounce\r\nSpeed=5\r\n"
                                    "Mute=True\r\nTime4Pic2=0\r\n";
// Protected by "ab", which encodes as "A*".
constexpr const char* kProtected = "[Screen Saver.Vemo's]\r\nColour=8421504\r\nMethod=Random\r\nSpeed=1\r\n"
                                   "Mute=True\r\nPWProtected=1\r\n[ScreenSaver]\r\nPassword=A*\r\n";

enum class Through { Wayland, XWayland };

class Wayland : public testing::TestWithParam<Through> {
protected:
    void SetUp() override {
        if (!OnPath("sway"))
            GTEST_SKIP() << "sway is not installed (scripts/dev test installs sway, grim, wtype)";
        sway = std::make_unique<Sway>();
        ASSERT_TRUE(sway->Problem().empty()) << sway->Problem();
    }
    // The program, once both outputs show its background; `focus` has the keyboard when it starts.
    std::unique_ptr<Process> Start(const std::string& settings, const std::string& focus = "HEADLESS-1") {
        sway->Write("control.ini", settings);
        EXPECT_TRUE(sway->Focus(focus));
        const bool native = GetParam() == Through::Wayland;
        auto p = sway->Start({sway->Program(), "/s"}, {{"QT_QPA_PLATFORM", native ? "wayland" : "xcb"}});
        EXPECT_TRUE(WaitUntil([&] { return Covered("HEADLESS-1", 90) && Covered("HEADLESS-2", 100); }))
            << "both outputs grey: " << p->Stderr();
        return p;
    }
    bool Covered(const std::string& output, int percent) const {
        const QImage shot = sway->Shot(output);
        return !shot.isNull() &&
               CountNear(shot, shot.rect(), kGrey, 8) >= shot.width() * shot.height() / 100 * percent;
    }
    // The prompt's face (its light grey window) on `output`'s screen, not hidden under anything.
    bool PromptShownOn(const std::string& output) const {
        const QImage shot = sway->Shot(output);
        return !shot.isNull() && CountNear(shot, shot.rect(), kDialog, 12) > 10000;
    }
    // The face, whole, on `output` in every screenshot for `duration`; its neon lines' size when whole is
    // `whole` (the hurt face, shown for a moment at each edge, is of much the same size).
    bool FaceStaysWhole(const std::string& output, std::chrono::milliseconds duration, QSize whole) const {
        const auto end = std::chrono::steady_clock::now() + duration;
        while (std::chrono::steady_clock::now() < end) {
            const QSize face = NeonBounds(sway->Shot(output)).size();
            if (face.width() < whole.width() - 8 || face.height() < whole.height() - 8) return false;
        }
        return true;
    }

    std::unique_ptr<Sway> sway;
};

TEST_P(Wayland, EveryOutputIsCoveredAndThePictureMovesOnThePrimary) {
    auto p = Start(kGreyBounce);
    QRect first;
    ASSERT_TRUE(WaitUntil([&] { return !(first = NeonBounds(sway->Shot("HEADLESS-1"))).isEmpty(); }))
        << "the face on the primary output";
    EXPECT_TRUE(WaitUntil([&] { return NeonBounds(sway->Shot("HEADLESS-1")).topLeft() != first.topLeft(); }))
        << "and it moves";
    EXPECT_TRUE(NeonBounds(sway->Shot("HEADLESS-2")).isEmpty())
        << "the second output shows the background only";
    EXPECT_TRUE(Covered("HEADLESS-2", 100));
    EXPECT_TRUE(p->Running());
}

TEST_P(Wayland, AKeyEndsItFromEitherOutputsFocus) {
    for (const char* output : {"HEADLESS-1", "HEADLESS-2"}) {
        SCOPED_TRACE(output);
        auto p = Start(kGreyBounce);
        ASSERT_TRUE(sway->Focus(output));
        // The compositor tells the program of the focus on its own time: type until the key counts.
        EXPECT_TRUE(WaitUntil([&] { return sway->Type({"x"}) && p->Wait(200ms).has_value(); }));
        EXPECT_EQ(p->Wait(kPatience), 0);
        ASSERT_TRUE(sway->UnplugPointer());
    }
}

TEST_P(Wayland, ThePromptShowsWhereTheKeyWasAndTakesThePassword) {
    for (const std::string output : {"HEADLESS-1", "HEADLESS-2"}) {
        SCOPED_TRACE(output);
        auto p = Start(kProtected);
        ASSERT_TRUE(sway->Focus(output));
        // Through XWayland the covers bypass the compositor, and a window that it manages would show under
        // them: only the screenshot tells what the user sees.
        EXPECT_TRUE(WaitUntil([&] {
            sway->Type({"x"});
            return PromptShownOn(output);
        })) << "the prompt shows over the output's cover";
        // Whatever the keys that opened it typed there goes first. One run of wtype, one keymap: XWayland
        // takes a while over each new one, and keys meanwhile can go astray.
        sway->Type({"-M", "ctrl", "a", "-m", "ctrl", "-k", "BackSpace", "ab", "-k", "Return"});
        EXPECT_EQ(p->Wait(kPatience), 0) << "the password reaches it";
    }
}

TEST_P(Wayland, ThePictureMovesOnThePrimaryWhicheverOutputHasTheKeyboard) {
    // The compositor puts a window it manages on the output in focus.
    auto p = Start(kGreyBounce, "HEADLESS-2");
    QRect first;
    ASSERT_TRUE(WaitUntil([&] { return !(first = NeonBounds(sway->Shot("HEADLESS-1"))).isEmpty(); }))
        << "the face on the primary output";
    EXPECT_TRUE(WaitUntil([&] { return NeonBounds(sway->Shot("HEADLESS-1")).topLeft() != first.topLeft(); }))
        << "and it moves";
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(NeonBounds(sway->Shot("HEADLESS-2")).isEmpty()) << "shot " << i;
    EXPECT_TRUE(p->Running());
}

TEST_P(Wayland, ThePrimarysNewModeIsFollowed) {
    auto p = Start(kGreyBounce);
    QSize whole;
    ASSERT_TRUE(WaitUntil([&] { return !(whole = NeonBounds(sway->Shot("HEADLESS-1")).size()).isEmpty(); }));
    ASSERT_EQ(sway->Run({"swaymsg", "output", "HEADLESS-1", "mode", "640x480"}).status, 0);
    ASSERT_TRUE(WaitUntil([&] { return sway->Shot("HEADLESS-1").size() == QSize(640, 480); }));
    EXPECT_TRUE(WaitUntil([&] { return Covered("HEADLESS-1", 90); })) << "the smaller primary is covered";
    EXPECT_TRUE(Covered("HEADLESS-2", 100)) << "and the other output still";
    // Bouncing 5 pixels every 10 ms against the old edges, the face would leave the smaller output within
    // two seconds.
    EXPECT_TRUE(WaitUntil([&] { return FaceStaysWhole("HEADLESS-1", 3s, whole); }))
        << "the face bounces within the new mode";
    ASSERT_EQ(sway->Run({"swaymsg", "output", "HEADLESS-1", "mode", "1024x768"}).status, 0);
    EXPECT_TRUE(WaitUntil([&] { return Covered("HEADLESS-1", 90) && Covered("HEADLESS-2", 100); }))
        << "and the larger one again";
    EXPECT_TRUE(p->Running());
}

TEST_P(Wayland, AnOutputThatComesIsCovered) {
    auto p = Start(kGreyBounce);
    ASSERT_EQ(sway->Run({"swaymsg", "create_output"}).status, 0);
    EXPECT_TRUE(WaitUntil([&] { return Covered("HEADLESS-3", 100); })) << "the new output is grey";
    EXPECT_TRUE(Covered("HEADLESS-2", 100));
    EXPECT_TRUE(p->Running());
}

TEST_P(Wayland, EveryOutputIsCoveredWithAPointerAlreadyOnTheSeat) {
    // A mouse plugged in before the saver starts, resting on the second output. The compositor moves it to
    // the window that it gives the keyboard, unless that lies on the same output.
    for (const char* focus : {"HEADLESS-1", "HEADLESS-2"}) {
        SCOPED_TRACE(focus);
        sway = std::make_unique<Sway>();
        ASSERT_TRUE(sway->Problem().empty()) << sway->Problem();
        std::string problem;
        ASSERT_TRUE(sway->PlugPointer(problem)) << problem;
        ASSERT_TRUE(sway->PointAt(1400, 300));
        auto p = Start(kGreyBounce, focus);
        EXPECT_TRUE(Covered("HEADLESS-2", 100)) << "the second output, and no pointer shows there";
        QRect first;
        ASSERT_TRUE(WaitUntil([&] { return !(first = NeonBounds(sway->Shot("HEADLESS-1"))).isEmpty(); }))
            << "the face on the primary";
        // Where it has been, the background again.
        EXPECT_TRUE(WaitUntil([&] {
            const QImage shot = sway->Shot("HEADLESS-1");
            return NeonBounds(shot).topLeft() != first.topLeft() &&
                   CountNear(shot, shot.rect(), kGrey, 8) >= shot.width() * shot.height() / 100 * 90;
        })) << "the face moves over the background alone";
        ASSERT_EQ(sway->Run({"swaymsg", "create_output"}).status, 0);
        EXPECT_TRUE(WaitUntil([&] { return Covered("HEADLESS-3", 100); })) << "an output that comes";
        EXPECT_TRUE(Covered("HEADLESS-2", 100));
        EXPECT_TRUE(p->Running());
    }
}

TEST_P(Wayland, APointerOnEitherOutputCounts) {
    // The headless seat has no pointer of its own: a virtual one is plugged in once the program runs, as
    // a mouse plugged in then.
    std::string problem;
    enum class Act { Moves, Click, Wheel };
    struct Case {
        const char* output;
        QPoint at;
        Act act;
    };
    for (const Case& c :
         {Case{"HEADLESS-1", {300, 300}, Act::Moves}, Case{"HEADLESS-2", {1400, 300}, Act::Moves},
          Case{"HEADLESS-1", {300, 300}, Act::Click}, Case{"HEADLESS-2", {1400, 300}, Act::Click},
          Case{"HEADLESS-1", {0, 0}, Act::Click}, Case{"HEADLESS-2", {1024, 0}, Act::Click},
          Case{"HEADLESS-2", {1400, 300}, Act::Wheel}}) {
        SCOPED_TRACE(std::string(c.output) + " " + std::to_string(static_cast<int>(c.act)));
        auto p = Start(kGreyBounce);
        ASSERT_TRUE(sway->PlugPointer(problem)) << problem;
        // The first move that reaches a window is only remembered; the pointer may rest where it already
        // is. Clicks and the wheel count where it stands, in an output's corner too.
        ASSERT_TRUE(sway->PointAt(c.at.x(), c.at.y()));
        int step = 0;
        EXPECT_TRUE(WaitUntil([&] {
            ++step;
            if (c.act == Act::Moves) sway->PointAt(c.at.x() + 7 * step, c.at.y() + 5 * step);
            if (c.act == Act::Click) sway->Click();
            if (c.act == Act::Wheel) sway->Wheel();
            return p->Wait(200ms).has_value();
        }));
        EXPECT_EQ(p->Wait(kPatience), 0);
        ASSERT_TRUE(sway->UnplugPointer());
    }
}

INSTANTIATE_TEST_SUITE_P(Sway, Wayland, testing::Values(Through::Wayland, Through::XWayland),
                         [](const testing::TestParamInfo<Through>& info) {
                             return info.param == Through::Wayland ? "native" : "xwayland";
                         });

} // namespace
