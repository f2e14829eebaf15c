#pragma once

#include <QString>

#include <optional>

// An amount of FCFA in whole hundredths, so that sums and comparisons are exact: the backend and
// the user write amounts as decimal texts, which a double cannot always hold ("2500.505").
struct Money {
    qint64 cents = 0;

    // The amount a number text stands for, rounded half away from zero to the hundredth: "2500",
    // "2500.505", " -3.5 ", "1e3". No value for a text that does not read as a number
    // (numbers::parseNumber), for NaN and the infinities, and for amounts of 10^15 FCFA or more.
    [[nodiscard]] static std::optional<Money> fromText(const QString& text);

    bool operator==(const Money&) const = default;
};
