#pragma once

#include "record_text.h"

#include "core/json_reader.h"

#include <QStringList>

#include <simdjson.h>

#include <optional>
#include <string_view>

// The two ways of reading a list answer, each giving the records as texts, or nothing when the
// read fails: they must agree on every text.
namespace fuzz {

template <typename Record>
QStringList textsOf(const QList<Record>& records) {
    QStringList texts;
    for (const Record& record : records) texts.append(recordText(record));
    return texts;
}

// A parse of the whole text, then the list under `key` of its object.
template <typename Record>
std::optional<QStringList> listFromWholeParse(std::string_view text, std::string_view key) {
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(text.data(), text.size()).get(root) != simdjson::SUCCESS) return std::nullopt;
    try {
        const auto value = json::ObjectReader(root).find(key);
        if (!value) return std::nullopt;
        return textsOf(json::readList<Record>(*value));
    } catch (const json::ReadError&) {
        return std::nullopt;
    }
}

// The list walked in the text, each element parsed on its own.
template <typename Record>
std::optional<QStringList> listFromElements(std::string_view text, std::string_view key) {
    const simdjson::padded_string padded(text);
    try {
        return textsOf(json::readListIn<Record>(std::string_view(padded.data(), padded.size()), key));
    } catch (const json::ReadError&) {
        return std::nullopt;
    }
}

}  // namespace fuzz
