/*
 * Turns input on the saver window into one of two results: the saver ends or the password prompt
 * opens. WireSaverInput sends clicks and keys to EndOrAsk and moves to HandlePointerMove. Both
 * read the settings at each event, while the moves share a count and a last position that
 * ForgetPointerMoves clears.
 */
#include "saver/Input.h"

#include "common/ExitSaver.h"
#include "common/Numbers.h"
#include "store/SettingReadings.h"

namespace {

void OpenPrompt(Saver& saver) {
    if (saver.openPasswordPrompt) saver.openPasswordPrompt();
}

// A missing setting counts as unprotected, just as Off does.
bool Unprotected(FlagState protection) {
    return protection == FlagState::Off || protection == FlagState::Missing;
}

} // namespace

void EndOrAsk(Saver& saver, const FlagSetting& ignoreKey) {
    if (IsOn(ignoreKey)) return;
    if (Unprotected(ReadFlag(setting::kPWProtected))) ExitSaver(saver.window);
    OpenPrompt(saver);
}

void HandlePointerMove(Saver& saver, float x, float y) {
    // The count stays in 16 bits: past kMoveCountLimit it starts again above kMovesBeforePrompt, so a
    // protected saver still asks at once.
    constexpr std::int16_t kMoveCountLimit = 100, kMoveCountRestart = 5, kMovesBeforePrompt = 2;
    SaverState& s = saver.state;
    if (IsOn(setting::kIgnoreMouse)) return;
    s.MoveCount = static_cast<std::int16_t>(s.MoveCount + 1);
    if (s.MoveCount > kMoveCountLimit) s.MoveCount = kMoveCountRestart;
    // Position 0,0 stands for none recorded, so after a move at that corner the next one records
    // again.
    if (s.LastX == 0 && s.LastY == 0) {
        s.LastX = CInt(x);
        s.LastY = CInt(y);
        return;
    }
    if (s.LastX != x || s.LastY != y) {
        const FlagState protection = ReadFlag(setting::kPWProtected);
        if (Unprotected(protection)) ExitSaver(saver.window);
        // Under protection the first move records, a second one elsewhere (count 2) passes, and a
        // third (count 3) asks.
        if (protection == FlagState::On && s.MoveCount > kMovesBeforePrompt) OpenPrompt(saver);
        return;
    }
    s.LastX = 0;
    s.LastY = 0;
}

void ForgetPointerMoves(SaverState& s) {
    s.MoveCount = 0;
    s.LastX = 0;
    s.LastY = 0;
}

void WireSaverInput(Saver& saver, platform::SaverEvents& events) {
    // The handlers hold a reference, so the saver must outlive them.
    auto mouse = [&saver] { EndOrAsk(saver, setting::kIgnoreMouse); };
    auto keyboard = [&saver] { EndOrAsk(saver, setting::kIgnoreKeyboard); };
    events.click = mouse;
    events.mouseDown = mouse;
    events.keyDown = keyboard;
    events.keyPress = keyboard;
    events.pictureClick = mouse;
    events.pictureMouseDown = mouse;
    events.pictureKeyDown = keyboard;
    events.pictureKeyPress = keyboard;
    events.mouseMove = [&saver](float x, float y) { HandlePointerMove(saver, x, y); };
}
