/*
 * Routes each HTTP request to a registered handler. dispatch walks the routes in order and fills a
 * RequestContext's path ids and names through match. For non-public routes it resolves the bearer
 * token against stored token hashes, and it sends keyed writes that carry an Idempotency-Key
 * through idempotency::runOnce. Signed-in GET answers get ETag, Last-Modified and Cache-Control
 * validators from the Freshness state, which every non-GET request bumps. Handlers end early by
 * throwing ReplyException, and other exceptions become a 500.
 */
#include "router.h"

#include "credentials.h"
#include "idempotency.h"
#include "sql.h"

#include <QMetaEnum>

QByteArray requestHeader(const QHttpServerRequest& request, const QByteArray& name) {
    // Names compare case-insensitively and the first matching header wins; an absent header gives
    // an empty array.
    for (const auto& [key, value] : request.headers()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    }
    return {};
}

QByteArray methodName(QHttpServerRequest::Method method) {
    return QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(static_cast<int>(method));
}

QByteArray RequestContext::header(const QByteArray& name) const {
    return requestHeader(request, name);
}

RequestFields RequestContext::fields() const {
    return RequestFields::parse(header("Content-Type"), request.body());
}

QString RequestContext::origin() const {
    const QByteArray host = header("Host");
    // The Host header is taken as sent, always with an http scheme; without it, the request URL's
    // scheme, host and port are used.
    if (!host.isEmpty()) return QStringLiteral("http://") + QString::fromLatin1(host);
    return request.url().adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

void RequestContext::requireRestaurant(qint64 restaurantId) const {
    // auth() dereferences user, so this may only be called on routes that are not Public, where
    // authentication has set it.
    if (restaurantId != auth().restaurantId) throw ReplyException{forbidden()};
}

void Router::add(QHttpServerRequest::Method method, const QString& pattern, Access access, Handler handler) {
    m_routes.append(Route{method, pattern.split('/', Qt::SkipEmptyParts), access, std::move(handler)});
}

bool Router::match(const Route& route, const QStringList& path, RequestContext& context) {
    // Segment counts must agree exactly, so "/orders" never matches "orders/{id}".
    if (route.segments.size() != path.size()) return false;
    // The same context is reused across routes, so values from an earlier partial match are
    // cleared first.
    context.ids.clear();
    context.names.clear();
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QString& expected = route.segments[i];
        if (expected == QLatin1String("{id}")) {
            bool ok = false;
            const qint64 id = path[i].toLongLong(&ok);
            // Signs are refused, so "-1" and "+3" do not match an {id} segment and the search
            // moves on to the next route.
            if (!ok || path[i].startsWith('+') || path[i].startsWith('-')) return false;
            context.ids.append(id);
        } else if (expected == QLatin1String("{name}")) {
            context.names.append(path[i]);
        } else if (expected != path[i]) {
            return false;
        }
    }
    return true;
}

std::optional<AuthUser> Router::authenticate(const RequestContext& context) {
    const QByteArray authorization = context.header("Authorization").trimmed();
    // Only the exact prefixes "Bearer " and "bearer " are accepted; mid(7) then skips that
    // seven-character prefix.
    if (!authorization.startsWith("Bearer ") && !authorization.startsWith("bearer ")) return std::nullopt;
    const QString token = QString::fromLatin1(authorization.mid(7).trimmed());
    if (token.isEmpty()) return std::nullopt;
    // The raw token never reaches the query; its hash is both the lookup key and the value kept in
    // AuthUser.
    const QByteArray hash = credentials::tokenHash(token);
    auto query =
        sql::run(context.db,
                 "SELECT u.id, u.restaurant_id FROM access_tokens t JOIN users u ON u.id = t.user_id "
                 "WHERE t.token_hash = :hash",
                 {{":hash", hash}});
    if (!query.next()) return std::nullopt;
    return AuthUser{query.value(0).toLongLong(), query.value(1).toLongLong(), hash};
}

namespace {

// Early answers and failures too: a keyed write keeps whatever its handler answered.
Reply answerOf(const Handler& handler, RequestContext& context) {
    try {
        return handler(context);
    } catch (const ReplyException& early) {
        return early.reply;
    } catch (const std::exception& failure) {
        return internalError(failure);
    }
}

}  // namespace

Reply Router::dispatch(const QHttpServerRequest& request, const QSqlDatabase& db) {
    // Only GET counts as a read; every other method is treated as a possible write.
    const bool reading = request.method() == QHttpServerRequest::Method::Get;
    // Counted before the answer: a write that fails half-way may still have changed something.
    if (!reading) m_freshness.recordWrite();
    const QStringList path = request.url().path().split('/', Qt::SkipEmptyParts);
    RequestContext context{request, db, {}, {}, std::nullopt};
    bool pathKnown = false;
    for (const Route& route : m_routes) {
        // The path is checked before the method, so a known path with the wrong method answers 405
        // instead of 404.
        if (!match(route, path, context)) continue;
        pathKnown = true;
        if (route.method != request.method()) continue;
        try {
            if (route.access != Access::Public) {
                context.user = authenticate(context);
                if (!context.user) return unauthenticated();
            }
            if (route.access == Access::KeyedWrite) {
                const std::optional<QByteArray> key = idempotency::requestKey(request);
                // Without a key, the keyed write falls through and runs like a plain write.
                if (key)
                    return idempotency::runOnce(context, *key,
                                                [&] { return answerOf(route.handler, context); });
            }
            if (!reading || route.access != Access::Token) return route.handler(context);
            // The validator is taken before the handler runs, from the same Freshness state that
            // the conditional check reads.
            const QByteArray etag = m_freshness.etag(context.user->id);
            Reply reply;
            if (m_freshness.unchanged(context.header("If-None-Match"), context.header("If-Modified-Since"),
                                      context.user->id)) {
                reply = Reply{304, {}, {}, {}};
            } else {
                reply = route.handler(context);
                // A failed read goes out without validators, so a client has nothing to revalidate
                // an error against.
                if (reply.status != 200) return reply;
            }
            reply.headers.emplaceBack("ETag", etag);
            reply.headers.emplaceBack("Last-Modified", m_freshness.lastModified());
            // Caches may keep it but must ask first; it is one user's data.
            reply.headers.emplaceBack("Cache-Control", "private, no-cache");
            return reply;
        } catch (const ReplyException& early) {
            return early.reply;
        } catch (const std::exception& failure) {
            return internalError(failure);
        }
    }
    if (pathKnown) return messageReply(405, QStringLiteral("Méthode non autorisée."));
    return notFound(QStringLiteral("Ressource introuvable."));
}
