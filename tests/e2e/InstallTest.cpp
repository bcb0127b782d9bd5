// The program installed to a prefix of its own, and its Debian package.
#include "tests/e2e/E2E.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Wave.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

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
         {"bin/vemosss", "share/vemosss/PROJECT1.HLP", "share/vemosss/ow!.wav",
          "share/applications/vemosss.desktop", "share/icons/hicolor/48x48/apps/vemosss.png",
          "share/icons/hicolor/256x256/apps/vemosss.png", "share/man/man1/vemosss.1.gz",
          "share/doc/vemosss/copyright", "share/doc/vemosss/changelog.gz",
          "share/xscreensaver/config/vemosss.xml", "share/metainfo/invalid.vemosss.vemosss.metainfo.xml"})
        EXPECT_TRUE(std::filesystem::exists(prefix.File(file))) << file;
    // The modules that bring ImageMagick, SDL's audio, SDL_mixer and libcdio when a file needs them, and the
    // program that draws metafiles.
    for (const char* module :
         {"vemosss-magick.so", "vemosss-audio.so", "vemosss-mixer.so", "vemosss-draw-metafile"}) {
        bool found = false;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(prefix.path()))
            found = found ||
                    (entry.path().filename() == module && entry.path().parent_path().filename() == "vemosss");
        EXPECT_TRUE(found) << module << " in a folder of the program's own";
    }
    for (const char* file : {"bin/PROJECT1.HLP", "share/man/man1/vemosss.1"})
        EXPECT_FALSE(std::filesystem::exists(prefix.File(file))) << file;
    // gzip -9n: no file name or time stamp in the header, so the package is reproducible.
    const std::string manual = prefix.Read("share/man/man1/vemosss.1.gz");
    ASSERT_GE(manual.size(), 10u);
    EXPECT_EQ(manual.substr(0, 2), "\x1f\x8b");
    EXPECT_EQ(manual[3] & 0x08, 0) << "no original file name";
    EXPECT_EQ(manual.substr(4, 4), std::string(4, '\0')) << "no time stamp";
    std::string desktop = prefix.Read("share/applications/vemosss.desktop");
    EXPECT_NE(desktop.find("Name=Vemo's Screen Saver I\n"), std::string::npos);
    EXPECT_NE(desktop.find("Exec=vemosss /c\n"), std::string::npos);
    EXPECT_NE(desktop.find("DesktopSettings"), std::string::npos);
    // The daemon's settings window reads the name, the label, the command and the description.
    const std::string hack = prefix.Read("share/xscreensaver/config/vemosss.xml");
    EXPECT_NE(hack.find("<screensaver name=\"vemosss\" _label=\"Vemo's Screen Saver I\">"),
              std::string::npos);
    EXPECT_NE(hack.find("<command arg=\"--root\"/>"), std::string::npos);
    EXPECT_NE(hack.find("\"vemosss /c\""), std::string::npos) << "options are edited in the settings window";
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

