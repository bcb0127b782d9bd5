// control.ini as real installations and hostile users leave it, through the real program.
#include "tests/e2e/E2E.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace e2e;

class ProfileFile : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(x.Running()) << "Xvfb did not start"; }
    // The files a replacement of control.ini writes before its rename.
    std::vector<std::string> Temporaries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(saver.dir.path())) {
            std::string name = entry.path().filename().string();
            if (name.rfind(".control.ini.", 0) == 0 && name != ".control.ini.lock") names.push_back(name);
        }
        return names;
    }
    static std::size_t Count(const std::string& text, const std::string& part) {
        std::size_t n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
    XServer x;
    Saver saver{x};
};

TEST_F(ProfileFile, AFileWithAByteOrderMarkKeepsItsFirstSectionAndItsEncoding) {
    auto utf16le = [](const std::string& ascii) {
        std::string out;
        for (char c : ascii) out += std::string{c, '\0'};
        return out;
    };
    const std::string body = "[Screen Saver.Vemo's]\r\nSpeed=23\r\nMethod=Bounce\r\n";
    // The other section holds text that Windows-1252 cannot: it must come back unchanged.
    const std::string utf8 = "\xEF\xBB\xBF" + body + "[Other]\r\nName=\xE4\xB8\xAD\xE6\x96\x87\r\n";
    for (const std::string& before : {utf8, "\xFF\xFE" + utf16le(body)}) {
        saver.Ini(before);
        auto p = saver.StartSettings();
        saver.Xdotool({"key", "Return"});
        ASSERT_EQ(p->Wait(10s), 0) << p->Stderr();
        std::string ini = saver.dir.Read("control.ini");
        ASSERT_EQ(ini.substr(0, 2), before.substr(0, 2)) << "the mark is kept";
        if (before == utf8) {
            EXPECT_EQ(Count(ini, "[Screen Saver.Vemo's]"), 1u) << ini;
            EXPECT_EQ(Count(ini, "Speed=23\r\n"), 1u) << "the stored speed was read, and saved" << ini;
            EXPECT_EQ(Count(ini, "Method=Bounce\r\n"), 1u) << ini;
            EXPECT_NE(ini.find("[Other]\r\nName=\xE4\xB8\xAD\xE6\x96\x87\r\n"), std::string::npos) << ini;
        } else {
            EXPECT_EQ(ini.size() % 2, 0u) << "no 8-bit text appended";
            EXPECT_EQ(ini.find(utf16le(body.substr(0, body.size() - 2))), 2u) << "nothing before the section";
            EXPECT_EQ(Count(ini, utf16le("[Screen Saver.Vemo's]")), 1u);
            EXPECT_EQ(Count(ini, utf16le("Speed=23\r\n")), 1u);
            EXPECT_EQ(Count(ini, utf16le("Keep Log=False\r\n")), 1u) << "the save was written as UTF-16";
        }
    }
}

// OK without edits writes every option; what nobody edited goes back as it was, line for line and byte for
// byte: blanks, tabs and quotes as the user spelt them, and in a Unicode file (or one in UTF-8 without a
// byte-order mark, as Linux editors write) names that Windows-1252 cannot hold. The saver then finds the
// picture under that name.
TEST_F(ProfileFile, OkWithoutEditsLeavesEveryLineAsItWasUnicodeNamesIncluded) {
    const std::string picture = saver.dir.File("\xCE\xA9mega \xE6\x97\xA5\xE6\x9C\xAC.bmp"); // Ωmega 日本
    QImage face(100, 125, QImage::Format_RGB32);
    face.fill(qRgb(0, 200, 0));
    ASSERT_TRUE(face.save(QString::fromStdString(picture), "BMP"));
    auto section = [](const std::string& picture, const std::string& sound) {
        return "[Screen Saver.Vemo's]\r\nPicture=" + picture +
               "\r\nSpeed = 12\r\nPWProtected=0\r\nPicture2=\"/tmp/a.bmp\"\r\nSound=" + sound +
               "\r\nMute\t=\tTrue\r\nMethod=Bounce  \r\nTime4Pic2= 3\r\nColour=255\r\nIgnore Mouse=False\r\n"
               "Ignore Keyboard = False\r\nBackground Music File=No file selected\r\nBackground "
               "Music=None\r\n"
               "Keep Log=False\r\n\r\n[Other]\r\nName=\xE4\xB8\xAD\xE6\x96\x87\r\n";
    };
    const std::string unicode = section(picture, "/tmp/\xD0\x96\xD1\x83\xD0\xBA.wav"); // Жук.wav
    auto utf16 = [](const std::string& utf8, bool le) {
        std::string out = le ? "\xFF\xFE" : "\xFE\xFF";
        for (char16_t u : QString::fromStdString(utf8).toStdU16String()) {
            const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
            out += le ? std::string{lo, hi} : std::string{hi, lo};
        }
        return out;
    };
    const std::string ansi = section("C:\\WINDOWS\\CAF\xC9.BMP", "C:\\\x93Z\x81\x94.WAV");
    for (const std::string& before :
         {"\xEF\xBB\xBF" + unicode, utf16(unicode, true), utf16(unicode, false), unicode, ansi}) {
        saver.Ini(before);
        auto p = saver.StartSettings();
        saver.Xdotool({"key", "Return"});
        ASSERT_EQ(p->Wait(kPatience), 0) << p->Stderr();
        EXPECT_EQ(saver.dir.Read("control.ini"), before) << "OK without edits changed the file";
        if (before == ansi) continue;

        auto running = saver.Start({"/s"});
        ASSERT_TRUE(saver.WaitForWindow()) << running->Stderr();
        int green = 0;
        EXPECT_TRUE(WaitUntil([&] {
            green = CountNear(saver.Screenshot(), QRect(0, 0, 1024, 768), qRgb(0, 200, 0), 8);
            return green > 100 * 125 * 9 / 10;
        })) << "the picture named in Unicode moves over the screen: "
            << green << " green pixels";
        running->Signal(SIGTERM);
        EXPECT_TRUE(running->Wait(kPatience));
    }
}

