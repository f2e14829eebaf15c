#include "services/answer_body.h"

#include <QStringDecoder>

#include <stdexcept>

namespace api {
namespace {

[[noreturn]] void fail(const char* what) {
    throw json::ReadError(what);
}

struct MediaType {
    QByteArray type;
    std::optional<QByteArray> charset;
};

MediaType parseContentType(const QByteArray& contentType) {
    const QList<QByteArray> parts = contentType.split(';');
    MediaType media{parts.value(0).trimmed().toLower(), std::nullopt};
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts.at(i).trimmed();
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset") continue;
        QByteArray value = parameter.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        media.charset = value;
    }
    return media;
}

bool isUtf8Name(QByteArray name) {
    name = name.toLower();
    name.replace('-', "").replace('_', "");
    return name == "utf8";
}

// UTF-8 bodies go to the parser as they are: it checks the encoding itself and refuses invalid
// bytes, which saves converting a large answer to text and back.
bool isUtf8Body(const MediaType& media) {
    return media.charset ? isUtf8Name(*media.charset) : media.type == "application/json";
}

QString decodeWith(QStringDecoder decoder, const QByteArray& body) {
    QString text = decoder.decode(body);
    if (decoder.hasError()) fail("body is not valid in its charset");
    return text;
}

}  // namespace

QString decodeBody(const QByteArray& contentType, const QByteArray& body) {
    const MediaType media = parseContentType(contentType);
    if (media.charset) {
        // Stateless: a body cut inside a character is an error, not a character kept for later.
        QStringDecoder named(media.charset->constData(), QStringDecoder::Flag::Stateless);
        if (named.isValid()) return decodeWith(std::move(named), body);
    } else if (media.type == "application/json") {
        return decodeWith(QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless), body);
    }
    return QString::fromLatin1(body);
}

AnswerBody::~AnswerBody() = default;

std::string_view AnswerBody::utf8() {
    static_assert(HttpAnswer::kBodyPadding >= simdjson::SIMDJSON_PADDING);
    if (m_given) fail("body already read");
    if (!m_utf8) {
        const QByteArray* bytes = &m_answer.body;
        if (!isUtf8Body(parseContentType(m_answer.contentType))) {
            m_copy = decodeBody(m_answer.contentType, m_answer.body).toUtf8();
            bytes = &m_copy;
        }
        // A received body carries the parser's padding; anything else is copied into a padded block.
        if (bytes->capacity() - bytes->size() < qsizetype{simdjson::SIMDJSON_PADDING}) {
            QByteArray padded;
            padded.reserve(bytes->size() + qsizetype{simdjson::SIMDJSON_PADDING});
            padded.append(bytes->constData(), bytes->size());
            m_copy = std::move(padded);
            bytes = &m_copy;
        }
        std::string_view text(bytes->constData(), static_cast<size_t>(bytes->size()));
        // The text decoder dropped a leading byte order mark; the parser would refuse it.
        if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
        m_utf8 = text;
    }
    return *m_utf8;
}

const json::ObjectReader& AnswerBody::object() {
    if (m_given) fail("body already read");
    if (!m_object) {
        const std::string_view text = utf8();
        m_parser = std::make_unique<simdjson::dom::parser>();
        simdjson::dom::element root;
        if (m_parser->parse(text.data(), text.size(), false).get(root) != simdjson::SUCCESS) {
            fail("body is not JSON");
        }
        m_object.emplace(root);
    }
    return *m_object;
}

std::pair<std::string_view, json::TextUse> AnswerBody::lastUtf8() {
    const std::string_view text = utf8();
    m_given = true;
    // A body still shared was handed over by someone who may read it again.
    const QByteArray& bytes = m_copy.isNull() ? m_answer.body : m_copy;
    const bool own = bytes.isDetached();
    return {text, own ? json::TextUse::Release : json::TextUse::Keep};
}

json::Element required(const json::ObjectReader& body, std::string_view key) {
    const auto value = body.find(key);
    if (!value) fail("expected a value");
    return *value;
}

QString firstValidationMessage(const json::ObjectReader& body) {
    const json::Element value = required(body, "errors");
    if (!value.is_object()) fail("expected an object of messages");
    const simdjson::dom::object errors(value);
    if (errors.begin() == errors.end()) fail("no validation message");
    // The first field named; when it is named twice, its messages are those of the last time.
    const auto messages = json::ObjectReader(value).find(errors.begin().key());
    if (!messages || !messages->is_array()) fail("expected a list of messages");
    const simdjson::dom::array list(*messages);
    if (list.begin() == list.end() || !(*list.begin()).is_string()) fail("expected a message text");
    return json::toQString(std::string_view(*list.begin()));
}

}  // namespace api