// A metafile as the picture: drawn by its drawing program, found from where the program is installed. The
// picture starts at a random row, which may be below the bottom: fast passes from side to side take a new
// row every other pass, where a random walk of one pixel could stay out of sight for the whole wait.
TEST_F(Installed, ShowsAMetafileThroughItsModule) {
    saver.Ini(
        "[Screen Saver.Vemo's]\r\nMethod=Horizontal\r\nSpeed=50\r\nMute=True\r\nTime4Pic2=0\r\nPicture=" +
        Fixture("pictures/pillow/drawing.wmf") + "\r\n");
    auto p = saver.Start({"/s"});
    ASSERT_TRUE(saver.WaitForWindow()) << p->Stderr();
    // The drawing is mostly red: 5000 of its 83 x 83 pixels, all of its width where it starts cut off.
    int red = 0;
    QRect shown;
    EXPECT_TRUE(WaitUntil([&] {
        const QImage screen = saver.Screenshot();
        red = CountNear(screen, screen.rect(), qRgb(255, 0, 0), 8);
        shown = BoundsNear(screen, qRgb(255, 0, 0), 8);
        return red > 4000 || (CutOffAtTheBottom(screen, shown) && shown.width() > 75);
    })) << red
        << " red pixels: " << p->Stderr();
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

// Software centres find the program by its AppStream description: valid, naming the installed desktop
// entry, the licence, and the README's screenshots.
TEST_F(Installed, ItsAppStreamDescriptionIsValidAndNamesTheDesktopEntry) {
    const std::string file = prefix.File("share/metainfo/invalid.vemosss.vemosss.metainfo.xml");
    const std::string metainfo = prefix.Read("share/metainfo/invalid.vemosss.vemosss.metainfo.xml");
    EXPECT_NE(metainfo.find("<id>invalid.vemosss.vemosss</id>"), std::string::npos) << "named as its file";
    EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">vemosss.desktop</launchable>"),
              std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(prefix.File("share/applications/vemosss.desktop")));
    EXPECT_NE(metainfo.find("<project_license>GPL-3.0-or-later</project_license>"), std::string::npos);
    EXPECT_NE(metainfo.find("<summary>"), std::string::npos);
    EXPECT_NE(metainfo.find("<description>"), std::string::npos);
    for (const char* screenshot : {"saver.png", "settings-dialog.png"})
        EXPECT_NE(metainfo.find(std::string("/") + screenshot + "</image>"), std::string::npos) << screenshot;
    if (!e2e::OnPath("appstreamcli")) GTEST_SKIP() << "appstreamcli is not installed";
    // Offline: the screenshots' address is where the project's pages will serve them.
    Result r = e2e::Run({"appstreamcli", "validate", "--no-net", "--pedantic", file}, {}, 120s);
    EXPECT_EQ(r.status, 0) << r.output;
}

// The package, made once for every case from the build folder's CPack configuration.
class Package : public testing::Test {
protected:
    static void SetUpTestSuite() {
        out = new TempDir;
        made = new Result(e2e::Run({"cpack", "-G", "DEB", "--config",
                                    std::string(VEMOSSS_BUILD_DIR) + "/CPackConfig.cmake", "-B", out->path()},
                                   {}, 300s));
        for (const auto& e : std::filesystem::directory_iterator(out->path()))
            if (e.path().extension() == ".deb") deb = e.path().string();
    }
    static void TearDownTestSuite() {
        delete made;
        delete out;
    }
    void SetUp() override {
        ASSERT_EQ(made->status, 0) << made->output;
        ASSERT_FALSE(deb.empty()) << made->output;
    }
    static inline TempDir* out = nullptr;
    static inline Result* made = nullptr;
    static inline std::string deb;
};

TEST_F(Package, HoldsTheFilesAndDeclaresItsDependencies) {
    Result files = e2e::Run({"dpkg-deb", "-c", deb}, {});
    for (const char* file :
         {"./usr/bin/vemosss", "./usr/share/vemosss/PROJECT1.HLP", "./usr/share/vemosss/ow!.wav",
          "./usr/share/applications/vemosss.desktop", "./usr/share/man/man1/vemosss.1.gz",
          "./usr/share/icons/hicolor/64x64/apps/vemosss.png", "./usr/share/doc/vemosss/copyright",
          "./usr/share/xscreensaver/config/vemosss.xml", "./usr/share/doc/vemosss/changelog.gz",
          "./usr/share/metainfo/invalid.vemosss.vemosss.metainfo.xml"})
        EXPECT_NE(files.output.find(file), std::string::npos) << file;
    EXPECT_EQ(files.output.find("./usr/bin/PROJECT1.HLP"), std::string::npos) << "no data in bin/";
    Result depends = e2e::Run({"dpkg-deb", "-f", deb, "Depends"}, {});
    for (const char* package : {"libqt6widgets6", "libsdl2-mixer-2.0-0", "timgm6mb-soundfont", "libcdio19",
                                "libmagick++-6.q16-8", "fonts-urw-base35", "libxss1"})
        EXPECT_NE(depends.output.find(package), std::string::npos) << package << " in " << depends.output;
}

TEST_F(Package, LintianFindsNoErrors) {
    if (!e2e::OnPath("lintian")) GTEST_SKIP() << "lintian is not installed";
    Result r = e2e::Run({"lintian", "--no-tag-display-limit", deb}, {}, 300s);
    ASSERT_NE(r.status, -1) << "lintian did not finish: " << r.output;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) EXPECT_NE(line.rfind("E: ", 0), 0u) << line;
}

} // namespace