TEST_F(ProfileFile, AHugeControlIniIsUnusedNeverRewrittenAndSaidOnce) {
    saver.Ini("[Screen Saver.Vemo's]\r\nColour=255\r\nMethod=Random\r\n");
    const std::string path = saver.dir.File("control.ini");
    std::filesystem::resize_file(path, 30ull << 30); // 30 GB, sparse
    auto p = saver.Start({"/s"});
    ASSERT_TRUE(saver.WaitForFace()) << "the built-in face moves: " << p->Stderr();
    EXPECT_TRUE(saver.WaitForScreenCovered(qRgb(0, 0, 0), 80))
        << "the settings read as missing: a black background, not red";
    p->Signal(SIGTERM);
    EXPECT_TRUE(p->Wait(2s)) << "ends promptly";
    EXPECT_EQ(Count(p->Stderr(), "larger than the 16 MiB a profile file may hold"), 1u) << p->Stderr();

    auto settings = saver.StartSettings();
    saver.Xdotool({"key", "Return"});
    ASSERT_TRUE(saver.WaitForWindowNamed("Options not saved")) << "the failed save says so";
    EXPECT_EQ(std::filesystem::file_size(path), 30ull << 30);
    std::string head(16, '\0');
    std::ifstream(path, std::ios::binary).read(head.data(), 16);
    EXPECT_EQ(head, "[Screen Saver.Ve") << "the file is as it was";
    EXPECT_TRUE(settings->Running()) << "the edits are not lost";
    EXPECT_TRUE(Temporaries().empty());
    settings->Signal(SIGKILL);
}

// A FIFO that nobody writes, where control.ini should be: the saver and the settings dialog read it as
// missing without waiting on it, and say so once.
TEST_F(ProfileFile, AFifoAsControlIniIsSaidOnceAndWaitedForByNoOne) {
    const std::string path = saver.dir.File("control.ini");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const std::string said = path + ": a FIFO, not a regular file: the settings there are read as missing";

    auto running = saver.Start({"/s"});
    ASSERT_TRUE(saver.WaitForFace()) << "the built-in face moves: " << running->Stderr();
    running->Signal(SIGTERM);
    EXPECT_TRUE(running->Wait(kPatience));
    EXPECT_EQ(Count(running->Stderr(), said), 1u) << running->Stderr();

    auto settings = saver.StartSettings();
    EXPECT_TRUE(WaitUntil([&] { return Count(settings->Stderr(), said) == 1; })) << settings->Stderr();
    saver.Xdotool({"key", "Return"});
    ASSERT_TRUE(saver.WaitForWindowNamed("^Options not saved$")) << "the failed save says so";
    saver.Xdotool({"key", "Return"});
    ASSERT_TRUE(WaitUntil([&] { return !saver.FindWindowNamed("^Options not saved$"); }));
    saver.Xdotool({"key", "Escape"});
    EXPECT_EQ(settings->Wait(kPatience), 0) << "the dialog still ends at Esc";
    EXPECT_EQ(Count(settings->Stderr(), said), 1u) << settings->Stderr();
    EXPECT_EQ(std::filesystem::status(path).type(), std::filesystem::file_type::fifo);
}

// control.ini as a link to a file kept in another folder: a change of that file reaches the running saver
// at its next read, as a change of control.ini itself does.
TEST_F(ProfileFile, AChangeOfTheFileThatALinkedControlIniNamesReachesTheRunningSaver) {
    TempDir elsewhere;
    const std::string settings = "[Screen Saver.Vemo's]\r\nMethod=Random\r\nSpeed=1\r\nMute=True\r\n";
    elsewhere.Write("saver.ini", settings + "Ignore Keyboard=True\r\n");
    std::filesystem::create_symlink(elsewhere.File("saver.ini"), saver.dir.File("control.ini"));
    auto p = saver.Start({"/s"});
    ASSERT_TRUE(saver.WaitForFace()) << p->Stderr();
    saver.Xdotool({"key", "a"});
    ASSERT_TRUE(saver.WaitForEventsHandled());
    ASSERT_TRUE(p->Running()) << "keys are ignored";
    elsewhere.Write("saver.ini", settings + "Ignore Keyboard=False\r\n");
    saver.Xdotool({"key", "a"});
    EXPECT_EQ(p->Wait(kPatience), 0) << "the key ended the saver";
}

