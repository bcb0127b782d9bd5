// A metafile being drawn when the program is told to end.
#include "platform/pictures/PictureDecoder.h"
#include "platform/process/Termination.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Processes.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

TEST(DecodeMetafile, SigtermEndsTheDrawingAtOnceAndLeavesNoChild) {
    const std::string slow = FixtureBytes("pictures/text-heavy.wmf");
    platform::CatchTermination(); // for the rest of this test program
    // The signal comes once the drawing child is there, that is while the metafile is being drawn.
    bool seen = false;
    std::chrono::steady_clock::time_point at;
    std::thread sender([&] {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!(seen = !ChildrenOf(::getpid()).empty()) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        at = std::chrono::steady_clock::now();
        ::kill(::getpid(), SIGTERM);
    });
    auto image = platform::DecodePictureBytes(slow);
    const auto end = std::chrono::steady_clock::now();
    sender.join();
    ASSERT_TRUE(seen) << "no drawing child seen";
    EXPECT_FALSE(image);
    EXPECT_LT(std::chrono::duration<double>(end - at).count(), 1.0) << "the drawing ended at the signal";
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "the drawing child was ended and reaped";
    EXPECT_EQ(errno, ECHILD);
    EXPECT_TRUE(platform::TakeTermination()) << "the signal is left for the program to act on";
}

} // namespace
