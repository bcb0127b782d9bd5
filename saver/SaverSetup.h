// Setting up the saver window: its load handler, resize handler and the tiled background.
#pragma once

#include "platform/interface/WindowsApi.h"
#include "saver/SaverState.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

// "1024x768": the screen's width and height in pixels.
std::string ScreenResolutionText();
// ScreenWidth and ScreenHeight from that text; a text that is not two numbers leaves both unchanged.
void ReadScreenSize(std::string_view res, SaverState& state);

// The load handler: reads the settings, covers the screen, hides the cursor, places the picture, decides
// the edge sound, prepares the background and starts the music.
void SaverLoad(Saver& saver);
void SaverResize(Saver& saver);
// The paint handler: copies the pattern tile over the whole window.
void TileBackground(Saver& saver, win::HDC dest);

// Connects the window's events and the music's completion notice to the saver's handlers.
void ConnectSaverWindow(Saver& saver);

// What protected input opens: the password prompt over the saver window. `resumeSaver` is for the prompt
// to call when it gives the saver its input back.
using PromptOpener =
    std::function<void(platform::SaverWindow& saverWindow, std::function<void()> resumeSaver)>;

// Makes the saver window from the platform, connects it and runs its load handler, with `openPrompt` for its
// protected input (none: protected input opens nothing). The caller owns the saver for as long as it runs.
std::unique_ptr<Saver> MakeSaver(const PromptOpener& openPrompt = {});