// A save that would take control.ini past the size a profile file may hold is refused and said: the file
// would read as missing from then on, and every setting in it would be lost to the saver.
TEST_F(ProfileFile, ASaveThatWouldGrowControlIniPastItsLimitIsRefusedAndTheSettingsStay) {
    saver.Ini("[Screen Saver.Vemo's]\r\nColour=255\r\nMethod=Random\r\n");
    const std::string path = saver.dir.File("control.ini");
    const std::uintmax_t size = (16u << 20) - 4;
    std::filesystem::resize_file(path, size); // sparse
    auto settings = saver.StartSettings();
    saver.Xdotool({"key", "Return"});
    ASSERT_TRUE(saver.WaitForWindowNamed("^Options not saved$")) << "the failed save says so";
    EXPECT_EQ(std::filesystem::file_size(path), size) << "the file is as it was";
    saver.Xdotool({"key", "Return"});
    ASSERT_TRUE(WaitUntil([&] { return !saver.FindWindowNamed("^Options not saved$"); }));
    saver.Xdotool({"key", "Escape"});
    EXPECT_EQ(settings->Wait(kPatience), 0) << settings->Stderr();
    EXPECT_TRUE(Temporaries().empty());

    auto running = saver.Start({"/s"});
    EXPECT_TRUE(saver.WaitForScreenCovered(qRgb(255, 0, 0), 80)) << "the stored red background is still read";
    running->Signal(SIGTERM);
    EXPECT_TRUE(running->Wait(kPatience));
}

TEST_F(ProfileFile, KillDuringASaveLeavesTheOldOrTheNewFileWholeAndTheNextSaveTidiesUp) {
    // A big file makes the save slow enough to be caught in the middle.
    std::string filler = "[Filler]\r\n";
    for (int i = 0; filler.size() < (14u << 20); ++i)
        filler += "Line " + std::to_string(i) + "=" + std::string(60, 'x') + "\r\n";
    const std::string before = "[Screen Saver.Vemo's]\r\nSpeed=23\r\n\r\n" + filler;
    saver.Ini(before);

    int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, saver.dir.path().c_str(), IN_CREATE), 0);
    auto p = saver.StartSettings();
    saver.Xdotool({"key", "Return"});
    // Kill it the moment its temporary file appears.
    bool caught = false;
    for (auto deadline = std::chrono::steady_clock::now() + 20s;
         !caught && std::chrono::steady_clock::now() < deadline && p->Running();) {
        pollfd pfd{watch, POLLIN, 0};
        if (poll(&pfd, 1, 100) <= 0) continue;
        alignas(inotify_event) char buffer[4096];
        ssize_t n = read(watch, buffer, sizeof buffer);
        for (char* at = buffer; n > 0 && at < buffer + n;) {
            auto* event = reinterpret_cast<inotify_event*>(at);
            std::string name = event->len ? event->name : "";
            if (name.rfind(".control.ini.", 0) == 0 && name != ".control.ini.lock") {
                kill(p->Pid(), SIGKILL);
                caught = true;
            }
            at += sizeof(inotify_event) + event->len;
        }
    }
    close(watch);
    ASSERT_TRUE(caught) << "the save made no temporary file";
    EXPECT_EQ(p->Wait(10s), 128 + SIGKILL);

    std::string ini = saver.dir.Read("control.ini");
    const bool old = ini == before;
    const bool whole = ini.size() > filler.size() && ini.substr(ini.size() - filler.size()) == filler &&
                       ini.find("Keep Log=False\r\n") != std::string::npos &&
                       ini.find("Method=Horizontal\r\n") != std::string::npos;
    EXPECT_TRUE(old || whole) << "control.ini is the old or the new file, whole";
    EXPECT_FALSE(Temporaries().empty()) << "the killed save left its temporary file";

    // At once: every writer makes its temporary files under the lock, so one found there is a dead writer's.
    auto again = saver.StartSettings();
    saver.Xdotool({"key", "Return"});
    ASSERT_EQ(again->Wait(20s), 0) << again->Stderr();
    EXPECT_TRUE(Temporaries().empty()) << "the next save removed the stale temporary file";
    ini = saver.dir.Read("control.ini");
    EXPECT_EQ(ini.substr(ini.size() - filler.size()), filler);
    EXPECT_EQ(Count(ini, "Speed=23\r\n"), 1u);
    EXPECT_EQ(Count(ini, "Keep Log=False\r\n"), 1u);
}

} // namespace
