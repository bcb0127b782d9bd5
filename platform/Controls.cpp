/*
 * Builds a dialog's check boxes, option buttons, frames, panels and spin arrows on Qt widgets, and
 * runs the file and colour choosers behind SetAction. A user's click reaches Click through Qt's
 * clicked signal, while SetValue raises Click itself. Options with one parent find each other
 * along the focus chain, which serves both tab stops and arrow keys. NameFiltersOf and
 * FilterMatching must number a filter's entries alike, because SetAction uses the index from one
 * in the list from the other.
 */
#include "platform/Controls.h"

#include <QColorDialog>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace platform {

SSCheck::SSCheck(QWidget* parent) : QCheckBox(parent) {
    // Qt raises clicked for the user and for click(), but not for setChecked, so SetValue has to
    // raise Click itself and no change raises it twice.
    connect(this, &QCheckBox::clicked, this, &SSCheck::Click);
}

void SSCheck::SetValue(bool value) {
    if (value == isChecked()) return;
    setChecked(value);
    emit Click();
}

SSOption::SSOption(QWidget* parent) : QRadioButton(parent) {
    connect(this, &QRadioButton::clicked, this, [this] { emit Click(); });
    // Qt raises toggled for setChecked too, and for the option that loses its selection, so the
    // tab stops follow a change from either source.
    connect(this, &QRadioButton::toggled, this, &SSOption::UpdateTabStops);
}

void SSOption::SetValue(bool value) {
    if (value == isChecked()) return;
    setChecked(value);
    if (value) emit Click();
}

// Walks the circular focus chain once from this option, so the list starts with it: with A, B and
// C in tab order, B gets B, C, A. The parent test leaves out the options of other frames.
QList<SSOption*> SSOption::Group() const {
    QList<SSOption*> group;
    const QWidget* w = this;
    do {
        auto* option = qobject_cast<SSOption*>(const_cast<QWidget*>(w));
        if (option && option->parentWidget() == parentWidget()) group << option;
        w = w->nextInFocusChain();
    } while (w && w != this);
    return group;
}

// Sets the policy of the whole group, since one selection changes whether Tab may reach the
// others. ClickFocus keeps an option open to the mouse while Tab passes it by.
void SSOption::UpdateTabStops() {
    const QList<SSOption*> group = Group();
    const bool anySelected =
        std::any_of(group.begin(), group.end(), [](SSOption* o) { return o->isChecked(); });
    // Without a selected option, Tab stops at each of them.
    for (SSOption* option : group)
        option->setFocusPolicy(option->isChecked() || !anySelected ? Qt::StrongFocus : Qt::ClickFocus);
}

bool SSOption::event(QEvent* event) {
    // By the first showing the frame holds all its options.
    if (event->type() == QEvent::Polish) UpdateTabStops();
    return QRadioButton::event(event);
}

void SSOption::keyPressEvent(QKeyEvent* event) {
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        step = -1;
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        step = 1;
        break;
    default:
        QRadioButton::keyPressEvent(event);
        return;
    }
    const QList<SSOption*> group = Group();
    const qsizetype here = group.indexOf(this);
    for (qsizetype i = 1; i < group.size(); ++i) {
        // Adding the size keeps the index from going negative: of three options, from 0 with step
        // -1, (-1 % 3 + 3) % 3 gives 2, the last one.
        SSOption* next = group[((here + step * i) % group.size() + group.size()) % group.size()];
        if (!next->isEnabled() || next->isHidden()) continue;
        next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        // click() checks the option and raises clicked, and so Click, which setChecked would not.
        if (!next->isChecked()) next->click();
        break;
    }
    event->accept();
}

SSFrame::SSFrame(QWidget* parent) : QGroupBox(parent) {}

void SSFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // An etched line: shadow with a highlight inside it, as the dialog's other 3-D lines.
    const QRect box = rect().adjusted(0, metrics.height() / 2, -1, -1);
    // drawRect covers one pixel more than the width and height it is given. In a frame 100 wide
    // the shadow spans columns 0 to 98 and the highlight 1 to 99, so both stay inside the widget.
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.setPen(Qt::white);
    painter.drawRect(box.adjusted(1, 1, 0, 0));
    if (title().isEmpty()) return;
    const QRect caption(6, 0, metrics.horizontalAdvance(title()) + 4, metrics.height());
    // Paints over the lines behind the caption, so it must come after them and before the text.
    painter.fillRect(caption, palette().window());
    style()->drawItemText(&painter, caption, Qt::AlignCenter, palette(), isEnabled(), title(),
                          QPalette::WindowText);
}

void FitCaptions(QWidget* window) {
    for (QAbstractButton* box : window->findChildren<QAbstractButton*>()) {
        if (!qobject_cast<SSCheck*>(box) && !qobject_cast<SSOption*>(box)) continue;
        const int needed = box->sizeHint().width();
        // Only grows a box, without moving its neighbours; a caption that fits keeps its designed
        // width.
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
        // The lower half takes the odd pixel: a height of 15 gives 7 and 8.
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
    // Parts come in pairs of name and patterns. An unpaired last part is dropped, so an empty
    // filter, which splits into one empty part, gives an empty list.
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

int FilterMatching(const QString& windowsFilter, const QString& fileName) {
    const QStringList parts = windowsFilter.split('|');
    for (int i = 0; i + 1 < parts.size(); i += 2)
        for (const QString& pattern : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
            // "*.*" is every file on Windows, also one without a dot.
            if (pattern.trimmed() == QStringLiteral("*.*")) return i / 2;
            // The expression is anchored, so a pattern has to take the whole name: *.bmp does not
            // take face.bmp.txt.
            const QRegularExpression wildcard(
                QRegularExpression::wildcardToRegularExpression(pattern.trimmed()),
                QRegularExpression::CaseInsensitiveOption);
            // Two parts make one entry, so a match found at i = 2 returns 1, the second entry.
            if (wildcard.match(fileName).hasMatch()) return i / 2;
        }
    return -1;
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
        const QStringList filters = NameFiltersOf(Filter);
        dialog.setNameFilters(filters);
        // Qt's own chooser matches the filters without regard to letter case, as Windows does (*.BMP finds
        // face.bmp); a desktop's native chooser may not.
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !(Flags & cdl::kOverwritePrompt));
        if (!DefaultExt.isEmpty()) dialog.setDefaultSuffix(DefaultExt);
        // The properties outlive each chooser: a name that another chooser left behind is preselected only
        // where this one's filter takes it, under that filter. Qt's chooser would list it whatever the
        // filter.
        if (!FileName.isEmpty()) {
            const QFileInfo file(FileName);
            const int matching = FilterMatching(Filter, file.fileName());
            if (matching >= 0 || filters.isEmpty()) {
                if (matching >= 0) dialog.selectNameFilter(filters.value(matching));
                dialog.selectFile(FileName);
            } else if (file.absoluteDir().exists()) {
                // A name the filter refuses still decides the folder the chooser starts in.
                dialog.setDirectory(file.absoluteDir());
            }
        }
        // Cancelling empties FileName, whereas a cancelled colour choice below leaves Color as it
        // was.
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
