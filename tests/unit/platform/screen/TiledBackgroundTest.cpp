// The paint handler's copies become tiled fills: the pattern loop over a whole window is one fill, and
// each tile keeps its place.
#include "platform/screen/TiledBackground.h"

#include <gtest/gtest.h>

namespace {

using platform::Rect;
using platform::TiledBackground;

// The pattern loop of the saver's paint handler: a copy of the whole tile at 0, width, 2 x width, ... up
// to and including the window's far edges.
TiledBackground::PaintHandler PatternLoop(const platform::PictureHolder& tile, int windowWidth,
                                          int windowHeight, int* runs = nullptr) {
    // The tile is captured by reference, so it must outlive the handler and the background holding
    // it. The sizes and the runs pointer are copied. runs counts calls of the handler, not copies
    // drawn.
    return [&tile, windowWidth, windowHeight, runs](platform::DeviceContext* dc) {
        if (runs) ++*runs;
        // With <= a tile may start exactly on the far edge: a width of 640 and tiles of 8 give 81
        // columns, the last one wholly outside the window.
        for (int y = 0; y <= windowHeight; y += tile.Height())
            for (int x = 0; x <= windowWidth; x += tile.Width())
                dc->Target()->Blit(x, y, tile.Width(), tile.Height(), tile, 0, 0);
    };
}

TEST(TiledBackground, ThePatternLoopOverAWindowIsOneFillFromTheCorner) {
    // The sizes cover a tile that does not divide the window, a single pixel, one that divides it
    // exactly, and one larger than the window.
    for (auto [w, h] : {std::pair{50, 40}, std::pair{1, 1}, std::pair{8, 8}, std::pair{700, 500}}) {
        platform::PictureHolder tile(w, h);
        TiledBackground background;
        background.SetPaintHandler(PatternLoop(tile, 640, 480));
        const auto& fills = background.Fills();
        ASSERT_EQ(fills.size(), 1u) << w << "x" << h;
        EXPECT_EQ(fills[0].tile, &tile);
        EXPECT_EQ(fills[0].originX, 0);
        // For 50 x 40 this makes 13 columns and 13 rows, so the fill is 650 x 520 and reaches past
        // the window; a 700 x 500 tile gives a single copy.
        EXPECT_EQ(fills[0].originY, 0);
        // The last row and column start at or before the far edges.
        const int columns = 640 / w + 1, rows = 480 / h + 1;
        EXPECT_EQ(fills[0].area, (std::vector<Rect>{{0, 0, columns * w, rows * h}})) << w << "x" << h;
    }
}

TEST(TiledBackground, ACopyFromInsideTheTileKeepsWhereItsPixelsFall) {
    platform::PictureHolder tile(50, 40);
    TiledBackground background;
    // 30 x 30 from (10, 5) of the tile to (100, 100): only 30 wide fit, so the tile's corner is at (90, 95).
    background.SetPaintHandler(
        [&](platform::DeviceContext* dc) { dc->Target()->Blit(100, 100, 60, 30, tile, 20, 5); });
    const auto& fills = background.Fills();
    ASSERT_EQ(fills.size(), 1u);
    // The origin is where a tile corner falls, reduced to less than one tile: 80 % 50 is 30 across
    // and 95 % 40 is 15 down. The copy asks for 60 columns, but from column 20 of 50 only 30 are
    // left.
    EXPECT_EQ(fills[0].originX, (100 - 20) % 50);
    EXPECT_EQ(fills[0].originY, (100 - 5) % 40);
    EXPECT_EQ(fills[0].area, (std::vector<Rect>{{100, 100, 30, 30}}))
        << "a copy never reaches past its source";
}

TEST(TiledBackground, CopiesOfOtherPicturesStayApartAndInOrder) {
    platform::PictureHolder a(10, 10), b(10, 10);
    TiledBackground background;
    background.SetPaintHandler([&](platform::DeviceContext* dc) {
        dc->Target()->Blit(0, 0, 10, 10, a, 0, 0);
        dc->Target()->Blit(10, 0, 10, 10, a, 0, 0);
        dc->Target()->Blit(5, 0, 10, 10, b, 0, 0); // over both, later
        // This copy adjoins the first fill and shows the same picture, yet it has to become a
        // third fill: joined to the first, it would be drawn before b instead of after it.
        dc->Target()->Blit(20, 0, 10, 10, a, 0, 0);
    });
    const auto& fills = background.Fills();
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[0].tile, &a);
    // The two copies side by side share picture and origin, so they merge into one area 20 wide.
    EXPECT_EQ(fills[0].area, (std::vector<Rect>{{0, 0, 20, 10}}));
    EXPECT_EQ(fills[1].tile, &b);
    EXPECT_EQ(fills[1].originX, 5);
    EXPECT_EQ(fills[2].tile, &a);
}

// A copy at (-30, -10) keeps 50 - 30 = 20 columns and 40 - 10 = 30 rows. The origin stays within 0
// and the tile size: -30 moves up by one tile width to 20, and -10 by one height to 30.
TEST(TiledBackground, WhatLiesLeftOfOrAboveTheWindowIsLeftOut) {
    platform::PictureHolder tile(50, 40);
    TiledBackground background;
    background.SetPaintHandler(
        [&](platform::DeviceContext* dc) { dc->Target()->Blit(-30, -10, 50, 40, tile, 0, 0); });
    const auto& fills = background.Fills();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].area, (std::vector<Rect>{{0, 0, 20, 30}}));
    EXPECT_EQ(fills[0].originX, 20);
    EXPECT_EQ(fills[0].originY, 30);
}

TEST(TiledBackground, CoversOnlyWhatTheTilesCover) {
    platform::PictureHolder tile(50, 40);
    TiledBackground background;
    background.SetPaintHandler(PatternLoop(tile, 640, 480));
    background.Fills();
    EXPECT_TRUE(background.Covers({0, 0, 640, 480}));
    EXPECT_TRUE(background.Covers({600, 470, 40, 10}));
    // The tiles end at x = 650, so a rectangle from 600 to 700 is only partly covered, and that
    // counts as not covered.
    EXPECT_FALSE(background.Covers({600, 470, 100, 10}));
}

TEST(TiledBackground, TheHandlerRunsAgainOnlyWhenWhatItDrawsMayHaveChanged) {
    platform::PictureHolder tile(50, 40);
    int runs = 0;
    TiledBackground background;
    background.SetPaintHandler(PatternLoop(tile, 640, 480, &runs));
    // The handler runs on the first call and its fills are reused for the other nine. After
    // Invalidate it takes one more run, and the second call that follows reuses that result.
    for (int i = 0; i < 10; ++i) background.Fills();
    EXPECT_EQ(runs, 1);
    background.Invalidate();
    background.Fills();
    background.Fills();
    EXPECT_EQ(runs, 2);
}

TEST(TiledBackground, WithoutAHandlerThereIsNothingToFill) {
    TiledBackground background;
    EXPECT_TRUE(background.Fills().empty());
    // With no fills even a single pixel counts as uncovered, so a caller cannot take a missing
    // background for a painted one.
    EXPECT_FALSE(background.Covers({0, 0, 1, 1}));
}

} // namespace
