#include "platform/forms/StoredText.h"

#include "platform/forms/AnsiText.h"
#include "platform/text/Cp1252.h"

#include <QLabel>
#include <QLineEdit>
#include <QVariant>

namespace platform {
namespace {

constexpr const char* kBytes = "vemosssStoredBytes";

void Remember(QObject* control, const std::string& bytes) {
    control->setProperty(kBytes, QByteArray::fromStdString(bytes));
}

std::string BytesFor(const QObject* control, const QString& shown) {
    const QVariant kept = control->property(kBytes);
    if (kept.isValid()) {
        std::string bytes = kept.toByteArray().toStdString();
        if (FromAnsi(bytes) == shown) return bytes;
    }
    return ToAnsiText(shown);
}

} // namespace

void ShowStoredText(QLabel* label, const std::string& bytes) {
    label->setText(FromAnsi(bytes));
    Remember(label, bytes);
}

void ShowStoredText(QLineEdit* box, const std::string& bytes) {
    box->setText(FromAnsi(bytes));
    Remember(box, bytes);
}

std::string StoredTextOf(const QLabel* label) {
    return BytesFor(label, label->text());
}

std::string StoredTextOf(const QLineEdit* box) {
    return BytesFor(box, box->text());
}

std::optional<Unstorable> WhyUnstorable(const QString& text, bool wide, std::size_t longest) {
    if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))) return Unstorable::LineBreak;
    const std::string ansi = ToAnsiText(text);
    if (!wide && HoldsWideCharacters(ansi)) return Unstorable::Character;
    if (ansi.size() > longest) return Unstorable::TooLong;
    return std::nullopt;
}

} // namespace platform
