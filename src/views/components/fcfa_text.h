#pragma once

#include "core/money.h"

#include <QString>

// Amounts as the figures show them: whole FCFA, halves away from zero.
namespace fcfa {

[[nodiscard]] qint64 wholeFrancs(Money amount);
// "2501 FCFA".
[[nodiscard]] QString text(Money amount);

}  // namespace fcfa
