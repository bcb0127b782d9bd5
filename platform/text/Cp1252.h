// The one mapping between the text the program shares with Windows and Unicode, without any toolkit.
//
// The profile routines, and every setting the system's code holds, speak ANSI text: Windows-1252 bytes, one
// a character. All 256 bytes stand for a character, the five that the code page leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) for the C1 controls of the same number, as Windows converts them; so every byte
// of a Windows-1252 file goes to Unicode and back unchanged.
//
// A Unicode file, or a file chooser, can name characters that the code page lacks. Such a character rides
// in ANSI text as a NUL followed by its UTF-8 bytes (a byte that is not UTF-8 as NUL, 0x01, the byte). No
// value of a profile file holds a NUL (one ends it), so this never meets a Windows-1252 file's own bytes:
// text read from one is plain Windows-1252, byte for byte. The system's code passes such text along
// unopened; the file system's name, a widget's text and a Unicode file's line are made from it here.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The character a Windows-1252 byte stands for.
char32_t UnicodeOfCp1252(unsigned char byte);
// The Windows-1252 byte of a character, or nullopt when the code page lacks it.
std::optional<unsigned char> Cp1252Of(char32_t c);

// ANSI text for UTF-8 text: each character the code page holds as its byte, every other one (and every byte
// that is not UTF-8) carried along as above.
std::string AnsiFromUtf8(std::string_view utf8);
// The UTF-8 text that ANSI text stands for: the inverse of AnsiFromUtf8.
std::string Utf8FromAnsi(std::string_view ansi);

// One UTF-8 sequence at `pos`: its code point and how many bytes it takes, 0 for a byte that starts no
// well-formed sequence. The three-byte forms of surrogates count as well formed: UTF-16 that did not pair.
struct Utf8Char {
    char32_t value = 0;
    std::size_t length = 0;
};
Utf8Char Utf8At(std::string_view utf8, std::size_t pos);
void AppendUtf8(std::string& out, char32_t c);

// Text for standard error and the like, which speak UTF-8: UTF-8 text as it is, anything else taken as ANSI
// text (a file name from control.ini) and made the UTF-8 it stands for. A carried character begins with a
// NUL, which would end the line where C prints it.
std::string Utf8ForDisplay(std::string_view text);

// Whether ANSI text carries a character that Windows-1252 lacks: only a Unicode file can store it.
bool HoldsWideCharacters(std::string_view ansi);

// How many bytes of `ansi`, at most `limit`, end on a whole character: where a value is cut to fit.
std::size_t WholeCharacters(std::string_view ansi, std::size_t limit);

} // namespace platform
