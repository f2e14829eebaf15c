#pragma once

#include <QString>

#include <array>
#include <cstddef>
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
// form, which is nearly every stamp of a large list. One per list and thread: asking the system
// for a local offset costs microseconds (glibc looks at the zone file again each time), so it keeps
// the offsets of the days it met.
class CreationStampReader {
public:
    [[nodiscard]] CreationStamp read(const std::optional<QString>& createdAt);

private:
    [[nodiscard]] qint32 localDay(qint64 instant);
    [[nodiscard]] qint64 quarterOffset(qint64 instant);

    // A UTC day's local offsets at its first and its last quarter of an hour, in milliseconds.
    struct DayOffsets {
        qint64 day = std::numeric_limits<qint64>::min();
        qint64 first = 0;
        qint64 last = 0;
    };
    static constexpr std::size_t kDays = 512;  // direct-mapped by day: more than a year of orders
    std::array<DayOffsets, kDays> m_days{};
    qint64 m_quarter = std::numeric_limits<qint64>::min();
    qint64 m_offsetMsecs = 0;
};
