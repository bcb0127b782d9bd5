/*
 * Shows the saver's options in a window of fixed size and writes them back. Open sets the controls
 * as a user would, so the handlers wired in Connect run, and then clears OptionsChanged. Later
 * edits set that flag again, and Cancel, Exit and the close button ask about saving when it is
 * set. Edited gathers the controls into one value, which SaveOptions hands to WriteOptions. A
 * successful way out passes through End, while a refused speed or a failed save keeps the dialog
 * open. The event filter paints the client area, feeds the status panel and links the two menus.
 */
#include "config/SettingsDialog.h"

#include "common/CenterForm.h"
#include "common/Numbers.h"
#include "config/LogOptions.h"
#include "config/SettingsOptions.h"
#include "platform/forms/ElidedName.h"
#include "platform/forms/FitCaptions.h"
#include "platform/forms/MenuShortcuts.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/RgbColor.h"
#include "platform/forms/SSPanel.h"
#include "platform/forms/SpinButton.h"
#include "platform/forms/StoredText.h"
#include "platform/interface/WindowsApi.h"
#include "store/EventLog.h"
#include "store/SettingsStore.h"
#include "support/AboutBox.h"
#include "support/HelpAccess.h"
#include "support/ThreeD.h"
#include "ui_LogOptions.h"
#include "ui_SettingsDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>

namespace {

// A twip is 1/1440 inch, so 15 to a pixel means 96 pixels to the inch. For example, x = 5280 twips
// is pixel 352 and y = 4920 is pixel 328.
constexpr int kTwipsPerPixel = 15;
constexpr int kHelpContext = 10;
constexpr int kFileMenuHelpContext = 210;

const char* const kBitmapFilter =
    "Bitmap (*.BMP;*.DIB)|*.BMP;*.DIB|Icon (*.ICO)|*.ICO|Windows Metafile (*.WMF)|*.WMF";

struct SeparatorLine {
    int x1, y1, x2, y2;
};
// In twips, on a client area of 9000 x 6000 (600 x 400 pixels). Each line is exactly vertical or
// horizontal, which SetLineColour relies on, and its index here is also its index in lineColours_.
const SeparatorLine kLines[] = {{5280, 0, 5280, 4920},
                                {0, 4920, 9000, 4920},
                                {0, 2640, 5280, 2640},
                                {0, 3480, 5280, 3480},
                                {5280, 3840, 9000, 3840}};

std::string Text(const QString& s) {
    return s.toStdString();
}

// A fixed caption of the settings table.
QString Shown(std::string_view caption) {
    return QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
}

// The client area as the 3-D routines see it: its text boxes and labels, and the separator lines.
class ClientSurface final : public ThreeDSurface {
public:
    // Borrows the widget, the painter and the colours, so a surface must not outlive the paint
    // call that made them available.
    ClientSurface(QWidget* client, QPainter& painter, std::vector<std::uint32_t>& lineColours)
        : client_(client), painter_(painter), lineColours_(lineColours) {}
    std::vector<ControlInfo> Controls() override {
        std::vector<ControlInfo> out;
        for (QObject* child : client_->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (!w) continue;
            ControlInfo c;
            // A panel that is also a QLabel is kept out of the labels; like the other widgets that
            // match neither test, it keeps the default kind.
            if (qobject_cast<QLineEdit*>(w))
                c.kind = ControlKind::TextBox;
            else if (qobject_cast<QLabel*>(w) && !qobject_cast<platform::SSPanel*>(w))
                c.kind = ControlKind::Label;
            c.tag = w->property("tag").toString().toStdString();
            c.left = w->x() * kTwipsPerPixel, c.top = w->y() * kTwipsPerPixel;
            c.width = w->width() * kTwipsPerPixel, c.height = w->height() * kTwipsPerPixel;
            out.push_back(c);
        }
        firstLine_ = out.size();
        for (const SeparatorLine& l : kLines) {
            ControlInfo c;
            c.kind = ControlKind::Line;
            c.x1 = l.x1, c.y1 = l.y1, c.x2 = l.x2, c.y2 = l.y2;
            out.push_back(c);
        }
        return out;
    }
    int TwipsPerPixelX() override { return kTwipsPerPixel; }
    int TwipsPerPixelY() override { return kTwipsPerPixel; }
    void DrawLine(int x1, int y1, int x2, int y2, std::uint32_t rgb) override {
        // Both ends are cut down to whole pixels. As Qt paints the last point of a line too, the
        // end is drawn back by one pixel in the line's direction: from (10, 4) to (20, 4), the
        // last pixel painted is (19, 4).
        QPoint from(x1 / kTwipsPerPixel, y1 / kTwipsPerPixel), to(x2 / kTwipsPerPixel, y2 / kTwipsPerPixel);
        // The end point itself is not painted.
        QPoint step((to.x() > from.x()) - (to.x() < from.x()), (to.y() > from.y()) - (to.y() < from.y()));
        // Without this, a line of no length would still paint one pixel, because step is then
        // zero.
        if (from == to) return;
        painter_.setPen(platform::ColorFromRgb(rgb));
        painter_.drawLine(from, to - step);
    }
    void SetLineColour(std::size_t control, std::uint32_t rgb) override {
        // The subtraction is unsigned: an index below firstLine_ wraps round to a huge number, so
        // the one comparison below turns away widgets as well as indexes past the last line.
        std::size_t i = control - firstLine_;
        if (i >= lineColours_.size()) return;
        // Kept for the next paint, where Paint3D draws the line in this colour before the 3-D
        // pass.
        lineColours_[i] = rgb;
        const SeparatorLine& l = kLines[i];
        // DrawLine omits its end point, so the end is pushed out by one pixel along the line. The
        // vertical line down to y = 4920 is passed as 4935, pixel 329, and so pixel 328 is
        // painted.
        DrawLine(l.x1, l.y1, l.x2 + (l.x1 == l.x2 ? 0 : kTwipsPerPixel),
                 l.y2 + (l.y1 == l.y2 ? 0 : kTwipsPerPixel), rgb);
    }
    // The scale mode and line width are only stored and given back; DrawLine reads neither and
    // takes its coordinates in twips whatever the mode.
    int ScaleMode() override { return scaleMode_; }
    void SetScaleMode(int mode) override { scaleMode_ = mode; }
    int LineWidth() override { return lineWidth_; }
    void SetLineWidth(int width) override { lineWidth_ = width; }
    // Qt paints a window's controls in the same pass, after their parent: nothing is pending here.
    void ProcessMessages() override {}

private:
    QWidget* client_;
    QPainter& painter_;
    std::vector<std::uint32_t>& lineColours_;
    std::size_t firstLine_ = 0;
    int scaleMode_ = 3; // pixels
    int lineWidth_ = 1;
};

} // namespace

