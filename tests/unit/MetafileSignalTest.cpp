// A metafile being drawn when the program is told to end.
#include "platform/PictureDecoder.h"
#include "platform/Termination.h"
#include "tests/support/Fixtures.h"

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
    // Must come before the sender starts: SIGTERM's default action would end the whole test
    // program.
    platform::CatchTermination(); // for the rest of this test program
    std::thread sender([] {
        std::this_thread::sleep_for(300ms);
        ::kill(::getpid(), SIGTERM);
    });
    auto start = std::chrono::steady_clock::now();
    auto image = platform::DecodePictureBytes(slow);
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sender.join();
    EXPECT_FALSE(image);
    // The signal comes after about 0.3 seconds, so a result sooner than 0.2 would mean the
    // decoding failed by itself and was not interrupted.
    EXPECT_GT(took, 0.2);
    EXPECT_LT(took, 1.0);
    errno = 0;
    // With WNOHANG, 0 would mean a child still running and a process id one that had ended
    // unreaped. Only -1 with ECHILD means none is left, and errno is cleared first so that an old
    // value cannot pass.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "the drawing child was ended and reaped";
    EXPECT_EQ(errno, ECHILD);
    EXPECT_TRUE(platform::TakeTermination()) << "the signal is left for the program to act on";
}

} // namespace
