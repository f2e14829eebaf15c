// Numbers as text: parseNumber, parseFractionOrDouble and formatDouble. Input: the text, as UTF-8;
// its last eight bytes are also taken as the bits of a double.
//
// Checked besides not crashing: formatDouble gives a text that parseNumber reads back as the same
// double, bit for bit (so -0.0 stays negative), NaN as NaN.

#include "core/number_text.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void fail(const char* what, double value) {
    std::fprintf(stderr, "property violated: %s (%a)\n", what, value);
    std::abort();
}

void checkRoundTrip(double value) {
    const QString text = numbers::formatDouble(value);
    const std::optional<double> back = numbers::parseNumber(text);
    if (!back) fail("formatDouble gives a text parseNumber refuses", value);
    if (std::isnan(value) ? !std::isnan(*back)
                          : std::bit_cast<uint64_t>(*back) != std::bit_cast<uint64_t>(value))
        fail("parseNumber(formatDouble(x)) is not x", value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const std::optional<double> value = numbers::parseNumber(text)) checkRoundTrip(*value);
    (void)numbers::parseFractionOrDouble(text);

    if (size >= sizeof(double)) {
        double bits = 0;
        std::memcpy(&bits, data + size - sizeof(double), sizeof(double));
        checkRoundTrip(bits);
    }
    return 0;
}
