// Windows profile-file (INI) semantics over the bytes of a file, without any file access.
#pragma once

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
// last entry of its section, a new section at the end of the file. Every other byte stays as it was.
std::string ProfileAssign(std::string_view text, std::string_view section, std::string_view key,
                          std::string_view value);

// The same lookups as ProfileLookup, prepared once for a file that is read often.
class ProfileIndex {
public:
    ProfileIndex() = default;
    explicit ProfileIndex(std::string_view text);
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
