// Icon files as the saver's pictures: Windows draws an icon at the system's icon size, so the image of that
// size shows, whichever comes first in the file.
#include "tests/e2e/E2E.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace e2e;

constexpr QRgb kIconSizeImage = qRgb(0, 255, 0); // the 32 px true-colour image of sizes.ico

// The smallest rectangle around the pixels of exactly this colour, alpha ignored; a null QRect if
// there are none. Pixels at (10, 5) and (41, 36) alone give 32 x 32. Each row is read as QRgb, so
// the image must have 32 bits a pixel.
QRect Exactly(const QImage& image, QRgb colour) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (colour & 0xFFFFFF)) bounds |= QRect(x, y, 1, 1);
    }
    return bounds;
}

class IconPictures : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(x.Running()) << "Xvfb did not start"; }
    // Declared before the saver, which is built from it and so must be destroyed first.
    XServer x;
    Saver saver{x};
    const std::string icon = Fixture("pictures/icons/sizes.ico");
};

TEST_F(IconPictures, TheMovingPictureIsTheIconsImageOfThirtyTwoPixels) {
    saver.Ini("[Screen Saver.Vemo's]\r\nPicture=" + icon + "\r\nMethod=Random\r\nSpeed=1\r\nMute=True\r\n");
    auto p = saver.Start({"/s"});
    ASSERT_TRUE(saver.WaitForWindow()) << p->Stderr();
    QRect shown;
    EXPECT_TRUE(WaitUntil([&] {
        // One screenshot serves both checks below, so the bounds and the cut at the bottom belong
        // to the same moment.
        const QImage screen = saver.Screenshot();
        shown = Exactly(screen, kIconSizeImage);
        // A picture partly below the screen loses height but not width, so 32 x 10 at the bottom
        // edge passes too.
        return shown.size() == QSize(32, 32) || (shown.width() == 32 && CutOffAtTheBottom(screen, shown));
    })) << "green shows at "
        << shown.width() << " x " << shown.height();
}

TEST_F(IconPictures, TheBackgroundPatternTilesTheSameImage) {
    saver.Ini("[Screen Saver.Vemo's]\r\nColour=Pattern\r\nPattern File=" + icon +
              "\r\nMethod=Random\r\nSpeed=1\r\nMute=True\r\n");
    auto p = saver.Start({"/s"});
    ASSERT_TRUE(saver.WaitForWindow()) << p->Stderr();
    int seen = 0;
    EXPECT_TRUE(saver.WaitForScreenCovered(kIconSizeImage, 90, &seen)) << seen << " green pixels";
}

} // namespace
