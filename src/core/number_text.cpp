/*
 * Converts between doubles and the locale-free number texts requests carry, and brings French
 * typing to that form. parseNumber checks the literal's shape before from_chars converts it, with
 * outOfRange answering past double's range; formatDouble lays out the shortest round-trip digits
 * as JavaScript does. Typed readers run normalizeTyped then parseNumber; the two fraction readers
 * differ on failure.
 */
#include "core/number_text.h"

#include <QRegularExpression>
#include <QStringList>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace numbers {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// sign? (digits ('.' digits?)? | '.' digits) ([eE] sign? digits)?
bool isDecimalLiteral(const std::string& s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    }
    // The count spans both sides of the point, so ".5" and "5." pass while ".", "+" and "e5" fail.
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < s.size() && isDigit(s[i])) ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    // Any leftover character, such as the comma of "12,5", rejects the text.
    return i == s.size();
}

// from_chars refuses a value past the range of double; a literal written that way reads as a
// double literal would: an infinity when it is too large, a signed zero when it is too small.
double outOfRange(const std::string& s) {
    const std::size_t n = s.size();
    std::size_t i = (s.front() == '-' || s.front() == '+') ? 1 : 0;
    long long power = 0;  // the power of ten of the first significant digit
    bool found = false;
    long long integerDigits = 0;
    for (; i < n && isDigit(s[i]); ++i) {
        // Leading zeros are skipped: for "00123e400" three digits count, power becomes 2, then
        // 402.
        if (found || s[i] != '0') found = true, ++integerDigits;
    }
    if (found) power = integerDigits - 1;
    if (i < n && s[i] == '.') {
        long long zeros = 0;
        for (++i; i < n && isDigit(s[i]); ++i) {
            if (found) continue;
            if (s[i] == '0') {
                ++zeros;
            } else {
                found = true;
                // For "0.00045" three zeros follow the point, so the first significant digit sits
                // at power -4.
                power = -(zeros + 1);
            }
        }
    }
    if (i < n) {  // the exponent, syntax already checked
        // s[i] is the 'e'; a '+' is stepped over because from_chars reads a '-' but not a '+'.
        const std::size_t digits = i + 1 + (s[i + 1] == '+' ? 1 : 0);
        long long exponent = 0;
        // An exponent too long for long long becomes half its limit, which keeps its sign for the
        // sum without overflowing it.
        if (std::from_chars(s.data() + digits, s.data() + n, exponent).ec == std::errc::result_out_of_range)
            exponent = s[digits] == '-' ? std::numeric_limits<long long>::min() / 2
                                        : std::numeric_limits<long long>::max() / 2;
        power += exponent;
    }
    // A first digit at power 1 or more means too large, else too small: "1e400" gives infinity,
    // "1e-400" zero.
    const double value = power > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return s.front() == '-' ? -value : value;
}

}  // namespace

