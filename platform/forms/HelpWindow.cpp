/*
 * Cuts an HTML help book into topics at its headings and shows either a contents page or one
 * topic, beside a list that a search box narrows. The constructor fills the parallel lists of
 * anchors, titles, sections and plain texts, which share one index; `shown_` holds that index, or
 * -1 for the contents. List selection, links and context numbers all end in ShowTopic, while text
 * put in the search box goes through Filter. The window also keeps itself and its frame within the
 * screen's available area.
 */
#include "platform/forms/HelpWindow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace platform {
namespace {

const QString kTitle = QStringLiteral("Vemo's Screen Saver I Help");

// Collapses runs of white space, so that a phrase broken over two lines of the book is still found
// by the search.
QString PlainText(const QString& html) {
    return QTextDocumentFragment::fromHtml(html).toPlainText().simplified();
}

} // namespace

HelpWindow::HelpWindow(const QString& book) {
    setWindowTitle(kTitle);
    // The window deletes itself when closed, so it must be made with new, and whoever keeps a
    // pointer to it needs one that notices, such as a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(720, 520);
    search_ = new QLineEdit;
    search_->setPlaceholderText(QStringLiteral("Type a word to find the topics that contain it"));
    topics_ = new QListWidget;
    page_ = new QTextBrowser;
    // The browser must not follow links itself: the page holds one section only, and the anchors
    // of other topics are not in it. The anchorClicked handler below looks them up instead.
    page_->setOpenLinks(false);
    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(search_);
    leftLayout->addWidget(topics_);
    split_ = new QSplitter;
    split_->addWidget(left);
    split_->addWidget(page_);
    split_->setStretchFactor(1, 3);
    // Its own ways back to the contents and out: without a window manager nothing else closes it for the
    // mouse, and it covers the settings dialog.
    auto* contents = new QPushButton(QStringLiteral("&Contents"));
    auto* close = new QPushButton(QStringLiteral("C&lose"));
    connect(contents, &QPushButton::clicked, this, &HelpWindow::ShowContents);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split_);
    layout->addLayout(buttons);

    static const QRegularExpression body(QStringLiteral("<body[^>]*>(.*)</body>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    // The dot does not match a line break here, so a heading counts only when it stands on one
    // line and `id` is its sole attribute.
    static const QRegularExpression heading(QStringLiteral("<h2 id=\"([^\"]+)\">(.*?)</h2>"));
    const auto inBody = body.match(book);
    // A book without a lower-case body element is used whole.
    const QString html = inBody.hasMatch() ? inBody.captured(1) : book;
    QList<qsizetype> starts;
    for (auto it = heading.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        anchors_ << m.captured(1);
        titles_ << PlainText(m.captured(2));
        starts << m.capturedStart();
    }
    // A topic runs from its own heading to the next one, the last to the end of the text. With
    // headings at 100 and 250 in 400 characters, the sections are 100 to 249 and 250 to 399.
    for (qsizetype i = 0; i < starts.size(); ++i) {
        const qsizetype end = i + 1 < starts.size() ? starts[i + 1] : html.size();
        sections_ << html.mid(starts[i], end - starts[i]);
        bodies_ << PlainText(sections_.back());
    }
    // The contents page: what precedes the first topic, then a link to each topic.
    contents_ = html.left(starts.isEmpty() ? html.size() : starts.first()) + QStringLiteral("<ul>");
    for (qsizetype i = 0; i < anchors_.size(); ++i)
        contents_ +=
            QStringLiteral("<li><a href=\"#%1\">%2</a></li>").arg(anchors_[i], titles_[i].toHtmlEscaped());
    contents_ += QStringLiteral("</ul>");

    Filter(QString());
    connect(search_, &QLineEdit::textChanged, this, &HelpWindow::Filter);
    search_->installEventFilter(this);
    connect(topics_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        // ShowTopic itself selects a row and so comes back here; the comparison with `shown_` ends
        // that round.
        if (item && item->data(Qt::UserRole).toInt() != shown_) ShowTopic(item->data(Qt::UserRole).toInt());
    });
    connect(page_, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        const qsizetype topic = anchors_.indexOf(link.fragment());
        if (topic >= 0) ShowTopic(static_cast<int>(topic));
    });
    // Esc closes the window, as it closes a dialog.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    ShowContents();
}

