// What the Change Password dialog's Okay does with its three entries.
#pragma once

#include <string>

enum class ChangePasswordOutcome { Mismatch, WrongOld, Stored, StoredProtectionOff };

// The decision for the three entries (cp1252 bytes) and the stored encoded password.
ChangePasswordOutcome DecidePasswordChange(const std::string& oldEntry, const std::string& newEntry,
                                           const std::string& reentry, const std::string& stored);
