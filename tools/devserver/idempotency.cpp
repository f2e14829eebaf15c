#include "idempotency.h"

#include "router.h"
#include "sql.h"
#include "timestamps.h"

#include <QCryptographicHash>
#include <QDateTime>

namespace idempotency {

namespace {

constexpr auto kHeader = "Idempotency-Key";
constexpr qsizetype kLongestKey = 255;
constexpr qint64 kLifetimeSeconds = 24 * 60 * 60;
// Enough to keep up with any rate of claims, small enough never to hold a write up.
constexpr int kPurgedPerClaim = 100;

// Bound as text: a QByteArray binds as a BLOB, which never equals the same characters stored as text.
QString textOf(const QByteArray& ascii) {
    return QString::fromLatin1(ascii);
}

bool visibleAscii(const QByteArray& key) {
    return std::all_of(key.cbegin(), key.cend(), [](char c) { return c >= '!' && c <= '~'; });
}

// What makes two requests under one key the same request.
struct Fingerprint {
    QByteArray method;
    QString path;
    QByteArray bodySha256;

    static Fingerprint of(const QHttpServerRequest& request) {
        const QUrl& url = request.url();
        const QString query = url.query(QUrl::FullyEncoded);
        return {methodName(request.method()).toUpper(),
                url.path(QUrl::FullyEncoded) + (query.isEmpty() ? QString() : '?' + query),
                QCryptographicHash::hash(request.body(), QCryptographicHash::Sha256)};
    }
    bool operator==(const Fingerprint&) const = default;
};

// Expired keys count as absent: this one goes at once, the others a few at a time.
void forgetExpired(const QSqlDatabase& db, qint64 restaurantId, const QByteArray& key) {
    const QString cutoff = timestampText(QDateTime::currentDateTimeUtc().addSecs(-kLifetimeSeconds));
    sql::run(db,
             "DELETE FROM idempotency_keys WHERE restaurant_id = :r AND idempotency_key = :k "
             "AND created_at < :cutoff",
             {{":r", restaurantId}, {":k", textOf(key)}, {":cutoff", cutoff}});
    sql::run(db,
             "DELETE FROM idempotency_keys WHERE id IN (SELECT id FROM idempotency_keys "
             "WHERE created_at < :cutoff ORDER BY created_at LIMIT :n)",
             {{":cutoff", cutoff}, {":n", kPurgedPerClaim}});
}

// The key was claimed before: by this request (its stored answer), by another one, or by a request
// whose answer is not stored yet.
Reply earlierAnswer(const QSqlDatabase& db, qint64 restaurantId, const QByteArray& key,
                    const Fingerprint& request) {
    auto q = sql::run(db,
                      "SELECT method, path, body_sha256, status, content_type, body FROM idempotency_keys "
                      "WHERE restaurant_id = :r AND idempotency_key = :k",
                      {{":r", restaurantId}, {":k", textOf(key)}});
    if (!q.next()) throw sql::Error("an idempotency key refused as taken is not stored");
    const Fingerprint first{q.value(0).toByteArray(), q.value(1).toString(), q.value(2).toByteArray()};
    if (first != request) {
        return messageReply(422,
                            QStringLiteral("Cette clé d'idempotence a déjà servi pour une autre requête."));
    }
    if (q.value(3).isNull()) {
        return messageReply(409, QStringLiteral("La requête envoyée avec cette clé d'idempotence est encore "
                                                "en cours de traitement. Réessayez dans un instant."));
    }
    Reply replay{q.value(3).toInt(), q.value(4).toByteArray(), q.value(5).toByteArray(), {}};
    replay.headers.emplaceBack("Idempotent-Replayed", "true");
    return replay;
}

Reply claimAndRun(const RequestContext& context, const QByteArray& key, const std::function<Reply()>& write) {
    const qint64 restaurantId = context.auth().restaurantId;
    const Fingerprint request = Fingerprint::of(context.request);
    // One transaction holds the claim, the write and its answer: a crash leaves all three or none.
    sql::Transaction transaction(context.db);
    forgetExpired(context.db, restaurantId, key);
    auto claim = sql::run(context.db,
                          "INSERT INTO idempotency_keys (restaurant_id, idempotency_key, method, path, "
                          "body_sha256, created_at) VALUES (:r, :k, :m, :p, :b, :t) "
                          "ON CONFLICT (restaurant_id, idempotency_key) DO NOTHING",
                          {{":r", restaurantId},
                           {":k", textOf(key)},
                           {":m", textOf(request.method)},
                           {":p", request.path},
                           {":b", request.bodySha256},
                           {":t", nowText()}});
    if (claim.numRowsAffected() != 1) {
        Reply earlier = earlierAnswer(context.db, restaurantId, key, request);
        transaction.commit();
        return earlier;
    }
    const qint64 claimId = claim.lastInsertId().toLongLong();
    Reply reply = write();
    // Not kept: the claim goes with whatever the failed write left, and a resend runs afresh.
    if (reply.status >= 500) return reply;
    sql::run(context.db,
             "UPDATE idempotency_keys SET status = :s, content_type = :c, body = :b WHERE id = :id",
             {{":s", reply.status}, {":c", textOf(reply.contentType)}, {":b", reply.body}, {":id", claimId}});
    transaction.commit();
    return reply;
}

}  // namespace

std::optional<QByteArray> requestKey(const QHttpServerRequest& request) {
    std::optional<QByteArray> key;
    for (const auto& [name, value] : request.headers()) {
        if (name.compare(kHeader, Qt::CaseInsensitive) != 0) continue;
        // Two keys would leave the request's identity to a guess.
        if (key)
            throw ReplyException{
                messageReply(400, QStringLiteral("Une seule clé d'idempotence par requête."))};
        key = value.trimmed();
    }
    if (key && (key->isEmpty() || key->size() > kLongestKey || !visibleAscii(*key))) {
        throw ReplyException{messageReply(
            400, QStringLiteral("La clé d'idempotence doit compter de 1 à %1 caractères ASCII visibles.")
                     .arg(kLongestKey))};
    }
    return key;
}

Reply runOnce(const RequestContext& context, const QByteArray& key, const std::function<Reply()>& write) {
    Reply reply;
    try {
        reply = claimAndRun(context, key, write);
    } catch (const std::exception& failure) {
        reply = internalError(failure);
    }
    reply.headers.emplaceBack(kHeader, key);
    return reply;
}

bool echoesKey(const Reply& reply) {
    return std::any_of(reply.headers.cbegin(), reply.headers.cend(),
                       [](const auto& header) { return header.first == kHeader; });
}

}  // namespace idempotency
