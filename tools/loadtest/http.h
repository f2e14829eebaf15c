#pragma once

#include "endpoint_stats.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QString>

#include <qcoro/qcorotask.h>

#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

// One client's connection to the server: its own network manager, so clients do not queue behind each
// other inside Qt, and its own token.
class Http {
public:
    explicit Http(QString baseUrl);

    // Starts a request; the reply remembers how long it took when it finishes.
    [[nodiscard]] QNetworkReply* get(const QString& path);
    [[nodiscard]] QNetworkReply* postJson(const QString& path, const Json& body);
    [[nodiscard]] QNetworkReply* postForm(const QString& path, const QByteArray& body);

    void setToken(const QString& token) { m_token = token; }
    [[nodiscard]] const QString& token() const { return m_token; }

    // Waits for the reply and reads it; the reply is released afterwards.
    [[nodiscard]] static QCoro::Task<Answer> answer(QNetworkReply* reply);

private:
    [[nodiscard]] QNetworkRequest request(const QString& path, const QByteArray& contentType) const;
    [[nodiscard]] static QNetworkReply* timed(QNetworkReply* reply);

    QNetworkAccessManager m_network;
    QString m_baseUrl;
    QString m_token;
};

// Parses an answer body; a discarded value when it is not JSON.
[[nodiscard]] Json parseBody(const QByteArray& body);
