#pragma once

#include "platform/share_service.h"

#include <QUrl>

class QMimeData;

// A desktop has no share sheet: the files go on the clipboard as files (to paste into a mail or a
// messaging application), and a small window offers to show them in the file manager or to save a
// copy elsewhere.
class DesktopShareService final : public ShareService {
public:
    void shareFiles(QWidget* window, const QStringList& paths) override;

    // The clipboard content that file managers and mail clients take as copied files.
    [[nodiscard]] static QMimeData* filesMimeData(const QStringList& paths);
    // Opens the system's file manager on the folder of `path`, with the file selected where the
    // platform allows it.
    static void reveal(const QString& path);
};
