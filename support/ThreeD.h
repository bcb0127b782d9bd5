// The chiselled look of the settings dialog: sunken frames one pixel outside text boxes and labels, and
// etched separator lines. Geometry is in twips; the surface draws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class ControlKind { TextBox, Label, Line, Other };

struct ControlInfo {
    ControlKind kind = ControlKind::Other;
    std::string tag;
    int left = 0, top = 0, width = 0, height = 0; // twips, in the parent window
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;           // a line's end points
};

inline constexpr std::uint32_t kShadow = 0x808080;    // RGB (128, 128, 128)
inline constexpr std::uint32_t kHighlight = 0xFFFFFF; // RGB (255, 255, 255)

// What Draw3DControls needs of a window.
class ThreeDSurface {
public:
    virtual ~ThreeDSurface() = default;
    virtual std::vector<ControlInfo> Controls() = 0;
    virtual int TwipsPerPixelX() = 0;
    virtual int TwipsPerPixelY() = 0;
    // A line from one point to another (the end point itself not painted), in twips.
    virtual void DrawLine(int x1, int y1, int x2, int y2, std::uint32_t rgb) = 0;
    virtual void SetLineColour(std::size_t control, std::uint32_t rgb) = 0;
    virtual int ScaleMode() = 0;
    virtual void SetScaleMode(int mode) = 0;
    virtual int LineWidth() = 0;
    virtual void SetLineWidth(int width) = 0;
    virtual void ProcessMessages() = 0;
};

inline constexpr int kScaleTwips = 1;

// Frames the window's text boxes, lists and labels and etches its lines. The window's own border is left
// as it is: no window of this program has the double border that the 3-D look would redraw. `busy` is the
// caller's flag, false between calls: set while the drawing lets messages run, it makes a repaint handled
// then return at once.
void Draw3DControls(ThreeDSurface& window, int frameWidth, bool& busy);
void DrawSunkenBorder(ThreeDSurface& window, const ControlInfo& control, int frameWidth, int inset);
void DrawEtchedLine(ThreeDSurface& window, std::size_t index, const ControlInfo& line);
