#pragma once

#include <QLockFile>
#include <QString>

// Tells whether the previous run ended without unwinding normally (a crash, a kill, a power cut).
// Each run holds a lock file until this object goes; one found at start whose process is gone was
// left by such an end. A lock held by another running instance is not.
class RunMarker {
public:
    explicit RunMarker(const QString& path);

    [[nodiscard]] bool previousRunEndedAbnormally() const { return m_abnormal; }
    // Another instance of this user is running now and holds the marker.
    [[nodiscard]] bool heldByAnotherRun() const { return m_heldElsewhere; }

private:
    QLockFile m_lock;
    bool m_abnormal = false;
    bool m_heldElsewhere = false;
};
