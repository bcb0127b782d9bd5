// Access to the program's help file.
#pragma once

#include "platform/Window.h"

#include <string>

// The help file beside the program: its folder and "PROJECT1.HLP", with no doubled separator.
std::string HelpFileFor(const std::string& programDirectory);

void InitialiseHelp(platform::Window* owner);
void CloseHelp();
void ShowHelpContents();
void ShowHelpSearch();
// The topic of a window's help context number (F1).
void ShowHelpContext(unsigned long context);
const std::string& HelpFile();
