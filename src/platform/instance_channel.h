#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// Lets a second start of the application hand over to the running one instead of opening a window
// that would fight it over the session and the drafts. The running instance listens; a later start
// asks it to come to the front and ends. The channel is named after the user's data folder, so each
// user has their own, and only that user may connect to it.
class InstanceChannel : public QObject {
    Q_OBJECT

public:
    explicit InstanceChannel(QString name, QObject* parent = nullptr);

    // The name for the data folder `dataFolder`: short enough for a socket path on every system.
    [[nodiscard]] static QString nameFor(const QString& dataFolder);

    // For the running instance, which must hold the run marker first: a channel left by a run that
    // died is removed. False when the channel cannot be opened (the application still runs).
    bool listen();
    // For a later start: true once the running instance has the request.
    [[nodiscard]] static bool askToShow(const QString& name, int timeoutMs = 2000);

signals:
    void showRequested();

private:
    QString m_name;
    QLocalServer* m_server = nullptr;
};
