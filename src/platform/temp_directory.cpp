/*
 * Picks the directory in use: a pointer installed through setCurrent wins over the function-local
 * SystemTempDirectory, which resolves to a receipts folder under the application's local data
 * location.
 */
#include "platform/temp_directory.h"

#include <QDir>
#include <QStandardPaths>

namespace {

const TempDirectory* installedDirectory = nullptr;

}  // namespace

const TempDirectory& TempDirectory::current() {
    static const SystemTempDirectory system;
    return installedDirectory ? *installedDirectory : system;
}

void TempDirectory::setCurrent(const TempDirectory* directory) {
    // The pointer is not owned here, and nullptr goes back to the system directory.
    installedDirectory = directory;
}

QString SystemTempDirectory::path() const {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("receipts"));
}
