#include "password/ChangePasswordDecision.h"

#include "password/PasswordStore.h"

PasswordChange DecidePasswordChange(const std::string& oldEntry, const std::string& newEntry,
                                    const std::string& reentry, const std::string& stored) {
    if (newEntry != reentry) return PasswordChange::Mismatch;
    if (EncodePassword(oldEntry) != stored) return PasswordChange::WrongOld;
    if (oldEntry.empty() && newEntry.empty() && reentry.empty()) return PasswordChange::StoredProtectionOff;
    return PasswordChange::Stored;
}
