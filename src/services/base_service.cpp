/*
 * Forwards each read and write of the session values to the session store of the current
 * ApiClient. Only the token read, the token write and sign-out wait on the store; the other calls
 * finish before returning and are tasks only so that callers await them all alike.
 */
#include "services/base_service.h"

#include "services/api_client.h"

namespace base_service {

// Without a client (nothing installed yet) there is no session: reads give the empty values and
// writes go nowhere.

QCoro::Task<QString> getToken() {
    ApiClient* client = ApiClient::currentOrNull();
    if (!client) co_return QString();
    co_return co_await client->session().token();
}

QCoro::Task<qint64> getRestaurantId() {
    ApiClient* client = ApiClient::currentOrNull();
    // An absent id reads as 0, the same value a missing client gives, so a caller cannot tell the
    // two apart.
    co_return client ? client->session().restaurantId().value_or(0) : 0;
}

QCoro::Task<bool> logout() {
    // The store's clear also raises the session generation that perform stamps on each request it
    // builds.
    if (ApiClient* client = ApiClient::currentOrNull()) co_await client->session().clear();
    co_return true;
}

QCoro::Task<> setToken(QString token) {
    if (ApiClient* client = ApiClient::currentOrNull()) co_await client->session().setToken(std::move(token));
}

QCoro::Task<> setUserId(qint64 userId) {
    if (ApiClient* client = ApiClient::currentOrNull()) client->session().setUserId(userId);
    co_return;
}

QCoro::Task<> setRestaurantId(qint64 restaurantId) {
    if (ApiClient* client = ApiClient::currentOrNull()) client->session().setRestaurantId(restaurantId);
    co_return;
}

QCoro::Task<> setUser(QString userJson) {
    if (ApiClient* client = ApiClient::currentOrNull()) client->session().setUser(userJson);
    co_return;
}

QCoro::Task<std::optional<QString>> getUser() {
    ApiClient* client = ApiClient::currentOrNull();
    co_return client ? client->session().user() : std::nullopt;
}

}  // namespace base_service
