#pragma once

#include "core/work_pool.h"
#include "models/api_response.h"
#include "models/error_texts.h"
#include "services/answer_body.h"
#include "services/api_client.h"
#include "services/base_service.h"

#include <QList>
#include <QString>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

// The request skeleton every backend request follows: read the session values it needs, build and
// send the request, then decode the answer and map its status on a worker thread. Any failure on
// the way ends as the connection error text; nothing is thrown to the caller.
namespace api {

struct Session {
    QString token;
    qint64 restaurantId = 0;
    quint64 generation = 0;
};

// Names the session for validators: the same only for the same backend, sign-in, token and restaurant.
[[nodiscard]] QByteArray sessionKey(const Session& session);

// Adds If-None-Match / If-Modified-Since from `since` when it was read under `session`.
void addConditions(HttpRequest& request, const std::optional<Validators>& since, const Session& session);

enum class Needs { Nothing, Token, TokenAndRestaurant };

using FormFields = QList<std::pair<QString, QString>>;

// UTF-8, form-encoded; a blank in a key or value becomes '+'.
[[nodiscard]] QByteArray formBody(const FormFields& fields);
// Throws on a value JSON cannot hold (a NaN or infinite number).
[[nodiscard]] QByteArray jsonBody(const nlohmann::ordered_json& object);

// `path` followed by "/" and the restaurant id.
[[nodiscard]] QString restaurantPath(const QString& path, const Session& session);

[[nodiscard]] HttpRequest get(QString path, Headers headers);
// A POST without a body.
[[nodiscard]] HttpRequest post(QString path, Headers headers);
// The header set given, then the form content type.
[[nodiscard]] HttpRequest postForm(QString path, Headers headers, const FormFields& fields);
// Sent with the JSON header set.
[[nodiscard]] HttpRequest postJson(QString path, const QString& token, const nlohmann::ordered_json& object);

// Adds the Idempotency-Key header when `submissionId` is not empty: the backend then carries the
// write out once however often it is sent.
void addSubmissionId(HttpRequest& request, const QString& submissionId);

// Builds the request once the session values are known. Runs on the calling thread; may throw.
using Builder = std::function<HttpRequest(const Session&)>;

// Maps the status and reads the payload. Runs on a worker thread, so it must only use what it
// holds by value; may throw.
template <typename T>
using Reader = std::function<void(int status, AnswerBody& body, ApiResponse<T>& response)>;

// 200 reads the payload, 401 is the authorization text, anything else the generic text. The
// payload reader gets the body parsed as an object, or the body itself when it reads it otherwise.
template <typename T, typename OnSuccess>
void standardOutcome(int status, AnswerBody& body, ApiResponse<T>& response, OnSuccess readSuccess) {
    if (status == 200) {
        if constexpr (std::is_invocable_v<OnSuccess, AnswerBody&, ApiResponse<T>&>)
            readSuccess(body, response);
        else
            readSuccess(body.object(), response);
    } else if (status == 401) {
        response.error = errors::kUnauthorized;
    } else {
        response.error = errors::kGeneric;
    }
}

// An error text the backend gives under `key`; the generic text when it gives none, so that a
// failure is never taken for a success.
[[nodiscard]] QString backendErrorText(AnswerBody& body, std::string_view key);

void logAnswer(const HttpAnswer& answer);

[[nodiscard]] bool isConditional(const HttpRequest& request);
// What a 200 answer to a GET gives to send back with the next reload; none when it names no copy.
[[nodiscard]] std::optional<Validators> validatorsOf(const HttpRequest& request, const HttpAnswer& answer,
                                                     const Session& session);

// Why no answer came, as the screen shows it: a write that timed out may have been carried out.
[[nodiscard]] QString noAnswerText(const HttpRequest& request, const HttpExchange& exchange);

template <typename T>
ApiResponse<T> readAnswer(HttpAnswer answer, Reader<T> read) {
    ApiResponse<T> response;
    try {
        const int status = answer.status;
        AnswerBody body(std::move(answer));
        read(status, body, response);
    } catch (...) {
        response.error = errors::kConnection;
    }
    return response;
}

template <typename T>
QCoro::Task<ApiResponse<T>> perform(Needs needs, Builder build, Reader<T> read) {
    ApiResponse<T> response;
    try {
        ApiClient* client = ApiClient::currentOrNull();
        if (!client) {
            response.error = errors::kConnection;
            co_return response;
        }
        Session session;
        if (needs != Needs::Nothing) session.token = co_await base_service::getToken();
        if (needs == Needs::TokenAndRestaurant)
            session.restaurantId = co_await base_service::getRestaurantId();
        session.generation = client->session().generation();
        const HttpRequest request = build(session);
        HttpExchange exchange = co_await client->send(request);
        if (!exchange.answer) {
            response.error = noAnswerText(request, exchange);
            co_return response;
        }
        client->noteAnswer(request, *exchange.answer);
        if (request.logAnswer) logAnswer(*exchange.answer);
        if (exchange.answer->status == 304) {
            // Only meaningful as the reply to validators this request sent.
            if (isConditional(request))
                response.unchanged = true;
            else
                response.error = errors::kGeneric;
            co_return response;
        }
        std::optional<Validators> validators = validatorsOf(request, *exchange.answer, session);
        // Moved along, never copied: a body held once can give its pages back while it is read,
        // and QtConcurrent hands a function's arguments over as copies.
        // Started outside the co_await: GCC 12 mishandles a capturing lambda made in its operand.
        QFuture<ApiResponse<T>> reading = QtConcurrent::run(
            &workPool(), [answer = std::move(*exchange.answer), read = std::move(read)]() mutable {
                return readAnswer<T>(std::move(answer), std::move(read));
            });
        response = co_await reading;
        if (!response.error) response.validators = std::move(validators);
    } catch (...) {
        response.error = errors::kConnection;
    }
    co_return response;
}

// The standard mapping with the record under `key` as payload and "message" (text or null) as
// message.
template <typename Record>
[[nodiscard]] Reader<Record> recordWithMessage(std::string key) {
    return [key](int status, AnswerBody& body, ApiResponse<Record>& response) {
        standardOutcome(status, body, response,
                        [&key](const json::ObjectReader& object, ApiResponse<Record>& r) {
                            r.data = objectAt<Record>(object, key);
                            r.message = object.text("message");
                        });
    };
}

// GET of the restaurant's records: `path`, "/" and the restaurant id, with the token header set;
// the standard mapping with the list under `key` as payload. With `since`, a copy read under the
// same session may be answered as unchanged.
template <typename Record>
QCoro::Task<ApiResponse<QList<Record>>> restaurantList(QString path, std::string key,
                                                       std::optional<Validators> since = std::nullopt) {
    return perform<QList<Record>>(
        Needs::TokenAndRestaurant,
        [path, since = std::move(since)](const Session& session) {
            HttpRequest request = get(restaurantPath(path, session), setHeadersToken(session.token));
            addConditions(request, since, session);
            return request;
        },
        [key](int status, AnswerBody& body, ApiResponse<QList<Record>>& response) {
            standardOutcome(status, body, response,
                            [&key](AnswerBody& answer, ApiResponse<QList<Record>>& r) {
                                r.data = listAt<Record>(answer, key);
                            });
        });
}

}  // namespace api
