#include "platform/HelpViewer.h"

#include "platform/DataFolder.h"
#include "platform/Win.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QSplitter>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWidget>

namespace platform {

// Topics are the book's <h2 id="context-N"> headings; the contents list and the search run over them.
class HelpWindow : public QWidget {
public:
    explicit HelpWindow(const QString& html) {
        setWindowTitle(QStringLiteral("Vemo's Screen Saver I Help"));
        setAttribute(Qt::WA_DeleteOnClose);
        resize(720, 520);
        auto* search = new QLineEdit;
        search->setPlaceholderText(QStringLiteral("Type a word to find the topics that contain it"));
        topics_ = new QListWidget;
        page_ = new QTextBrowser;
        page_->setOpenExternalLinks(false);
        page_->setHtml(html);
        auto* left = new QWidget;
        auto* leftLayout = new QVBoxLayout(left);
        leftLayout->setContentsMargins(0, 0, 0, 0);
        leftLayout->addWidget(search);
        leftLayout->addWidget(topics_);
        auto* split = new QSplitter;
        split->addWidget(left);
        split->addWidget(page_);
        split->setStretchFactor(1, 3);
        auto* layout = new QHBoxLayout(this);
        layout->addWidget(split);
        search_ = search;

        static const QRegularExpression heading(QStringLiteral("<h2 id=\"([^\"]+)\">(.*?)</h2>"));
        static const QRegularExpression section(QStringLiteral("<h2 id=\"[^\"]+\">"));
        auto it = heading.globalMatch(html);
        QList<qsizetype> starts;
        while (it.hasNext()) {
            auto m = it.next();
            anchors_ << m.captured(1);
            titles_ << m.captured(2);
            starts << m.capturedStart();
        }
        for (qsizetype i = 0; i < starts.size(); ++i) {
            qsizetype end = i + 1 < starts.size() ? starts[i + 1] : html.size();
            QString text = html.mid(starts[i], end - starts[i]);
            text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
            bodies_ << text;
        }
        Filter(QString());
        connect(search, &QLineEdit::textChanged, this, &HelpWindow::Filter);
        connect(topics_, &QListWidget::currentRowChanged, this, [this](int row) {
            if (row >= 0) page_->scrollToAnchor(topics_->item(row)->data(Qt::UserRole).toString());
        });
    }
    void ShowContents() {
        search_->clear();
        page_->scrollToAnchor(anchors_.value(0));
        topics_->setCurrentRow(-1);
    }
    void ShowSearch(const QString& key) {
        search_->setText(key);
        search_->setFocus();
        search_->selectAll();
    }
    bool ShowContext(unsigned long context) {
        const QString anchor = QStringLiteral("context-%1").arg(context);
        if (!anchors_.contains(anchor)) return false;
        page_->scrollToAnchor(anchor);
        return true;
    }

private:
    void Filter(const QString& word) {
        topics_->clear();
        for (qsizetype i = 0; i < titles_.size(); ++i) {
            if (!word.isEmpty() && !bodies_[i].contains(word, Qt::CaseInsensitive)) continue;
            auto* item = new QListWidgetItem(titles_[i]);
            item->setData(Qt::UserRole, anchors_[i]);
            topics_->addItem(item);
        }
    }
    QLineEdit* search_;
    QListWidget* topics_;
    QTextBrowser* page_;
    QStringList anchors_, titles_, bodies_;
};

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
