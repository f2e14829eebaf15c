#pragma once

#include <QString>

#include <limits>
#include <optional>

// The creation stamp of a record as the indexes keep it: read once per received list on a worker.
struct CreationStamp {
    static constexpr qint32 kNoDay = std::numeric_limits<qint32>::min();
    static constexpr qint64 kNoInstant = std::numeric_limits<qint64>::min();

    // The Julian day of the local creation date (parseLaravelDate's rule); kNoDay when unreadable.
    qint32 localDay = kNoDay;
    // Milliseconds since the epoch (an unzoned stamp read in local time); kNoInstant when unreadable.
    qint64 instant = kNoInstant;
};

// Reads the stamps of one list as parseLaravelDate does, with a fast path for the backend's own
// form, which is nearly every stamp of a large list. One per list and thread: it keeps the local
// offset of the last quarter of an hour it met, as a list's stamps come close together.
class CreationStampReader {
public:
    [[nodiscard]] CreationStamp read(const std::optional<QString>& createdAt);

private:
    [[nodiscard]] qint32 localDay(qint64 instant);

    qint64 m_quarter = std::numeric_limits<qint64>::min();
    qint64 m_offsetMsecs = 0;
};
