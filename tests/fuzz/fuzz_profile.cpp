// The profile reader and writer on any bytes: no crash, and what is written reads back.
#include "platform/ProfileText.h"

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
    // Names and values that a caller can pass: no line breaks, no '=' in a key, trimmed.
    std::string written = platform::ProfileAssign(text, "Screen Saver.Vemo's", "Method", "Bounce");
    auto back = platform::ProfileLookup(written, "screen saver.vemo's", "method");
    if (!back || *back != "Bounce") std::abort();
    platform::ProfileInteger(text.substr(0, 32), -1);
    return 0;
}
