/*
 * Moves the main picture one step per tick, in the way the settings choose. AnimationTick guards
 * against re-entry and picks the step; each step works on the shared saver state, which holds the
 * speed, the screen size and the direction of travel. All but the random step call EdgeEvent on
 * reaching an edge, which shows the second picture for a sound or a pause and then puts the first
 * one back. EdgeEvent reads the travel direction, so the horizontal and vertical steps turn round
 * only after it returns.
 */
#include "saver/Animation.h"

#include "common/Numbers.h"
#include "common/Random.h"
#include "common/WaitSeconds.h"
#include "platform/interface/WindowsApi.h"
#include "store/SettingReadings.h"

#include <cmath>

namespace {

// A random whole position in [0, extent].
int RandomPosition(RandomState& random, int extent) {
    // In the default rounding mode halves go to the even neighbour, so 2.5 becomes 2.
    return static_cast<int>(std::nearbyint(Rnd(random) * static_cast<float>(extent)));
}

} // namespace

void AnimationTick(Saver& saver) {
    // A step is never re-entered: ticks that fall due during an edge event's wait are dropped.
    if (saver.state.Loading || saver.inTick) return;
    // Clears the flag however the step ends, an exception included; left set, it would stop every
    // later tick.
    struct Busy {
        bool& flag;
        explicit Busy(bool& f) : flag(f) { flag = true; }
        ~Busy() { flag = false; }
    } busy(saver.inTick);
    // Asked for at each tick; a setting that gives no choice means horizontal.
    switch (ReadChoice(setting::kMethod).value_or(MethodChoice::Horizontal)) {
    case MethodChoice::Random:
        RandomStep(saver);
        break;
    case MethodChoice::Vertical:
        VerticalStep(saver);
        break;
    case MethodChoice::Bounce:
        BounceStep(saver);
        break;
    case MethodChoice::Horizontal:
        HorizontalStep(saver);
        break;
    }
}

void BounceStep(Saver& saver) {
    SaverState& s = saver.state;
    platform::PictureHolder& picture = saver.window.MainPicture();
    if (s.Loading) return;
    using namespace bounce;
    if (s.BounceDirection < kUpLeft || s.BounceDirection > kDownLeft) return;

    const int step = s.Speed;
    const bool right = s.BounceDirection == kUpRight || s.BounceDirection == kDownRight;
    const bool down = s.BounceDirection == kDownRight || s.BounceDirection == kDownLeft;
    picture.Move(picture.Left() + (right ? step : -step), picture.Top() + (down ? step : -step));

    // The position is not pulled back to the edge: from Left 3 with speed 5 the picture stands at
    // -2, turns, and is at 3 after the next step.
    const bool atLeft = picture.Left() <= 0;
    const bool atRight = picture.Left() >= s.ScreenWidth - picture.Width();
    const bool atTop = picture.Top() <= 0;
    const bool atBottom = picture.Top() >= s.ScreenHeight - picture.Height();
    std::int16_t turn = 0;
    // Only the two edges ahead are tested, so an overshoot behind the picture cannot turn it
    // again. In a corner the side edge wins: up-left becomes up-right, and the next tick, if still
    // at the top, turns that to down-right with a second edge event.
    switch (s.BounceDirection) {
    case kUpLeft:
        turn = atLeft ? kUpRight : atTop ? kDownLeft : 0;
        break;
    case kUpRight:
        turn = atRight ? kUpLeft : atTop ? kDownRight : 0;
        break;
    case kDownRight:
        turn = atRight ? kDownLeft : atBottom ? kUpRight : 0;
        break;
    case kDownLeft:
        turn = atLeft ? kDownRight : atBottom ? kUpLeft : 0;
        break;
    }
    if (turn == 0) return;
    s.BounceDirection = turn;
    EdgeEvent(saver, EdgeForm::Bounce);
}

