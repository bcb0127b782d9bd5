// Stand-ins for the custom controls of the settings dialog, with the properties and events it uses.
#pragma once

#include <QCheckBox>
#include <QColor>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QString>
#include <QWidget>

#include <functional>

namespace platform {

// 3-D check box. Setting Value from code runs the click handling when the value changes, as the
// original control does.
class SSCheck : public QCheckBox {
    Q_OBJECT
public:
    explicit SSCheck(QWidget* parent = nullptr);
    bool Value() const { return isChecked(); }
    void SetValue(bool value);
signals:
    void Click();
};

// 3-D option button: one of a frame's options is selected. Setting Value True from code selects it and
// runs its click handling when it was not selected. As on Windows, the options of one frame are one tab
// stop, the selected option, and the arrow keys select the next or previous option of the frame (in tab
// order, round the end), which runs its click handling as a click does.
class SSOption : public QRadioButton {
    Q_OBJECT
public:
    explicit SSOption(QWidget* parent = nullptr);
    bool Value() const { return isChecked(); }
    void SetValue(bool value);
signals:
    void Click();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The options of this one's frame, in tab order, this one among them.
    QList<SSOption*> Group() const;
    void UpdateTabStops();
};

// 3-D frame that groups options. Its caption sits on its top line, as on Windows, so that the whole of its
// height below that line holds its options.
class SSFrame : public QGroupBox {
    Q_OBJECT
public:
    explicit SSFrame(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Widens each check box and option of `window` whose caption does not fit its designed width: the
// desktop's font is wider than the one the dialogs were designed for.
void FitCaptions(QWidget* window);

// 3-D status panel with a caption.
class SSPanel : public QLabel {
    Q_OBJECT
public:
    explicit SSPanel(QWidget* parent = nullptr);
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
};

// A pair of small arrows; each press raises SpinUp or SpinDown.
class SpinButton : public QWidget {
    Q_OBJECT
public:
    explicit SpinButton(QWidget* parent = nullptr);
    void Up() { emit SpinUp(); }
    void Down() { emit SpinDown(); }
signals:
    void SpinUp();
    void SpinDown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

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
