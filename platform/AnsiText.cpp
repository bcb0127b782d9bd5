/*
 * Converts between Qt's text and Windows-1252 bytes, and limits typed text to what those bytes can
 * hold.
 */
#include "platform/AnsiText.h"

#include "platform/Cp1252.h"

namespace platform {

std::optional<std::string> ToAnsi(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (QChar ch : text) {
        auto a = Cp1252Of(ch.unicode());
        // One such character fails the whole text; nothing is dropped or replaced.
        if (!a) return std::nullopt;
        out.push_back(static_cast<char>(*a));
    }
    return out;
}

QString FromAnsi(const std::string& bytes) {
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (char c : bytes) {
        char16_t u = UnicodeOfCp1252(static_cast<unsigned char>(c));
        // A 0 becomes the replacement character, which keeps one character for each byte.
        out.append(QChar(u ? u : 0xFFFD));
    }
    return out;
}

QValidator::State AnsiValidator::validate(QString& input, int&) const {
    if (input.size() > maxLength_) return Invalid;
    return ToAnsi(input) ? Acceptable : Invalid;
}

} // namespace platform
