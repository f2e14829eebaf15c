/*
 * Builds the outgoing requests of the api namespace and reads what came of them: form and JSON
 * bodies, conditional headers tied to the session, idempotency keys and the texts shown when no
 * answer came. validatorsOf stamps validators with sessionKey, and addConditions sends them only
 * while the current session gives the same key. get marks its request repeatable and the post
 * helpers do not, which noAnswerText reads when it picks a time-out, connection or unconfirmed
 * text.
 */
#include "services/api_request.h"

#include <QCryptographicHash>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <stdexcept>

namespace api {
namespace {

// Encodes everything but the space, then turns each space into '+': "a b&c" becomes "a+b%26c".
QByteArray formEncode(const QString& text) {
    return QUrl::toPercentEncoding(text, " ").replace(' ', '+');
}

// Walks arrays and objects at any depth and throws at the first NaN or infinity.
void checkNumbers(const nlohmann::ordered_json& value) {
    if (value.is_number_float() && !std::isfinite(value.get<double>())) {
        throw std::invalid_argument("a JSON number must be finite");
    }
    if (value.is_structured()) {
        for (const auto& element : value) checkNumbers(element);
    }
}

}  // namespace

QByteArray formBody(const FormFields& fields) {
    QByteArray body;
    for (const auto& [key, value] : fields) {
        if (!body.isEmpty()) body += '&';
        body += formEncode(key) + '=' + formEncode(value);
    }
    return body;
}

QByteArray jsonBody(const nlohmann::ordered_json& object) {
    // nlohmann writes NaN as null, which would send a different value than the one given.
    checkNumbers(object);
    return QByteArray::fromStdString(object.dump());
}

// The '\n' after each number keeps generation 1 with restaurant 23 apart from generation 12 with
// restaurant 3. A change of base URL, generation, restaurant or token gives another key, so old
// validators stop matching.
QByteArray sessionKey(const Session& session) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(apiBaseUrl().toUtf8());
    hash.addData(QByteArray::number(session.generation) + '\n' + QByteArray::number(session.restaurantId) +
                 '\n');
    hash.addData(session.token.toUtf8());
    return hash.result();
}

// Validators absent or taken under another session add nothing, so the request reads the body in
// full; otherwise each validator that is not empty becomes its header.
void addConditions(HttpRequest& request, const std::optional<Validators>& since, const Session& session) {
    if (!since || since->session != sessionKey(session)) return;
    if (!since->etag.isEmpty()) request.headers.append({"If-None-Match", since->etag});
    if (!since->lastModified.isEmpty()) request.headers.append({"If-Modified-Since", since->lastModified});
}

bool isConditional(const HttpRequest& request) {
    return std::any_of(request.headers.cbegin(), request.headers.cend(), [](const auto& header) {
        return header.first == "If-None-Match" || header.first == "If-Modified-Since";
    });
}

// Only a 200 to a GET that carried an ETag, a Last-Modified or both gives validators; a 304 keeps
// the ones already held.
std::optional<Validators> validatorsOf(const HttpRequest& request, const HttpAnswer& answer,
                                       const Session& session) {
    if (request.method != "GET" || answer.status != 200) return std::nullopt;
    if (answer.etag.isEmpty() && answer.lastModified.isEmpty()) return std::nullopt;
    return Validators{answer.etag, answer.lastModified, sessionKey(session)};
}

QString restaurantPath(const QString& path, const Session& session) {
    return path + QLatin1Char('/') + QString::number(session.restaurantId);
}

// A GET may be sent again without harm, so a failure reads as a time-out or connection error
// rather than unconfirmed.
HttpRequest get(QString path, Headers headers) {
    HttpRequest request{"GET", std::move(path), std::move(headers), std::nullopt};
    request.repeatable = true;
    return request;
}

HttpRequest post(QString path, Headers headers) {
    return HttpRequest{"POST", std::move(path), std::move(headers), std::nullopt};
}

HttpRequest postForm(QString path, Headers headers, const FormFields& fields) {
    headers.append(std::pair<QByteArray, QByteArray>("Content-Type",
                                                     "application/x-www-form-urlencoded; charset=utf-8"));
    return HttpRequest{"POST", std::move(path), std::move(headers), formBody(fields)};
}

HttpRequest postJson(QString path, const QString& token, const nlohmann::ordered_json& object) {
    Headers headers{{"Authorization", "Bearer " + token.toUtf8()},
                    {"Accept", "application/json"},
                    {"Content-Type", "application/json; charset=utf-8"}};
    return HttpRequest{"POST", std::move(path), std::move(headers), jsonBody(object)};
}

// An empty id adds no header, so noteAnswer and noAnswerText treat the write as one without a key.
void addSubmissionId(HttpRequest& request, const QString& submissionId) {
    if (!submissionId.isEmpty()) request.headers.append({"Idempotency-Key", submissionId.toLatin1()});
}

// Falls back to the generic text when the key is missing or holds no text; object() throws when
// the body is not a JSON object.
QString backendErrorText(AnswerBody& body, std::string_view key) {
    return body.object().text(key).value_or(errors::kGeneric);
}

// Reads answer repeatable, then timed out: a read gives a time-out or connection text, and a write
// that timed out is unconfirmed.
QString noAnswerText(const HttpRequest& request, const HttpExchange& exchange) {
    if (request.repeatable) return exchange.timedOut ? errors::kTimeout : errors::kConnection;
    if (exchange.timedOut) return errors::kUnconfirmed;
    // A write whose screen settles unknown outcomes, cut off once it may have reached the backend,
    // is as unknown as one that timed out.
    const bool keyed = std::any_of(request.headers.cbegin(), request.headers.cend(),
                                   [](const auto& header) { return header.first == "Idempotency-Key"; });
    return keyed && exchange.mayHaveArrived ? errors::kUnconfirmed : errors::kConnection;
}

void logAnswer(const HttpAnswer& answer) {
    std::cout << answer.status << '\n';
    std::cout.write(answer.body.constData(), answer.body.size());
    std::cout << std::endl;
}

}  // namespace api
