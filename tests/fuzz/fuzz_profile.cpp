// The profile reader and writer on any bytes: no crash, and what is written reads back.
#include "platform/profile/ProfileText.h"
#include "platform/text/Cp1252.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // The prepared index answers exactly as the plain lookup does.
    platform::ProfileIndex index(text);
    for (const char* key : {"Speed", "Method", "k"}) {
        auto plain = platform::ProfileLookup(text, "Screen Saver.Vemo's", key);
        const std::string* prepared = index.Find("Screen Saver.Vemo's", key);
        if (plain.has_value() != (prepared != nullptr) || (plain && *plain != *prepared)) std::abort();
    }
    // Any value a caller can pass (no line break, no NUL) reads back whole, however it begins and ends, and
    // writing it once more changes nothing.
    std::string value(text.substr(0, 40));
    std::erase_if(value, [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
    auto written = platform::ProfileAssign(text, "Screen Saver.Vemo's", "Method", value);
    if (!written) std::abort();
    auto back = platform::ProfileLookup(written.value(), "screen saver.vemo's", "method");
    if (!back || *back != value) std::abort();
    auto again = platform::ProfileAssign(written.value(), "Screen Saver.Vemo's", "METHOD", value);
    if (!again || again.value() != written.value()) std::abort();
    if (platform::ProfileAssign(text, "s", "k", "a\nb")) std::abort();
    // Any bytes come back from ANSI text as they were.
    if (platform::Utf8FromAnsi(platform::AnsiFromUtf8(text)) != text) std::abort();
    platform::ProfileInteger(text.substr(0, 32), -1);
    return 0;
}
