#pragma once

#include "freshness.h"
#include "reply.h"
#include "request_fields.h"

#include <QHttpServerRequest>
#include <QList>
#include <QSqlDatabase>
#include <QStringList>

#include <functional>
#include <optional>

// The signed-in user behind a bearer token.
struct AuthUser {
    qint64 id = 0;
    qint64 restaurantId = 0;
    QByteArray tokenHash;
};

[[nodiscard]] QByteArray requestHeader(const QHttpServerRequest& request, const QByteArray& name);
// "Post", "Get" …
[[nodiscard]] QByteArray methodName(QHttpServerRequest::Method method);

struct RequestContext {
    const QHttpServerRequest& request;
    QSqlDatabase db;
    QList<qint64> ids;  // the {id} segments of the path, in order
    QStringList names;  // the {name} segments of the path, in order
    std::optional<AuthUser> user;

    [[nodiscard]] QByteArray header(const QByteArray& name) const;
    [[nodiscard]] RequestFields fields() const;
    // Scheme and host the client used, for absolute links ("http://127.0.0.1:8000").
    [[nodiscard]] QString origin() const;
    [[nodiscard]] const AuthUser& auth() const { return *user; }
    // Throws the 403 answer unless the restaurant is the signed-in user's.
    void requireRestaurant(qint64 restaurantId) const;
};

using Handler = std::function<Reply(RequestContext&)>;

// KeyedWrite: signed in, and run once per Idempotency-Key when the request carries one. Sign-out and
// the password change are plain Token writes: the fingerprint kept of a body with passwords in it
// would be a cheap way to try guesses.
enum class Access { Public, Token, KeyedWrite };

// Path patterns are '/'-separated; "{id}" matches a decimal number, "{name}" any one segment.
class Router {
public:
    void add(QHttpServerRequest::Method method, const QString& pattern, Access access, Handler handler);
    // A signed-in GET answers 304 when the client's copy is current, else carries its validators;
    // any other request may write, so it renews them.
    [[nodiscard]] Reply dispatch(const QHttpServerRequest& request, const QSqlDatabase& db);

private:
    struct Route {
        QHttpServerRequest::Method method;
        QStringList segments;
        Access access;
        Handler handler;
    };
    [[nodiscard]] static bool match(const Route& route, const QStringList& path, RequestContext& context);
    [[nodiscard]] static std::optional<AuthUser> authenticate(const RequestContext& context);

    QList<Route> m_routes;
    Freshness m_freshness;
};

// Each domain registers its own routes.
void addAuthRoutes(Router& router);
void addOrderRoutes(Router& router);
void addCatalogRoutes(Router& router);
void addStockRoutes(Router& router);
void addAssetRoutes(Router& router);
