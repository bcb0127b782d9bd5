#include "common/ExitSaver.h"
#include "config/SettingsDialog.h"
#include "platform/desktop/DesktopPlatform.h"
#include "saver/SaverSetup.h"
#include "startup/EntryRoutine.h"
#include "store/EventLog.h"

// Everything the program owns lives on this stack: a library that calls exit() (Qt's, when the display's
// connection breaks) leaves it alone, and the process ends without running a destructor under the event
// loop.
int main(int argc, char** argv) {
    platform::DesktopPlatform system;
    const platform::Installation installed(system);
    // A launcher may stop the saver while it is still starting: the signal waits for the handler below.
    system.CatchTermination();
    const std::string arguments = ArgumentString(argc, argv);
    Opened opened;
    const StartMode mode = EntryRoutine(
        arguments, opened,
        [&](StartMode starting) {
            const platform::Status toolkit = system.StartToolkit(
                argc, argv,
                starting == StartMode::Settings ? platform::Toolkit::Dialogs : platform::Toolkit::Animation);
            if (!toolkit) {
                system.ReportProblem(toolkit.reason());
                system.EndProcess(1);
            }
            if (starting == StartMode::Hosted)
                if (const platform::Status hosting = system.DrawInto(*HostWindowArgument(arguments));
                    !hosting) {
                    system.ReportProblem(hosting.reason());
                    system.EndProcess(1);
                }
            // An idle launcher (or the daemon) stops the saver with SIGTERM, a closing terminal with SIGHUP:
            // leave as input would, giving the desktop back. Named before start-up lets messages run, which
            // may already be in the first edge event's wait.
            system.OnTerminate([starting, &opened, &system] {
                if (starting != StartMode::Settings && opened.saver) ExitSaver(opened.saver->window);
                // The settings dialog saves nothing and asks nothing then: a session that is ending cannot
                // answer.
                system.EndProcess(0);
            });
            // The display went away (a logout, a crashed server): the saver has ended, and its log says so as
            // after a signal. Nothing else of ExitSaver can be done without the display.
            system.OnForcedEnd([starting] {
                if (starting != StartMode::Settings) LogIfKept("Exit Vemo's Screen Saver");
            });
        },
        [&system](StartMode started) {
            // A load too slow for a signal to wait for (a huge picture) still logs the saver's end, as a
            // signal that it acts on would.
            if (started != StartMode::Settings) system.OnLateEnd(LogLineForLater("Exit Vemo's Screen Saver"));
        });
    if (mode == StartMode::Refused) {
        system.ReportProblem(*HostWindowProblem(arguments));
        return 1;
    }
    if (mode == StartMode::Nothing) return 0;
    // Leaving ends the process at once, as ExitSaver does: every file was written and closed already, and
    // no window's teardown is wanted.
    system.EndProcess(system.RunMessageLoop());
}
