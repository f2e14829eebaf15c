#include "core/money.h"

#include "core/number_text.h"

#include <cmath>

namespace {

constexpr qint64 kLargestWhole = 1000000000000000LL;  // 10^15 FCFA

// sign? digits ('.' digits?)? read digit by digit, so that "2500.505" gives 250051 where the
// double 2500.505 would give 250050. No value for any other form.
std::optional<qint64> exactCents(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    const bool negative = i < n && text[i] == u'-';
    if (i < n && (text[i] == u'-' || text[i] == u'+')) ++i;
    qint64 whole = 0;
    qsizetype digits = 0;
    for (; i < n && text[i].isDigit() && text[i].unicode() < 0x80; ++i, ++digits) {
        if (whole >= kLargestWhole / 10) return std::nullopt;
        whole = whole * 10 + (text[i].unicode() - u'0');
    }
    int fraction[3] = {0, 0, 0};
    if (i < n && text[i] == u'.') {
        ++i;
        for (int place = 0; i < n && text[i].isDigit() && text[i].unicode() < 0x80; ++i, ++digits, ++place) {
            if (place < 3) fraction[place] = text[i].unicode() - u'0';
        }
    }
    if (digits == 0 || i != n) return std::nullopt;
    const qint64 cents = whole * 100 + fraction[0] * 10 + fraction[1] + (fraction[2] >= 5 ? 1 : 0);
    return negative ? -cents : cents;
}

}  // namespace

std::optional<Money> Money::fromText(const QString& text) {
    const QString trimmed = text.trimmed();
    if (const auto cents = exactCents(trimmed)) return Money{*cents};
    // Exponent forms and very long numbers: through the double, which is exact enough there.
    const auto value = numbers::parseNumber(trimmed);
    if (!value || !std::isfinite(*value) || std::abs(*value) >= 1e15) return std::nullopt;
    return Money{std::llround(*value * 100.0)};
}
