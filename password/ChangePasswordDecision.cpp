/*
 * Decides what a password change comes to from the entries and the stored password, without
 * reading or writing anything itself.
 */
#include "password/ChangePasswordDecision.h"

#include "password/PasswordStore.h"

ChangePasswordOutcome DecidePasswordChange(const std::optional<std::string>& oldEntry,
                                           const std::optional<std::string>& newEntry,
                                           const std::optional<std::string>& reentry,
                                           const std::string& stored) {
    if (!newEntry || !reentry) return ChangePasswordOutcome::NotWindowsText;
    if (*newEntry != *reentry) return ChangePasswordOutcome::Mismatch;
    // An old entry that Windows-1252 cannot hold matches no encoded password.
    if (!oldEntry || EncodePassword(*oldEntry) != stored) return ChangePasswordOutcome::WrongOld;
    // The old entry has matched by now, and an empty one encodes to nothing, so the stored
    // password was empty too.
    if (oldEntry->empty() && newEntry->empty() && reentry->empty())
        return ChangePasswordOutcome::StoredProtectionOff;
    return ChangePasswordOutcome::Stored;
}
