/*
 * Reads and edits profile text held in memory, line by line. LineAt cuts the text into lines, and
 * SectionName and EntryOf tell what each one is, for lookup, assignment and index alike.
 * ProfileLookup and ProfileAssign scan the text anew at each call, while ProfileIndex parses it
 * once into nested maps and then answers by hash. Both ways keep one rule: the first section and
 * the first key of a name win, without regard to ASCII letter case. Assignment builds a new text
 * in which the other lines keep their content.
 */
#include "platform/profile/ProfileText.h"

#include <algorithm>
#include <cstdint>

namespace platform {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

// One line of the file: its content without the line end, and where the next line begins.
struct Line {
    std::size_t begin = 0;
    std::size_t end = 0;  // one past the content
    std::size_t next = 0; // one past the line end
};

// CR LF, a lone LF and a lone CR all end a line, as the Windows profile reader treats them.
Line LineAt(std::string_view text, std::size_t pos) {
    Line line{pos, pos, pos};
    std::size_t i = pos;
    while (i < text.size() && text[i] != '\n' && text[i] != '\r') ++i;
    line.end = i;
    // In "a\r\nb" the content ends at 1 and the next line begins at 3; in "a\n\nb" it begins at 2,
    // so the empty line counts as a line of its own. `next` equals `end` only for a last line
    // without a line end, which ProfileAssign relies on.
    if (i < text.size() && text[i] == '\r') ++i;
    if (i < text.size() && text[i] == '\n' && (i == line.end || text[i - 1] == '\r')) ++i;
    line.next = i;
    return line;
}

// "[name]" (blanks allowed around it and the name): the trimmed name, which runs to the last ']' of the
// line, as Windows reads it; nullopt for any other line.
std::optional<std::string_view> SectionName(std::string_view content) {
    std::string_view s = Trim(content);
    if (s.empty() || s.front() != '[') return std::nullopt;
    std::size_t close = s.rfind(']');
    if (close == std::string_view::npos) return std::nullopt;
    // The front is '[', so `close` is at least 1 and the length cannot wrap. "[a]b] x" gives
    // "a]b", and "[]" gives an empty name.
    return Trim(s.substr(1, close - 1));
}

struct Entry {
    std::string_view key;
    std::string_view value;
};

std::optional<Entry> EntryOf(std::string_view content) {
    // The first '=' splits the line: "a=b=c" is key "a" with value "b=c". A line without one is no
    // entry.
    std::size_t eq = content.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    std::string_view key = Trim(content.substr(0, eq));
    if (!key.empty() && key.front() == ';') return std::nullopt;
    return Entry{key, Trim(content.substr(eq + 1))};
}

// What a value that is written reads back as, once the line is made.
bool ReadsBackWhole(std::string_view v) {
    // Tells whether EntryOf and CleanValue would take something off the value: outer blanks are
    // trimmed, and one matching pair of quotes is removed. Such a value needs a further pair
    // around it, so "x" with its quotes is stored as ""x"".
    if (v.empty()) return true;
    if (IsBlank(v.front()) || IsBlank(v.back())) return false;
    return !(v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front());
}

std::string CleanValue(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    // The cut comes after the quotes are off: done first, it would lose the closing quote and
    // leave the opening one in the value.
    std::size_t nul = v.find('\0');
    if (nul != std::string_view::npos) v = v.substr(0, nul);
    return std::string(v);
}

// Where the first matching section's header line starts, or npos.
std::size_t FindSection(std::string_view text, std::string_view section) {
    for (std::size_t pos = 0; pos < text.size();) {
        Line line = LineAt(text, pos);
        auto name = SectionName(text.substr(line.begin, line.end - line.begin));
        if (name && SameName(*name, section)) return pos;
        pos = line.next;
    }
    return std::string_view::npos;
}

std::string_view LineEndingOf(std::string_view text) {
    // The first line end found decides for lines added later; text without one gets CR LF.
    std::size_t i = text.find_first_of("\r\n");
    if (i == std::string_view::npos) return "\r\n";
    if (text[i] == '\n') return "\n";
    if (i + 1 < text.size() && text[i + 1] == '\n') return "\r\n";
    return "\r";
}

} // namespace

std::optional<std::string> ProfileLookup(std::string_view text, std::string_view section,
                                         std::string_view key) {
    std::size_t pos = FindSection(text, section);
    if (pos == std::string_view::npos) return std::nullopt;
    pos = LineAt(text, pos).next;
    while (pos < text.size()) {
        Line line = LineAt(text, pos);
        std::string_view content = text.substr(line.begin, line.end - line.begin);
        // The next header ends the search, even if a later section repeats the name.
        if (SectionName(content)) break;
        if (auto entry = EntryOf(content); entry && SameName(entry->key, key))
            return CleanValue(entry->value);
        pos = line.next;
    }
    return std::nullopt;
}

