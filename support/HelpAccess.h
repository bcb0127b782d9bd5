// Access to the program's help file.
#pragma once

#include "platform/interface/Window.h"

#include <string>

// The window that help is shown for and the help file. The settings dialog initialises its own and hands
// it to the dialogs it opens; the saver never has one.
struct HelpAccess {
    platform::Window* owner = nullptr;
    std::string file = "VEMOS_SS.HLP";
};

// The help file beside the program: its folder and "PROJECT1.HLP", with no doubled separator.
std::string HelpFileFor(const std::string& programDirectory);

void InitialiseHelp(HelpAccess& help, platform::Window* owner);
void CloseHelp(const HelpAccess& help);
void ShowHelpContents(const HelpAccess& help);
void ShowHelpSearch(const HelpAccess& help);
// The topic of a window's help context number (F1).
void ShowHelpContext(const HelpAccess& help, unsigned long context);
