#pragma once

#include "reply.h"

#include <QVariant>

// Column value → JSON in the backend's types: integers as integers, amounts as "2500.00" strings,
// quantities as integers when whole.
namespace row {

[[nodiscard]] Json integer(const QVariant& value);
[[nodiscard]] Json textValue(const QVariant& value);
[[nodiscard]] Json decimal(const QVariant& value);
[[nodiscard]] Json quantity(const QVariant& value);

}  // namespace row
