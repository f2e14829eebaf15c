/*
 * Sorts a list's instants once, keeps the sorted copy, and answers span and boundary queries with
 * binary searches over it. sort returns the row permutation so callers can lay out their sums in
 * the same order. run and the first and last queries skip kNoInstant, which sorts before every
 * readable instant.
 */
#include "providers/instant_runs.h"

#include <algorithm>
#include <numeric>

std::vector<std::uint32_t> InstantRuns::sort(const std::vector<qint64>& instants) {
    std::vector<std::uint32_t> rows(instants.size());
    std::iota(rows.begin(), rows.end(), std::uint32_t{0});
    // stable_sort keeps rows with equal instants in row order, so the permutation does not vary
    // between runs on the same input.
    std::stable_sort(rows.begin(), rows.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return instants[a] < instants[b]; });
    m_sorted.resize(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) m_sorted[i] = instants[rows[i]];
    return rows;
}

InstantRuns::Run InstantRuns::run(const std::optional<InstantSpan>& span) const {
    // Without a span the run covers every row, unreadable ones included.
    if (!span) return {0, m_sorted.size()};
    // Rows without an instant sort first and never reach a span that starts after kNoInstant.
    const qint64 from = std::max(span->from, kNoInstant + 1);
    const auto begin = std::lower_bound(m_sorted.begin(), m_sorted.end(), from);
    // Raising `to` to at least `from` turns an inverted span into an empty run. Example: sorted
    // {kNoInstant, 10, 20, 30} with span [15, 30) gives begin 2 and end 3.
    const auto end = std::lower_bound(begin, m_sorted.end(), std::max(span->to, from));
    return {static_cast<std::size_t>(begin - m_sorted.begin()),
            static_cast<std::size_t>(end - m_sorted.begin())};
}

std::optional<qint64> InstantRuns::first() const {
    return firstFrom(kNoInstant + 1);
}

std::optional<qint64> InstantRuns::last() const {
    return lastBefore(std::numeric_limits<qint64>::max());
}

std::optional<qint64> InstantRuns::firstFrom(qint64 from) const {
    const auto found = std::lower_bound(m_sorted.begin(), m_sorted.end(), std::max(from, kNoInstant + 1));
    if (found == m_sorted.end()) return std::nullopt;
    return *found;
}

std::optional<qint64> InstantRuns::lastBefore(qint64 to) const {
    const auto found = std::lower_bound(m_sorted.begin(), m_sorted.end(), to);
    // None when nothing lies before `to`, or when only unreadable rows do.
    if (found == m_sorted.begin() || *(found - 1) == kNoInstant) return std::nullopt;
    return *(found - 1);
}

Money InstantRuns::clampedMoney(WideCents cents) {
    return Money{cents.clamped()};
}
