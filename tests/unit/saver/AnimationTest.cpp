/*
 * Moves the picture one step at a time against a fake system and window, and checks where it
 * lands, which way it goes next and what an edge sets off. A test fills saver.state and the fake
 * settings, then calls a step function, EdgeEvent or AnimationTick, which acts on the main picture
 * holder. Sounds are read back from the fake's call log, and waits are watched through a callback
 * that runs on each message pass.
 */
#include "saver/Animation.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

namespace {

struct World {
    World(int screenWidth, int screenHeight, int speed) : window(f.sys), saver(window) {
        saver.state.ScreenWidth = static_cast<std::int16_t>(screenWidth);
        saver.state.ScreenHeight = static_cast<std::int16_t>(screenHeight);
        saver.state.Speed = static_cast<std::int16_t>(speed);
        // The steps go by state.SoundOn and not by this setting: a test that sets SoundOn to true
        // gets sounds although Mute is True.
        f.sys.SetSetting("Mute", "True");
    }
    int EdgeEvents() const { return static_cast<int>(f.sys.CallsStartingWith({"sndPlaySound"}).size()); }
    // The order of these members matters: window is built from f.sys and saver from window, so
    // each must be declared after the one it needs.
    fake::Installed f;
    fake::SaverWindow window;
    Saver saver;
};

// Read off the moves, direction 1 is up and left, 2 up and right, 3 down and right, 4 down and
// left. An edge flips the part that ran into it, so 1 becomes 2 at the left and 4 becomes 1 at the
// bottom. The picture's size counts at the far edges: 541 + 100 is past 640. The picture is not
// pulled back, so Left may stand at -5 for a tick.
TEST(BounceStep, TableOfMovesAndTurns) {
    struct Case {
        int left, top, direction;
        int newLeft, newTop, newDirection;
        // True when the step meets an edge it is heading for: the last row reaches Left 0 on its
        // way right and gives no event. From (536, 351) the step passes the right and the bottom
        // edge at once, yet there is one event and the right edge decides the turn.
        bool edge;
    };
    // 640 x 480 screen, 100 x 125 picture, speed 5.
    for (Case c : {Case{0, 100, 1, -5, 95, 2, true}, Case{0, 100, 4, -5, 105, 3, true},
                   Case{100, 100, 1, 95, 95, 1, false}, Case{100, 100, 3, 105, 105, 3, false},
                   Case{536, 100, 2, 541, 95, 1, true}, Case{100, 3, 2, 105, -2, 3, true},
                   Case{100, 351, 4, 95, 356, 1, true}, Case{536, 351, 3, 541, 356, 4, true},
                   Case{-5, 100, 2, 0, 95, 2, false}}) {
        World w(640, 480, 5);
        w.f.sys.SetSetting("Mute", "False");
        w.saver.state.SoundOn = true;
        w.saver.state.BounceDirection = static_cast<std::int16_t>(c.direction);
        w.window.main.Move(c.left, c.top);
        BounceStep(w.saver);
        EXPECT_EQ(w.window.main.Left(), c.newLeft) << c.left << "," << c.top << " dir " << c.direction;
        EXPECT_EQ(w.window.main.Top(), c.newTop) << c.left << "," << c.top << " dir " << c.direction;
        EXPECT_EQ(w.saver.state.BounceDirection, c.newDirection)
            << c.left << "," << c.top << " dir " << c.direction;
        EXPECT_EQ(w.EdgeEvents(), c.edge ? 1 : 0) << c.left << "," << c.top << " dir " << c.direction;
    }
}

TEST(BounceStep, ACornerGivesTwoEventsOnTwoTicks) {
    World w(640, 480, 5);
    w.saver.state.SoundOn = true;
    w.saver.state.BounceDirection = 1;
    w.window.main.Move(5, 5);
    BounceStep(w.saver); // (0, 0): the left edge first
    EXPECT_EQ(w.saver.state.BounceDirection, 2);
    EXPECT_EQ(w.EdgeEvents(), 1);
    BounceStep(w.saver); // (5, -5): then the top
    EXPECT_EQ(w.saver.state.BounceDirection, 3);
    EXPECT_EQ(w.EdgeEvents(), 2);
    // (10, 0): touching the top on the way down is no edge event.
    BounceStep(w.saver);
    EXPECT_EQ(w.EdgeEvents(), 2);
}

TEST(BounceStep, StandsStillWithoutADirectionOrWhileLoading) {
    World w(640, 480, 5);
    w.window.main.Move(50, 50);
    BounceStep(w.saver); // direction 0: "Method" changed to Bounce after load
    w.saver.state.BounceDirection = 3;
    w.saver.state.Loading = true;
    BounceStep(w.saver);
    EXPECT_EQ(w.window.main.Left(), 50);
    EXPECT_EQ(w.window.main.Top(), 50);
}

TEST(RandomStep, StaysWithinTheScreenSizeAndNeverBelowZero) {
    World w(640, 480, 7);
    int minLeft = 0, maxLeft = 0;
    for (int i = 0; i < 5000; ++i) {
        w.f.sys.timeOfDay += 0.01;
        RandomStep(w.saver);
        const auto& p = w.window.main;
        ASSERT_GE(p.Left(), 0);
        ASSERT_LE(p.Left(), 640);
        ASSERT_GE(p.Top(), 0);
        ASSERT_LE(p.Top(), 480);
        minLeft = std::min(minLeft, p.Left());
        maxLeft = std::max(maxLeft, p.Left());
    }
    EXPECT_EQ(w.EdgeEvents(), 0);
    EXPECT_TRUE(w.f.sys.CallsStartingWith({"sndPlaySound"}).empty());
    // Without this, a step that left the picture at 0 would pass the range checks.
    EXPECT_GT(maxLeft, 0);
}

TEST(HorizontalStep, RightThenBackInANewRowWithSoundOnlyAtTheLeft) {
    World w(640, 480, 50);
    w.saver.state.SoundOn = true;
    w.saver.state.TravelForward = true;
    w.window.main.Move(0, 200);
    int ticks = 0;
    while (w.saver.state.TravelForward && ticks < 100) HorizontalStep(w.saver), ++ticks;
    EXPECT_EQ(ticks, 13) << "650 >= 640 on the 13th tick";
    EXPECT_EQ(w.window.main.Left(), 640);
    EXPECT_EQ(w.EdgeEvents(), 0) << "no sound at the right edge";
    EXPECT_EQ(w.window.main.Width(), 100) << "the second picture was put back at once";
    while (!w.saver.state.TravelForward && ticks < 100) HorizontalStep(w.saver), ++ticks;
    // Thirteen steps of 50 back from 640 would give -10, and the position is held at 0.
    EXPECT_EQ(w.window.main.Left(), 0);
    EXPECT_EQ(w.f.sys.CallsStartingWith({"sndPlaySound"}),
              std::vector<std::string>{"sndPlaySound(ow!.wav,2)"});
}

// Five steps of 100 would give 500, so Top is held at 480; five back would give -20, held at 0.
// Sound comes at the top alone, with 0 as its second argument where HorizontalStep passes 2.
TEST(VerticalStep, DownThenUpInANewColumnWithTheDefaultFlag) {
    World w(640, 480, 100);
    w.saver.state.SoundOn = true;
    w.saver.state.TravelForward = true;
    w.f.sys.SetSetting("Sound", "/sounds/bang.wav");
    w.window.main.Move(0, 0);
    for (int i = 0; i < 5; ++i) VerticalStep(w.saver); // 100..500: the bottom
    EXPECT_FALSE(w.saver.state.TravelForward);
    EXPECT_EQ(w.window.main.Top(), 480);
    EXPECT_GE(w.window.main.Left(), 0);
    EXPECT_LE(w.window.main.Left(), 640);
    EXPECT_EQ(w.EdgeEvents(), 0);
    for (int i = 0; i < 5; ++i) VerticalStep(w.saver);
    EXPECT_TRUE(w.saver.state.TravelForward);
    EXPECT_EQ(w.window.main.Top(), 0);
    EXPECT_EQ(w.f.sys.CallsStartingWith({"sndPlaySound"}),
              std::vector<std::string>{"sndPlaySound(/sounds/bang.wav,0)"});
}

// A step that lands exactly on an edge turns there, at both ends: the bounds are inclusive.
TEST(HorizontalAndVertical, LandingExactlyOnAnEdgeTurns) {
    struct Case {
        void (*step)(Saver&);
        bool horizontal;
    };
    for (Case c : {Case{&HorizontalStep, true}, Case{&VerticalStep, false}}) {
        World w(640, 480, c.horizontal ? 64 : 48); // ten steps to the far edge
        w.saver.state.TravelForward = true;
        w.window.main.Move(0, 0);
        const auto position = [&] { return c.horizontal ? w.window.main.Left() : w.window.main.Top(); };
        // Nine steps of 64 reach 576, and nine back from 640 reach 64, so each turn can come only
        // from the tenth step.
        for (int i = 0; i < 9; ++i) c.step(w.saver);
        EXPECT_TRUE(w.saver.state.TravelForward) << "one step short of the edge";
        c.step(w.saver);
        EXPECT_FALSE(w.saver.state.TravelForward) << "on the far edge exactly";
        EXPECT_EQ(position(), c.horizontal ? 640 : 480);
        for (int i = 0; i < 9; ++i) c.step(w.saver);
        EXPECT_FALSE(w.saver.state.TravelForward) << "one step short of the near edge";
        c.step(w.saver);
        EXPECT_TRUE(w.saver.state.TravelForward) << "on the near edge exactly";
        EXPECT_EQ(position(), 0);
    }
}

TEST(HorizontalAndVertical, AZeroScreenGivesAnEdgeEventOnEveryTick) {
    for (auto step : {&HorizontalStep, &VerticalStep}) {
        World w(0, 0, 5);
        w.saver.state.SoundOn = false;
        w.f.sys.SetSetting("Time4Pic2", "0");
        int swaps = 0;
        // The spare holder changes once per edge event, which lets the test count events that play
        // no sound.
        w.window.spare.OnChange([&](const platform::Rect&) { ++swaps; });
        for (int i = 0; i < 6; ++i) step(w.saver);
        EXPECT_EQ(swaps, 6);
    }
}

TEST(EdgeEvent, WaitsTime4Pic2WhenMutedWithFractionsPerForm) {
    struct Case {
        EdgeForm form;
        const char* time4pic2;
        double seconds;
    };
    for (Case c : {Case{EdgeForm::Bounce, "1.5", 1.5}, Case{EdgeForm::Horizontal, "1.5", 1.5},
                   Case{EdgeForm::Vertical, "1.5", 2}, Case{EdgeForm::Bounce, "abc", 0},
                   Case{EdgeForm::Vertical, "", 0}, Case{EdgeForm::Bounce, "3", 3}}) {
        World w(640, 480, 5);
        w.saver.state.SoundOn = false;
        w.saver.state.TravelForward = true; // the wait does not depend on the edge
        w.f.sys.SetSetting("Time4Pic2", c.time4pic2);
        w.f.sys.secondsPerMessagePass = 0.125;
        bool secondShown = true;
        w.f.sys.onMessagePass = [&] {
            secondShown = secondShown && w.window.main.Image() == w.window.second.Image();
        };
        EdgeEvent(w.saver, c.form);
        EXPECT_EQ(w.f.sys.messagePasses, static_cast<int>(c.seconds / 0.125)) << c.time4pic2;
        EXPECT_TRUE(secondShown);
        EXPECT_EQ(w.window.main.Image(), w.window.spare.Image()) << "the main picture is back";
        EXPECT_TRUE(w.f.sys.CallsStartingWith({"sndPlaySound"}).empty());
    }
}

TEST(EdgeEvent, ALargerSecondPictureGrowsTheHolderForTheEvent) {
    World w(640, 480, 5);
    ASSERT_TRUE(w.window.second.LoadPicture(Fixture("pictures/bmpsuite/g/pal8.bmp")).ok()); // 127 x 64
    w.saver.state.SoundOn = true;
    w.window.main.Move(30, 40);
    int widthDuringSound = 0;
    // Looks at the holder in the middle of the event, since the main picture is back by the time
    // EdgeEvent returns.
    w.f.sys.onSound = [&](std::string_view, unsigned) { widthDuringSound = w.window.main.Width(); };
    EdgeEvent(w.saver, EdgeForm::Bounce);
    EXPECT_EQ(widthDuringSound, 127);
    EXPECT_EQ(w.window.main.Width(), 100);
    EXPECT_EQ(w.window.main.Left(), 30);
    EXPECT_EQ(w.window.main.Top(), 40);
}

TEST(AnimationTick, MethodReadAtEveryTickAndTicksDuringAWaitDropped) {
    World w(640, 480, 5);
    w.saver.state.TravelForward = true;
    w.window.main.Move(100, 100);
    AnimationTick(w.saver); // no Method: horizontal
    EXPECT_EQ(w.window.main.Left(), 105);
    w.f.sys.SetSetting("Method", "Vertical");
    AnimationTick(w.saver);
    EXPECT_EQ(w.window.main.Top(), 105);
    // Method is matched with its case: this spelling is not Vertical, so the tick moves
    // horizontally, as with no Method.
    w.f.sys.SetSetting("Method", "vertical");
    AnimationTick(w.saver);
    EXPECT_EQ(w.window.main.Left(), 110);

    // An edge with a 1-second wait: the timer keeps firing inside the wait, and those ticks do nothing.
    w.f.sys.SetSetting("Method", "Horizontal");
    w.f.sys.SetSetting("Time4Pic2", "1");
    w.f.sys.secondsPerMessagePass = 0.125;
    // 638 + 5 passes 640, so the next tick starts the wait, and 1 second at 0.125 a pass makes 8
    // passes.
    w.window.main.Move(638, 100);
    int nested = 0;
    w.f.sys.onMessagePass = [&] {
        ++nested;
        AnimationTick(w.saver);
    };
    AnimationTick(w.saver);
    EXPECT_EQ(nested, 8);
    EXPECT_EQ(w.window.main.Left(), 640) << "only the tick that hit the edge moved the picture";
    w.f.sys.onMessagePass = nullptr;
    // The picture has turned at 640, so a tick that ran now would move it left; Loading prevents
    // that.
    w.saver.state.Loading = true;
    AnimationTick(w.saver);
    EXPECT_EQ(w.window.main.Left(), 640);
}

} // namespace
