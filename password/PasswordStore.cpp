#include "password/PasswordStore.h"

#include "platform/interface/Platform.h"
#include "store/SettingReadings.h"
#include "store/SettingsStore.h"

namespace {

bool Unsafe(std::uint8_t r) {
    return r <= 0x20 || (r >= 0x7F && r <= 0x90) || (r >= 0x93 && r <= 0x9F) || r == '=' || r == '[' ||
           r == ']';
}

} // namespace

void XorIfSafe(std::uint8_t key, std::uint8_t& code) {
    const std::uint8_t r = code ^ key;
    if (!Unsafe(r)) code = r;
}

std::uint8_t AnsiUpper(std::uint8_t c) {
    if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 0x20);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<std::uint8_t>(c - 0x20);
    return c;
}

std::string EncodePassword(std::string_view plain) {
    const std::size_t n = plain.size();
    if (n == 0) return {};
    std::string s(plain);
    for (char& ch : s) ch = static_cast<char>(AnsiUpper(static_cast<std::uint8_t>(ch)));
    // Keys are bytes: the length and positions are taken modulo 256 (entries are limited to 254).
    const auto length = static_cast<std::uint8_t>(n);
    auto code = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
    for (std::size_t i = 0; i < n; ++i) { // forward pass, zero-based i
        std::uint8_t c = code(i);
        XorIfSafe(length, c);
        if (i == 0) {
            XorIfSafe(0x2A, c);
        } else {
            XorIfSafe(static_cast<std::uint8_t>(i), c);
            XorIfSafe(code(i - 1), c);
        }
        s[i] = static_cast<char>(c);
    }
    if (n > 1) {
        for (std::size_t i = n; i-- > 0;) { // backward pass
            std::uint8_t c = code(i);
            XorIfSafe(length, c);
            if (i == n - 1) {
                XorIfSafe(0x2A, c);
            } else {
                XorIfSafe(static_cast<std::uint8_t>(i), c);
                XorIfSafe(code(i + 1), c);
            }
            s[i] = static_cast<char>(c);
        }
    }
    return s;
}

bool MatchesStoredPassword(std::string_view plainEntry) {
    return EncodePassword(plainEntry) == ReadStoredPassword();
}

std::string ReadStoredPassword() {
    if (IsOnAsNumber(setting::kPWProtected)) return ReadSetting(setting::kPassword);
    return {};
}

platform::Status StorePassword(std::string_view encoded) {
    // An encoded form can begin or end with a blank, or with a pair of matching quotes ("exmx" encodes as
    // 'Hz'): the profile routines write such a value inside one more pair of quotes, so that this reader
    // and Windows' own give it back whole.
    if (WriteSetting(setting::kPassword, encoded) != 0) return platform::Ok();
    return platform::Fail(platform::Current().LastProfileWrite().reason());
}
