/*
 * Builds the system menu as a list of texts that callers shorten by position and search by text.
 */
#include "platform/interface/Window.h"

#include <algorithm>

namespace platform {

SystemMenu::SystemMenu()
    : items_{"&Restore", "&Move",          "&Size", "Mi&nimize",    "Ma&ximize",
             "-",        "&Close\tAlt+F4", "-",     "S&witch To..."} {}

bool SystemMenu::RemoveByPosition(unsigned position) {
    if (position >= items_.size()) return false;
    // Later entries move up: with "&Restore" gone, "&Close" is at 5, not 6.
    items_.erase(items_.begin() + position);
    return true;
}

bool SystemMenu::Has(const std::string& command) const {
    return std::any_of(items_.begin(), items_.end(),
                       [&](const std::string& item) { return item.rfind(command, 0) == 0; });
}

} // namespace platform
