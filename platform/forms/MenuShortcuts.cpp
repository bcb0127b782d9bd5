/*
 * Gives a window's menu commands precedence over its line edits: one filter, owned by the window,
 * watches the boxes found at call time and turns down their claim to a key that an enabled action
 * uses.
 */
#include "platform/forms/MenuShortcuts.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QWidget>

namespace platform {
namespace {

class MenuKeysFirst final : public QObject {
public:
    explicit MenuKeysFirst(QWidget* window) : QObject(window), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A text box claims its editing keys with a shortcut override; declining it lets the menu have them.
        if (event->type() == QEvent::ShortcutOverride && qobject_cast<QLineEdit*>(watched) &&
            IsMenuKey(QKeySequence(static_cast<QKeyEvent*>(event)->keyCombination()))) {
            // Returning true keeps the box from accepting the event after all; left ignored, the
            // key goes on to shortcut matching.
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool IsMenuKey(const QKeySequence& key) const {
        // Searched afresh for each key, so an action disabled or given another shortcut later
        // counts at once.
        for (const QAction* action : window_->findChildren<QAction*>())
            if (action->isEnabled() && action->shortcuts().contains(key)) return true;
        return false;
    }
    QWidget* window_;
};

} // namespace

void PutMenuShortcutsFirst(QWidget* window) {
    auto* filter = new MenuKeysFirst(window);
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) box->installEventFilter(filter);
}

} // namespace platform