Result<std::string> ProfileAssign(std::string_view text, std::string_view section, std::string_view key,
                                  std::string_view value) {
    // The length is given because the set includes a NUL, at which a plain literal would end.
    constexpr std::string_view kBreaking("\r\n\0", 3);
    for (auto [what, part] : {std::pair{"section name", section}, {"key name", key}, {"value", value}})
        if (part.find_first_of(kBreaking) != std::string_view::npos)
            return Fail(std::string("a ") + what + " with a line break or a NUL cannot be written: " +
                        std::string(section) + ", " + std::string(key));
    // `wanted` stays unquoted for the comparison with what CleanValue gives, while `value` becomes
    // the form that goes into the line. `quoted` owns the storage that `value` may then view.
    const std::string_view wanted = value;
    const std::string quoted = ReadsBackWhole(value) ? std::string() : "\"" + std::string(value) + "\"";
    if (!quoted.empty()) value = quoted;
    const std::string_view eol = LineEndingOf(text);
    std::string out;
    out.reserve(text.size() + section.size() + key.size() + value.size() + 8);

    std::size_t header = FindSection(text, section);
    if (header == std::string_view::npos) {
        out.append(text);
        // An unfinished last line is closed first, then an empty line sets the new section apart:
        // "a=1" becomes "a=1", an empty line, "[s]" and "k=v". Empty text starts with the header
        // at once.
        if (!out.empty() && out.back() != '\n' && out.back() != '\r') out.append(eol);
        if (!out.empty()) out.append(eol);
        out.append("[").append(section).append("]").append(eol);
        out.append(key).append("=").append(value).append(eol);
        return out;
    }

    // Walk the section: replace the key's line, or remember where its last non-blank line ends.
    std::size_t pos = LineAt(text, header).next;
    // Starting right after the header covers a section with no entries. Blank lines at the
    // section's end do not move this point, so adding y=2 to "[a]\nx=1\n\n[b]\n" gives
    // "[a]\nx=1\ny=2\n\n[b]\n".
    std::size_t insertAt = pos;
    bool lastHasEnd = LineAt(text, header).next > LineAt(text, header).end;
    while (pos < text.size()) {
        Line line = LineAt(text, pos);
        std::string_view content = text.substr(line.begin, line.end - line.begin);
        if (SectionName(content)) break;
        if (auto entry = EntryOf(content); entry && SameName(entry->key, key)) {
            // The value already stored: nothing changes, its blanks and quotes included.
            if (CleanValue(entry->value) == wanted) return std::string(text);
            // Only what lies between the '=' and the line end is replaced: "Key = 1" set to 2
            // becomes "Key =2", with its own line end kept.
            out.append(text.substr(0, line.begin));
            out.append(text.substr(line.begin, content.find('='))); // the key as it was spelt
            out.append("=").append(value);
            out.append(text.substr(line.end));
            return out;
        }
        if (!Trim(content).empty()) {
            insertAt = line.next;
            lastHasEnd = line.next > line.end;
        }
        pos = line.next;
    }
    out.append(text.substr(0, insertAt));
    // The insertion point follows a last line that was never ended; without this the new key would
    // run on from it.
    if (!lastHasEnd) out.append(eol);
    out.append(key).append("=").append(value).append(eol);
    out.append(text.substr(insertAt));
    return out;
}

std::size_t ProfileIndex::NameHash::operator()(std::string_view s) const noexcept {
    // Names that NameEqual holds equal must hash alike, hence the lower-casing here as well.
    std::size_t h = 14695981039346656037ull; // FNV-1a over the lower-case bytes
    for (char c : s) h = (h ^ static_cast<unsigned char>(AsciiLower(c))) * 1099511628211ull;
    return h;
}

bool ProfileIndex::NameEqual::operator()(std::string_view a, std::string_view b) const noexcept {
    return SameName(a, b);
}

ProfileIndex::ProfileIndex(std::string_view text, Convert convert) {
    Entries* current = nullptr;
    for (std::size_t pos = 0; pos < text.size();) {
        Line line = LineAt(text, pos);
        std::string_view content = text.substr(line.begin, line.end - line.begin);
        pos = line.next;
        if (auto name = SectionName(content)) {
            auto [it, added] = sections_.try_emplace(convert ? convert(*name) : std::string(*name));
            current = added ? &it->second : nullptr; // a repeated section is never reached
            continue;
        }
        // Lines before the first header, and those under a repeated one, belong to no section that
        // can be found.
        if (!current) continue;
        auto entry = EntryOf(content);
        if (!entry) continue;
        if (!convert) { // the common case: a repeated key costs no copy
            if (current->find(entry->key) == current->end())
                current->emplace(std::string(entry->key), CleanValue(entry->value));
            continue;
        }
        // Stored keys are converted ones, so the name is converted before it is looked up. The
        // value is cleaned first, so that a NUL cuts the raw text.
        std::string key = convert(entry->key);
        if (current->find(key) == current->end())
            current->emplace(std::move(key), convert(CleanValue(entry->value)));
    }
}

const std::string* ProfileIndex::Find(std::string_view section, std::string_view key) const {
    auto s = sections_.find(section);
    if (s == sections_.end()) return nullptr;
    auto e = s->second.find(key);
    // The pointer leads into the index itself and is good only while that index is neither
    // replaced nor destroyed.
    return e == s->second.end() ? nullptr : &e->second;
}

int ProfileInteger(std::string_view value, int def) {
    std::string_view s = Trim(value);
    // Only an empty or blank value gives the default; text without leading digits, such as "abc",
    // gives 0.
    if (s.empty()) return def;
    bool negative = false;
    if (s.front() == '-' || s.front() == '+') {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // The sign is already off, so "-0x10" is read in base 16 and gives -16.
    unsigned base = 10;
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    // Digits accumulate modulo 2^32, as Windows' conversion does; the first other character ends them.
    std::uint32_t n = 0;
    for (char c : s) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            break;
        // "12ab" stops at 12, and "4294967298" wraps round to 2.
        n = n * base + digit;
    }
    if (negative) n = 0u - n;
    return static_cast<int>(n); // two's complement: 4294967295 is -1
}

} // namespace platform
