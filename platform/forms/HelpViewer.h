// Windows Help without Windows: the program's help book (HTML) in a help window of its own.
#pragma once

#include <QPointer>

#include <string>

namespace platform {

class HelpWindow;

// The program's one help window, as Windows Help is one program: made by the first command that shows a
// topic, closed by HELP_QUIT.
class HelpViewer {
public:
    // Carries out one WinHelp command on the help book `file`. False when the book cannot be read.
    [[nodiscard]] bool Show(const std::string& file, unsigned command, unsigned long context,
                            const std::string& key);

private:
    QPointer<HelpWindow> window_;
};

} // namespace platform
