#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <exception>
#include <utility>

using Json = nlohmann::ordered_json;

// One answer: status, content type and body bytes.
struct Reply {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;
};

[[nodiscard]] Json text(const QString& value);
[[nodiscard]] Json textOrNull(const QString& value);

[[nodiscard]] Reply jsonReply(int status, const Json& body);
[[nodiscard]] Reply messageReply(int status, const QString& message);

[[nodiscard]] Reply unauthenticated();
[[nodiscard]] Reply forbidden();
[[nodiscard]] Reply notFound(const QString& message);
// Logs the failure (never the request) and answers 500.
[[nodiscard]] Reply internalError(const std::exception& failure);

// Thrown by handlers to end a request early with an answer (403, 404, 422 …).
struct ReplyException {
    Reply reply;
};
