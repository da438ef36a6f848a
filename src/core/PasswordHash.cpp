/*
 * Makes and checks password hashes through libsodium, which must be initialised first, so each
 * public function begins with ready(). When that fails, hashing gives an empty text and both
 * checks give false.
 */
#include "core/PasswordHash.h"

#include <sodium.h>

namespace rs {

namespace {
bool ready() {
    // sodium_init gives 1 when it has already run, so only a negative result is a failure. The
    // static keeps the first answer for the whole process.
    static const bool ok = sodium_init() >= 0;
    return ok;
}
}  // namespace

QString hashPassword(const QString& password) {
    if (!ready()) return {};
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), quint64(pw.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString& password, const QString& storedHash) {
    if (!ready() || storedHash.isEmpty()) return false;
    const QByteArray pw = password.toUtf8();
    const QByteArray h = storedHash.toLatin1();
    return crypto_pwhash_str_verify(h.constData(), pw.constData(), quint64(pw.size())) == 0;
}

bool isPasswordHash(const QString& storedHash) {
    // crypto_pwhash_STRBYTES counts the closing zero, so a stored hash must be shorter than that.
    if (!ready() || storedHash.isEmpty() || storedHash.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray h = storedHash.toLatin1();
    if (!h.startsWith(crypto_pwhash_argon2id_STRPREFIX)) return false;
    // -1: not a hash the library can read.
    return crypto_pwhash_str_needs_rehash(h.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != -1;
}

}  // namespace rs
