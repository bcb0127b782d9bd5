// Text between control.ini and a widget: Windows-1252 bytes both ways, and a text nobody edited goes back
// exactly as it came, whatever bytes it held.
#pragma once

#include <QString>

#include <string>

class QLabel;
class QLineEdit;
class QObject;

namespace platform {

// Shows stored bytes and remembers them for StoredTextOf.
void ShowStoredText(QLabel* label, const std::string& bytes);
void ShowStoredText(QLineEdit* box, const std::string& bytes);

// The bytes to store for what the control shows: the remembered bytes while the text is still the one
// shown from them, else its Windows-1252 form (empty for text the code page cannot hold: keep such text
// out of the control, with CanStore or an AnsiValidator).
std::string StoredTextOf(const QLabel* label);
std::string StoredTextOf(const QLineEdit* box);

// Whether Windows-1252 can hold `text` (a chosen file's name, say).
bool CanStore(const QString& text);

} // namespace platform
