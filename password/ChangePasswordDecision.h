// What the Change Password dialog's Okay does with its three entries.
#pragma once

#include <optional>
#include <string>

// NotWindowsText: the new password holds a character that Windows-1252 lacks, so that it cannot be encoded
// as the shared password is.
enum class ChangePasswordOutcome { NotWindowsText, Mismatch, WrongOld, Stored, StoredProtectionOff };

// The decision for the three entries (cp1252 bytes, or nullopt for an entry with a character that
// Windows-1252 lacks) and the stored encoded password.
ChangePasswordOutcome DecidePasswordChange(const std::optional<std::string>& oldEntry,
                                           const std::optional<std::string>& newEntry,
                                           const std::optional<std::string>& reentry,
                                           const std::string& stored);
