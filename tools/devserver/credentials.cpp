/*
 * Derives password keys with PBKDF2-HMAC-SHA256 through OpenSSL and makes bearer tokens, drawing
 * every random byte from the system generator. hashPassword stores the salt and iteration count
 * with the key, and verifyPassword derives again with those stored values, so hashes made under
 * another kIterations still verify.
 */
#include "credentials.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <openssl/evp.h>

namespace credentials {

namespace {

// Only new hashes take this count; stored ones keep their own.
constexpr int kIterations = 120000;
constexpr int kKeyLength = 32;

QByteArray randomBytes(int count) {
    QByteArray bytes(count, Qt::Uninitialized);
    auto* generator = QRandomGenerator::system();
    // Keeps the low byte of each 32-bit draw, so 16 bytes cost 16 draws.
    for (int i = 0; i < count; ++i) bytes[i] = static_cast<char>(generator->generate() & 0xFF);
    return bytes;
}

// The same key as QPasswordDigestor::deriveKeyPbkdf2, about five times faster: every sign-in holds the
// server's only thread for the whole derivation, so its cost is paid by all requests waiting behind it.
QByteArray derive(const QString& password, const QByteArray& salt, int iterations) {
    const QByteArray secret = password.toUtf8();
    QByteArray key(kKeyLength, Qt::Uninitialized);
    const int done = PKCS5_PBKDF2_HMAC(secret.constData(), static_cast<int>(secret.size()),
                                       reinterpret_cast<const unsigned char*>(salt.constData()),
                                       static_cast<int>(salt.size()), iterations, EVP_sha256(), kKeyLength,
                                       reinterpret_cast<unsigned char*>(key.data()));
    // PKCS5_PBKDF2_HMAC returns 1 on success; any other result gives an empty key.
    return done == 1 ? key : QByteArray();
}

bool constantTimeEqual(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    // Visits every byte and ORs the differences, so the time does not depend on where the first
    // difference lies; only the lengths are compared early.
    for (qsizetype i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

}  // namespace

PasswordHash hashPassword(const QString& password) {
    PasswordHash result;
    result.salt = randomBytes(16);
    result.iterations = kIterations;
    result.hash = derive(password, result.salt, result.iterations);
    return result;
}

bool verifyPassword(const QString& password, const PasswordHash& stored) {
    if (stored.iterations <= 0 || stored.salt.isEmpty()) return false;
    return constantTimeEqual(derive(password, stored.salt, stored.iterations), stored.hash);
}

QString newToken() {
    // 32 bytes become 64 hex characters.
    return QString::fromLatin1(randomBytes(32).toHex());
}

QByteArray tokenHash(const QString& token) {
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256);
}

}  // namespace credentials
