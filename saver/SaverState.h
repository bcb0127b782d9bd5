// What the parts of the running saver share. Every item starts as 0 or false.
#pragma once

#include "common/Random.h"
#include "platform/interface/SaverWindow.h"

#include <cstdint>
#include <functional>
#include <memory>

// The values of BounceDirection: the four diagonals, numbered clockwise from up and left.
namespace bounce {
inline constexpr std::int16_t kUpLeft = 1;
inline constexpr std::int16_t kUpRight = 2;
inline constexpr std::int16_t kDownRight = 3;
inline constexpr std::int16_t kDownLeft = 4;
} // namespace bounce

struct SaverState {
    bool Loading = false;
    std::int16_t ScreenWidth = 0;
    std::int16_t ScreenHeight = 0;
    std::int16_t Speed = 0;
    bool TravelForward = false;
    std::int16_t BounceDirection = 0;
    bool SoundOn = false;
    bool PatternOn = false;
    std::int16_t MoveCount = 0;
    std::int16_t LastX = 0;
    std::int16_t LastY = 0;
    double CdTrackCounter = 0;

    // The window's own: its outer size, recorded on resize, and the pattern tile's size.
    std::int32_t WindowWidthPx = 0;
    std::int32_t WindowHeightPx = 0;
    std::int16_t TileWidth = 0;
    std::int16_t TileHeight = 0;
};

// The saver window with the state its handlers share. Made with a window of its own (MakeSaver), it owns
// that window; its own maker owns the saver for as long as the saver runs.
struct Saver {
    explicit Saver(platform::SaverWindow& window) : window(window) {}
    explicit Saver(std::unique_ptr<platform::SaverWindow> made) : window(*made), made_(std::move(made)) {}
    Saver(const Saver&) = delete;
    Saver& operator=(const Saver&) = delete;

    platform::SaverWindow& window;
    SaverState state;
    RandomState random;
    // Loads and shows the password prompt; it disables the window while it is open.
    std::function<void()> openPasswordPrompt;
    bool inTick = false; // an animation step is running

private:
    std::unique_ptr<platform::SaverWindow> made_;
};
