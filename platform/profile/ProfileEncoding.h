// The text encodings a profile file may come in: Windows-1252 bytes, or Unicode announced by a byte-order
// mark (UTF-8, UTF-16 in either byte order), as editors on Windows write them.
#pragma once

#include <string>
#include <string_view>

namespace platform {

enum class ProfileEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

// A file's text in the form the profile routines edit, with what it takes to write it back as it was.
struct DecodedProfile {
    ProfileEncoding encoding = ProfileEncoding::Ansi;
    // Ansi: the bytes as they are. Unicode: UTF-8 without the mark; from UTF-16, a surrogate that does not
    // pair up is kept as its own three-byte form, so that it is written back unchanged.
    std::string text;
    std::string tail; // the odd last byte of a UTF-16 file
};

DecodedProfile DecodeProfile(std::string_view bytes);
// The file's bytes: the mark and encoding it came with, around `decoded.text`.
std::string EncodeProfile(const DecodedProfile& decoded);

} // namespace platform
