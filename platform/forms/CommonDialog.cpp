#include "platform/forms/CommonDialog.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace platform {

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

int FilterMatching(const QString& windowsFilter, const QString& fileName) {
    const QStringList parts = windowsFilter.split('|');
    for (int i = 0; i + 1 < parts.size(); i += 2)
        for (const QString& pattern : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
            // "*.*" is every file on Windows, also one without a dot.
            if (pattern.trimmed() == QStringLiteral("*.*")) return i / 2;
            const QRegularExpression wildcard(
                QRegularExpression::wildcardToRegularExpression(pattern.trimmed()),
                QRegularExpression::CaseInsensitiveOption);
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
                dialog.setDirectory(file.absoluteDir());
            }
        }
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
