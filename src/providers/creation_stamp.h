#pragma once

#include <QString>

#include <limits>
#include <optional>

// The creation stamp of a record as the indexes keep it: read once per received list on a worker.
struct CreationStamp {
    static constexpr qint32 kNoDay = std::numeric_limits<qint32>::min();
    static constexpr qint64 kNoInstant = std::numeric_limits<qint64>::min();

    // The Julian day of the date as written (a zoned stamp's UTC date); kNoDay when unreadable.
    qint32 writtenDay = kNoDay;
    // Milliseconds since the epoch (an unzoned stamp read in local time); kNoInstant when unreadable.
    qint64 instant = kNoInstant;

    // parseLaravelDate's reading, with a fast path for the backend's own form, which is nearly every
    // stamp of a large list.
    [[nodiscard]] static CreationStamp read(const std::optional<QString>& createdAt);
};
