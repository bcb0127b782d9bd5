// What every window of the system has: a system menu, a topmost switch, an enabled state.
#pragma once

#include <string>
#include <vector>

namespace platform {

class BlitTarget;
class PictureHolder;

// A drawing surface that BitBlt copies from or to. A paint handler may copy a tile thousands of times a
// paint: what a context is is asked of it, not found out by a cast.
class DeviceContext {
public:
    virtual ~DeviceContext() = default;
    // The surface a copy lands on, or null.
    virtual BlitTarget* Target() { return nullptr; }
    // The picture holder whose image this context shows, or null.
    virtual PictureHolder* Holder() { return nullptr; }
};

// The window's system menu as Windows 3.x builds it. Its last commands decide what the window manager may
// do: without "Close" the window refuses to be closed.
class SystemMenu {
public:
    SystemMenu();
    [[nodiscard]] bool RemoveByPosition(unsigned position);
    bool Has(const std::string& command) const;
    const std::vector<std::string>& Items() const { return items_; }

private:
    std::vector<std::string> items_;
};

class Window {
public:
    virtual ~Window() = default;
    virtual void MakeTopmost() = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;
    // Outer left, top, width and height in pixels; moving keeps the size.
    virtual int FrameLeft() const = 0;
    virtual int FrameTop() const = 0;
    virtual int FrameWidth() const = 0;
    virtual int FrameHeight() const = 0;
    virtual void MoveTo(int left, int top) = 0;
    // Neither minimised nor maximised.
    virtual bool IsNormalState() const = 0;
    SystemMenu& Menu() { return menu_; }

private:
    SystemMenu menu_;
};

} // namespace platform
