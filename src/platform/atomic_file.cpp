#include "platform/atomic_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

bool writeFileAtomically(const QString& path, const QByteArray& bytes) {
    // QSaveFile writes through a link to its target: a link under the name goes first, and a name
    // whose link cannot be removed (someone else's, in a shared directory) is not written at all.
    if (QFileInfo(path).isSymLink() && !QFile::remove(path)) return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // A link planted since is refused; one planted after this is replaced by the commit's rename.
    if (QFileInfo(path).isSymLink() || file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
