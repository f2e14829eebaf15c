#pragma once

#include "reply.h"

#include <QByteArray>
#include <QHttpServerRequest>

#include <functional>
#include <optional>

struct RequestContext;

// Writes sent with an Idempotency-Key run once per restaurant and key: a resend of the same request
// gets the first answer again, whatever became of the first one on its way back (docs/IDEMPOTENCY.md).
namespace idempotency {

// Absent: the write runs as it always did. Throws the 400 answer when the header is not one key of
// 1 to 255 visible ASCII characters.
[[nodiscard]] std::optional<QByteArray> requestKey(const QHttpServerRequest& request);

// Runs `write` unless the signed-in user's restaurant already used `key`: then answers what that
// first request got, or 422 (another request) or 409 (still running). Every answer echoes the key.
[[nodiscard]] Reply runOnce(const RequestContext& context, const QByteArray& key,
                            const std::function<Reply()>& write);

// True for an answer that tells the client its key was honoured.
[[nodiscard]] bool echoesKey(const Reply& reply);

}  // namespace idempotency
