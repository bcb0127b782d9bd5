/*
 * Builds and runs a dialog that shows system information over the settings window. ShowAboutBox
 * creates it when the caller's pointer is empty and otherwise shows the same one again; the first
 * showing gathers the values. The button and Esc only hide the box, while closing it also
 * schedules its deletion, after which the caller's QPointer is null and the next call builds a new
 * one. The box has no Qt parent, so no other widget deletes it.
 */
#include "support/AboutBox.h"

#include "common/CenterForm.h"
#include "support/HelpAccess.h"
#include "support/SystemInfoText.h"
#include "ui_AboutBox.h"

#include <QCloseEvent>

namespace {
constexpr unsigned long kHelpContext = 220;
} // namespace

AboutBox::AboutBox(QWidget* opener, HelpAccess help)
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ui_(new Ui::AboutBox), opener_(opener) {
    // Comes first, because the labels, the button and the size used below are set up by it.
    ui_->setupUi(this);
    setFixedSize(size());
    // Its own icon, not the program's: a computer telling about itself.
    setWindowIcon(QIcon(QStringLiteral(":/vemosss/icons/about.ico")));
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(grey);
    setAutoFillBackground(true);
    QPalette purple = ui_->heading->palette();
    purple.setColor(QPalette::WindowText, QColor(128, 0, 128));
    ui_->heading->setPalette(purple);
    QFont bold = ui_->heading->font();
    bold.setPixelSize(13); // 9.75 point
    bold.setBold(true);
    ui_->heading->setFont(bold);
    connect(ui_->okButton, &QPushButton::clicked, this, &AboutBox::Dismiss);
    platform::KeepAbove(this, opener);
    platform::KeepFromMinimising(this);
    platform::OnHelpKey(this, [help = std::move(help)] { ShowHelpContext(help, kHelpContext); });
}

AboutBox::~AboutBox() {
    // Frees only the structure of pointers; the widgets it names are children of the dialog and go
    // with it.
    delete ui_;
}

std::array<QLabel*, 9> AboutBox::InfoLabels() const {
    return {ui_->info1, ui_->info2, ui_->info3, ui_->info4, ui_->info5,
            ui_->info6, ui_->info7, ui_->info8, ui_->info9};
}

void AboutBox::Fill() {
    const std::vector<std::string> lines = SystemInfoLines();
    const auto labels = InfoLabels();
    for (std::size_t i = 0; i < labels.size() && i < lines.size(); ++i)
        labels[i]->setText(QString::fromStdString(lines[i]));
}

QStringList AboutBox::Lines() const {
    QStringList out;
    for (QLabel* label : InfoLabels()) out << label->text();
    return out;
}

void AboutBox::showEvent(QShowEvent* event) {
    // Showing the box again after Dismiss skips this, so the values stay those of the first
    // showing.
    if (!loaded_) {
        loaded_ = true;
        Fill();
        if (opener_) move(opener_->frameGeometry().topLeft());
    }
    QDialog::showEvent(event);
}

void AboutBox::Dismiss() {
    platform::HideAndReturnTo(this, opener_);
}

void AboutBox::closeEvent(QCloseEvent* event) {
    // From the system menu: the box is unloaded, and the next showing gathers the values afresh.
    platform::HideAndReturnTo(this, opener_);
    event->accept();
    // Deferred to the event loop, because this object is still handling the event.
    deleteLater();
}

void AboutBox::changeEvent(QEvent* event) {
    // The event also comes when the box loses activation; the second test lets only a gain
    // through.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) CenterForm(window_);
    QDialog::changeEvent(event);
}

void ShowAboutBox(QPointer<AboutBox>& box, QWidget* settings, const HelpAccess& help) {
    if (!box) box = new AboutBox(settings, help);
    box->show();
    platform::Activate(box); // shown as Windows shows a form: active, with the keyboard
    // Done at each call, since showEvent places the box only at its first showing and the settings
    // dialog may have moved since.
    box->move(settings->frameGeometry().topLeft());
    platform::SetWindowEnabled(settings, false);
}
