// The backend's timestamps. Input: the text, as UTF-8.
//
// Checked besides not crashing: a stamp that reads is a valid local date-time (the user's clock,
// zone or not), and a zoned one written back in ISO 8601 reads as the same instant.

#include "core/laravel_date.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "property violated: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A zone with daylight saving, so that stamps without zone meet skipped and repeated hours.
    setenv("TZ", "Europe/Paris", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<LaravelDate> date = parseLaravelDate(text);
    if (!date) return 0;
    if (!date->dateTime.isValid()) fail("a stamp that reads gives an invalid date-time");
    if (date->dateTime.timeSpec() != Qt::LocalTime) fail("a stamp is not held in local time");
    if (!date->hasZone) return 0;

    const QDateTime utc = date->dateTime.toUTC();
    const int year = utc.date().year();
    if (year < 1 || year > 9999) return 0;  // ISO 8601 text has four year digits
    const std::optional<LaravelDate> again = parseLaravelDate(utc.toString(Qt::ISODateWithMs));
    if (!again || !again->hasZone || again->dateTime != date->dateTime)
        fail("a zoned stamp written in ISO 8601 does not read back");
    return 0;
}
