#pragma once

#include <QByteArray>
#include <QLoggingCategory>

class QNetworkReply;
struct HttpExchange;

// One line per exchange with the backend, for the diagnostics log: method, path (never the query,
// a header or a body), the status or why no answer came, the time taken and the size of the body
// received. Written only when "mestiva.requests" is enabled at info level (DiagnosticsLog does).
Q_DECLARE_LOGGING_CATEGORY(lcRequests)

void logExchange(const QByteArray& method, const QNetworkReply& reply, const HttpExchange& exchange,
                 qint64 elapsedMs);
