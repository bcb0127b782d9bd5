// The help window: the help book's contents, one topic at a time, and a search over the topics.
#pragma once

#include <QStringList>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QSplitter;
class QTextBrowser;

namespace platform {

// Topics are the book's <h2 id="context-N"> sections; what stands before the first is the contents page.
// As Windows Help does, the window shows one topic at a time, from its top, and its title names it.
class HelpWindow final : public QWidget {
public:
    explicit HelpWindow(const QString& book);

    void ShowContents();
    void ShowSearch(const QString& key);
    // The topic of a help context number; false when the book has none.
    [[nodiscard]] bool ShowContext(unsigned long context);

    // What the window shows: the contents (-1) or a topic's index.
    int ShownTopic() const { return shown_; }
    QString TopicTitle(int topic) const { return titles_.value(topic); }
    QTextBrowser* Page() const { return page_; }
    QListWidget* Topics() const { return topics_; }
    QLineEdit* SearchBox() const { return search_; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowTopic(int topic);
    void Filter(const QString& word);
    void FitOnScreen();

    QSplitter* split_;
    QLineEdit* search_;
    QListWidget* topics_;
    QTextBrowser* page_;
    QString contents_;
    QStringList anchors_, titles_, sections_, bodies_;
    int shown_ = -1;
    bool placed_ = false;
};

} // namespace platform
