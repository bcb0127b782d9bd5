#include "platform/forms/HelpViewer.h"

#include "platform/files/Files.h"
#include "platform/forms/HelpWindow.h"
#include "platform/forms/MessageBox.h"
#include "platform/interface/WindowsApi.h"
#include "platform/process/DataFolder.h"

#include <QApplication>
#include <QStringDecoder>

namespace platform {

bool HelpViewer::Show(const std::string& file, unsigned command, unsigned long context,
                      const std::string& key) {
    if (command == win::HELP_QUIT) {
        if (window_) window_->close();
        return true;
    }
    if (!window_) {
        // The book is read as any file of the program: never waiting on a FIFO, nothing but a regular file,
        // and no larger than a book can be. A book is UTF-8 text; a Windows Help file of that name is not.
        const Result<std::string> book = ReadWholeFile(ShippedFile(file), limits::kHelpBook);
        std::string why;
        QString text;
        if (!book) {
            why = book.reason();
        } else {
            QStringDecoder utf8(QStringDecoder::Utf8);
            text = utf8.decode(QByteArrayView(book.value()));
            if (utf8.hasError() || text.contains(QChar(0))) why = "not a help book of this program";
        }
        if (!why.empty()) {
            (void)MsgBox(QApplication::activeWindow(),
                         QStringLiteral("Cannot open the help file %1 (%2).")
                             .arg(QString::fromStdString(file), QString::fromStdString(why)),
                         QStringLiteral("Help"), MsgIcon::Exclamation, MsgButtons::Ok);
            return false;
        }
        window_ = new HelpWindow(text);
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
