#pragma once

#include <QString>

#include <compare>
#include <optional>

// An amount of FCFA in whole hundredths, so that sums and comparisons are exact: the backend and
// the user write amounts as decimal texts, which a double cannot always hold ("2500.505").
struct Money {
    qint64 cents = 0;

    // The amount a number text stands for, rounded half away from zero to the hundredth: "2500",
    // "2500.505", " -3.5 ", "1e3". No value for a text that does not read as a number
    // (numbers::parseNumber), for NaN and the infinities, and for amounts of 10^15 FCFA or more.
    [[nodiscard]] static std::optional<Money> fromText(const QString& text);
    // An amount the user typed: as fromText, and also with a decimal comma and blanks between digit
    // groups ("4 500", "12,5"), as French users write them. No value for a text that reads two ways
    // ("1.500": see numbers::ambiguousAmount).
    [[nodiscard]] static std::optional<Money> fromTyped(const QString& text);
    // `value` rounded half away from zero to the hundredth; no value when not finite or too large.
    [[nodiscard]] static std::optional<Money> fromDouble(double value);

    // This amount times `factor` (a quantity), rounded half away from zero to the hundredth. The
    // product is taken to the millionth of a hundredth first, so that 1.1 × 650 gives 715.00 and
    // not the 715.0000000000001 of binary arithmetic.
    [[nodiscard]] Money times(double factor) const;
    // `price` × `quantity` taken exactly, then rounded once half away from zero to the hundredth, so
    // that 0.125 × 4000 gives 500.00 (rounding the price first would give 520.00). Zero when the
    // product is not finite or too large.
    [[nodiscard]] static Money ofProduct(double price, double quantity);

    // The nearest double: the shortest text of that double is this amount's decimal text.
    [[nodiscard]] double toDouble() const { return static_cast<double>(cents) / 100.0; }
    // The number text the request bodies carry: "715.0", "333.33", "-0.5".
    [[nodiscard]] QString toNumberText() const;
    // English (United States) layout, two decimals, `symbol` in front and a minus before it:
    // "+ 1,500.00", "-1,234.50".
    [[nodiscard]] QString toEnUs(const QString& symbol = {}) const;
    // French spreadsheet layout: decimal comma, two decimals, no grouping ("-1234,50").
    [[nodiscard]] QString toDecimalComma() const;

    Money& operator+=(Money other) {
        cents += other.cents;
        return *this;
    }
    Money& operator-=(Money other) {
        cents -= other.cents;
        return *this;
    }
    friend Money operator+(Money a, Money b) { return a += b; }
    friend Money operator-(Money a, Money b) { return a -= b; }

    bool operator==(const Money&) const = default;
    auto operator<=>(const Money&) const = default;
};
