// The desktop's own screen saver is held off over the session bus while the saver runs, and let go when it
// ends: a private bus, with a stand-in for the desktop's saver service in this test.
#include "tests/e2e/E2E.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QObject>

#include <csignal>
#include <filesystem>

namespace {

using namespace e2e;

// org.freedesktop.ScreenSaver as a desktop offers it: each hold gets a cookie of its own.
class DesktopSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    std::vector<std::string> calls;

public slots:
    uint Inhibit(const QString& application, const QString& reason) {
        calls.push_back("Inhibit " + application.toStdString() + ": " + reason.toStdString());
        return 7;
    }
    void UnInhibit(uint cookie) { calls.push_back("UnInhibit " + std::to_string(cookie)); }
};

class DesktopSaverHold : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.Running());
        bus = std::make_unique<Process>(
            std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--address=" + address},
            std::map<std::string, std::string>{});
        ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(dir.File("bus")); })) << bus->Stderr();
        connection = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QString::fromStdString(address), QStringLiteral("desktop")));
        ASSERT_TRUE(connection->isConnected());
        ASSERT_TRUE(connection->registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &service,
                                               QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(connection->registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
        saver.extraEnv["DBUS_SESSION_BUS_ADDRESS"] = address;
        saver.Ini("[Screen Saver.Vemo's]\r\nMethod=Random\r\nSpeed=1\r\nMute=True\r\n");
    }
    void TearDown() override {
        if (connection) QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
    }
    // Answers the bus while waiting: the saver's calls wait for this test's replies.
    bool Answering(const std::function<bool()>& condition) {
        return WaitUntil(
            [&] {
                QCoreApplication::processEvents();
                return condition();
            },
            kPatience, 10ms);
    }
    std::vector<std::string> Calls() const { return service.calls; }

    XServer x;
    TempDir dir;
    std::string address = "unix:path=" + dir.File("bus");
    std::unique_ptr<Process> bus;
    std::unique_ptr<QDBusConnection> connection;
    DesktopSaver service;
    Saver saver{x};
};

TEST_F(DesktopSaverHold, HeldWhileTheSaverRunsAndLetGoWhenAKeyEndsIt) {
    auto p = saver.Start({"/s"});
    ASSERT_TRUE(saver.WaitForFace()) << p->Stderr();
    ASSERT_TRUE(Answering([&] { return !Calls().empty(); })) << "the saver asked for the hold";
    EXPECT_EQ(Calls().front(), "Inhibit vemosss: Vemo's Screen Saver I is running");
    saver.Xdotool({"key", "a"});
    std::optional<int> status;
    EXPECT_TRUE(Answering([&] { return (status = p->Wait(0ms)).has_value(); }));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"Inhibit vemosss: Vemo's Screen Saver I is running", "UnInhibit 7"}));
}

// Ended at once, while the hold may still be on its way: the saver ends all the same, and lets go of what
// it holds.
TEST_F(DesktopSaverHold, ASaverEndedAtOnceLeavesNoHoldBehind) {
    auto p = saver.Start({"/s"});
    ASSERT_TRUE(saver.WaitForWindow()) << p->Stderr();
    p->Signal(SIGTERM);
    std::optional<int> status;
    EXPECT_TRUE(Answering([&] { return (status = p->Wait(0ms)).has_value(); }));
    EXPECT_EQ(status, 0);
    const auto calls = Calls();
    if (!calls.empty()) {
        EXPECT_EQ(calls.back(), "UnInhibit 7") << "a hold was let go";
    }
}

} // namespace

#include "DesktopSaverHoldTest.moc"
