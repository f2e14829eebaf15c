#pragma once

#include "models/vehicule.h"

#include <QString>

// A vehicle as the companies list and the bus order form write it, with words for missing parts.
namespace vehicule_text {

[[nodiscard]] QString registrationText(const Vehicule& vehicule);
[[nodiscard]] QString modelText(const Vehicule& vehicule);
[[nodiscard]] QString typeText(const Vehicule& vehicule);
// "type - registration - model".
[[nodiscard]] QString vehiculeText(const Vehicule& vehicule);

}  // namespace vehicule_text
