#pragma once

#include "core/day_window.h"
#include "core/money.h"
#include "core/wide_cents.h"

#include <QtGlobal>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

// A span of instants [from, to), in milliseconds since the epoch: the period of a statistic.
struct InstantSpan {
    qint64 from = 0;
    qint64 to = 0;

    [[nodiscard]] static InstantSpan of(const DayWindow& window) {
        return {window.start.toMSecsSinceEpoch(), window.end.toMSecsSinceEpoch()};
    }
};

// The rows of a list sorted by instant, so that the rows of a span are one run found with two
// binary searches; an index keeps its running sums in that order. Rows without an instant come
// first and belong to no span, only to the whole list.
class InstantRuns {
public:
    static constexpr qint64 kNoInstant = std::numeric_limits<qint64>::min();

    struct Run {
        std::size_t begin = 0;
        std::size_t end = 0;
    };

    // Sorts `instants` (one per row) and returns the rows in that order, for the caller's sums.
    std::vector<std::uint32_t> sort(const std::vector<qint64>& instants);

    // The sorted positions of the rows of `span`; every row when there is no span.
    [[nodiscard]] Run run(const std::optional<InstantSpan>& span) const;
    // The earliest and latest readable instants; none when no row has one.
    [[nodiscard]] std::optional<qint64> first() const;
    [[nodiscard]] std::optional<qint64> last() const;
    // The earliest readable instant at or after `from`; the latest before `to`.
    [[nodiscard]] std::optional<qint64> firstFrom(qint64 from) const;
    [[nodiscard]] std::optional<qint64> lastBefore(qint64 to) const;
    [[nodiscard]] std::size_t size() const { return m_sorted.size(); }
    [[nodiscard]] std::size_t bytes() const { return m_sorted.capacity() * sizeof(qint64); }

    // A sum of hundredths as Money, held at Money's ends should it go past them.
    [[nodiscard]] static Money clampedMoney(WideCents cents);

private:
    std::vector<qint64> m_sorted;
};
