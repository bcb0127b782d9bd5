// ANSI text (platform/text/Cp1252.h) as Qt text, for the widgets that show and edit it.
#pragma once

#include <QString>
#include <QValidator>

#include <optional>
#include <string>

namespace platform {

// The Windows-1252 bytes of `text`, or nullopt when the code page lacks one of its characters: for text
// that must stay Windows-1252 (a password, whose encoding works on those bytes).
[[nodiscard]] std::optional<std::string> ToAnsi(const QString& text);
// ANSI text for `text`, carrying the characters that Windows-1252 lacks.
std::string ToAnsiText(const QString& text);
QString FromAnsi(const std::string& bytes);

// Accepts text that control.ini can take as a value and that fits `maxLength` bytes of ANSI text: no line
// break, and only characters that Windows-1252 holds unless `wide` (a Unicode file).
class AnsiValidator : public QValidator {
public:
    explicit AnsiValidator(int maxLength, QObject* parent = nullptr, bool wide = false)
        : QValidator(parent), maxLength_(maxLength), wide_(wide) {}
    State validate(QString& input, int& pos) const override;

private:
    int maxLength_;
    bool wide_;
};

// What a password box takes: any character, so that each key shows as an asterisk (an entry with one that
// Windows-1252 lacks is refused where it is used), up to `maxLength` bytes of ANSI text, on one line. Text
// put in with a line break (a password copied with its line's end) keeps what comes before the break, as a
// one-line Windows box pastes it.
class PasswordValidator final : public AnsiValidator {
public:
    explicit PasswordValidator(int maxLength, QObject* parent = nullptr)
        : AnsiValidator(maxLength, parent, true) {}
    State validate(QString& input, int& pos) const override;
};

} // namespace platform
