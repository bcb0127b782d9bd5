// The real message box, as the user sees it.
#include "platform/forms/MessageBox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

namespace {

// Columns of `label` as drawn that hold ink darker than its background.
int InkWidth(QLabel& label) {
    // The corner pixel serves as the background, which holds as long as no glyph reaches it.
    const QImage image = label.grab().toImage();
    const QRgb background = image.pixel(0, 0);
    // Starting with the bounds crossed makes a label without ink give 0.
    int left = image.width(), right = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) + 60 < qGray(background)) {
                // One dark pixel is enough for a column, so the rest of it is skipped.
                left = std::min(left, x), right = std::max(right, x);
                break;
            }
    // Both end columns count: ink from column 5 to column 104 is 100 wide.
    return right < left ? 0 : right - left + 1;
}

TEST(MessageBoxText, ANameThatLooksLikeMarkupShowsAsItIsNamed) {
    // The messages name files; this one is a file's whole name.
    const QString name = QStringLiteral("<b>Bold</b> and <i>tilted</i>.log");
    int shown = -1, wide = 0;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                // Stopped before the click, so that the box is answered once.
                poll.stop();
                if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
                    shown = InkWidth(*label);
                    wide = QFontMetrics(label->font()).horizontalAdvance(name);
                }
                box->button(QMessageBox::Ok)->click();
                return;
            }
    });
    // The timer must run before MsgBox is called, because that call returns only after the box is
    // answered, and the poll does the answering from within it.
    poll.start();
    EXPECT_EQ(platform::MsgBox(nullptr, name, QStringLiteral("Log options"), platform::MsgIcon::Exclamation,
                               platform::MsgButtons::Ok),
              platform::kIdOk);
    // Read as markup, the tags would vanish and the ink would be only about as wide as "Bold and
    // tilted.log". The 3 pixels allow for the blank margins that an advance width includes and ink
    // does not.
    EXPECT_NEAR(shown, wide, 3) << "the box shows the name's own characters";
}

} // namespace
