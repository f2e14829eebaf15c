#pragma once

#include <QtGlobal>

#include <cstdint>
#include <limits>

// A running sum of hundredths that cannot overflow: 128-bit two's complement held in two 64-bit
// words (MSVC has no 128-bit integer). Sums and differences are all running sums need; a hundred
// thousand amounts at Money's limit still add up exactly.
class WideCents {
public:
    constexpr WideCents() = default;
    // Implicit, so that cents add to a sum as they are.
    constexpr WideCents(qint64 cents)  // NOLINT(google-explicit-constructor)
        : m_low(static_cast<std::uint64_t>(cents)), m_high(cents < 0 ? ~std::uint64_t{0} : 0) {}

    friend constexpr WideCents operator+(WideCents a, WideCents b) {
        WideCents sum;
        sum.m_low = a.m_low + b.m_low;
        sum.m_high = a.m_high + b.m_high + (sum.m_low < a.m_low ? 1 : 0);
        return sum;
    }
    friend constexpr WideCents operator-(WideCents a) {
        WideCents negated;
        negated.m_low = ~a.m_low + 1;
        negated.m_high = ~a.m_high + (negated.m_low == 0 ? 1 : 0);
        return negated;
    }
    friend constexpr WideCents operator-(WideCents a, WideCents b) { return a + -b; }
    friend constexpr bool operator==(WideCents a, WideCents b) = default;

    // The sum when it lies within ±qint64's largest value, else that end.
    [[nodiscard]] constexpr qint64 clamped() const {
        constexpr auto kMax = std::numeric_limits<qint64>::max();
        constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
        if ((m_high & kSign) == 0) return m_high == 0 && m_low <= std::uint64_t(kMax) ? qint64(m_low) : kMax;
        // Negative: within range when the high word is all ones and the low word above 2^63.
        return m_high == ~std::uint64_t{0} && m_low > kSign ? qint64(m_low) : -kMax;
    }

private:
    std::uint64_t m_low = 0;
    std::uint64_t m_high = 0;
};
