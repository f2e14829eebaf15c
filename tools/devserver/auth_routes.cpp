/*
 * Implements the development server's account routes: login, logout, current user, password change
 * and account requests, each registered by addAuthRoutes as public or token-protected. Passwords
 * are checked against salted hashes with stored iteration counts. Sessions live in access_tokens
 * as token hashes: login adds a row, logout removes the presenting token's row, and a password
 * change removes every other row of that user. Handlers record field errors in Validation before
 * touching the database, and account requests are written to an outbox and logged with passwords
 * masked.
 */
#include "credentials.h"
#include "router.h"
#include "sql.h"
#include "timestamps.h"
#include "user_views.h"
#include "validation.h"

#include <QDebug>
#include <QRegularExpression>

namespace {

// The new password needs at least 8 UTF-16 code units, as QString::size counts them, so 7 is
// rejected.
constexpr int kMinimumPasswordLength = 8;
// Longest accepted account-request message, measured the same way.
constexpr int kMaximumMessageLength = 5000;

// Reads salt, hash and iteration count from three consecutive columns starting at firstColumn, so
// each query must select them in that order.
credentials::PasswordHash storedHash(const QSqlQuery& q, int firstColumn) {
    return credentials::PasswordHash{q.value(firstColumn).toByteArray(),
                                     q.value(firstColumn + 1).toByteArray(),
                                     q.value(firstColumn + 2).toInt()};
}

// An unknown user name costs as much as a wrong password, so timing does not tell which names exist.
void spendVerificationTime(const QString& password) {
    // The decoy is hashed once, on first use; the verification result is thrown away.
    static const credentials::PasswordHash decoy = credentials::hashPassword(QStringLiteral("decoy"));
    (void)credentials::verifyPassword(password, decoy);
}

Reply login(RequestContext& context) {
    const RequestFields fields = context.fields();
    Validation validation;
    // Both missing-field failures are recorded before check runs.
    if (!fields.filled("username"))
        validation.fail("username", "Le champ nom d'utilisateur est obligatoire.");
    if (!fields.filled("password")) validation.fail("password", "Le champ mot de passe est obligatoire.");
    validation.check();

    const QString username = fields.text("username").value_or(QString());
    const QString password = fields.text("password").value_or(QString());
    auto q = sql::run(context.db,
                      "SELECT u.id, u.password_salt, u.password_hash, u.password_iterations, r.is_activated "
                      "FROM users u JOIN restaurants r ON r.id = u.restaurant_id WHERE u.username = :name",
                      {{":name", username}});
    // An unknown name still pays for a full verification and gets the same 401 text as a wrong
    // password.
    if (!q.next()) {
        spendVerificationTime(password);
        return jsonReply(401, Json{{"error", "Nom d'utilisateur ou mot de passe incorrect."}});
    }
    if (!credentials::verifyPassword(password, storedHash(q, 1))) {
        return jsonReply(401, Json{{"error", "Nom d'utilisateur ou mot de passe incorrect."}});
    }
    // Activation is checked only after the password matches, so the 403 reaches only someone who
    // knew the password.
    if (q.value(4).toInt() != 1) return jsonReply(403, Json{{"error", "Ce restaurant n'est pas activé."}});

    const qint64 userId = q.value(0).toLongLong();
    // Only the token's hash is stored; the plain token leaves the server once, in this reply.
    const QString token = credentials::newToken();
    sql::insert(context.db, "INSERT INTO access_tokens (user_id, token_hash, created_at) VALUES (:u, :h, :t)",
                {{":u", userId}, {":h", credentials::tokenHash(token)}, {":t", nowText()}});
    return jsonReply(200, Json{{"message", "Connexion réussie"},
                               {"user", user_views::user(context.db, userId)},
                               {"token", token.toStdString()}});
}

Reply logout(RequestContext& context) {
    // Deletes by the hash of the token that authenticated this request, so the same user's other
    // sessions stay signed in.
    sql::run(context.db, "DELETE FROM access_tokens WHERE token_hash = :h",
             {{":h", context.auth().tokenHash}});
    return messageReply(200, QStringLiteral("Déconnexion réussie"));
}

Reply currentUser(RequestContext& context) {
    return jsonReply(200, Json{{"user", user_views::user(context.db, context.auth().id)}});
}

Reply changePassword(RequestContext& context) {
    const RequestFields fields = context.fields();
    const QString current = fields.text("current_password").value_or(QString());
    const QString next = fields.text("new_password").value_or(QString());
    // The confirmation field's name contains a space, and that exact key is used both for lookup
    // and for validation.
    const QString confirmation = fields.text("new_password confirmation").value_or(QString());
    Validation validation;
    if (!fields.filled("current_password")) {
        validation.fail("current_password", "Le mot de passe actuel est obligatoire.");
    }
    if (!fields.filled("new_password")) {
        validation.fail("new_password", "Le nouveau mot de passe est obligatoire.");
    } else if (next.size() < kMinimumPasswordLength) {
        validation.fail("new_password",
                        QStringLiteral("Le nouveau mot de passe doit contenir au moins %1 caractères.")
                            .arg(kMinimumPasswordLength));
    } else if (next == current) {
        validation.fail("new_password",
                        "Le nouveau mot de passe doit être différent du mot de passe actuel.");
    }
    if (!fields.filled("new_password confirmation")) {
        validation.fail("new_password confirmation", "La confirmation du mot de passe est obligatoire.");
    } else if (confirmation != next) {
        validation.fail("new_password confirmation",
                        "La confirmation ne correspond pas au nouveau mot de passe.");
    }
    validation.check();

    auto q = sql::run(context.db,
                      "SELECT password_salt, password_hash, password_iterations FROM users WHERE id = :id",
                      {{":id", context.auth().id}});
    // A missing user row is answered like a wrong current password, with 403.
    if (!q.next() || !credentials::verifyPassword(current, storedHash(q, 0))) {
        return messageReply(403, QStringLiteral("Le mot de passe actuel est incorrect."));
    }
    // Hashing with a fresh salt runs before the transaction opens, so the transaction covers only
    // the update and the token deletion, which commit together.
    const auto hash = credentials::hashPassword(next);
    sql::Transaction transaction(context.db);
    sql::run(context.db,
             "UPDATE users SET password_salt = :s, password_hash = :h, password_iterations = :i "
             "WHERE id = :id",
             {{":s", hash.salt}, {":h", hash.hash}, {":i", hash.iterations}, {":id", context.auth().id}});
    // Other sessions end with the old password; this one stays so the client can sign out with it.
    sql::run(context.db, "DELETE FROM access_tokens WHERE user_id = :u AND token_hash <> :h",
             {{":u", context.auth().id}, {":h", context.auth().tokenHash}});
    transaction.commit();
    return messageReply(200, QStringLiteral("Mot de passe modifié avec succès"));
}

Reply sendRegisterInfo(RequestContext& context) {
    const RequestFields fields = context.fields();
    const QString message = fields.text("message").value_or(QString());
    Validation validation;
    if (!fields.filled("message")) {
        validation.fail("message", "Le champ message est obligatoire.");
    } else if (message.size() > kMaximumMessageLength) {
        validation.fail(
            "message",
            QStringLiteral("Le message ne doit pas dépasser %1 caractères.").arg(kMaximumMessageLength));
    }
    validation.check();
    const qint64 id =
        sql::insert(context.db, "INSERT INTO outbox (kind, body, created_at) VALUES (:k, :b, :t)",
                    {{":k", "account-request"}, {":b", message}, {":t", nowText()}});
    // Stands in for the mail the real service would send; a registration carries the chosen
    // password, which stays in the outbox and never reaches the log.
    QString logged = message;
    // Keeps the label through \1 and replaces the rest of its line, so "Mot de passe: secret" logs
    // as "Mot de passe: ********" whatever the password's length. Only lines with that exact label
    // are masked.
    static const QRegularExpression password(QStringLiteral("(Mot de passe: )[^\n]*"));
    logged.replace(password, QStringLiteral("\\1********"));
    qInfo().noquote() << QStringLiteral("outbox #%1:\n%2").arg(id).arg(logged);
    return messageReply(200, QStringLiteral("Votre demande a été envoyée avec succès."));
}

}  // namespace

void addAuthRoutes(Router& router) {
    using Method = QHttpServerRequest::Method;
    // Only login and the account request are public; the other handlers use context.auth(), which
    // needs a token.
    router.add(Method::Post, "/api/login", Access::Public, login);
    router.add(Method::Post, "/api/logout", Access::Token, logout);
    router.add(Method::Get, "/api/user", Access::Token, currentUser);
    router.add(Method::Post, "/api/user/change-password", Access::Token, changePassword);
    router.add(Method::Post, "/api/sent-register-info", Access::Public, sendRegisterInfo);
}
