#include "common/ExitSaver.h"
#include "platform/QtPlatform.h"
#include "saver/SaverSetup.h"
#include "startup/EntryRoutine.h"

#include <QApplication>

int main(int argc, char** argv) {
    static platform::QtPlatform system;
    platform::Install(&system);
    // A launcher may stop the saver while it is still starting: the signal waits for the handler below.
    system.CatchTermination();
    const std::string arguments = ArgumentString(argc, argv);
    StartMode mode = EntryRoutine(arguments, [&](StartMode starting) {
        system.StartToolkit(argc, argv,
                            starting == StartMode::Settings ? platform::Toolkit::Dialogs
                                                            : platform::Toolkit::Animation);
        if (starting == StartMode::Hosted) system.DrawInto(*HostWindowArgument(arguments));
    });
    if (mode == StartMode::Nothing) return 0;
    // An idle launcher (or the daemon) stops the saver with SIGTERM: leave as input would, giving the
    // desktop back.
    system.OnTerminate([mode] {
        if (mode != StartMode::Settings) ExitSaver(LoadTheSaver().window);
        QApplication::quit();
    });
    // Leaving ends the process at once, as ExitSaver does: every file was written and closed already, and
    // no window's teardown is wanted.
    system.EndProcess(system.RunMessageLoop());
}
