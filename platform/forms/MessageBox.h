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

// While it lives, `answer` answers every message box in place of the user (tests do); then the boxes show
// again, or the answerer before takes over.
class MessageBoxAnswerer {
public:
    explicit MessageBoxAnswerer(std::function<int(const MessageRequest&)> answer);
    ~MessageBoxAnswerer();
    MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
    MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;

private:
    std::function<int(const MessageRequest&)> previous_;
};

} // namespace platform
