#include "platform/forms/StoredText.h"

#include "platform/forms/AnsiText.h"
#include "platform/text/Cp1252.h"

#include <QLabel>
#include <QLineEdit>
#include <QVariant>

namespace platform {
namespace {

constexpr const char* kBytes = "vemosssStoredBytes";
constexpr const char* kShown = "vemosssStoredShown";

void Remember(QObject* control, const std::string& bytes, const QString& shown) {
    control->setProperty(kBytes, QByteArray::fromStdString(bytes));
    control->setProperty(kShown, shown);
}

std::string BytesFor(const QObject* control, const QString& shown) {
    const QVariant kept = control->property(kBytes);
    if (kept.isValid() && control->property(kShown).toString() == shown)
        return kept.toByteArray().toStdString();
    return ToAnsiText(shown);
}

} // namespace

void ShowStoredText(QLabel* label, const std::string& bytes) {
    // A name that is UTF-8 shows as that text: a control.ini written on Linux without a byte-order mark
    // holds names so, and the file routines (OnDiskName) and the messages on standard error take them so.
    label->setText(QString::fromStdString(Utf8ForDisplay(bytes)));
    Remember(label, bytes, label->text());
}

void ShowStoredText(QLineEdit* box, const std::string& bytes) {
    // A box shows the ANSI text that an edit of it stores, so that its validator takes what it shows.
    box->setText(FromAnsi(bytes));
    Remember(box, bytes, box->text());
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
