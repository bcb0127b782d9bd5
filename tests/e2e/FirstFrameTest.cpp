// The saver's first frame: one window a monitor, mapped once, with no pointer over it from its first moment.
// The X server's own events tell, so nothing that lasts a few milliseconds is missed.
#include "tests/e2e/E2E.h"
#include "tests/e2e/XEvents.h"
#include "tests/e2e/XQuery.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace e2e;

TEST(FirstFrame, OneWindowMappedOnceAndNoPointerOverIt) {
    XServer x;
    ASSERT_TRUE(x.Running());
    XEvents server(x.Display());
    ASSERT_TRUE(server.Open());
    // The pointer rests over a window with a cursor of its own: a window of the saver's that showed any
    // pointer would show the root's, and the image would change to it.
    ASSERT_TRUE(server.CoverWithOwnCursor());
    const unsigned long before = server.CursorShown();
    server.WatchTopLevel();

    Saver saver{x};
    saver.Ini("[Screen Saver.Vemo's]\r\nMethod=Random\r\nSpeed=1\r\nMute=True\r\n");
    auto p = saver.Start({"/s"});
    ASSERT_TRUE(saver.WaitForFace()) << p->Stderr();
    ASSERT_TRUE(WaitForCursor(x.Display(), false));

    std::vector<unsigned long> mapped;
    std::vector<unsigned long> shown;
    bool gone = false;
    for (const XEvents::Event& e : server.Events()) {
        if (e.kind == XEvents::Event::Map) mapped.push_back(e.window);
        if (e.kind == XEvents::Event::Cursor) shown.push_back(e.cursor);
        if ((e.kind == XEvents::Event::Unmap || e.kind == XEvents::Event::Destroy) &&
            std::count(mapped.begin(), mapped.end(), e.window))
            gone = true;
    }
    EXPECT_EQ(mapped.size(), 1u) << "one window on one monitor, mapped once";
    EXPECT_FALSE(gone) << "no window of the saver's came and went";
    ASSERT_FALSE(shown.empty()) << "the pointer's image changed when the saver covered it";
    for (unsigned long cursor : shown) EXPECT_NE(cursor, before) << "the cursor under it came back";
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(), [&](unsigned long c) { return c != shown.front(); }),
              0)
        << "from the first moment, one image only: the blank one";
    EXPECT_EQ(CursorVisible(x.Display()), false);
}

} // namespace
