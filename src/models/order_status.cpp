/*
 * Turns order status values into French labels, label colors and receipt headings.
 */
#include "models/order_status.h"

namespace order_status {

QString label(const std::optional<QString>& statut) {
    // An absent status gives an empty label; an unknown value is shown as the backend wrote it.
    if (!statut) return {};
    if (*statut == kWaiting) return QStringLiteral("En attente");
    if (*statut == kInPreparation) return QStringLiteral("En préparation");
    if (*statut == kDelivered) return QStringLiteral("Livré");
    if (*statut == kCancelled) return QStringLiteral("Annulé");
    return *statut;
}

// Goes by the label text, not the status: only the waiting and delivered labels get their own
// colors, so in preparation, cancelled, unknown and empty labels all come out red.
Rgb labelColor(const QString& label) {
    if (label == QLatin1String("En attente")) return kBlueGrey;
    if (label == QStringLiteral("Livré")) return kGreen;
    return kRed;
}

// A status matching none of the three keys, absent included, gets the generic heading with the
// same color as in preparation.
ReceiptHeading receiptHeading(const std::optional<QString>& statut) {
    const QString key = statut.value_or(QString());
    if (key == QLatin1String("waiting_")) return {QStringLiteral("En attente"), {158, 158, 158}};
    if (key == QLatin1String("in_preparation_")) return {QStringLiteral("En préparation"), {255, 152, 0}};
    if (key == QLatin1String("delivered_")) return {QStringLiteral("Livrée"), {76, 175, 80}};
    return {QStringLiteral("Détails du commande"), {255, 152, 0}};
}

}  // namespace order_status
