#pragma once

#include "core/json_reader.h"
#include "services/api_client.h"

#include <QList>
#include <QString>

#include <simdjson.h>

#include <memory>
#include <optional>
#include <string_view>
#include <utility>

namespace api {

// The answer's body as text, by the charset of its content type: a charset Qt knows is used as
// named, "application/json" without one is UTF-8, everything else Latin-1. Throws on bytes that
// are not valid in the charset.
[[nodiscard]] QString decodeBody(const QByteArray& contentType, const QByteArray& body);

// The body of one answer, decoded and parsed when first asked for. Lives on the reading thread
// only: the records read from it own their data, and the parser's memory goes with it.
class AnswerBody {
public:
    explicit AnswerBody(HttpAnswer answer) : m_answer(std::move(answer)) {}
    ~AnswerBody();
    AnswerBody(const AnswerBody&) = delete;
    AnswerBody& operator=(const AnswerBody&) = delete;

    // The body as UTF-8, readable simdjson::SIMDJSON_PADDING bytes past its end; throws on bytes
    // that are not valid in its charset.
    [[nodiscard]] std::string_view utf8();

    // The body as a JSON object, parsed whole; throws when it is not one.
    [[nodiscard]] const json::ObjectReader& object();

    // utf8() for one last read, with what that read may do with the text: hand its pages back when
    // no one else holds them. utf8() and object() throw afterwards.
    [[nodiscard]] std::pair<std::string_view, json::TextUse> lastUtf8();

private:
    HttpAnswer m_answer;
    QByteArray m_copy;  // the body decoded or padded, when the received block would not do
    std::optional<std::string_view> m_utf8;
    std::unique_ptr<simdjson::dom::parser> m_parser;
    std::optional<json::ObjectReader> m_object;
    bool m_given = false;
};

// The value under `key`, which must be there (not null).
[[nodiscard]] json::Element required(const json::ObjectReader& body, std::string_view key);

// The list under `key`: a JSON array of objects, each read by the record, in array order.
template <typename Record>
[[nodiscard]] QList<Record> listAt(const json::ObjectReader& body, std::string_view key) {
    return json::readList<Record>(required(body, key));
}

// The same from the body's text, without a parse tree of the whole body: for list answers, which
// can be hundreds of megabytes.
template <typename Record>
[[nodiscard]] QList<Record> listAt(AnswerBody& body, std::string_view key) {
    const auto [text, use] = body.lastUtf8();
    return json::readListIn<Record>(text, key, use);
}

// The object under `key`, read by the record.
template <typename Record>
[[nodiscard]] Record objectAt(const json::ObjectReader& body, std::string_view key) {
    const json::Element value = required(body, key);
    if (!value.is_object()) throw json::ReadError("expected an object");
    const json::ReadScope scope;
    return Record::fromJson(value);
}

// The first text of the list under the first key of the "errors" object, in body order.
[[nodiscard]] QString firstValidationMessage(const json::ObjectReader& body);

}  // namespace api
