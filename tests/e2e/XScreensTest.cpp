// A display of two X screens (each its own root window): the saver covers the second one too, and input
// there counts as input on the saver.
#include "tests/e2e/E2E.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace e2e;

// Blue as a Windows RGB number (0x00BBGGRR), red on the second screen's own background.
constexpr const char* kBlueBackground =
    "[Screen Saver.Vemo's]\r\nColour=16711680\r\nMethod=Random\r\nSpeed=1\r\n"
    "Mute=True\r\n";
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kRed = qRgb(255, 0, 0);

struct Gesture {
    const char* name;
    std::vector<std::vector<std::string>> steps; // xdotool commands, with the pointer on the second screen
};

class XScreens : public testing::TestWithParam<Gesture> {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.Running()) << "Xvfb did not start";
        ASSERT_EQ(e2e::Run({"xsetroot", "-solid", "red"}, {{"DISPLAY", Second()}}).status, 0);
        ASSERT_TRUE(
            WaitUntil([&] { return CountNear(Shot(), QRect(0, 0, 800, 600), kRed, 8) == 800 * 600; }));
    }
    std::string Second() const { return x.Display() + ".1"; }
    // The second screen as it shows now.
    QImage Shot() const {
        const std::string file = saver.dir.File("second.png");
        e2e::Run({"import", "-display", Second(), "-window", "root", file}, {});
        return QImage(QString::fromStdString(file)).convertToFormat(QImage::Format_RGB32);
    }

    XServer x{"1024x768x24", {"-screen", "1", "800x600x24"}};
    Saver saver{x};
};

TEST_P(XScreens, TheSecondScreenIsCoveredAndInputThereEndsTheSaver) {
    saver.Ini(kBlueBackground);
    auto p = saver.Start({"/s"});
    ASSERT_TRUE(saver.WaitForFace()) << p->Stderr();
    QImage second;
    EXPECT_TRUE(WaitUntil([&] {
        second = Shot();
        return second.size() == QSize(800, 600) && CountNear(second, second.rect(), kBlue, 8) == 800 * 600;
    })) << "the second screen is all blue: "
        << CountNear(second, second.rect(), kBlue, 8) << " pixels";
    EXPECT_TRUE(saver.WaitForScreenCovered(kBlue, 95)) << "the first one too";

    saver.Xdotool({"mousemove", "--screen", "1", "400", "300"});
    for (const auto& step : GetParam().steps) {
        std::vector<std::string> command = step;
        saver.Xdotool(command);
    }
    EXPECT_EQ(p->Wait(kPatience), 0) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Input, XScreens,
                         testing::Values(Gesture{"click", {{"click", "1"}}},
                                         Gesture{"wheel", {{"click", "5"}}}, Gesture{"key", {{"key", "x"}}},
                                         // The first move only records the position.
                                         Gesture{"moves",
                                                 {{"mousemove", "--screen", "1", "500", "380"},
                                                  {"mousemove", "--screen", "1", "300", "200"}}}),
                         [](const testing::TestParamInfo<Gesture>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
