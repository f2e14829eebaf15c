/*
 * Turns a vehicle's optional fields into display text, giving a fixed French phrase for each field
 * that is missing.
 */
#include "views/components/vehicule_text.h"

namespace vehicule_text {

QString registrationText(const Vehicule& vehicule) {
    return vehicule.registrationNo.value_or(QStringLiteral("Immatriculation inconnue"));
}

QString modelText(const Vehicule& vehicule) {
    return vehicule.model.value_or(QStringLiteral("Modèle inconnu"));
}

QString typeText(const Vehicule& vehicule) {
    return vehicule.type.value_or(QStringLiteral("Type inconnu"));
}

// All three parts always appear: a vehicle without a registration gives "type - Immatriculation
// inconnue - model".
QString vehiculeText(const Vehicule& vehicule) {
    return typeText(vehicule) + QStringLiteral(" - ") + registrationText(vehicule) + QStringLiteral(" - ") +
           modelText(vehicule);
}

}  // namespace vehicule_text
