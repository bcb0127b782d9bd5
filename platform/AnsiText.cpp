#include "platform/AnsiText.h"

#include <array>

namespace platform {
namespace {

// 0x80 to 0x9F; 0 where cp1252 defines no character.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::optional<char> AnsiOf(char16_t u) {
    if (u == 0) return std::nullopt; // a NUL would end the stored value
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<char>(u);
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] != 0 && kHigh[i] == u) return static_cast<char>(0x80 + i);
    return std::nullopt;
}

} // namespace

std::optional<std::string> ToAnsi(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (QChar ch : text) {
        auto a = AnsiOf(ch.unicode());
        if (!a) return std::nullopt;
        out.push_back(*a);
    }
    return out;
}

QString FromAnsi(const std::string& bytes) {
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (char c : bytes) {
        auto b = static_cast<unsigned char>(c);
        char16_t u = (b >= 0x80 && b <= 0x9F) ? kHigh[b - 0x80] : b;
        out.append(QChar(u ? u : 0xFFFD));
    }
    return out;
}

QValidator::State AnsiValidator::validate(QString& input, int&) const {
    if (input.size() > maxLength_) return Invalid;
    return ToAnsi(input) ? Acceptable : Invalid;
}

} // namespace platform
