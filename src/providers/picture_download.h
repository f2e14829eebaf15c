#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

class QNetworkReply;

// Starts the download of a picture (a logo, a menu's image) on the pictures' own network manager
// of the GUI thread. It gives up after the current client's picture time-out of silence, and as soon
// as the announced or received size passes `largestFile`. The reply belongs to the caller.
[[nodiscard]] QNetworkReply* downloadPicture(const QUrl& url, qint64 largestFile);

// The address of a picture the backend names by its path ("/storage/logo.png").
[[nodiscard]] QUrl pictureUrl(const QString& path);

// The bytes of the picture at `path`, through the current client with the picture time-out; empty
// when the backend did not give them whole (no answer, another status than 200, past `largestFile`).
QCoro::Task<QByteArray> fetchPicture(QString path, qint64 largestFile);
