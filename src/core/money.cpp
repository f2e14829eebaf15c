#include "core/money.h"

#include "core/number_text.h"

#include <cmath>
#include <cstdlib>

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

// "1234567" -> "1,234,567"
QString grouped(qint64 whole) {
    QString digits = QString::number(whole);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, u',');
    return digits;
}

QString twoDecimals(qint64 cents) {
    return QStringLiteral("%1").arg(cents % 100, 2, 10, QChar(u'0'));
}

}  // namespace

std::optional<Money> Money::fromText(const QString& text) {
    const QString trimmed = text.trimmed();
    if (const auto cents = exactCents(trimmed)) return Money{*cents};
    // Exponent forms and very long numbers: through the double, which is exact enough there.
    const auto value = numbers::parseNumber(trimmed);
    if (!value) return std::nullopt;
    return fromDouble(*value);
}

std::optional<Money> Money::fromTyped(const QString& text) {
    if (numbers::ambiguousAmount(text)) return std::nullopt;
    return fromText(numbers::normalizeTyped(text));
}

std::optional<Money> Money::fromDouble(double value) {
    if (!std::isfinite(value) || std::abs(value) >= 1e15) return std::nullopt;
    return Money{std::llround(value * 100.0)};
}

namespace {

// An amount in hundredths as a double, rounded to whole hundredths. Binary noise sits far below a
// millionth of a hundredth; real half-hundredths stay halves.
Money settledCents(double cents) {
    if (!std::isfinite(cents) || std::abs(cents) >= 1e17) return Money{0};
    const double settled = std::round(cents * 1e6) / 1e6;
    return Money{std::llround(settled)};
}

}  // namespace

Money Money::times(double factor) const {
    return settledCents(static_cast<double>(cents) * factor);
}

Money Money::ofProduct(double price, double quantity) {
    return settledCents(price * quantity * 100.0);
}

QString Money::toNumberText() const {
    return numbers::formatDouble(toDouble());
}

QString Money::toEnUs(const QString& symbol) const {
    const qint64 magnitude = std::llabs(cents);
    return (cents < 0 ? QStringLiteral("-") : QString()) + symbol + grouped(magnitude / 100) + u'.' +
           twoDecimals(magnitude);
}

QString Money::toDecimalComma() const {
    const qint64 magnitude = std::llabs(cents);
    return (cents < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) + u',' +
           twoDecimals(magnitude);
}
