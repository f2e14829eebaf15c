#pragma once

#include <QString>

#include <optional>

namespace numbers {

// Reads a number typed or sent as text: blanks at both ends ignored, an optional sign, digits with
// an optional point, an optional exponent, or the words NaN and Infinity. Anything else (the empty
// text, "null", letters, "12,5") gives no value; callers choose their fallback.
[[nodiscard]] std::optional<double> parseNumber(const QString& text);

// parseNumber with a fallback for texts that do not read.
[[nodiscard]] inline double parseNumberOr(const QString& text, double fallback) {
    return parseNumber(text).value_or(fallback);
}

// The shortest decimal text that reads back as the same double, always with a point or an
// exponent: 5000 -> "5000.0", 2750.5 -> "2750.5", 1e21 -> "1e+21", 1.5e-7 -> "1.5e-7",
// NaN -> "NaN", infinities -> "Infinity" / "-Infinity".
[[nodiscard]] QString formatDouble(double value);

// A typed quantity: "a/b" reads as a fraction, anything that does not read gives 1.
[[nodiscard]] double parseFractionOrDouble(const QString& text);

}  // namespace numbers
