#pragma once

#include <QByteArray>
#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

struct HttpExchange;

// A picture (a logo, a menu's image) on its way from an http or https address, which may name
// another host, through the current client's one network manager but with nothing of the session.
// It gives up after the client's picture time-out of silence, and as soon as the announced or
// received size passes `largestFile`. Without a client it ends at once without the picture, so
// that the stand-in stays. Deleting it aborts the download.
class PictureDownload : public QObject {
    Q_OBJECT

public:
    PictureDownload(const QUrl& url, qint64 largestFile, QObject* parent = nullptr);
    ~PictureDownload() override;
    PictureDownload(const PictureDownload&) = delete;
    PictureDownload& operator=(const PictureDownload&) = delete;

signals:
    // Always after the constructor returns, once: the bytes as the address gave them with a
    // success status, or empty when it did not.
    void finished(const QByteArray& bytes);

private:
    QFutureWatcher<HttpExchange>* m_exchange = nullptr;
};

// The address of a picture the backend names by its path ("/storage/logo.png").
[[nodiscard]] QUrl pictureUrl(const QString& path);

// The bytes of the picture at `path`, through the current client with the picture time-out; empty
// when the backend did not give them whole (no answer, another status than 200, past `largestFile`).
QCoro::Task<QByteArray> fetchPicture(QString path, qint64 largestFile);
