/*
 * Thin bridges from the screens to the services and the current ApiClient. When no client is
 * current, the preference and backend queries answer none and setPreference does nothing.
 */
#include "providers/session.h"

#include "services/api_client.h"
#include "services/auth_service.h"
#include "services/base_service.h"
#include "services/utilities/send_mail_service.h"

namespace session {

QCoro::Task<bool> hasStoredToken() {
    const QString token = co_await base_service::getToken();
    // An empty token counts as none stored.
    co_return !token.isEmpty();
}

QCoro::Task<ApiResponse<User>> login(QString username, QString password) {
    return auth_service::login(std::move(username), std::move(password));
}

QCoro::Task<ApiResponse<std::monostate>> sendMailRequest(QString message) {
    return send_mail_service::sendMailRegistForgot(std::move(message));
}

std::optional<QString> preference(const QString& key) {
    ApiClient* client = ApiClient::currentOrNull();
    return client ? client->session().preferences().text(key) : std::nullopt;
}

void setPreference(const QString& key, const QString& value) {
    if (ApiClient* client = ApiClient::currentOrNull()) client->session().preferences().setText(key, value);
}

std::optional<bool> backendHonoursKeys() {
    const ApiClient* client = ApiClient::currentOrNull();
    // This stays none until the client has seen a keyed write answered, so each caller picks its
    // own default; saveProduct's value_or(false) waits in that case.
    return client ? client->honoursKeys() : std::nullopt;
}

std::optional<qint64> backendClockOffsetMs() {
    const ApiClient* client = ApiClient::currentOrNull();
    return client ? client->backendClockOffsetMs() : std::nullopt;
}

}  // namespace session
