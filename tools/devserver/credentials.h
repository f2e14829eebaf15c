#pragma once

#include <QByteArray>
#include <QString>

namespace credentials {

struct PasswordHash {
    QByteArray salt;
    QByteArray hash;
    int iterations = 0;
};

// PBKDF2-HMAC-SHA256 with a fresh random salt.
[[nodiscard]] PasswordHash hashPassword(const QString& password);

// Recomputes with the stored salt and iterations and compares in constant time.
[[nodiscard]] bool verifyPassword(const QString& password, const PasswordHash& stored);

// 256 random bits, hex encoded: the bearer token handed to the client once.
[[nodiscard]] QString newToken();

// Tokens are kept only as their SHA-256; a leaked database gives no usable token.
[[nodiscard]] QByteArray tokenHash(const QString& token);

}  // namespace credentials
