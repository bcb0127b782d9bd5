#include "saver/SaverSetup.h"

#include "common/ExitSaver.h"
#include "common/Numbers.h"
#include "common/Random.h"
#include "saver/Animation.h"
#include "saver/Input.h"
#include "saver/Music.h"
#include "store/SettingReadings.h"

#include <algorithm>
#include <cmath>

std::string ScreenResolutionText() {
    const int width = win::GetSystemMetrics(win::SM_CXSCREEN);
    const int height = win::GetSystemMetrics(win::SM_CYSCREEN);
    return std::to_string(width) + "x" + std::to_string(height);
}

void ReadScreenSize(std::string_view res, SaverState& state) {
    // The number of digits does not matter: a portrait 768x1024 or a 3840x2160 screen is read whole.
    const std::size_t x = res.find('x');
    if (x == std::string_view::npos) return;
    const std::string_view width = res.substr(0, x), height = res.substr(x + 1);
    const auto digits = [](std::string_view t) {
        return !t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (!digits(width) || !digits(height)) return;
    state.ScreenWidth = CInt(Val(width));
    state.ScreenHeight = CInt(Val(height));
}

namespace {

// A picture the settings name that cannot be shown leaves its holder as it was, as the design has it; the
// saver has no window to say so in, so standard error hears why, once a run for each file.
void LoadNamedPicture(platform::PictureHolder& holder, const std::string& file) {
    if (platform::Status loaded = holder.LoadPicture(file); !loaded)
        platform::Current().ReportProblemOnce(file, loaded.reason());
}

void PrepareBackground(Saver& saver) {
    SaverState& s = saver.state;
    using Kind = ColourReading::Kind;
    const ColourReading colour = ReadColour(setting::kColour);
    if (colour.kind == Kind::NoColour) {
        saver.window.SetBackColor(0);
    } else if (colour.kind == Kind::Pattern) {
        const std::optional<std::string> file = ReadFileName(setting::kPatternFile);
        platform::PictureHolder& pattern = saver.window.PatternPicture();
        if (!file) pattern.SetBackColor(0);
        if (file) LoadNamedPicture(pattern, *file);
        s.TileWidth = static_cast<std::int16_t>(pattern.Width());
        s.TileHeight = static_cast<std::int16_t>(pattern.Height());
        s.PatternOn = true;
    } else {
        s.PatternOn = false;
    }
    if (colour.kind == Kind::Number) saver.window.SetBackColor(colour.rgb.value_or(0));
}

} // namespace

void SaverLoad(Saver& saver) {
    SaverState& s = saver.state;
    platform::SaverWindow& w = saver.window;

    s.PatternOn = true;
    s.Loading = true;
    w.ShowMaximized();
    while (win::ShowCursor(false) >= 0) {
    }
    std::string res = ScreenResolutionText();
    if (w.MusicPlayer().Mode() != 0) w.MusicPlayer().SetCommand("Close");
    ReadScreenSize(res, s);

    s.Speed = static_cast<std::int16_t>(ReadWholeNumber(setting::kSpeed));

    if (const std::optional<std::string> picture = ReadFileName(setting::kPicture))
        LoadNamedPicture(w.MainPicture(), *picture);

    Randomize(saver.random, win::Timer());
    w.MainPicture().Move(0, static_cast<int>(std::floor(Rnd(saver.random) * s.ScreenHeight)));
    s.TravelForward = true;

    // The standard system menu's Close command sits at position 6; once it is gone, the separator that
    // followed it moves up into that place and goes as well.
    constexpr unsigned kClosePosition = 6;
    win::HMENU menu = win::GetSystemMenu(&w, false);
    // A menu that lacks them already offers no close command either.
    (void)win::RemoveMenu(menu, kClosePosition, win::MF_BYPOSITION);
    (void)win::RemoveMenu(menu, kClosePosition, win::MF_BYPOSITION);

    if (const std::optional<std::string> picture2 = ReadFileName(setting::kPicture2))
        LoadNamedPicture(w.SecondPicture(), *picture2);

    s.SoundOn = win::waveOutGetNumDevs() > 0;
    const FlagState mute = ReadFlag(setting::kMute);
    if (mute == FlagState::On) s.SoundOn = false;
    if (mute == FlagState::Off) s.SoundOn = true;

    PrepareBackground(saver);
    StartMusicAtLoad(saver);

    if (ReadChoice(setting::kMethod) == MethodChoice::Bounce) {
        Randomize(saver.random, win::Timer());
        s.BounceDirection =
            static_cast<std::int16_t>(bounce::kUpLeft + static_cast<int>(Rnd(saver.random) * 4));
    }
    s.Loading = false;
}

void SaverResize(Saver& saver) {
    // The window covers the screen: a new size after the load is a new mode of the screen (or of the window
    // that stands for it), and the animation keeps to its new edges. The load reads it itself.
    if (!saver.state.Loading) ReadScreenSize(ScreenResolutionText(), saver.state);
    if (!saver.state.PatternOn) return;
    saver.state.WindowWidthPx = saver.window.OuterWidth();
    saver.state.WindowHeightPx = saver.window.OuterHeight();
}

void TileBackground(Saver& saver, win::HDC dest) {
    const SaverState& s = saver.state;
    if (!s.PatternOn) return;
    // A tile without size would never get past the first column.
    if (s.TileWidth <= 0 || s.TileHeight <= 0) return;
    win::HDC source = saver.window.PatternPicture().hDC();
    // A copy fails only for a context that draws nothing, whose window then shows its back colour.
    for (std::int32_t y = 0; y <= s.WindowHeightPx; y += s.TileHeight)
        for (std::int32_t x = 0; x <= s.WindowWidthPx; x += s.TileWidth)
            (void)win::BitBlt(dest, x, y, s.TileWidth, s.TileHeight, source, 0, 0, win::SRCCOPY);
}

void ConnectSaverWindow(Saver& saver) {
    platform::SaverEvents events;
    events.resize = [&saver] { SaverResize(saver); };
    events.paint = [&saver](platform::DeviceContext* dc) { TileBackground(saver, dc); };
    events.animationTick = [&saver] { AnimationTick(saver); };
    events.windowGone = [&saver] { ExitSaver(saver.window); };
    WireSaverInput(saver, events);
    saver.window.SetEvents(std::move(events));
    saver.window.MusicPlayer().OnDone([&saver] { MusicDone(saver); });
}

std::unique_ptr<Saver> MakeSaver(const PromptOpener& openPrompt) {
    auto saver = std::make_unique<Saver>(platform::Current().CreateSaverWindow());
    if (openPrompt)
        saver->openPasswordPrompt = [s = saver.get(), openPrompt] {
            openPrompt(s->window, [s] { ForgetPointerMoves(s->state); });
        };
    ConnectSaverWindow(*saver);
    SaverLoad(*saver);
    return saver;
}
