// What the Change Password dialog's Okay decides for its three entries and the stored password.
#include "password/ChangePasswordDecision.h"
#include "password/PasswordStore.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DecidePasswordChange, Table) {
    const std::string stored = EncodePassword("OLD");
    struct Case {
        const char *old, *fresh, *again;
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
                          Case{"", "a", "b", "", ChangePasswordOutcome::Mismatch}})
        EXPECT_EQ(DecidePasswordChange(c.old, c.fresh, c.again, c.stored), c.outcome)
            << c.old << "/" << c.fresh << "/" << c.again;
}

} // namespace
