// The password shared with the Windows 3.1 screen savers: [ScreenSaver] Password= in control.ini, encoded
// as they encode it. The encoding works on Windows ANSI (code page 1252) bytes.
#pragma once

#include "platform/interface/Result.h"

#include <cstdint>
#include <string>
#include <string_view>

// Longer entries cannot be stored and read back whole.
inline constexpr std::size_t kMaxPasswordLength = 254;

// Applies key to code, unless the result would be a byte that breaks a line of an INI file.
void XorIfSafe(std::uint8_t key, std::uint8_t& code);

// The encoded form of a plain password (cp1252 bytes). Case-insensitive; keeps the length.
std::string EncodePassword(std::string_view plain);

// The one-to-one upper-casing of cp1252 that the encoding uses.
std::uint8_t AnsiUpper(std::uint8_t code);

// Whether a plain entry (cp1252 bytes) encodes to the stored password.
bool MatchesStoredPassword(std::string_view plainEntry);

// The stored encoded password, or the empty text when protection is off.
std::string ReadStoredPassword();
// Writes the encoded password as the shared entry; why not, when it could not be written (the old one then
// still applies).
platform::Status StorePassword(std::string_view encoded);
