// The common dialogs' flags, on the real Qt choosers: the overwrite prompt of Save As and the starting
// colour of the colour dialog.
#include "platform/Controls.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Calls `act` once on the first visible top-level widget of type T (offscreen has no active window).
template <typename T> void OnceShown(QTimer& poll, std::function<void(T*)> act) {
    // The timer fires while the dialog's own event loop runs, which is how `act` gets a turn
    // although the test is held inside SetAction.
    poll.setInterval(50);
    // `poll` is captured by reference, so the timer must outlive the dialog; `act` is copied
    // because this function returns before the first timeout.
    QObject::connect(&poll, &QTimer::timeout, [&poll, act] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<T*>(w); d && d->isVisible()) {
                // Stopped before `act` runs: `act` may open a nested dialog, whose event loop
                // would otherwise fire this timer again.
                poll.stop();
                act(d);
                return;
            }
    });
    poll.start();
}

TEST(CommonDialogFlags, SaveAsAsksBeforeReplacingOnlyWithTheOverwritePrompt) {
    struct Case {
        int flags;
        bool asks;
    };
    for (Case c : {Case{0, false}, Case{platform::cdl::kHideReadOnly, false},
                   Case{platform::cdl::kOverwritePrompt | platform::cdl::kHideReadOnly, true}}) {
        TempDir dir;
        // The file has to exist, or no case would have anything to replace and the flag would make
        // no difference.
        dir.Write("VSS.LOG", "old");
        platform::CommonDialog chooser(nullptr);
        chooser.Flags = c.flags;
        chooser.FileName = QString::fromStdString(dir.File("VSS.LOG"));
        bool asked = false;
        QTimer poll, prompt;
        OnceShown<QFileDialog>(poll, [&](QFileDialog* d) {
            // Armed before Return is pressed, since the question opens inside that key press.
            // Where no question comes, `prompt` goes on polling until it is destroyed at the end
            // of the round.
            OnceShown<QMessageBox>(prompt, [&](QMessageBox* box) {
                asked = true;
                box->button(QMessageBox::Yes)->click();
            });
            auto* name = d->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_TRUE(name);
            QTest::keyClick(name, Qt::Key_Return);
        });
        chooser.SetAction(2);
        EXPECT_EQ(asked, c.asks) << "flags " << c.flags;
        EXPECT_EQ(chooser.FileName.toStdString(), dir.File("VSS.LOG")) << "flags " << c.flags;
    }
}

TEST(CommonDialogFlags, TheColourDialogStartsAtColorOnlyWithRgbInit) {
    struct Case {
        int flags;
        QColor start;
    };
    const QColor previous(10, 200, 30);
    for (Case c : {Case{0, Qt::black}, Case{platform::cdl::kRgbInit | platform::cdl::kFullOpen, previous}}) {
        platform::CommonDialog chooser(nullptr);
        chooser.Flags = c.flags;
        chooser.Color = previous;
        // Starts as an invalid colour, which differs from black, so a dialog that never appeared
        // fails the first case too.
        QColor shown;
        QTimer poll;
        OnceShown<QColorDialog>(poll, [&](QColorDialog* d) {
            shown = d->currentColor();
            d->reject();
        });
        chooser.SetAction(3);
        EXPECT_EQ(shown, c.start) << "flags " << c.flags;
        EXPECT_EQ(chooser.Color, previous) << "a cancelled dialog keeps the colour";
    }
}

} // namespace
