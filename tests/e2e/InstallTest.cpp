// The program installed to a prefix of its own, and its Debian package.
#include "tests/e2e/E2E.h"
#include "tests/support/Wave.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace e2e;

class Installed : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.Running());
        Result r = e2e::Run({"cmake", "--install", VEMOSSS_BUILD_DIR, "--prefix", prefix.path()}, {}, 120s);
        ASSERT_EQ(r.status, 0) << r.output;
        saver.binary = prefix.File("bin/vemosss");
    }
    TempDir prefix;
    XServer x;
    Saver saver{x};
};

TEST_F(Installed, PutsEveryFileInPlace) {
    for (const char* file :
         {"bin/vemosss", "bin/PROJECT1.HLP", "share/vemosss/ow!.wav", "share/applications/vemosss.desktop",
          "share/icons/hicolor/48x48/apps/vemosss.png", "share/icons/hicolor/256x256/apps/vemosss.png",
          "share/man/man1/vemosss.1"})
        EXPECT_TRUE(std::filesystem::exists(prefix.File(file))) << file;
    std::string desktop = prefix.Read("share/applications/vemosss.desktop");
    EXPECT_NE(desktop.find("Name=Vemo's Screen Saver I\n"), std::string::npos);
    EXPECT_NE(desktop.find("Exec=vemosss /c\n"), std::string::npos);
    EXPECT_NE(desktop.find("DesktopSettings"), std::string::npos);
}

TEST_F(Installed, FindsItsDefaultSoundInItsDataFolder) {
    const std::string output = saver.dir.File("audio.raw");
    saver.extraEnv = {
        {"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", output}, {"SDL_DISKAUDIODELAY", "10"}};
    // Started from elsewhere, with no ow!.wav in the current or the Windows folder.
    saver.Ini("[Screen Saver.Vemo's]\r\nMethod=Bounce\r\nSpeed=50\r\n");
    auto p = saver.Start({"/s"});
    ASSERT_TRUE(saver.WaitForWindow()) << p->Stderr();
    std::size_t loud = 0;
    EXPECT_TRUE(WaitUntil([&] { return (loud = CountLoud(ReadRawSamples(output), 2000)) > 1000; }))
        << "the ow! was heard: " << loud << " loud samples";
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(kPatience), 0);
}

TEST_F(Installed, FindsItsHelpBook) {
    auto p = saver.Start({"/c"});
    auto window = saver.WaitForWindow();
    ASSERT_TRUE(window) << p->Stderr();
    saver.WaitForSettledGeometry(*window);
    saver.Xdotool({"key", "F1"});
    EXPECT_TRUE(saver.WaitForWindowNamed("Screen Saver I Help"));
    Result warning = saver.Xdotool({"search", "--onlyvisible", "--name", "^Help$"});
    EXPECT_TRUE(warning.output.empty()) << "no 'cannot open the help file' box";
}

TEST(Package, DebianPackageHoldsTheFilesAndDeclaresItsDependencies) {
    TempDir out;
    Result r = e2e::Run({"cpack", "-G", "DEB", "--config",
                         std::string(VEMOSSS_BUILD_DIR) + "/CPackConfig.cmake", "-B", out.path()},
                        {}, 300s);
    ASSERT_EQ(r.status, 0) << r.output;
    std::string deb;
    for (const auto& e : std::filesystem::directory_iterator(out.path()))
        if (e.path().extension() == ".deb") deb = e.path().string();
    ASSERT_FALSE(deb.empty()) << r.output;
    Result files = e2e::Run({"dpkg-deb", "-c", deb}, {});
    for (const char* file : {"./usr/bin/vemosss", "./usr/bin/PROJECT1.HLP", "./usr/share/vemosss/ow!.wav",
                             "./usr/share/applications/vemosss.desktop", "./usr/share/man/man1/vemosss.1",
                             "./usr/share/icons/hicolor/64x64/apps/vemosss.png"})
        EXPECT_NE(files.output.find(file), std::string::npos) << file;
    Result depends = e2e::Run({"dpkg-deb", "-f", deb, "Depends"}, {});
    for (const char* package : {"libqt6widgets6", "libsdl2-mixer-2.0-0", "timgm6mb-soundfont", "libcdio19",
                                "libmagick++-6.q16-8", "fonts-urw-base35", "libxss1"})
        EXPECT_NE(depends.output.find(package), std::string::npos) << package << " in " << depends.output;
}

} // namespace
