#include "password/ChangePasswordDecision.h"

#include "password/PasswordStore.h"

ChangePasswordOutcome DecidePasswordChange(const std::string& oldEntry, const std::string& newEntry,
                                           const std::string& reentry, const std::string& stored) {
    if (newEntry != reentry) return ChangePasswordOutcome::Mismatch;
    if (EncodePassword(oldEntry) != stored) return ChangePasswordOutcome::WrongOld;
    if (oldEntry.empty() && newEntry.empty() && reentry.empty())
        return ChangePasswordOutcome::StoredProtectionOff;
    return ChangePasswordOutcome::Stored;
}
