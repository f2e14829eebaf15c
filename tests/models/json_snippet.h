#pragma once

#include "core/json_reader.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <simdjson.h>

// A parsed JSON text that stays alive as long as the records' reads need it.
class JsonSnippet {
public:
    explicit JsonSnippet(const QByteArray& text) : m_text(text) {
        m_root = m_parser.parse(m_text.constData(), static_cast<size_t>(m_text.size())).value();
    }

    JsonSnippet(const JsonSnippet&) = delete;
    JsonSnippet& operator=(const JsonSnippet&) = delete;

    static JsonSnippet fromFixture(const QString& name) {
        QFile file(QStringLiteral(MESTIVA_TEST_DATA_DIR "/") + name);
        if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("missing fixture");
        return JsonSnippet(file.readAll());
    }

    [[nodiscard]] json::Element root() const { return m_root; }

    // Whether the record reads, or fails with the readers' one error.
    template <typename Record>
    [[nodiscard]] bool reads() const {
        try {
            (void)Record::fromJson(m_root);
            return true;
        } catch (const json::ReadError&) {
            return false;
        }
    }

private:
    QByteArray m_text;
    simdjson::dom::parser m_parser;
    json::Element m_root;
};