// Builds and wires the window but reads no settings; that is left to Open. There is one colour per
// separator line, black until a paint sets another.
SettingsDialog::SettingsDialog()
    : QMainWindow(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                               Qt::WindowCloseButtonHint),
      ui_(new Ui::SettingsDialog), lineColours_(std::size(kLines), 0) {
    ui_->setupUi(this);
    // The design's "MS Sans Serif" 8.25 point: a small sans-serif, so that every caption fits its control.
    QFont small(QStringLiteral("Sans Serif"));
    // At 96 pixels to the inch, 8.25 points are 8.25 * 96 / 72 = 11 pixels. A size in pixels does
    // not change with the display's resolution, and the layout around it is fixed in pixels too.
    small.setPixelSize(11);
    setFont(small);
    setWindowIcon(QIcon(QStringLiteral(":/vemosss/pictures/face.bmp")));
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(grey);
    setAutoFillBackground(true);
    ui_->client->setFixedSize(600, 400);
    // The font has to be set before this, as the room a caption needs depends on it.
    platform::FitCaptions(ui_->client);
    // The labels show captions and the names of files, never markup: a name with "<b>" in it is that name.
    for (QLabel* label : ui_->client->findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
    for (QLabel* name : {ui_->pictureLabel, ui_->secondPictureLabel, ui_->soundLabel, ui_->musicFileLabel})
        platform::ShowLongNamesElided(name);
    // The panel has a status text of its own, which could not appear if the mouse passed straight
    // through it.
    ui_->statusPanel->setAttribute(Qt::WA_TransparentForMouseEvents, false);

    // The Help menu stands at the right end of the menu bar, where Windows puts a title that begins with a
    // backspace.
    auto* helpBar = new QMenuBar(ui_->menuBar);
    helpMenu_ = helpBar->addMenu(QStringLiteral("&Help"));
    helpMenu_->addAction(ui_->contentsAction);
    helpMenu_->addAction(ui_->searchAction);
    helpMenu_->addSeparator();
    helpMenu_->addAction(ui_->aboutAction);
    ui_->menuBar->setCornerWidget(helpBar, Qt::TopRightCorner);
    helpMenu_->installEventFilter(this);
    // Adding the actions to the window as well ties their shortcuts to the window, not just to the
    // nested bar that holds the Help menu.
    addAction(ui_->contentsAction);
    addAction(ui_->searchAction);
    addAction(ui_->aboutAction);
    // Taken once the menus are in place, so that the size hint counts the menu bar.
    setFixedSize(sizeHint());

    // The text the status panel shows while the pointer is on a control. A control missing from
    // this table changes nothing when the pointer reaches it: the previous text stays.
    const std::pair<QWidget*, const char*> texts[] = {
        {ui_->okButton, "Save the options and exit"},
        {ui_->cancelButton, "Exit without saving"},
        {ui_->aboutButton, "Shows miscellaneous information"},
        {ui_->choosePictureButton, "Select a picture"},
        {ui_->chooseSecondPictureButton, "Choose picture for when it hits the left edge of the screen"},
        {ui_->chooseSoundButton, "Choose sound for when it hits the left edge of the screen"},
        {ui_->chooseBackgroundColourButton, "Choose the background colour"},
        {ui_->chooseBackgroundPictureButton, "Choose the file to be patterned in the background"},
        {ui_->musicFileButton, "Choose the file for the above if applicable"},
        {ui_->logOptionsButton, "Change the options for the log file or view it"},
        {ui_->changePasswordButton, "Change your password for your screen saver"},
        {ui_->defaultsBox, "Use the smiley faces and 'ow!' sound for the animation"},
        {ui_->passwordProtectedBox, "Do you want to use a password?"},
        {ui_->muteBox, "Do you want sound?"},
        {ui_->keepLogBox, "Keep a log of what the screen saver does"},
        {ui_->ignoreMouseBox, "Ignore mouse moves and clicks in the screen saver"},
        {ui_->ignoreKeyboardBox, "Ignore keyboard key presses in the screen saver"},
        {ui_->methodFrame, "Choose how you want the animation to move"},
        {ui_->musicFrame, "What kind of background music do you want for the picture?"},
        {ui_->horizontalOption, "Picture moves horizontally"},
        {ui_->verticalOption, "Picture moves vertically"},
        {ui_->randomOption, "Picture moves randomly"},
        {ui_->bounceOption, "Picture bounces around screen"},
        {ui_->midiOption, "Use MIDI for background music"},
        {ui_->cdOption, "Use CD audio for background music"},
        {ui_->noneOption, "Don't use background music"},
        {ui_->wavOption, "Use an unlisted MCI compatible file for the background music"},
        {ui_->speedBox, "Change the speed of the animation"},
        {ui_->secondsBox, "Time for second picture to be shown if there's no sound"},
        {ui_->speedCaption, "How fast do you want the animation to go?"},
        {ui_->pictureLabel, "This is the bitmap used for the animation"},
        {ui_->secondPictureLabel, "Picture for when it picture hits the left edge of the screen"},
        {ui_->soundLabel, "Sound for when it hits the left edge of the screen"},
        {ui_->secondsCaption, "Time for second picture if there's no sound"},
        {ui_->colourCaption, "Below is the current background colour"},
        {ui_->colourSwatch, "This background colour or pattern file"},
        {ui_->musicFileLabel, "This is the background music for the screen saver"},
        {ui_->statusPanel, "This panel tells you about the commands"},
    };
    for (const auto& [control, text] : texts) {
        status_[control] = QString::fromUtf8(text);
        // Without tracking, a widget gets move events only while a mouse button is held down.
        control->setMouseTracking(true);
        control->setAttribute(Qt::WA_Hover);
        control->installEventFilter(this);
    }
    ui_->client->installEventFilter(this);
    platform::PutMenuShortcutsFirst(this);
    ui_->fileMenu->installEventFilter(this);
    SetSwatch(kBlack, kWhite, QString());
    // The default way out leaves the event loop with code 0. End calls whatever is stored here, so
    // a replacement must end the program itself.
    endProgram = [] { QCoreApplication::exit(0); };
    Connect();
}

SettingsDialog::~SettingsDialog() {
    delete ui_;
}

void SettingsDialog::Connect() {
    auto changed = [this] { OptionsChanged = true; };
    connect(ui_->okButton, &QPushButton::clicked, this, &SettingsDialog::LeaveThroughOk);
    // The lambda drops the checked flag that comes with clicked; connected directly, the flag
    // would arrive as closeHelp.
    connect(ui_->cancelButton, &QPushButton::clicked, this, [this] { LeaveThroughCancel(); });
    connect(ui_->exitAction, &QAction::triggered, this, &SettingsDialog::LeaveThroughExit);
    connect(ui_->saveOptionsAction, &QAction::triggered, this, &SettingsDialog::SaveOptionsCommand);
    connect(ui_->contentsAction, &QAction::triggered, this, [this] { ShowHelpContents(help_); });
    connect(ui_->searchAction, &QAction::triggered, this, [this] { ShowHelpSearch(help_); });
    auto about = [this] { ShowAboutBox(about_, this, help_); };
    connect(ui_->aboutButton, &QPushButton::clicked, this, about);
    connect(ui_->aboutAction, &QAction::triggered, this, about);
    connect(ui_->changePasswordButton, &QPushButton::clicked, this, [this] {
        // Without a callback the button does nothing. Otherwise this window is disabled as soon as
        // the other has been opened, so the user has to deal with that one first.
        if (!openChangePassword) return;
        openChangePassword(this, help_);
        platform::SetWindowEnabled(this, false);
    });
    connect(ui_->logOptionsButton, &QPushButton::clicked, this, [this] {
        // No pointer is kept, since the dialog deletes itself on closing. Load fills and centres
        // it before it is shown. Disabling this window makes the log dialog act as a modal one
        // without a nested event loop.
        auto* dialog = new LogOptionsDialog(this, help_);
        dialog->Load();
        dialog->show();
        platform::Activate(dialog);
        dialog->ui().pathBox->setFocus();
        platform::SetWindowEnabled(this, false);
    });
    platform::OnHelpKey(this, [this] { ShowHelpContext(help_, kHelpContext); });

    connect(ui_->choosePictureButton, &QPushButton::clicked, this, [this] {
        ChooseFile(ui_->pictureLabel, "Select Picture", kBitmapFilter, Shown(caption::kPictureNothing));
    });
    connect(ui_->chooseSecondPictureButton, &QPushButton::clicked, this, [this] {
        ChooseFile(ui_->secondPictureLabel, "Select Second Picture", kBitmapFilter,
                   Shown(caption::kPicture2Nothing));
    });
    connect(ui_->chooseSoundButton, &QPushButton::clicked, this, [this] {
        ChooseFile(ui_->soundLabel, "Select WAV file", "WAV (*.WAV)|*.WAV", Shown(caption::kSoundNothing));
    });
    connect(ui_->chooseBackgroundPictureButton, &QPushButton::clicked, this, [this] {
        OptionsChanged = true;
        chooser_.DialogTitle = QStringLiteral("Select Background Picture");
        chooser_.Filter = QString::fromUtf8(kBitmapFilter);
        chooser_.SetAction(1);
        if (!Storable(chooser_.FileName)) return;
        // A background picture and a background colour exclude each other: choosing a picture puts
        // the swatch back to black with white text, and choosing a colour empties the caption.
        SetSwatch(kBlack, kWhite,
                  chooser_.FileName.isEmpty() ? Shown(caption::kNoBackgroundPicture) : chooser_.FileName);
    });
    connect(ui_->chooseBackgroundColourButton, &QPushButton::clicked, this, [this] {
        OptionsChanged = true;
        chooser_.DialogTitle = QStringLiteral("Choose the background colour");
        chooser_.Flags = platform::cdl::kRgbInit | platform::cdl::kFullOpen;
        chooser_.SetAction(3);
        const QColor c = chooser_.Color;
        // The colour is packed with red in the lowest byte, then green, then blue. Red 255, green
        // 128 and blue 0 give 255 + 128 * 256 = 33023, or 0x0080FF.
        SetSwatch(static_cast<std::uint32_t>(c.red() | c.green() << 8 | c.blue() << 16), swatchFore_,
                  QString());
    });
    connect(ui_->musicFileButton, &QPushButton::clicked, this, [this] {
        // Only the MIDI and WAV options open a chooser; with CD audio or no music, a click falls
        // through both tests.
        if (ui_->midiOption->Value())
            ChooseFile(ui_->musicFileLabel, "Choose MIDI file", "MIDI Files|*.MID;*.RMI",
                       Shown(caption::kNoFile));
        else if (ui_->wavOption->Value())
            ChooseFile(ui_->musicFileLabel, "Choose WAV file", "WAV Files|*.WAV", Shown(caption::kNoFile));
    });

    connect(ui_->defaultsBox, &platform::SSCheck::Click, this, &SettingsDialog::DefaultsClick);
    connect(ui_->passwordProtectedBox, &platform::SSCheck::Click, this, [this] {
        ui_->changePasswordButton->setEnabled(ui_->passwordProtectedBox->Value());
        OptionsChanged = true;
    });
    for (platform::SSCheck* box : {ui_->muteBox, ui_->keepLogBox})
        connect(box, &platform::SSCheck::Click, this, changed);
    for (platform::SSOption* o :
         {ui_->horizontalOption, ui_->verticalOption, ui_->randomOption, ui_->bounceOption})
        connect(o, &platform::SSOption::Click, this, changed);
    for (platform::SSOption* o : {ui_->midiOption, ui_->cdOption, ui_->noneOption, ui_->wavOption})
        connect(o, &platform::SSOption::Click, this, [this] {
            UpdateMusicButton();
            OptionsChanged = true;
        });
    connect(ui_->ignoreMouseBox, &platform::SSCheck::Click, this,
            [this] { IgnoreClick(ui_->ignoreMouseBox); });
    connect(ui_->ignoreKeyboardBox, &platform::SSCheck::Click, this,
            [this] { IgnoreClick(ui_->ignoreKeyboardBox); });

    // textChanged is emitted for setText as well as for typing, so loaded values and spinner steps
    // go through the same range check as typed ones.
    connect(ui_->speedBox, &QLineEdit::textChanged, this,
            [this] { NumberChanged(ui_->speedBox, setting::kSpeed.range); });
    connect(ui_->secondsBox, &QLineEdit::textChanged, this,
            [this] { NumberChanged(ui_->secondsBox, setting::kTime4Pic2.range); });
    connect(ui_->speedSpinner, &platform::SpinButton::SpinUp, this, [this] { Spin(ui_->speedBox, 1); });
    connect(ui_->speedSpinner, &platform::SpinButton::SpinDown, this, [this] { Spin(ui_->speedBox, -1); });
    connect(ui_->secondsSpinner, &platform::SpinButton::SpinUp, this, [this] { Spin(ui_->secondsBox, 1); });
    connect(ui_->secondsSpinner, &platform::SpinButton::SpinDown, this,
            [this] { Spin(ui_->secondsBox, -1); });
}

void SettingsDialog::Open() {
    InitialiseHelp(help_, &window_);
    // Each control is set as the user would set it, so that its click and change handling runs.
    const OptionsShown shown = ReadOptionsShown();
    // An optional value that is empty leaves its control as the constructor made it.
    ui_->speedBox->setText(QString::fromStdString(shown.speedText));
    platform::ShowStoredText(ui_->pictureLabel, shown.pictureCaption);
    // Checking this box runs DefaultsClick, which rewrites the captions of both pictures and the
    // sound. The stored second picture and sound must therefore be shown after it, or they would
    // be overwritten.
    if (shown.useDefaults) ui_->defaultsBox->SetValue(true);
    if (shown.passwordProtected) ui_->passwordProtectedBox->SetValue(true);
    if (shown.picture2Caption) platform::ShowStoredText(ui_->secondPictureLabel, *shown.picture2Caption);
    if (shown.soundCaption) platform::ShowStoredText(ui_->soundLabel, *shown.soundCaption);
    if (shown.mute) ui_->muteBox->SetValue(true);
    if (shown.method) MethodOption(*shown.method)->SetValue(true);
    if (shown.music) MusicOption(*shown.music)->SetValue(true);
    platform::ShowStoredText(ui_->musicFileLabel, shown.musicFileCaption);
    platform::ShowStoredText(ui_->secondsBox, shown.secondsText);
    if (shown.swatchColour) SetSwatch(*shown.swatchColour, swatchFore_, QString());
    // A stored pattern takes precedence over a stored colour: it comes second and resets the
    // swatch to black and white before its name is shown.
    if (shown.patternCaption) {
        SetSwatch(kBlack, kWhite, QString());
        platform::ShowStoredText(ui_->colourSwatch, *shown.patternCaption);
    }
    // Should both values be true, setting the second box runs IgnoreClick, which shows its message
    // and unchecks the keyboard box again.
    if (shown.ignoreMouse) ui_->ignoreMouseBox->SetValue(true);
    if (shown.ignoreKeyboard) ui_->ignoreKeyboardBox->SetValue(true);
    if (shown.keepLog) ui_->keepLogBox->SetValue(true);

    // The handlers that ran above have set the flag. It is cleared only after the last control is
    // set, or an untouched dialog would ask about saving.
    OptionsChanged = false;
    // If no music choice was read, no music option was clicked above and UpdateMusicButton has not
    // run, so the button's state is settled here.
    if (ui_->noneOption->Value()) ui_->musicFileButton->setEnabled(false);
    // OK is the first tab stop: Enter right after opening saves, whichever buttons are enabled.
    ui_->okButton->setFocus();
}

double SettingsDialog::SpeedValue() const {
    return Val(Text(ui_->speedBox->text()));
}
double SettingsDialog::SecondsValue() const {
    return Val(Text(ui_->secondsBox->text()));
}

// Horizontal leaves the switch and shares the final return, which also serves as the fallback, so
// the result is not null for an odd value. With no default label, compilers can warn when a new
// choice is not handled.
platform::SSOption* SettingsDialog::MethodOption(MethodChoice method) const {
    switch (method) {
    case MethodChoice::Vertical:
        return ui_->verticalOption;
    case MethodChoice::Random:
        return ui_->randomOption;
    case MethodChoice::Bounce:
        return ui_->bounceOption;
    case MethodChoice::Horizontal:
        break;
    }
    return ui_->horizontalOption;
}

platform::SSOption* SettingsDialog::MusicOption(MusicChoice music) const {
    switch (music) {
    case MusicChoice::Midi:
        return ui_->midiOption;
    case MusicChoice::CdAudio:
        return ui_->cdOption;
    case MusicChoice::Other:
        return ui_->wavOption;
    case MusicChoice::None:
        break;
    }
    return ui_->noneOption;
}

// None is the answer when none of the three others is selected, so its own option need not be
// asked.
MusicChoice SettingsDialog::SelectedMusic() const {
    for (MusicChoice music : {MusicChoice::Midi, MusicChoice::CdAudio, MusicChoice::Other})
        if (MusicOption(music)->Value()) return music;
    return MusicChoice::None;
}

// Takes a snapshot of the controls and changes nothing. Captions are read with StoredTextOf, the
// counterpart of the ShowStoredText that Open uses, and go into the result as captions,
// placeholders for a missing file included.
OptionsEdited SettingsDialog::Edited() const {
    auto caption = [](const QLabel* label) { return platform::StoredTextOf(label); };
    OptionsEdited o;
    o.speed = SpeedValue();
    o.seconds = SecondsValue();
    o.useDefaults = ui_->defaultsBox->Value();
    o.pictureCaption = caption(ui_->pictureLabel);
    o.picture2Caption = caption(ui_->secondPictureLabel);
    o.soundCaption = caption(ui_->soundLabel);
    o.passwordProtected = ui_->passwordProtectedBox->Value();
    o.mute = ui_->muteBox->Value();
    // Horizontal is not tried: if none of these three is selected, the method keeps the initial
    // value that OptionsEdited gives it.
    for (MethodChoice method : {MethodChoice::Vertical, MethodChoice::Random, MethodChoice::Bounce})
        if (MethodOption(method)->Value()) o.method = method;
    o.swatchColour = swatchBack_;
    o.swatchCaption = caption(ui_->colourSwatch);
    o.ignoreMouse = ui_->ignoreMouseBox->Value();
    o.ignoreKeyboard = ui_->ignoreKeyboardBox->Value();
    o.musicFileCaption = caption(ui_->musicFileLabel);
    o.music = SelectedMusic();
    o.keepLog = ui_->keepLogBox->Value();
    return o;
}

// Returns true only when the options were written. On false the user has already been told why, so
// callers need show nothing more; they just have to stay open.
bool SettingsDialog::SaveOptions() {
    switch (WriteOptions(Edited())) {
    case SaveOutcome::Saved:
        return true;
    case SaveOutcome::OutOfRange:
        RangeMessage();
        return false;
    case SaveOutcome::NotWritten:
        break;
    }
    // A save that cannot be written must not end the program and lose the edits.
    platform::MsgBox(this,
                     QStringLiteral("The options could not be saved to %1 (%2). Check that the folder exists "
                                    "and can be written, then try again.")
                         .arg(QString::fromStdString(WindowsDirWithSlash() + std::string(kIniFile)),
                              QString::fromStdString(platform::Current().LastProfileWrite().reason())),
                     QStringLiteral("Options not saved"), platform::MsgIcon::Exclamation,
                     platform::MsgButtons::Ok);
    return false;
}

// Saves even when nothing has changed, unlike the other ways out, and ends the program only if the
// save succeeded.
void SettingsDialog::LeaveThroughOk() {
    LogIfKept("Exit Vemo's Screen Saver Setup");
    CloseHelp(help_);
    if (SaveOptions()) End();
}

// Returns true once the program has been told to end and false when the dialog has to stay;
// closeEvent accepts or ignores the close by this answer.
bool SettingsDialog::LeaveThroughCancel(bool closeHelp) {
    if (closeHelp) CloseHelp(help_);
    // The speed is judged before the question about saving, so a refused number keeps the dialog
    // open whatever the user would have answered.
    if (SpeedRefusesLeaving(SpeedValue(), OptionsChanged)) {
        RangeMessage();
        return false;
    }
    if (OptionsChanged) {
        const int answer = platform::MsgBox(this, QStringLiteral("The options have changed.  Save?"),
                                            QStringLiteral("Save?"), platform::MsgIcon::Question,
                                            platform::MsgButtons::YesNoCancel);
        // Cancel stays and Yes leaves only after a successful save. No passes both tests, so the
        // program ends and the edits are dropped.
        if (answer == platform::kIdCancel) return false;
        // A save that failed keeps the dialog and its edits.
        if (answer == platform::kIdYes && !SaveOptions()) return false;
    }
    End();
    return true;
}

// Differs from the Cancel button only in not closing Help first.
void SettingsDialog::LeaveThroughExit() {
    LeaveThroughCancel(false);
}

void SettingsDialog::SaveOptionsCommand() {
    // Edits that could not be saved still count as unsaved, so that leaving asks about them.
    if (SaveOptions()) OptionsChanged = false;
}

void SettingsDialog::End() {
    // Set before the call, so that a close event arriving while the program ends is accepted
    // without the questions being asked again.
    leaving_ = true;
    if (endProgram) endProgram();
}

void SettingsDialog::RangeMessage() {
    platform::MsgBox(
        this,
        QStringLiteral(
            "You dufus!  The number you typed in is not in range!!!  User FRIENDLY software???..."),
        QStringLiteral("Error!"), platform::MsgIcon::Exclamation, platform::MsgButtons::Ok);
}

// Keeps the colours in members as well as in the palette: Edited saves swatchBack_, and a later
// change of colour alone passes swatchFore_ back in. The caption is the pattern file's name or a
// placeholder, and is empty for a plain colour.
void SettingsDialog::SetSwatch(std::uint32_t back, std::uint32_t fore, const QString& caption) {
    swatchBack_ = back;
    swatchFore_ = fore;
    QPalette p = ui_->colourSwatch->palette();
    p.setColor(QPalette::Window, platform::ColorFromRgb(back));
    p.setColor(QPalette::WindowText, platform::ColorFromRgb(fore));
    ui_->colourSwatch->setPalette(p);
    ui_->colourSwatch->setText(caption);
}

// Runs the open form of the chooser and puts the result into the label, which is itself the record
// of the choice: Edited reads it from there. `nothing` is the caption to show when no file is
// named.
void SettingsDialog::ChooseFile(QLabel* target, const QString& title, const QString& filter,
                                const QString& nothing) {
    chooser_.DialogTitle = title;
    chooser_.Filter = filter;
    chooser_.SetAction(1);
    OptionsChanged = true;
    if (!Storable(chooser_.FileName)) return;
    target->setText(chooser_.FileName.isEmpty() ? nothing : chooser_.FileName);
}

// Shows the reason itself when a name cannot be stored, so a caller has only to drop the name and
// keep what it had.
bool SettingsDialog::Storable(const QString& file) {
    // A Windows-1252 control.ini cannot hold every name, and no control.ini a line break or a name longer
    // than a read gives back: a name it cannot hold would be stored as something else, a line break would
    // add lines of its own, and a long name would come back as the name of another file.
    const auto why =
        platform::WhyUnstorable(file, platform::Current().ProfileHoldsUnicode(kIniFile), kLongestIniValue);
    if (!why) return true;
    QString text;
    switch (*why) {
    case platform::Unstorable::LineBreak:
        text =
            QStringLiteral("The name of the file you chose has a line break in it, which control.ini cannot "
                           "hold. Rename the file or choose another one.");
        break;
    case platform::Unstorable::Character:
        text =
            QStringLiteral("The name \"%1\" has characters that control.ini cannot hold. Rename the file or "
                           "choose another one.")
                .arg(file);
        break;
    case platform::Unstorable::TooLong:
        text = QStringLiteral("The name \"%1\" is longer than the %2 characters that control.ini gives back. "
                              "Move the file to a shorter path or choose another one.")
                   .arg(file)
                   .arg(kLongestIniValue);
        break;
    }
    platform::MsgBox(this, text, windowTitle(), platform::MsgIcon::Exclamation, platform::MsgButtons::Ok);
    return false;
}

// Runs for checking and for unchecking. The new captions depend on the box alone, so file names
// chosen earlier are replaced and do not come back when the box is unchecked. While it is checked,
// the three file buttons are disabled.
void SettingsDialog::DefaultsClick() {
    const bool defaults = ui_->defaultsBox->Value();
    const FileCaptions captions = CaptionsForDefaults(defaults);
    ui_->pictureLabel->setText(Shown(captions.picture));
    for (QPushButton* b : {ui_->choosePictureButton, ui_->chooseSecondPictureButton, ui_->chooseSoundButton})
        b->setEnabled(!defaults);
    ui_->secondPictureLabel->setText(Shown(captions.picture2));
    ui_->soundLabel->setText(Shown(captions.sound));
    OptionsChanged = true;
}

void SettingsDialog::IgnoreClick(platform::SSCheck* clicked) {
    if (ui_->ignoreMouseBox->Value() && ui_->ignoreKeyboardBox->Value()) {
        platform::MsgBox(this,
                         QStringLiteral("Only one of the Ignore check boxes can be checked at one time"),
                         QStringLiteral("Don't do it!"), platform::MsgIcon::Stop, platform::MsgButtons::Ok);
        // The box clicked last is the one undone, and the earlier choice stands. Clearing it may
        // bring this handler back, but by then only one box is checked, so the message is not
        // repeated.
        clicked->SetValue(false);
    }
    OptionsChanged = true;
}

// BoundFor gives a value only when the number has to be replaced. Setting that text emits
// textChanged and enters this method again, now with the bound itself, which needs no further
// correction.
void SettingsDialog::NumberChanged(QLineEdit* box, SettingRange range) {
    if (std::optional<int> bound = BoundFor(Val(Text(box->text())), range))
        box->setText(QString::number(*bound));
    OptionsChanged = true;
}

// Has no range check of its own: setText emits textChanged, and NumberChanged then applies the
// bound. With "5" in the box, a step of 1 writes "6".
void SettingsDialog::Spin(QLineEdit* box, int step) {
    box->setText(QString::fromStdString(NumberText(Val(Text(box->text())) + step)));
    OptionsChanged = true;
}

void SettingsDialog::UpdateMusicButton() {
    ui_->musicFileButton->setEnabled(MusicFileChoosable(SelectedMusic()));
}

void SettingsDialog::closeEvent(QCloseEvent* event) {
    // leaving_ means that End has already run, so nothing is asked a second time. Otherwise
    // closing the window is treated like Cancel, and a refusal there keeps it open.
    if (leaving_ || LeaveThroughCancel())
        event->accept();
    else
        event->ignore();
}

void SettingsDialog::changeEvent(QEvent* event) {
    // Each time the dialog becomes the active window it goes back to the middle of the screen; a disabled
    // one cannot become active on Windows, so a window manager's activation then moves nothing.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && platform::WindowEnabled(this))
        CenterForm(window_);
    QMainWindow::changeEvent(event);
}

void SettingsDialog::keyPressEvent(QKeyEvent* event) {
    // Enter presses the button with the focus, else the default button OK; Esc is the cancel button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // In a text box, or with no focus at all, the cast gives null and Enter presses OK, which
        // saves and leaves.
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        (focused && focused->isEnabled() ? focused : ui_->okButton)->click();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        ui_->cancelButton->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// Returning true keeps an event from the widget it was meant for; whatever is not handled here
// goes on to the base class.
bool SettingsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->client && event->type() == QEvent::Paint) {
        QMainWindow::eventFilter(watched, event);
        // A QPainter may be opened on a widget only while its paint event is being handled, which
        // is the case here. Returning true then keeps the client's own paint handler from running
        // after the 3-D drawing.
        Paint3D();
        return true;
    }
    if (watched == ui_->fileMenu && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        // In the open File menu, F1 shows the menu's own topic, not the one for the whole dialog.
        ShowHelpContext(help_, kFileMenuHelpContext);
        return true;
    }
    // File and Help are menus of one bar to the user, though Help sits in a bar of its own at the right end:
    // the arrow keys go from one open menu to the other, as they do along a Windows menu bar.
    if ((watched == ui_->fileMenu || watched == helpMenu_) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // With just two menus, the left and right arrows both lead to the other one.
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            auto* open = static_cast<QMenu*>(watched);
            QMenu* other = open == ui_->fileMenu ? helpMenu_ : ui_->fileMenu;
            // A menu made by QMenuBar::addMenu has that bar as its parent, which is how the bar to
            // activate is found; the cast gives null for any other parent.
            auto* otherBar = qobject_cast<QMenuBar*>(other->parentWidget());
            open->hide();
            if (otherBar) otherBar->setActiveAction(other->menuAction());
            // Opened from the keyboard, a menu shows its first command selected.
            if (!other->actions().isEmpty()) other->setActiveAction(other->actions().first());
            return true;
        }
    }
    // Looks the control up with count before using the brackets, which would otherwise insert an
    // empty text. The event is not consumed, so the control still reacts to the pointer.
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter ||
        event->type() == QEvent::HoverEnter)
        if (auto* w = qobject_cast<QWidget*>(watched); w && status_.count(w) && !PointerOverChild(w, event))
            ui_->statusPanel->SetCaption(status_[w]);
    return QMainWindow::eventFilter(watched, event);
}

