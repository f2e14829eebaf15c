#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// What identifies the copy of a list that a 200 answer gave. Sent back with the next reload of
// that list, it lets the backend answer "unchanged" (304) instead of sending the list again.
struct Validators {
    QByteArray etag;
    QByteArray lastModified;
    // The session the copy was read under: the validators are void under any other, so that one
    // account's "unchanged" can never keep another account's list.
    QByteArray session;

    friend bool operator==(const Validators&, const Validators&) = default;
};

// The result of every backend request. `error` is absent exactly when the request succeeded.
template <typename T>
struct ApiResponse {
    std::optional<T> data;
    std::optional<QString> error;
    std::optional<QString> message;
    std::optional<QString> token;
    // The validators of a 200 list answer, when the backend gave any.
    std::optional<Validators> validators = std::nullopt;
    // A 304 to a request that carried validators: the copy they name is still current, and no
    // data comes with it.
    bool unchanged = false;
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
