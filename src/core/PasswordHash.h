#pragma once

#include <QString>

namespace rs {

// Argon2id hashes with the salt inside the stored string (libsodium).
QString hashPassword(const QString& password);
bool verifyPassword(const QString& password, const QString& storedHash);
// Whether a stored text is a well-formed hash of this kind (an empty or
// plain text never is): an account holding anything else cannot log in.
bool isPasswordHash(const QString& storedHash);

}  // namespace rs
