/*
 * Checks the sunken borders and etched lines by drawing on a surface that only records. Recorder
 * turns each drawn line into text with its ends and shade, so the tests compare coordinates and
 * drawing order together. Positions are in twips at 15 to the pixel, which makes every step of one
 * pixel a difference of 15.
 */
#include "support/ThreeD.h"

#include <gtest/gtest.h>

namespace {

struct Recorder final : ThreeDSurface {
    std::vector<ControlInfo> controls;
    std::vector<std::string> lines;
    std::vector<std::pair<std::size_t, std::uint32_t>> colours;
    // Start values that the drawing has to put back; the last test compares with them.
    int scale = 3, width = 2;
    std::function<void()> onMessages;
    std::vector<ControlInfo> Controls() override { return controls; }
    int TwipsPerPixelX() override { return 15; }
    int TwipsPerPixelY() override { return 15; }
    void DrawLine(int x1, int y1, int x2, int y2, std::uint32_t rgb) override {
        // Any colour other than kShadow is written down as light.
        lines.push_back(std::to_string(x1) + "," + std::to_string(y1) + "-" + std::to_string(x2) + "," +
                        std::to_string(y2) + (rgb == kShadow ? " shadow" : " light"));
    }
    void SetLineColour(std::size_t control, std::uint32_t rgb) override {
        colours.emplace_back(control, rgb);
    }
    int ScaleMode() override { return scale; }
    void SetScaleMode(int mode) override { scale = mode; }
    int LineWidth() override { return width; }
    void SetLineWidth(int w) override { width = w; }
    void ProcessMessages() override {
        if (onMessages) onMessages();
    }
};

ControlInfo Box(ControlKind kind, const std::string& tag = "") {
    ControlInfo c;
    c.kind = kind;
    c.tag = tag;
    c.left = 240, c.top = 2760, c.width = 975, c.height = 285;
    return c;
}

ControlInfo Line(int x1, int y1, int x2, int y2) {
    ControlInfo c;
    c.kind = ControlKind::Line;
    c.x1 = x1, c.y1 = y1, c.x2 = x2, c.y2 = y2;
    return c;
}

// The control spans 240 to 240 + 975 = 1215 across and 2760 to 2760 + 285 = 3045 down. Left and
// top move out by one pixel, while right and bottom are already the first positions outside it.
// The bottom line runs one pixel further, to 1230, past the right-hand line.
TEST(DrawSunkenBorder, OneRingOnePixelOutsideTheControl) {
    Recorder r;
    DrawSunkenBorder(r, Box(ControlKind::TextBox), 1, 0);
    // left 225, top 2745, right 1215, bottom 3045
    EXPECT_EQ(r.lines, (std::vector<std::string>{"225,2745-1215,2745 shadow", "225,2745-225,3045 shadow",
                                                 "225,3045-1230,3045 light", "1215,2745-1215,3045 light"}));
    r.lines.clear();
    DrawSunkenBorder(r, Box(ControlKind::Label), 2, 0);
    EXPECT_EQ(r.lines.size(), 8u);
    EXPECT_EQ(r.lines[4], "210,2730-1230,2730 shadow") << "the second ring one pixel further out";
}

TEST(DrawSunkenBorder, TagsContainingNo3DInAnyCase) {
    // The words may stand anywhere in the tag, but the blank between them is required: "no3d"
    // below is still framed.
    for (const char* tag : {"no 3d", "No 3d", "NO 3D", "xx no 3D yy"}) {
        Recorder r;
        DrawSunkenBorder(r, Box(ControlKind::Label, tag), 1, 0);
        EXPECT_TRUE(r.lines.empty()) << tag;
    }
    Recorder r;
    DrawSunkenBorder(r, Box(ControlKind::Label, "no3d"), 1, 0);
    EXPECT_EQ(r.lines.size(), 4u);
}

// The companion lies 15 twips away and is drawn from the second end back to the first. The line
// itself is not redrawn but recoloured to the shadow through its index.
TEST(DrawEtchedLine, CompanionBelowHorizontalAndRightOfVertical) {
    Recorder r;
    DrawEtchedLine(r, 0, Line(0, 4920, 9000, 4920));
    DrawEtchedLine(r, 1, Line(5280, 0, 5280, 4920));
    DrawEtchedLine(r, 2, Line(0, 0, 100, 100)); // equal extents count as vertical
    EXPECT_EQ(r.lines, (std::vector<std::string>{"9000,4935-0,4935 light", "5295,4920-5295,0 light",
                                                 "115,100-15,0 light"}));
    EXPECT_EQ(r.colours,
              (std::vector<std::pair<std::size_t, std::uint32_t>>{{0, kShadow}, {1, kShadow}, {2, kShadow}}));
}

TEST(Draw3DControls, FramesOnlyTheKindsInTheTableAndRestoresTheWindow) {
    Recorder r;
    r.controls = {Box(ControlKind::Other), Box(ControlKind::TextBox), Line(0, 10, 90, 10),
                  Box(ControlKind::Label), Box(ControlKind::TextBox), Box(ControlKind::Other, "anything")};
    int nested = 0;
    // The caller owns this flag and passes it to every call, which is how a nested call learns
    // that drawing is under way.
    bool busy = false;
    r.onMessages = [&] {
        // A repaint that arrives while drawing returns at once.
        std::size_t before = r.lines.size();
        Draw3DControls(r, 1, busy);
        // Counts the nested calls that drew nothing. A total of 1 also shows that messages are
        // processed once per drawing.
        nested += r.lines.size() == before;
        // The nested call must leave the scale alone, since the outer drawing still needs twips.
        EXPECT_EQ(r.scale, kScaleTwips);
    };
    Draw3DControls(r, 1, busy);
    EXPECT_EQ(nested, 1);
    // Four lines for each text box and label, one for the etched line, none for the Other
    // controls, even the tagged one: 13 in all.
    EXPECT_EQ(r.lines.size(), 4u + 1 + 4 + 4);
    EXPECT_EQ(r.scale, 3);
    EXPECT_EQ(r.width, 2);
    r.lines.clear();
    r.onMessages = nullptr;
    EXPECT_FALSE(busy) << "the busy flag was cleared";
    // Draws everything again, which fails if the first run left the flag set.
    Draw3DControls(r, 1, busy);
    EXPECT_EQ(r.lines.size(), 13u);
}

} // namespace