bool SettingsDialog::PointerOverChild(QWidget* control, QEvent* event) {
    // A move that an option leaves unhandled travels on to its frame: the option's text must stay.
    if (event->type() != QEvent::MouseMove) return false;
    // For example, a move over the bounce option that reaches the method frame carries a position
    // in the frame's coordinates; childAt finds the option there, and the frame's text is held
    // back.
    return control->childAt(static_cast<QMouseEvent*>(event)->position().toPoint()) != nullptr;
}

// Draws in two passes that share lineColours_: this one uses the colours as they stand, and the
// 3-D pass may replace them through SetLineColour for the next paint.
void SettingsDialog::Paint3D() {
    QPainter painter(ui_->client);
    // The separator lines in their own colour first; the 3-D pass etches them.
    for (std::size_t i = 0; i < std::size(kLines); ++i) {
        painter.setPen(platform::ColorFromRgb(lineColours_[i]));
        const SeparatorLine& l = kLines[i];
        // Here the end point is painted, so no extra pixel is added as in SetLineColour: the line
        // at y = 2640 runs from pixel (0, 176) to (352, 176), both included.
        painter.drawLine(l.x1 / kTwipsPerPixel, l.y1 / kTwipsPerPixel, l.x2 / kTwipsPerPixel,
                         l.y2 / kTwipsPerPixel);
    }
    ClientSurface surface(ui_->client, painter, lineColours_);
    Draw3DControls(surface, 1, drawing3D_);
}

std::unique_ptr<SettingsDialog>
ShowSettingsDialog(std::function<void(QWidget* settings, const HelpAccess& help)> openChangePassword) {
    // The caller owns the dialog and must keep the returned pointer for as long as the window is
    // to live. The settings are loaded before it is shown, so the user does not see the controls
    // change.
    auto dialog = std::make_unique<SettingsDialog>();
    dialog->openChangePassword = std::move(openChangePassword);
    dialog->Open();
    // Shown where it will stay: a window mapped at the corner first would take the pointer's controls there.
    CenterForm(dialog->window());
    dialog->show();
    dialog->activateWindow();
    return dialog;
}
