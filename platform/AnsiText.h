// Windows ANSI text (code page 1252): what the profile files and the password encoding hold.
#pragma once

#include <QString>
#include <QValidator>

#include <optional>
#include <string>

namespace platform {

// The cp1252 bytes of `text`, or nullopt when it holds a character that cp1252 cannot hold.
std::optional<std::string> ToAnsi(const QString& text);
QString FromAnsi(const std::string& bytes);

// Accepts only text that cp1252 can hold, and at most `maxLength` characters.
class AnsiValidator : public QValidator {
public:
    explicit AnsiValidator(int maxLength, QObject* parent = nullptr)
        : QValidator(parent), maxLength_(maxLength) {}
    State validate(QString& input, int& pos) const override;

private:
    int maxLength_;
};

} // namespace platform
