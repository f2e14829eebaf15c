/*
 * Turns an order status value into display text and colours for the order list and the receipt.
 */
#include "views/components/order_status_style.h"

#include "models/order_status.h"
#include "views/constants.h"

namespace order_status_style {

QString label(const std::optional<QString>& statut) {
    if (!statut) return {};
    if (*statut == order_status::kWaiting) return QStringLiteral("En attente");
    if (*statut == order_status::kInPreparation) return QStringLiteral("En préparation");
    if (*statut == order_status::kDelivered) return QStringLiteral("Livré");
    if (*statut == order_status::kCancelled) return QStringLiteral("Annulé");
    // An unknown value is shown exactly as received.
    return *statut;
}

QColor labelColor(const QString& label) {
    // Because the colour follows the label text, "En préparation", "Annulé" and any unknown value
    // all come out red.
    if (label == QLatin1String("En attente")) return constants::kBlueGrey;
    if (label == QStringLiteral("Livré")) return constants::kGreen;
    return constants::kRed;
}

ReceiptHeading receiptHeading(const std::optional<QString>& statut) {
    // A missing status becomes the empty key and falls through to the default heading.
    const QString key = statut.value_or(QString());
    if (key == QLatin1String("waiting_")) return {QStringLiteral("En attente"), QColor(158, 158, 158)};
    if (key == QLatin1String("in_preparation_"))
        return {QStringLiteral("En préparation"), constants::kOrange};
    if (key == QLatin1String("delivered_")) return {QStringLiteral("Livrée"), constants::kGreen};
    return {QStringLiteral("Détails du commande"), constants::kOrange};
}

}  // namespace order_status_style
