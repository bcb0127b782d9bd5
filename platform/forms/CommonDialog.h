// The common dialogs of the settings and Log options dialogs: file open, file save and colour.
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// CommonDialog::Flags, with Windows' values. The file and colour dialogs read the bits differently.
namespace cdl {
inline constexpr int kReadOnly = 0x1;        // Open: the read-only box ticked (Qt's chooser has none)
inline constexpr int kOverwritePrompt = 0x2; // Save As: ask before replacing an existing file
inline constexpr int kHideReadOnly = 0x4;    // no read-only box (Qt's chooser has none)
inline constexpr int kRgbInit = 0x1;         // colour: start at Color (else at black)
inline constexpr int kFullOpen = 0x2;        // colour: opened fully (Qt's dialog always is)
} // namespace cdl

// The common dialogs: file open (Action 1), file save (Action 2) and colour (Action 3). The properties keep
// their values between uses. Filters are Windows filters ("Bitmap (*.BMP)|*.BMP|...") and match file names
// without regard to letter case.
class CommonDialog : public QObject {
    Q_OBJECT
public:
    explicit CommonDialog(QWidget* owner);
    QString FileName;
    QString DialogTitle;
    QString Filter;
    QString DefaultExt;
    int Flags = 0;
    QColor Color = Qt::black;
    void SetAction(int action);

    // Tests replace the dialogs that would be shown.
    std::function<QString(CommonDialog&, bool save)> chooseFile;
    std::function<QColor(CommonDialog&)> chooseColor;

private:
    QWidget* owner_;
};

// A Windows filter as Qt name filters: "Bitmap (*.BMP;*.DIB)|*.BMP;*.DIB" gives "Bitmap (*.BMP *.DIB)".
QStringList NameFiltersOf(const QString& windowsFilter);
// Which of a Windows filter's entries takes `fileName` (without regard to letter case, as Windows matches),
// the first if several do; -1 when none does.
int FilterMatching(const QString& windowsFilter, const QString& fileName);

} // namespace platform
