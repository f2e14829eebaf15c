#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The result of every backend request. `error` is absent exactly when the request succeeded.
template <typename T>
struct ApiResponse {
    std::optional<T> data;
    std::optional<QString> error;
    std::optional<QString> message;
    std::optional<QString> token;
};

// Request headers in the order they are sent.
using Headers = QList<std::pair<QByteArray, QByteArray>>;

[[nodiscard]] inline Headers setHeaders() {
    return {{"Accept", "application/json"}};
}

// An empty token still gives the header, as "Bearer ".
[[nodiscard]] inline Headers setHeadersToken(const QString& token) {
    return {{"Accept", "application/json"}, {"Authorization", "Bearer " + token.toUtf8()}};
}
