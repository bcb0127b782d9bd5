// Windows-1252, the ANSI code page of the files the program shares with Windows, without any toolkit.
#pragma once

#include <optional>

namespace platform {

// The character a Windows-1252 byte stands for; 0 for the five bytes the code page leaves undefined.
char16_t UnicodeOfCp1252(unsigned char byte);
// The Windows-1252 byte of a character, or nullopt when the code page cannot hold it (NUL included).
std::optional<unsigned char> Cp1252Of(char32_t c);

} // namespace platform
