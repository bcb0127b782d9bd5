#include "common/ExitSaver.h"
#include "platform/QtPlatform.h"
#include "saver/SaverSetup.h"
#include "startup/EntryRoutine.h"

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
        // An idle launcher (or the daemon) stops the saver with SIGTERM: leave as input would, giving the
        // desktop back. Named before start-up lets messages run, which may already be in the first edge
        // event's wait.
        system.OnTerminate([starting] {
            if (starting != StartMode::Settings)
                if (Saver* saver = LoadedSaver()) ExitSaver(saver->window);
            // The settings dialog saves nothing and asks nothing then: a session that is ending cannot
            // answer.
            system.EndProcess(0);
        });
    });
    if (mode == StartMode::Nothing) return 0;
    // Leaving ends the process at once, as ExitSaver does: every file was written and closed already, and
    // no window's teardown is wanted.
    system.EndProcess(system.RunMessageLoop());
}
