#pragma once

#include <QString>

namespace rs {

// Argon2id hashes with the salt inside the stored string (libsodium).
QString hashPassword(const QString& password);
bool verifyPassword(const QString& password, const QString& storedHash);

}  // namespace rs
