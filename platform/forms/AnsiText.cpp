/*
 * Converts between Qt text and ANSI text by way of UTF-8, and validates input by its length in
 * ANSI bytes, not in characters. Both validators measure what ToAnsiText gives; the password one
 * first cuts the input at a line break.
 */
#include "platform/forms/AnsiText.h"

#include "platform/text/Cp1252.h"

#include <algorithm>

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

QValidator::State PasswordValidator::validate(QString& input, int& pos) const {
    // `pos` is where the cursor stands after the change: the end of what was put in.
    const auto lineBreak = std::find_if(input.cbegin(), input.cend(), [](QChar c) {
        return c == QLatin1Char('\r') || c == QLatin1Char('\n');
    });
    // Without a line break `at` is the text's length, so nothing is cut. Pasting "ab\ncd" into an
    // empty box gives at 2 and pos 5: "ab" stays.
    if (const int at = static_cast<int>(lineBreak - input.cbegin()); at < pos) {
        input.remove(at, pos - at);
        pos = at;
    }
    return AnsiValidator::validate(input, pos);
}

} // namespace platform
