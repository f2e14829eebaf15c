#include "core/number_text.h"

#include <QStringList>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace numbers {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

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
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < s.size() && isDigit(s[i])) ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    return i == s.size();
}

}  // namespace

std::optional<double> parseNumber(const QString& text) {
    const std::string s = text.trimmed().toStdString();
    if (s == "NaN" || s == "+NaN" || s == "-NaN") return std::numeric_limits<double>::quiet_NaN();
    if (s == "Infinity" || s == "+Infinity") return std::numeric_limits<double>::infinity();
    if (s == "-Infinity") return -std::numeric_limits<double>::infinity();
    if (!isDecimalLiteral(s)) return std::nullopt;
    // strtod rounds correctly and turns overflow into an infinity, as a double literal would.
    return std::strtod(s.c_str(), nullptr);
}

QString formatDouble(double value) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (value == 0) return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // Shortest round-trip digits, then laid out like a JavaScript number with ".0" on whole values.
    char buf[64];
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
    if (exponent >= 21 || exponent < -6) {
        out = digits.substr(0, 1);
        if (n > 1) out += "." + digits.substr(1);
        out += exponent >= 0 ? "e+" : "e-";
        out += std::to_string(std::abs(exponent));
    } else if (exponent >= 0) {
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
        if (pieces.size() == 2) {
            const auto numerator = parseNumber(pieces[0]);
            const auto denominator = parseNumber(pieces[1]);
            if (numerator && denominator && *denominator != 0) return *numerator / *denominator;
        }
    }
    return parseNumber(text).value_or(1.0);
}

}  // namespace numbers
