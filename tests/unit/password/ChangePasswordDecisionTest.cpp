// What the Change Password dialog's Okay decides for its three entries and the stored password.
#include "password/ChangePasswordDecision.h"
#include "password/PasswordStore.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(DecidePasswordChange, Table) {
    const std::string stored = EncodePassword("OLD");
    // nullopt: an entry with a character that Windows-1252 lacks.
    const std::optional<std::string> none;
    struct Case {
        std::optional<std::string> old, fresh, again;
        std::string stored;
        ChangePasswordOutcome outcome;
    };
    for (const Case& c : {Case{"", "new", "new", "", ChangePasswordOutcome::Stored},
                          Case{"", "", "", "", ChangePasswordOutcome::StoredProtectionOff},
                          Case{"old", "new", "new", stored, ChangePasswordOutcome::Stored},
                          Case{"old", "", "", stored, ChangePasswordOutcome::Stored},
                          Case{"wrong", "new", "new", stored, ChangePasswordOutcome::WrongOld},
                          Case{"", "new", "new", stored, ChangePasswordOutcome::WrongOld},
                          Case{"old", "new", "NEW", stored, ChangePasswordOutcome::Mismatch},
                          Case{"", "a", "b", "", ChangePasswordOutcome::Mismatch},
                          // Such a new password is neither stored short nor taken as none.
                          Case{"", none, none, "", ChangePasswordOutcome::NotWindowsText},
                          Case{"old", "new", none, stored, ChangePasswordOutcome::NotWindowsText},
                          Case{"wrong", none, "new", stored, ChangePasswordOutcome::NotWindowsText},
                          // Such an old entry matches no stored password, not even none.
                          Case{none, "new", "new", "", ChangePasswordOutcome::WrongOld},
                          Case{none, "new", "new", stored, ChangePasswordOutcome::WrongOld}}) {
        auto shown = [](const std::optional<std::string>& s) {
            return s ? "\"" + *s + "\"" : std::string("-");
        };
        EXPECT_EQ(DecidePasswordChange(c.old, c.fresh, c.again, c.stored), c.outcome)
            << shown(c.old) << "/" << shown(c.fresh) << "/" << shown(c.again);
    }
}

} // namespace
