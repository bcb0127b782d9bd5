/*
 * Carries out help commands on one shared window, which is created from the book on first need and
 * reused while it exists.
 */
#include "platform/HelpViewer.h"

#include "platform/DataFolder.h"
#include "platform/HelpWindow.h"
#include "platform/Win.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPointer>

namespace platform {
namespace {

// QPointer turns null when the window is deleted, so the next command loads the book again.
QPointer<HelpWindow> window;

} // namespace

bool ShowHelp(const std::string& file, unsigned command, unsigned long context, const std::string& key) {
    if (command == win::HELP_QUIT) {
        if (window) window->close();
        return true;
    }
    // `file` is read only when there is no window; an existing one keeps the book it has.
    if (!window) {
        QFile book(QString::fromStdString(ShippedFile(file)));
        if (!book.open(QIODevice::ReadOnly)) {
            QMessageBox::warning(
                QApplication::activeWindow(), QStringLiteral("Help"),
                QStringLiteral("Cannot open the help file %1.").arg(QString::fromStdString(file)));
            return false;
        }
        window = new HelpWindow(QString::fromUtf8(book.readAll()));
    }
    if (command == win::HELP_CONTENTS) window->ShowContents();
    if (command == win::HELP_PARTIALKEY) window->ShowSearch(QString::fromStdString(key));
    // A context number that the window cannot show falls back to the contents.
    if (command == win::HELP_CONTEXT && !window->ShowContext(context)) window->ShowContents();
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

} // namespace platform
