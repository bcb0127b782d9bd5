// Help access: the help file beside the program, and the commands sent to it.
#include "support/HelpAccess.h"
#include "tests/support/FakePlatform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The separator is added only where the folder does not already end in one.
TEST(HelpFileFor, ProgramInAFolderAndAtTheRoot) {
    EXPECT_EQ(HelpFileFor("/opt/saver"), "/opt/saver/PROJECT1.HLP");
    EXPECT_EQ(HelpFileFor("/"), "/PROJECT1.HLP");
}

TEST(HelpAccess, CommandsOnTheHelpFileBesideTheProgram) {
    fake::Installed f;
    HelpAccess help;
    EXPECT_EQ(help.file, "VEMOS_SS.HLP");
    // Replaces the initial file name with the path beside the program, so it has to run before the
    // commands; all four calls below carry the new path.
    InitialiseHelp(help, nullptr);
    ShowHelpContents(help);
    ShowHelpSearch(help);
    ShowHelpContext(help, 10);
    CloseHelp(help);
    // One call per command, in the order made above. Only the context command passes a number, the
    // 10 given to it.
    EXPECT_EQ(f.sys.CallsStartingWith({"WinHelp"}),
              (std::vector<std::string>{"WinHelp(/fake/programs/PROJECT1.HLP,3,0,)",
                                        "WinHelp(/fake/programs/PROJECT1.HLP,261,0,)",
                                        "WinHelp(/fake/programs/PROJECT1.HLP,1,10,)",
                                        "WinHelp(/fake/programs/PROJECT1.HLP,2,0,)"}));
}

} // namespace
