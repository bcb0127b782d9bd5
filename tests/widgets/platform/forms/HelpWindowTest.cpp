// The help window on Qt's offscreen platform, with a small book of its own.
#include "platform/forms/HelpWindow.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>

namespace {

// Long enough that the last topics cannot be scrolled to the top of a page that holds the whole book.
QString Book() {
    QString filler;
    for (int i = 0; i < 40; ++i) filler += QStringLiteral("<p>Line %1 of the settings topic.</p>").arg(i);
    // The numbers in the ids are the contexts that the tests below ask for: ShowContext(240) must
    // land on the heading with id "context-240". The h1 carries no id, so its introduction is
    // looked for through ShowContents.
    return QStringLiteral("<!DOCTYPE html><html><head><title>Book</title></head><body>"
                          "<h1>The saver</h1><p>An introduction.</p>"
                          "<h2 id=\"context-10\">The settings window</h2>") +
           filler +
           QStringLiteral(
               "<h2 id=\"context-220\">The About box</h2><p>Names the program.</p>"
               "<h2 id=\"context-240\">The Change Password dialog</h2><p>Type the old password.</p>"
               "<h2 id=\"context-400\">The Log options dialog</h2><p>The path of the log.</p>"
               "</body></html>");
}

QString FirstLine(const platform::HelpWindow& w) {
    // A topic's page begins with its heading, so the first line tells which topic is shown. An
    // empty page gives an empty string.
    return w.Page()->toPlainText().section('\n', 0, 0).trimmed();
}

TEST(HelpWindow, EachContextShowsItsOwnTopicFromTheTop) {
    platform::HelpWindow w(Book());
    w.resize(400, 300);
    w.show();
    // The scroll bar's value means something only once the window has its real size and the page
    // is laid out in it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const std::pair<unsigned long, const char*> topics[] = {{400, "The Log options dialog"},
                                                            {240, "The Change Password dialog"},
                                                            {220, "The About box"},
                                                            {10, "The settings window"}};
    for (const auto& [context, title] : topics) {
        ASSERT_TRUE(w.ShowContext(context)) << context;
        EXPECT_EQ(FirstLine(w).toStdString(), title);
        EXPECT_EQ(w.Page()->verticalScrollBar()->value(), 0) << title;
        EXPECT_EQ(w.windowTitle().toStdString(), std::string(title) + " - Vemo's Screen Saver I Help");
        ASSERT_NE(w.Topics()->currentItem(), nullptr);
        EXPECT_EQ(w.Topics()->currentItem()->text().toStdString(), title) << "the list marks it";
        // No other heading may be on the page, which tells a page of one topic from the whole book
        // scrolled to that topic.
        for (const auto& [other, otherTitle] : topics) {
            if (other == context) continue;
            EXPECT_FALSE(w.Page()->toPlainText().contains(otherTitle)) << title;
        }
    }
    EXPECT_FALSE(w.ShowContext(999)) << "no such topic";
}

TEST(HelpWindow, TheContentsLinkToEveryTopicAndTheListShowsOne) {
    platform::HelpWindow w(Book());
    w.ShowContents();
    EXPECT_EQ(FirstLine(w), "The saver");
    EXPECT_EQ(w.windowTitle(), "Vemo's Screen Saver I Help");
    EXPECT_TRUE(w.Page()->toPlainText().contains("The Log options dialog"));
    // Emitting the browser's own signal stands in for a click, so the link's place on the page
    // need not be found. The URL is only a fragment, the id of the heading.
    emit w.Page()->anchorClicked(QUrl(QStringLiteral("#context-240")));
    EXPECT_EQ(FirstLine(w), "The Change Password dialog");

    // Of the whole book only "The path of the log." under context 400 holds this word, so one row
    // is left and row 0 must be the Log options topic.
    w.SearchBox()->setText(QStringLiteral("path"));
    ASSERT_EQ(w.Topics()->count(), 1) << "only the topic that holds the word";
    w.Topics()->setCurrentRow(0);
    EXPECT_EQ(FirstLine(w), "The Log options dialog");
}

TEST(HelpWindow, EscapeClosesIt) {
    // The window has to be on the heap because closing it is expected to destroy it. The QPointer
    // turns null when that happens, which is how the test sees it.
    QPointer<platform::HelpWindow> w = new platform::HelpWindow(Book());
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    ASSERT_TRUE(w->ShowContext(240));
    // The key goes to the search box, not to the window, so Escape has to work while the user is
    // typing there.
    QTest::keyClick(w->SearchBox(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.isNull(); })) << "closed and gone";
    // Does nothing when the window is already gone, since the pointer is null then; otherwise it
    // frees the window after the failed check.
    delete w;
}

} // namespace
