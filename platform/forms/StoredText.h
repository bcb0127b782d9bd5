// Text between control.ini and a widget: ANSI text both ways (platform/text/Cp1252.h), and a text nobody
// edited goes back exactly as it came, whatever bytes it held.
#pragma once

#include <QString>

#include <cstddef>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QObject;

namespace platform {

// Shows stored text and remembers it for StoredTextOf. A label, which holds a file's name, shows stored
// text that is UTF-8 as that text, as the file system names the file.
void ShowStoredText(QLabel* label, const std::string& bytes);
void ShowStoredText(QLineEdit* box, const std::string& bytes);

// The ANSI text to store for what the control shows: the remembered text while the control still shows
// it, else the text it shows (keep what control.ini cannot take out of the control, with Unstorable).
std::string StoredTextOf(const QLabel* label);
std::string StoredTextOf(const QLineEdit* box);

// Why control.ini cannot take `text` (a chosen file's name, say) as a value, if it cannot: a line break
// never goes into one, a character that Windows-1252 lacks only into a Unicode file (`wide`), and a text
// longer than `longest` ANSI bytes would be read back cut.
enum class Unstorable { LineBreak, Character, TooLong };
std::optional<Unstorable> WhyUnstorable(const QString& text, bool wide, std::size_t longest);

} // namespace platform
