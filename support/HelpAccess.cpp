#include "support/HelpAccess.h"

#include "platform/interface/WindowsApi.h"

std::string HelpFileFor(const std::string& programDirectory) {
    if (!programDirectory.empty() && programDirectory.back() == '/') return programDirectory + "PROJECT1.HLP";
    return programDirectory + "/PROJECT1.HLP";
}

void InitialiseHelp(HelpAccess& help, platform::Window* window) {
    help.owner = window;
    help.file = HelpFileFor(platform::Current().ProgramDirectory());
}

// WinHelp tells the user itself when the help book cannot be opened, as Windows Help does: its answer
// adds nothing for the caller.
void CloseHelp(const HelpAccess& help) {
    (void)win::WinHelp(help.owner, help.file, win::HELP_QUIT, 0);
}
void ShowHelpContents(const HelpAccess& help) {
    (void)win::WinHelp(help.owner, help.file, win::HELP_CONTENTS, 0);
}
void ShowHelpSearch(const HelpAccess& help) {
    (void)win::WinHelp(help.owner, help.file, win::HELP_PARTIALKEY, 0, "");
}
void ShowHelpContext(const HelpAccess& help, unsigned long context) {
    (void)win::WinHelp(help.owner, help.file, win::HELP_CONTEXT, context);
}