void HelpWindow::ShowContents() {
    // Clearing a search refills the list with every topic through Filter.
    search_->clear();
    shown_ = -1;
    page_->setHtml(contents_);
    topics_->setCurrentRow(-1);
    setWindowTitle(kTitle);
}

void HelpWindow::ShowSearch(const QString& key) {
    // Changing the text runs Filter; the page stays as it is until a topic is chosen.
    search_->setText(key);
    search_->setFocus();
    search_->selectAll();
}

bool HelpWindow::ShowContext(unsigned long context) {
    const qsizetype topic = anchors_.indexOf(QStringLiteral("context-%1").arg(context));
    if (topic < 0) return false;
    ShowTopic(static_cast<int>(topic));
    return true;
}

void HelpWindow::ShowTopic(int topic) {
    // Set before the row is selected below, since the selection handler compares against it.
    shown_ = topic;
    page_->setHtml(sections_.value(topic));
    for (int row = 0; row < topics_->count(); ++row)
        if (topics_->item(row)->data(Qt::UserRole).toInt() == topic) topics_->setCurrentRow(row);
    setWindowTitle(titles_.value(topic) + QStringLiteral(" - ") + kTitle);
}

void HelpWindow::Filter(const QString& word) {
    topics_->clear();
    for (qsizetype i = 0; i < titles_.size(); ++i) {
        // Each body begins with its heading, so words of the title are found too.
        if (!word.isEmpty() && !bodies_[i].contains(word, Qt::CaseInsensitive)) continue;
        auto* item = new QListWidgetItem(titles_[i]);
        // Rows and topic indexes differ once the list is narrowed, so each item carries its
        // topic's index.
        item->setData(Qt::UserRole, static_cast<int>(i));
        topics_->addItem(item);
        if (i == shown_) topics_->setCurrentItem(item);
    }
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event) {
    // Enter or Down in the search box goes to the first topic found, and the keyboard with it into the list,
    // where the arrows go on from topic to topic.
    if (watched == search_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) && topics_->count() > 0) {
            topics_->setFocus(Qt::OtherFocusReason);
            // Selecting the row also shows its topic, through the selection handler.
            topics_->setCurrentRow(0);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool HelpWindow::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
        if (!placed_) {
            // Before the first mapping: in the middle of the screen, as large as it can be there.
            placed_ = true;
            if (const QScreen* s = screen()) {
                resize(size().boundedTo(s->availableGeometry().size()));
                move(s->availableGeometry().center() - rect().center());
            }
            // The page takes two thirds, however small the window.
            split_->setSizes({width() / 3, width() - width() / 3});
        }
        FitOnScreen();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        // The window manager's frame is known only once it has framed the window.
        if (isVisible()) FitOnScreen();
        break;
    default:
        break;
    }
    return handled;
}

// Shrinks the window until it fits with its frame, then shifts it back inside. The moves and
// resizes made here raise events that call this again; it settles because each is made only where
// something differs.
void HelpWindow::FitOnScreen() {
    const QScreen* s = screen();
    if (!s) return;
    const QRect area = s->availableGeometry();
    const QRect outer = frameGeometry(), inner = geometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    const QSize fitted = size().boundedTo(area.size().shrunkBy(frame));
    if (fitted != size()) resize(fitted);
    const QSize whole = fitted.grownBy(frame);
    // On an area from 0 to 1919, a window 728 wide with its frame and standing at 1500 moves to
    // 1920 - 728 = 1192. The outer max keeps the left edge visible if the frame is wider than the
    // area.
    const int left = std::max(area.left(), std::min(outer.left(), area.right() + 1 - whole.width()));
    const int top = std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - whole.height()));
    if (QPoint(left, top) != outer.topLeft()) move(left, top);
}

} // namespace platform
