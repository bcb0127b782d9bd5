// The common dialogs' flags, on the real Qt choosers: the overwrite prompt of Save As and the starting
// colour of the colour dialog.
#include "platform/forms/CommonDialog.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>
#include <set>

namespace {

// Calls `act` once on the first visible top-level widget of type T (offscreen has no active window).
template <typename T> void OnceShown(QTimer& poll, std::function<void(T*)> act) {
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&poll, act] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<T*>(w); d && d->isVisible()) {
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
        dir.Write("VSS.LOG", "old");
        platform::CommonDialog chooser(nullptr);
        chooser.Flags = c.flags;
        chooser.FileName = QString::fromStdString(dir.File("VSS.LOG"));
        bool asked = false;
        QTimer poll, prompt;
        OnceShown<QFileDialog>(poll, [&](QFileDialog* d) {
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

// The files that the chooser `d` lists in the folder it shows, once it lists `expected` of them. A file that
// it should not list would be there as early: selecting a name puts that file in the list at once.
std::set<std::string> Listed(QFileDialog* d, std::size_t expected) {
    auto* view = d->findChild<QListView*>("listView");
    auto* model = d->findChild<QFileSystemModel*>();
    std::set<std::string> names;
    if (!view || !model) return names;
    static_cast<void>(QTest::qWaitFor([&] {
        names.clear();
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row)
            names.insert(view->model()->index(row, 0, root).data().toString().toStdString());
        return names.size() >= expected;
    }));
    return names;
}

// A file name that another chooser left behind is neither listed nor preselected where this chooser's filter
// does not take it; only the filter's types are listed, in any letter case.
TEST(CommonDialogFilters, OnlyTheFiltersTypesAreListedAndPreselected) {
    TempDir dir;
    for (const char* name :
         {"UPPER.BMP", "song.mid", "TUNE.RMI", "Loud.Mid", "song.midi", "notes.txt", "x.mid.bmp", "ow.WAV"})
        dir.Write(name, "x");
    struct Case {
        const char* filter;
        const char* leftBehind;
        std::set<std::string> listed;
        const char* preselected; // the name in the name box, and under which filter
        const char* underFilter;
    };
    const Case cases[] = {
        {"MIDI Files|*.MID;*.RMI",
         "UPPER.BMP",
         {"Loud.Mid", "TUNE.RMI", "song.mid"},
         "",
         "MIDI Files (*.MID *.RMI)"},
        {"WAV (*.WAV)|*.WAV", "UPPER.BMP", {"ow.WAV"}, "", "WAV (*.WAV)"},
        {"Bitmap (*.BMP;*.DIB)|*.BMP;*.DIB|Icon (*.ICO)|*.ICO",
         "song.mid",
         {"UPPER.BMP", "x.mid.bmp"},
         "",
         "Bitmap (*.BMP *.DIB)"},
        {"MIDI Files|*.MID;*.RMI",
         "Loud.Mid",
         {"Loud.Mid", "TUNE.RMI", "song.mid"},
         "Loud.Mid",
         "MIDI Files (*.MID *.RMI)"},
        {"Text (*.txt)|*.txt|Bitmap (*.BMP)|*.BMP",
         "UPPER.BMP",
         {"UPPER.BMP", "x.mid.bmp"},
         "UPPER.BMP",
         "Bitmap (*.BMP)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.filter) + " after " + c.leftBehind);
        platform::CommonDialog chooser(nullptr);
        chooser.Filter = QString::fromUtf8(c.filter);
        chooser.FileName = QString::fromStdString(dir.File(c.leftBehind));
        std::set<std::string> listed;
        std::string name, filter;
        QTimer poll;
        OnceShown<QFileDialog>(poll, [&](QFileDialog* d) {
            listed = Listed(d, c.listed.size());
            if (auto* box = d->findChild<QLineEdit*>("fileNameEdit")) name = box->text().toStdString();
            filter = d->selectedNameFilter().toStdString();
            EXPECT_EQ(d->directory().absolutePath().toStdString(), dir.path()) << "in the folder of the name";
            d->reject();
        });
        chooser.SetAction(1);
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(name, c.preselected);
        EXPECT_EQ(filter, c.underFilter);
        EXPECT_TRUE(chooser.FileName.isEmpty()) << "cancelled";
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
