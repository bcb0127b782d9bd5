// Windows profile-file (INI) semantics over the bytes of a file, without any file access.
#pragma once

#include "platform/interface/Result.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform {

// The value of `key` in `section`, or nullopt when either is missing. Section and key names match without
// regard to ASCII letter case, the first match wins, blanks around names and values are trimmed and one
// pair of matching quotes around a value is removed. A section's name runs to the last ']' of its header
// line. Bytes are passed through unchanged; a NUL ends a value.
std::optional<std::string> ProfileLookup(std::string_view text, std::string_view section,
                                         std::string_view key);

// `text` with `key` in `section` set to `value`. Only the key's own line changes; a new key goes after the
// last entry of its section, a new section at the end of the file. Every other byte stays as it was, and
// the key's line too when it already holds `value` (as ProfileLookup reads it). A value that a reader would
// not give back whole (blanks at an end, or a pair of matching quotes around it) is written inside one
// more pair of double quotes. A line break or a NUL in the section, the key or the value is refused: it
// would split the line or cut the value.
Result<std::string> ProfileAssign(std::string_view text, std::string_view section, std::string_view key,
                                  std::string_view value);

// The same lookups as ProfileLookup, prepared once for a file that is read often.
class ProfileIndex {
public:
    // How names and values are kept: as they are, or converted (Unicode text to ANSI text, say).
    using Convert = std::string (*)(std::string_view);

    ProfileIndex() = default;
    explicit ProfileIndex(std::string_view text, Convert convert = nullptr);
    // nullptr when the section or key is missing.
    const std::string* Find(std::string_view section, std::string_view key) const;

private:
    // Names compare without regard to ASCII letter case; lookups take a string_view as it is.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept;
    };
    struct NameEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const noexcept;
    };
    template <typename T> using ByName = std::unordered_map<std::string, T, NameHash, NameEqual>;
    using Entries = ByName<std::string>; // first of each key only
    ByName<Entries> sections_;           // first of each name only
};

// The integer GetPrivateProfileInt makes of a value: `def` for an empty one; else optional blanks and
// sign, then decimal digits or "0x" and hexadecimal ones, up to the first other character, modulo 2^32.
int ProfileInteger(std::string_view value, int def);

} // namespace platform
