#pragma once

#include "reply.h"

#include <QString>

// Collects field errors in the order the fields are checked (= form order) and turns them into the
// 422 answer: "message" is the first text, "errors" maps each field to its texts.
class Validation {
public:
    void fail(const std::string& field, const QString& message);
    [[nodiscard]] bool failed(const std::string& field) const;
    [[nodiscard]] bool ok() const { return m_errors.empty(); }
    // Throws ReplyException with the 422 answer when any field failed.
    void check() const;

private:
    Json m_errors = Json::object();
};
