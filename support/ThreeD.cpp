/*
 * Draws sunken frames around text boxes and labels and gives lines an etched look. Draw3DControls
 * prepares the surface, walks through the window's controls and hands each to the fitting
 * function, passing over other kinds. A control opts out through its tag. Offsets are worked out
 * in twips, so the surface must be in that scale mode while the drawing functions run.
 */
#include "support/ThreeD.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

// Finds the words anywhere in the tag and in any case, so "x no 3d" counts.
bool TagSaysNo3D(const std::string& tag) {
    std::string upper = tag;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    return upper.find("NO 3D") != std::string::npos;
}

bool Framed(ControlKind kind) {
    switch (kind) {
    case ControlKind::TextBox:
    case ControlKind::Label:
        return true;
    default:
        return false;
    }
}

} // namespace

void DrawSunkenBorder(ThreeDSurface& window, const ControlInfo& c, int frameWidth, int inset) {
    if (TagSaysNo3D(c.tag)) return;
    const int px = window.TwipsPerPixelX(), py = window.TwipsPerPixelY();
    const int top = c.top - py, left = c.left - px, right = c.left + c.width, bottom = c.top + c.height;
    // Each pass draws a frame one pixel further out. With 15 twips to a pixel, a control at left
    // 300 and inset 0, the first left edge is at 285 and the second at 270. A frameWidth of 0
    // draws nothing.
    for (int i = inset; i <= inset + frameWidth - 1; ++i) {
        const int dx = i * px, dy = i * py;
        window.DrawLine(left - dx, top - dy, right + dx, top - dy, kShadow);
        window.DrawLine(left - dx, top - dy, left - dx, bottom + dy, kShadow);
        window.DrawLine(left - dx, bottom + dy, right + dx + px, bottom + dy, kHighlight);
        window.DrawLine(right + dx, top - dy, right + dx, bottom + dy, kHighlight);
    }
}

void DrawEtchedLine(ThreeDSurface& window, std::size_t index, const ControlInfo& line) {
    if (TagSaysNo3D(line.tag)) return;
    window.SetLineColour(index, kShadow);
    const int px = window.TwipsPerPixelX(), py = window.TwipsPerPixelY();
    // The highlight lies one pixel below a mostly horizontal line and one pixel to the right of
    // any other, an exact diagonal included.
    if (std::abs(line.x1 - line.x2) > std::abs(line.y1 - line.y2))
        window.DrawLine(line.x2, line.y2 + py, line.x1, line.y1 + py, kHighlight);
    else
        window.DrawLine(line.x2 + px, line.y2, line.x1 + px, line.y1, kHighlight);
}

void Draw3DControls(ThreeDSurface& window, int frameWidth, bool& busy) {
    // ProcessMessages below can lead back here through a repaint; the flag, held by the caller,
    // turns such a nested call away.
    if (busy) return;
    busy = true;
    const int scaleMode = window.ScaleMode();
    const int lineWidth = window.LineWidth();
    window.SetScaleMode(kScaleTwips);
    window.SetLineWidth(1);
    window.ProcessMessages();
    // Fetched after the pending messages are handled, so that changes they made are seen. The
    // position in this list is also the index given to SetLineColour.
    const std::vector<ControlInfo> controls = window.Controls();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ControlInfo& c = controls[i];
        if (c.kind == ControlKind::Line)
            DrawEtchedLine(window, i, c);
        else if (Framed(c.kind))
            DrawSunkenBorder(window, c, frameWidth, 0);
    }
    window.SetScaleMode(scaleMode);
    window.SetLineWidth(lineWidth);
    busy = false;
}
