#include "platform/forms/MessageBox.h"

#include <QMessageBox>

#include <utility>

namespace platform {
namespace {
// Set and put back only by MessageBoxAnswerer, whose owner decides how long it answers.
std::function<int(const MessageRequest&)> answerer;
} // namespace

MessageBoxAnswerer::MessageBoxAnswerer(std::function<int(const MessageRequest&)> answer)
    : previous_(std::exchange(answerer, std::move(answer))) {}

MessageBoxAnswerer::~MessageBoxAnswerer() {
    answerer = std::move(previous_);
}

int MsgBox(QWidget* parent, const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons) {
    if (answerer) return answerer(MessageRequest{text, title, icon, buttons});
    QMessageBox box(parent);
    box.setWindowTitle(title);
    // Messages name files and folders: such a name must show as it is named, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setIcon(icon == MsgIcon::Stop          ? QMessageBox::Critical
                : icon == MsgIcon::Question    ? QMessageBox::Question
                : icon == MsgIcon::Exclamation ? QMessageBox::Warning
                                               : QMessageBox::Information);
    if (buttons == MsgButtons::Ok) box.setStandardButtons(QMessageBox::Ok);
    if (buttons == MsgButtons::YesNoCancel)
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (buttons == MsgButtons::YesNo) box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    const int answer = box.exec();
    // As on Windows, the owner is active again once its message box is gone (its shortcuts work again);
    // without a window manager nobody else would hand the focus back.
    if (parent && parent->window()->isVisible()) parent->window()->activateWindow();
    switch (answer) {
    case QMessageBox::Yes:
        return kIdYes;
    case QMessageBox::No:
        return kIdNo;
    case QMessageBox::Cancel:
        return kIdCancel;
    default:
        return buttons == MsgButtons::Ok ? kIdOk : kIdCancel;
    }
}

} // namespace platform
