#include "platform/forms/AnsiText.h"

#include "platform/text/Cp1252.h"

namespace platform {

std::optional<std::string> ToAnsi(const QString& text) {
    std::string ansi = ToAnsiText(text);
    if (HoldsWideCharacters(ansi)) return std::nullopt;
    return ansi;
}

std::string ToAnsiText(const QString& text) {
    return AnsiFromUtf8(text.toStdString());
}

QString FromAnsi(const std::string& bytes) {
    return QString::fromStdString(Utf8FromAnsi(bytes));
}

QValidator::State AnsiValidator::validate(QString& input, int&) const {
    if (input.contains(QLatin1Char('\r')) || input.contains(QLatin1Char('\n'))) return Invalid;
    const std::string ansi = ToAnsiText(input);
    if (!wide_ && HoldsWideCharacters(ansi)) return Invalid;
    return ansi.size() <= static_cast<std::size_t>(maxLength_) ? Acceptable : Invalid;
}

} // namespace platform