std::optional<double> parseNumber(const QString& text) {
    const std::string s = text.trimmed().toStdString();
    if (s == "NaN" || s == "+NaN" || s == "-NaN") return std::numeric_limits<double>::quiet_NaN();
    if (s == "Infinity" || s == "+Infinity") return std::numeric_limits<double>::infinity();
    if (s == "-Infinity") return -std::numeric_limits<double>::infinity();
    if (!isDecimalLiteral(s)) return std::nullopt;
    // from_chars ignores the process locale (a French LC_NUMERIC would make strtod stop at the
    // point) and rounds correctly; it takes no leading '+'.
    const char* first = s.data() + (s.front() == '+' ? 1 : 0);
    double value = 0;
    const auto [end, error] = std::from_chars(first, s.data() + s.size(), value);
    if (error == std::errc::result_out_of_range) return outOfRange(s);
    if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

QString formatDouble(double value) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (value == 0) return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // Shortest round-trip digits, then laid out like a JavaScript number with ".0" on whole values.
    char buf[64];
    // Without a precision, scientific to_chars gives the shortest digits that read back as value:
    // 2750.5 becomes "2.7505e+03", so digits "27505" and exponent 3.
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string sci(buf, result.ptr);
    const auto ePos = sci.find('e');
    const int exponent = std::stoi(sci.substr(ePos + 1));
    std::string mantissa = sci.substr(0, ePos);
    const bool negative = mantissa.front() == '-';
    if (negative) mantissa.erase(0, 1);
    std::string digits;
    for (char c : mantissa)
        if (c != '.') digits += c;

    std::string out;
    const int n = static_cast<int>(digits.size());
    // JavaScript's limits: exponents from -7 down or from 21 up use exponent form, as 1.5e-7 gives
    // "1.5e-7".
    if (exponent >= 21 || exponent < -6) {
        out = digits.substr(0, 1);
        if (n > 1) out += "." + digits.substr(1);
        out += exponent >= 0 ? "e+" : "e-";
        out += std::to_string(std::abs(exponent));
    } else if (exponent >= 0) {
        // 5000 has digits "5" and exponent 3: three zeros are padded and ".0" added, giving
        // "5000.0"; 2750.5 splits after four digits.
        if (n <= exponent + 1) {
            out = digits + std::string(static_cast<std::size_t>(exponent + 1 - n), '0') + ".0";
        } else {
            out = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                  digits.substr(static_cast<std::size_t>(exponent + 1));
        }
    } else {
        out = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    return QString::fromLatin1((negative ? "-" : "") + out);
}

double parseFractionOrDouble(const QString& text) {
    if (text.contains(u'/')) {
        const QStringList pieces = text.split(u'/');
        // "1/2/3", a zero denominator or an unreadable side falls through to parseNumber, which
        // fails on the '/' and so gives 1.
        if (pieces.size() == 2) {
            const auto numerator = parseNumber(pieces[0]);
            const auto denominator = parseNumber(pieces[1]);
            if (numerator && denominator && *denominator != 0) return *numerator / *denominator;
        }
    }
    return parseNumber(text).value_or(1.0);
}

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F) || c == QChar(0x2009);
}

}  // namespace

QString normalizeTyped(const QString& text) {
    const QString trimmed = text.trimmed();
    QString out;
    out.reserve(trimmed.size());
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        // Two blanks in a row stay: in "4  500" the first blank is followed by a blank, not a
        // digit, so the text remains unreadable.
        const QChar c = trimmed[i];
        // Only a blank between two digits is a group separator; "4 ,5" stays unreadable.
        if (isBlank(c) && !out.isEmpty() && out.back().isDigit() && i + 1 < trimmed.size() &&
            trimmed[i + 1].isDigit())
            continue;
        out += c;
    }
    // "12,5" becomes "12.5"; with two commas or a point as well, as in "1.234,5", the text is left
    // for parseNumber to refuse.
    if (out.count(u',') == 1 && !out.contains(u'.')) out.replace(u',', u'.');
    return out;
}

std::optional<QString> ambiguousAmount(const QString& text) {
    const QString typed = text.trimmed();
    // The whole part has one to three digits and no leading zero, so "0.500" and "1234.500" read
    // one way only.
    static const QRegularExpression kGroupOrDecimals(
        QStringLiteral("^([+-]?)([1-9][0-9]{0,2})[.,]([0-9]{3})$"));
    const QRegularExpressionMatch match = kGroupOrDecimals.match(typed);
    if (!match.hasMatch()) return std::nullopt;
    const QString sign = match.captured(1) == u"-" ? QStringLiteral("-") : QString();
    const QString whole = match.captured(2);
    QString decimals = match.captured(3);
    while (decimals.endsWith(u'0')) decimals.chop(1);
    // Trailing zeros are trimmed from the decimal reading: "1.500" asks "1 500 ou 1,5 ?", "2,000"
    // asks "2 000 ou 2 ?"; a '+' sign is not repeated.
    const QString asDecimal = sign + whole + (decimals.isEmpty() ? QString() : u',' + decimals);
    return sign + whole + u' ' + match.captured(3) + QStringLiteral(" ou ") + asDecimal +
           QStringLiteral(" ?");
}

std::optional<double> parseTyped(const QString& text) {
    const auto value = parseNumber(normalizeTyped(text));
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

std::optional<double> parseTypedFraction(const QString& text) {
    // Unlike parseFractionOrDouble this gives no value rather than 1; "3 / 4" works because
    // normalizeTyped trims each side.
    if (!text.contains(u'/')) return parseTyped(text);
    const QStringList pieces = text.split(u'/');
    if (pieces.size() != 2) return std::nullopt;
    const auto numerator = parseTyped(pieces[0]);
    const auto denominator = parseTyped(pieces[1]);
    if (!numerator || !denominator || *denominator == 0) return std::nullopt;
    return *numerator / *denominator;
}

}  // namespace numbers
