#pragma once

#include <QStringList>

class QWidget;

// Hands files to the user to send on (mail, messaging, a copy elsewhere).
class ShareService {
public:
    virtual ~ShareService() = default;

    // Returns at once; what the user then does with the files is the service's own.
    virtual void shareFiles(QWidget* window, const QStringList& paths) = 0;

    // The service in use: the desktop one unless a test installed another one.
    [[nodiscard]] static ShareService& current();
    static void setCurrent(ShareService* service);
};
