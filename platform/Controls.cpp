#include "platform/Controls.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace platform {

SSCheck::SSCheck(QWidget* parent) : QCheckBox(parent) {
    connect(this, &QCheckBox::clicked, this, &SSCheck::Click);
}

void SSCheck::SetValue(bool value) {
    if (value == isChecked()) return;
    setChecked(value);
    emit Click();
}

SSOption::SSOption(QWidget* parent) : QRadioButton(parent) {
    connect(this, &QRadioButton::clicked, this, [this] { emit Click(); });
}

void SSOption::SetValue(bool value) {
    if (value == isChecked()) return;
    setChecked(value);
    if (value) emit Click();
}

SSFrame::SSFrame(QWidget* parent) : QGroupBox(parent) {}

void SSFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // An etched line: shadow with a highlight inside it, as the dialog's other 3-D lines.
    const QRect box = rect().adjusted(0, metrics.height() / 2, -1, -1);
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.setPen(Qt::white);
    painter.drawRect(box.adjusted(1, 1, 0, 0));
    if (title().isEmpty()) return;
    const QRect caption(6, 0, metrics.horizontalAdvance(title()) + 4, metrics.height());
    painter.fillRect(caption, palette().window());
    style()->drawItemText(&painter, caption, Qt::AlignCenter, palette(), isEnabled(), title(),
                          QPalette::WindowText);
}

void FitCaptions(QWidget* window) {
    for (QAbstractButton* box : window->findChildren<QAbstractButton*>()) {
        if (!qobject_cast<SSCheck*>(box) && !qobject_cast<SSOption*>(box)) continue;
        const int needed = box->sizeHint().width();
        if (needed > box->width()) box->resize(needed, box->height());
    }
}

SSPanel::SSPanel(QWidget* parent) : QLabel(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setIndent(4);
    setAutoFillBackground(true);
}

SpinButton::SpinButton(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_Hover);
}

void SpinButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    const int half = height() / 2;
    for (int i = 0; i < 2; ++i) {
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = QRect(0, i * half, width(), i ? height() - half : half);
        style()->drawControl(QStyle::CE_PushButtonBevel, &button, &painter, this);
        QStyleOption arrow = option;
        arrow.rect = button.rect.adjusted(2, 2, -2, -2);
        style()->drawPrimitive(i ? QStyle::PE_IndicatorArrowDown : QStyle::PE_IndicatorArrowUp, &arrow,
                               &painter, this);
    }
}

void SpinButton::mousePressEvent(QMouseEvent* event) {
    if (event->position().y() < height() / 2.0)
        emit SpinUp();
    else
        emit SpinDown();
}

CommonDialog::CommonDialog(QWidget* owner) : QObject(owner), owner_(owner) {}

QStringList NameFiltersOf(const QString& windowsFilter) {
    QStringList parts = windowsFilter.split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        QString name = parts[i];
        // Qt shows the patterns in parentheses: keep the name's own ones, or add them.
        filters << (name.contains('(') ? name.left(name.indexOf('(')).trimmed() : name) + " (" + patterns +
                       ")";
    }
    return filters;
}

void CommonDialog::SetAction(int action) {
    if (action == 1 || action == 2) {
        const bool save = action == 2;
        if (chooseFile) {
            FileName = chooseFile(*this, save);
            return;
        }
        QFileDialog dialog(owner_, DialogTitle);
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setNameFilters(NameFiltersOf(Filter));
        // Qt's own chooser matches the filters without regard to letter case, as Windows does (*.BMP finds
        // face.bmp); a desktop's native chooser may not.
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !(Flags & cdl::kOverwritePrompt));
        if (!DefaultExt.isEmpty()) dialog.setDefaultSuffix(DefaultExt);
        if (!FileName.isEmpty()) dialog.selectFile(FileName);
        FileName = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                       ? dialog.selectedFiles().first()
                       : QString();
    } else if (action == 3) {
        if (chooseColor) {
            Color = chooseColor(*this);
            return;
        }
        QColor chosen =
            QColorDialog::getColor(Flags & cdl::kRgbInit ? Color : QColor(Qt::black), owner_, DialogTitle);
        if (chosen.isValid()) Color = chosen;
    }
}

} // namespace platform
