// The saver window: a borderless surface with its picture holders, music player, key lock and timer.
#pragma once

#include "platform/interface/MMControl.h"
#include "platform/interface/PictureHolder.h"
#include "platform/interface/Window.h"

#include <cstdint>
#include <functional>

namespace platform {

// The window's event handlers, filled in by the saver's own code.
struct SaverEvents {
    std::function<void()> resize;
    std::function<void(DeviceContext* dc)> paint;
    std::function<void()> animationTick; // every 10 ms from the moment the window exists
    std::function<void()> click, mouseDown, keyDown, keyPress;
    std::function<void(float x, float y)> mouseMove;
    std::function<void()> pictureClick, pictureMouseDown, pictureKeyDown, pictureKeyPress;
    std::function<void()> windowGone; // another program's window that it drew into was destroyed
};

class SaverWindow : public Window {
public:
    virtual void SetEvents(SaverEvents events) = 0;
    // Maximise and show: the window covers the primary screen.
    virtual void ShowMaximized() = 0;
    virtual void SetBackColor(std::uint32_t rgb) = 0; // a Windows RGB number, 0x00BBGGRR
    virtual int OuterWidth() const = 0;
    virtual int OuterHeight() const = 0;

    virtual PictureHolder& MainPicture() = 0;
    virtual PictureHolder& SecondPicture() = 0;
    virtual PictureHolder& SparePicture() = 0;
    virtual PictureHolder& PatternPicture() = 0;
    virtual MMControl& MusicPlayer() = 0;
    virtual SystemKeyLock& KeyLock() = 0;
};

} // namespace platform
