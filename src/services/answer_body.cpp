#include "services/answer_body.h"

#include <QCoreApplication>
#include <QStringDecoder>
#include <QThreadPool>
#include <QTimer>

#include <chrono>
#include <mutex>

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

// The process keeps the parser of the last answer read. Mapping fresh memory for the parser's
// buffers is most of the cost of reading a large answer, and the next answer of that size (the
// same list reloaded) reuses what the last one already touched. A parser holds about three times
// the answer it read, so only one is kept, and only until reading has been idle for a while.
class SpareParser {
public:
    static SpareParser& instance() {
        static SpareParser spare;
        return spare;
    }

    std::unique_ptr<simdjson::dom::parser> take() {
        {
            const std::lock_guard lock(m_mutex);
            ++m_generation;
            if (m_parser) return std::move(m_parser);
        }
        return std::make_unique<simdjson::dom::parser>();
    }

    void giveBack(std::unique_ptr<simdjson::dom::parser> parser) {
        quint64 generation = 0;
        {
            const std::lock_guard lock(m_mutex);
            if (m_parser) return;  // another read's parser is kept already; this one goes
            m_parser = std::move(parser);
            generation = ++m_generation;
        }
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return;
        QMetaObject::invokeMethod(
            app,
            [this, generation] {
                QTimer::singleShot(kIdleBeforeRelease, QCoreApplication::instance(),
                                   [this, generation] { releaseIfIdleSince(generation); });
            },
            Qt::QueuedConnection);
    }

private:
    static constexpr std::chrono::seconds kIdleBeforeRelease{30};

    void releaseIfIdleSince(quint64 generation) {
        std::unique_ptr<simdjson::dom::parser> idle;
        {
            const std::lock_guard lock(m_mutex);
            if (generation != m_generation) return;
            idle = std::move(m_parser);
        }
        // Unmapping a large parser takes a while: not on the event loop.
        if (idle) QThreadPool::globalInstance()->start([idle = std::shared_ptr(std::move(idle))] {});
    }

    std::mutex m_mutex;
    std::unique_ptr<simdjson::dom::parser> m_parser;
    // Counts takes and gives, so that a release timer knows whether reading went on meanwhile.
    quint64 m_generation = 0;
};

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

AnswerBody::~AnswerBody() {
    if (m_parser) SpareParser::instance().giveBack(std::move(m_parser));
}

const json::ObjectReader& AnswerBody::object() {
    static_assert(HttpAnswer::kBodyPadding >= simdjson::SIMDJSON_PADDING);
    if (!m_object) {
        QByteArray decoded;
        const QByteArray* bytes = &m_answer.body;
        if (!isUtf8Body(parseContentType(m_answer.contentType))) {
            decoded = decodeBody(m_answer.contentType, m_answer.body).toUtf8();
            bytes = &decoded;
        }
        std::string_view utf8(bytes->constData(), static_cast<size_t>(bytes->size()));
        // The text decoder dropped a leading byte order mark; the parser would refuse it.
        if (utf8.starts_with("\xEF\xBB\xBF")) utf8.remove_prefix(3);
        // A received body carries the parser's padding; anything else is copied into a padded block.
        const bool padded = bytes->capacity() - bytes->size() >= qsizetype{simdjson::SIMDJSON_PADDING};
        m_parser = SpareParser::instance().take();
        simdjson::dom::element root;
        if (m_parser->parse(utf8.data(), utf8.size(), !padded).get(root) != simdjson::SUCCESS) {
            fail("body is not JSON");
        }
        m_object.emplace(root);
    }
    return *m_object;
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