void RandomStep(Saver& saver) {
    SaverState& s = saver.state;
    platform::PictureHolder& picture = saver.window.MainPicture();
    Randomize(saver.random, win::Timer());
    // Truncation gives 1 to 4 for a draw from 0 up to but not including 1: 0.6 gives 2.4, then 2,
    // then case 3, a move down.
    const int r = static_cast<int>(Rnd(saver.random) * 4) + 1;
    int left = picture.Left(), top = picture.Top();
    switch (r) {
    case 1:
        left += s.Speed;
        break;
    case 2:
        left -= s.Speed;
        break;
    case 3:
        top += s.Speed;
        break;
    default:
        top -= s.Speed;
        break;
    }
    // The limits are the screen's size without the picture's, so the picture can come to stand
    // just out of view at the right or bottom.
    if (left > s.ScreenWidth) left = s.ScreenWidth;
    if (left <= 0) left = 0;
    if (top > s.ScreenHeight) top = s.ScreenHeight;
    if (top <= 0) top = 0;
    picture.Move(left, top);
}

void VerticalStep(Saver& saver) {
    SaverState& s = saver.state;
    platform::PictureHolder& picture = saver.window.MainPicture();
    Randomize(saver.random, win::Timer());
    picture.SetTop(s.TravelForward ? picture.Top() + s.Speed : picture.Top() - s.Speed);
    // With height 600 and speed 7, a picture at 595 goes to 602, has its edge event there, is set
    // to 600 and next goes up to 593.
    if (picture.Top() >= s.ScreenHeight || picture.Top() <= 0) {
        EdgeEvent(saver, EdgeForm::Vertical);
        // A new column is drawn only at the end of the way down, when the picture is below the
        // screen; the way back down from the top keeps it.
        if (s.TravelForward) {
            Randomize(saver.random, win::Timer());
            picture.SetLeft(RandomPosition(saver.random, s.ScreenWidth));
        }
        picture.SetTop(s.TravelForward ? s.ScreenHeight : 0);
        s.TravelForward = !s.TravelForward;
    }
}

void HorizontalStep(Saver& saver) {
    SaverState& s = saver.state;
    platform::PictureHolder& picture = saver.window.MainPicture();
    Randomize(saver.random, win::Timer());
    picture.SetLeft(s.TravelForward ? picture.Left() + s.Speed : picture.Left() - s.Speed);
    if (picture.Left() >= s.ScreenWidth || picture.Left() <= 0) {
        EdgeEvent(saver, EdgeForm::Horizontal);
        // As in the vertical step, the new row is drawn only after the forward run, with the
        // picture past the right edge.
        if (s.TravelForward) {
            Randomize(saver.random, win::Timer());
            picture.SetTop(RandomPosition(saver.random, s.ScreenHeight));
        }
        picture.SetLeft(s.TravelForward ? s.ScreenWidth : 0);
        s.TravelForward = !s.TravelForward;
    }
}

void EdgeEvent(Saver& saver, EdgeForm form) {
    SaverState& s = saver.state;
    platform::SaverWindow& w = saver.window;
    // The spare must take the first picture before the main holder is overwritten, or there would
    // be nothing to put back.
    w.SparePicture().AssignPicture(w.MainPicture());
    w.MainPicture().AssignPicture(w.SecondPicture());

    // At the right and bottom edges the horizontal and vertical forms play no sound.
    const bool soundAllowed = form == EdgeForm::Bounce || !s.TravelForward;
    if (s.SoundOn && soundAllowed) {
        const std::string sound = ReadFileName(setting::kSound).value_or(std::string());
        // A sound that cannot be played leaves the edge silent, as on Windows; a file that cannot be read
        // has been said once by the platform.
        (void)win::sndPlaySound(sound, form == EdgeForm::Vertical ? win::SND_SYNC : win::SND_NODEFAULT);
    }
    // The pause stands in for the sound only when sound is off. With sound on, a right or bottom
    // edge has neither, and the first picture returns at once. The vertical form waits a whole
    // number of seconds, the others keep the fraction.
    if (!s.SoundOn) {
        const double seconds = ReadNumber(setting::kTime4Pic2);
        WaitSeconds(form == EdgeForm::Vertical ? static_cast<float>(CInt(seconds))
                                               : static_cast<float>(seconds));
    }
    w.MainPicture().AssignPicture(w.SparePicture());
}
