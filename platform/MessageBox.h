// Windows message boxes: exact title, text, icon and buttons.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace platform {

enum class MsgIcon { Stop, Question, Exclamation, Information };
enum class MsgButtons { Ok, YesNoCancel, YesNo };
// The answers, numbered as Windows numbers them.
enum MsgAnswer : int { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

struct MessageRequest {
    QString text, title;
    MsgIcon icon;
    MsgButtons buttons;
};

int MsgBox(QWidget* parent, const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons);

// Tests answer the boxes themselves; an empty function shows them again.
void SetMessageBoxAnswerer(std::function<int(const MessageRequest&)> answerer);

} // namespace platform
