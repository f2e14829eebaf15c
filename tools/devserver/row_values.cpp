/*
 * Converts database column values to JSON, with SQL NULL becoming JSON null in every converter.
 */
#include "row_values.h"

#include "timestamps.h"

#include <cmath>

namespace row {

Json integer(const QVariant& value) {
    return value.isNull() ? Json(nullptr) : Json(value.toLongLong());
}

Json textValue(const QVariant& value) {
    return value.isNull() ? Json(nullptr) : Json(value.toString().toStdString());
}

Json decimal(const QVariant& value) {
    return value.isNull() ? Json(nullptr) : Json(decimalText(value.toDouble()).toStdString());
}

Json quantity(const QVariant& value) {
    if (value.isNull()) return nullptr;
    const double number = value.toDouble();
    // Whole values below 9e15 in magnitude become integers, e.g. 3.0 → 3, while 2.5 stays a float.
    if (number == std::floor(number) && std::abs(number) < 9e15) return static_cast<qint64>(number);
    return number;
}

}  // namespace row
