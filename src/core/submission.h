#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// The identity of one write as the user pressed for it. It is made at the first press for a content
// and kept for every resend of that same content, so that a backend that honours Idempotency-Key
// carries the write out once however often it is sent.
struct Submission {
    QString id;
    QByteArray digest;
    // The first press for this content: the write cannot have been recorded before it.
    QDateTime pressedAt;
};

namespace submission {

// A random UUID, without braces.
[[nodiscard]] QString newId();
[[nodiscard]] QByteArray digestOf(const QByteArray& content);
// `last` again when it was made for the same content, else a new submission pressed at `now`.
[[nodiscard]] Submission forContent(const std::optional<Submission>& last, const QByteArray& content,
                                    const QDateTime& now);

}  // namespace submission
