/*
 * Writes one info line per exchange in the "mestiva.requests" category, which shows only warnings
 * and above unless enabled.
 */
#include "services/request_log.h"

#include "services/api_client.h"

#include <QNetworkReply>
#include <QUrl>

Q_LOGGING_CATEGORY(lcRequests, "mestiva.requests", QtWarningMsg)

void logExchange(const QByteArray& method, const QNetworkReply& reply, const HttpExchange& exchange,
                 qint64 elapsedMs) {
    // Returns before building any text when info is off, so a quiet log costs one check.
    if (!lcRequests().isInfoEnabled()) return;
    const QByteArray path = reply.url().path(QUrl::FullyEncoded).toUtf8();
    QByteArray outcome;
    if (exchange.answer) {
        outcome = QByteArray::number(exchange.answer->status) + ' ' +
                  QByteArray::number(exchange.answer->body.size()) + " bytes";
    } else if (exchange.timedOut) {
        outcome = "time-out";
    } else {
        outcome = "no answer: " + reply.errorString().toUtf8();
    }
    qCInfo(lcRequests, "%s %s %s %lld ms", method.constData(), path.constData(), outcome.constData(),
           static_cast<long long>(elapsedMs));
}
