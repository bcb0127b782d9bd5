// The program's own pictures are read without Qt's image readers, to the same pixels.
#include "platform/pictures/PlainBitmap.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace {

// The result is brought to RGB32 because QImage's equality compares formats as well as pixels, and
// an 8-bit picture would otherwise come back with its colour table.
QImage ReadWithQt(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer, "bmp").read().convertToFormat(QImage::Format_RGB32);
}

QByteArray Bytes(const std::string& path) {
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    return file.readAll();
}

TEST(PlainBitmap, ReadsWhatQtReadsFromThePlainBitmaps) {
    for (const std::string& path :
         {std::string(":/vemosss/pictures/face.bmp"), std::string(":/vemosss/pictures/face-hurt.bmp"),
          Fixture("pictures/bmpsuite/g/pal8.bmp"), Fixture("pictures/bmpsuite/g/pal8topdown.bmp"),
          Fixture("pictures/bmpsuite/g/pal8w125.bmp")}) {
        const QByteArray bytes = Bytes(path);
        const QImage plain = platform::ReadPlainBitmap(std::string_view(bytes.constData(), bytes.size()));
        // Two null images compare equal, so a file that both readers refuse would pass the
        // comparison below without this check.
        ASSERT_FALSE(plain.isNull()) << path;
        EXPECT_EQ(plain, ReadWithQt(bytes)) << path;
    }
}

TEST(PlainBitmap, LeavesEveryOtherKindToTheFullDecoder) {
    for (const char* name :
         {"pal1.bmp", "pal4.bmp", "pal8rle.bmp", "pal8os2.bmp", "pal8v4.bmp", "rgb24.bmp", "rgb32.bmp"}) {
        const QByteArray bytes = Bytes(Fixture(std::string("pictures/bmpsuite/g/") + name));
        EXPECT_TRUE(platform::ReadPlainBitmap(std::string_view(bytes.constData(), bytes.size())).isNull())
            << name;
    }
}

TEST(PlainBitmap, ACutOrLyingFileIsRefused) {
    const QByteArray whole = Bytes(Fixture("pictures/bmpsuite/g/pal8.bmp"));
    // The cuts leave an empty file, a part of the headers, just the 14-byte file header and
    // 40-byte info header (54), a longer piece of 600 bytes, and a file that lacks only its last
    // byte.
    for (qsizetype cut : {qsizetype{0}, qsizetype{20}, qsizetype{54}, qsizetype{600}, whole.size() - 1})
        EXPECT_TRUE(platform::ReadPlainBitmap(std::string_view(whole.constData(), cut)).isNull()) << cut;
    QByteArray huge = whole;
    // The width is a little-endian field at offset 18, so FF FF FF 7F reads as 0x7FFFFFFF.
    // Rounding such a width up to a row's length would overflow a 32-bit int.
    huge[18] = '\xFF', huge[19] = '\xFF', huge[20] = '\xFF', huge[21] = '\x7F'; // width 2^31 - 1
    EXPECT_TRUE(platform::ReadPlainBitmap(std::string_view(huge.constData(), huge.size())).isNull());
}

} // namespace
