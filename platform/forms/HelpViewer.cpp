#include "platform/forms/HelpViewer.h"

#include "platform/forms/HelpWindow.h"
#include "platform/interface/WindowsApi.h"
#include "platform/process/DataFolder.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>

namespace platform {

bool HelpViewer::Show(const std::string& file, unsigned command, unsigned long context,
                      const std::string& key) {
    if (command == win::HELP_QUIT) {
        if (window_) window_->close();
        return true;
    }
    if (!window_) {
        QFile book(QString::fromStdString(ShippedFile(file)));
        if (!book.open(QIODevice::ReadOnly)) {
            QMessageBox::warning(
                QApplication::activeWindow(), QStringLiteral("Help"),
                QStringLiteral("Cannot open the help file %1.").arg(QString::fromStdString(file)));
            return false;
        }
        window_ = new HelpWindow(QString::fromUtf8(book.readAll()));
    }
    if (command == win::HELP_CONTENTS) window_->ShowContents();
    if (command == win::HELP_PARTIALKEY) window_->ShowSearch(QString::fromStdString(key));
    if (command == win::HELP_CONTEXT && !window_->ShowContext(context)) window_->ShowContents();
    window_->show();
    window_->raise();
    window_->activateWindow();
    return true;
}

} // namespace platform
