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

// A number as French users type it, brought to the form parseNumber reads: blanks at both ends
// and between digit groups dropped ("4 500", also with no-break spaces), a lone decimal comma made
// a point ("2,5"). Other texts come back trimmed and otherwise unchanged.
[[nodiscard]] QString normalizeTyped(const QString& text);
// For an amount of money typed with one point or comma followed by exactly three digits ("1.500",
// "1,500"), which French users write for a thousand and a half as often as for one and a half: both
// readings, as the question to ask ("1 500 ou 1,5 ?"). No value when the text reads one way only.
[[nodiscard]] std::optional<QString> ambiguousAmount(const QString& text);
// parseNumber of normalizeTyped; no value either for NaN and the infinities.
[[nodiscard]] std::optional<double> parseTyped(const QString& text);
// A typed quantity that may be a fraction ("1/4", "2,5", "3 / 4"); no value when it does not read,
// is not finite, or divides by zero.
[[nodiscard]] std::optional<double> parseTypedFraction(const QString& text);

}  // namespace numbers
