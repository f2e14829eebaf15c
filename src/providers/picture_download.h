#pragma once

#include <QUrl>

class QNetworkReply;

// Starts the download of a picture (a logo, a menu's image) on the pictures' own network manager
// of the GUI thread. It gives up after the current client's picture time-out of silence, and as soon
// as the announced or received size passes `largestFile`. The reply belongs to the caller.
[[nodiscard]] QNetworkReply* downloadPicture(const QUrl& url, qint64 largestFile);
