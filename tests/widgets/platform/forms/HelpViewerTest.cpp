// The help viewer on Qt's offscreen platform: what it does with a help file it cannot show.
#include "platform/forms/HelpViewer.h"

#include "platform/forms/MessageBox.h"
#include "platform/interface/WindowsApi.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <atomic>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

bool HelpWindowShown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle().contains(QStringLiteral("Help"))) return true;
    return false;
}

// A help file that is not a help book: the viewer says so, names the file, and shows no window. A FIFO
// with no writer does not make it wait (were it to, a writer comes, so that the test ends).
TEST(HelpViewer, AHelpFileThatIsNoBookIsSaidAndShowsNothing) {
    TempDir dir;
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"missing", [](const std::string&) {}},
        {"a folder", [](const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0700), 0); }},
        {"larger than any help book",
         [](const std::string& path) {
             const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(::ftruncate(fd, off_t{1} << 30), 0); // sparse: takes no room
             ::close(fd);
         }},
        {"a binary file",
         [&dir](const std::string& path) {
             dir.Write(path.substr(dir.path().size() + 1),
                       std::string("?_\x03\x00\x10\x00\x00\x00\xff\xff\xff\xff", 12) +
                           std::string(4096, '\0'));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.File(std::string("PROJECT1-") + std::to_string(&c - cases) + ".HLP");
        c.make(file);
        std::vector<std::string> messages;
        platform::MessageBoxAnswerer answering{[&](const platform::MessageRequest& r) {
            messages.push_back(r.title.toStdString() + ": " + r.text.toStdString());
            return platform::kIdOk;
        }};
        std::atomic<bool> done{false};
        struct stat st {};
        const bool fifo = ::stat(file.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
        std::thread unblock([&] {
            while (fifo && !done) {
                // Opens only while a reader has the FIFO open.
                if (const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) ::close(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        platform::HelpViewer viewer;
        const bool shown = viewer.Show(file, win::HELP_CONTENTS, 0, "");
        done = true;
        unblock.join();
        EXPECT_FALSE(shown);
        EXPECT_FALSE(HelpWindowShown());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].rfind("Help: Cannot open the help file " + file, 0), 0u) << messages[0];
        for (QWidget* w : QApplication::topLevelWidgets()) w->close();
    }
}

} // namespace
