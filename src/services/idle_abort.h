#pragma once

#include <chrono>
#include <functional>

class QNetworkReply;

// Aborts `reply` once nothing has moved on it for `limit`: no connection made, no header and no
// byte either way. `expired` runs just before the abort, so that the owner can tell a time-out from
// any other failure. A slow answer that keeps arriving is never cut.
void abortWhenIdle(QNetworkReply& reply, std::chrono::milliseconds limit, std::function<void()> expired);
