#pragma once

#include <QString>

// Operators' login passwords. New passwords are stored as libsodium Argon2id strings ("$argon2id$...",
// salted, about 97 characters). Databases of earlier releases hold plain text; such a value still
// verifies and is replaced by a hash at the next password change. An empty or NULL stored value means
// that no password is set.
namespace os
{

// The Argon2id string of `password` (interactive limits). Throws std::runtime_error when libsodium
// cannot hash (out of memory).
QString HashPassword(const QString &password);

// True when `stored` is a hash made by HashPassword rather than a legacy plain-text password.
bool IsPasswordHash(const QString &stored);

// Whether the cost a stored hash asks for stays within what a login may spend verifying it (memory at
// most 256 MiB, at most 4 passes, one lane): a damaged or planted row cannot stall a login.
bool PasswordHashWithinLimits(const QString &stored);

// Whether `typed` is the password that `stored` holds: a hash is verified (a hash beyond the limits
// above never matches), plain text compared exactly, and an empty or NULL value accepts only the empty
// password.
bool VerifyPassword(const QString &stored, const QString &typed);

} // namespace os
