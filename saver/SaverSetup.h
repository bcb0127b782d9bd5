// Setting up the saver window: its load handler, resize handler and the tiled background.
#pragma once

#include "platform/Win.h"
#include "saver/SaverState.h"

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

// Connects the window's events to the saver's handlers, then runs the load handler.
void LoadSaverWindow(Saver& saver);

// The process's one saver window: created from the platform and loaded on first use.
Saver& LoadTheSaver();
