#include "support/HelpAccess.h"

#include "platform/Win.h"

namespace {
platform::Window* owner = nullptr;
std::string helpFile = "VEMOS_SS.HLP";
} // namespace

std::string HelpFileFor(const std::string& programDirectory) {
    if (!programDirectory.empty() && programDirectory.back() == '/') return programDirectory + "PROJECT1.HLP";
    return programDirectory + "/PROJECT1.HLP";
}

void InitialiseHelp(platform::Window* window) {
    owner = window;
    helpFile = HelpFileFor(platform::Current().ProgramDirectory());
}

void CloseHelp() {
    win::WinHelp(owner, helpFile, win::HELP_QUIT, 0);
}
void ShowHelpContents() {
    win::WinHelp(owner, helpFile, win::HELP_CONTENTS, 0);
}
void ShowHelpSearch() {
    win::WinHelp(owner, helpFile, win::HELP_PARTIALKEY, 0, "");
}
void ShowHelpContext(unsigned long context) {
    win::WinHelp(owner, helpFile, win::HELP_CONTEXT, context);
}
const std::string& HelpFile() {
    return helpFile;
}
