/*
 * Gives each reply one single-shot timer that every sign of progress restarts; if it runs out
 * before the reply finishes, the owner's callback runs and then the reply is aborted.
 */
#include "services/idle_abort.h"

#include <QNetworkReply>
#include <QTimer>

void abortWhenIdle(QNetworkReply& reply, std::chrono::milliseconds limit, std::function<void()> expired) {
    // Owned by the reply, so it goes with it; it runs on the reply's thread.
    auto* timer = new QTimer(&reply);
    timer->setSingleShot(true);
    timer->setInterval(limit);
    // Starting a running single-shot timer again pushes its deadline back by the full limit.
    const auto moved = [timer] { timer->start(); };
    QObject::connect(&reply, &QNetworkReply::metaDataChanged, timer, moved);
    QObject::connect(&reply, &QNetworkReply::readyRead, timer, moved);
    QObject::connect(&reply, &QNetworkReply::downloadProgress, timer, moved);
    QObject::connect(&reply, &QNetworkReply::uploadProgress, timer, moved);
    QObject::connect(&reply, &QNetworkReply::finished, timer, &QTimer::stop);
    QObject::connect(timer, &QTimer::timeout, &reply, [&reply, expired = std::move(expired)] {
        // A reply that has already finished is neither reported nor aborted.
        if (reply.isFinished()) return;
        if (expired) expired();
        reply.abort();
    });
    timer->start();
}
