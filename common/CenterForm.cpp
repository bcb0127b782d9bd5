/*
 * Moves a window in its normal state to the screen's middle, reckoning with its whole frame.
 */
#include "common/CenterForm.h"

#include "platform/interface/WindowsApi.h"

void CenterForm(platform::Window& form) {
    if (!form.IsNormalState()) return;
    int left = (win::GetSystemMetrics(win::SM_CXSCREEN) - form.FrameWidth()) / 2;
    int top = (win::GetSystemMetrics(win::SM_CYSCREEN) - form.FrameHeight()) / 2;
    form.MoveTo(left, top);
}
