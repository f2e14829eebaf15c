#include "platform/run_marker.h"

#include <QDir>
#include <QFileInfo>

RunMarker::RunMarker(const QString& path) : m_lock(path) {
    QDir().mkpath(QFileInfo(path).path());
    const bool leftBehind = QFileInfo::exists(path);
    // Held for the whole run: never stale by age, only when its process is gone.
    m_lock.setStaleLockTime(0);
    const bool taken = m_lock.tryLock(0);
    m_abnormal = taken && leftBehind;
    m_heldElsewhere = !taken && m_lock.error() == QLockFile::LockFailedError;
}
