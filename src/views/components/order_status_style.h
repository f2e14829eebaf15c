#pragma once

#include <QColor>
#include <QString>

#include <optional>

// How the screens and the receipt show an order's status (the values are in models/order_status.h).
namespace order_status_style {

// The label of the order list: "En attente", "En préparation", "Livré", "Annulé" for the four
// values (exact, case-sensitive), any other value itself, the empty text when there is none.
[[nodiscard]] QString label(const std::optional<QString>& statut);

// Chosen from the label, not the value: blue-grey for "En attente", green for "Livré", red otherwise.
[[nodiscard]] QColor labelColor(const QString& label);

struct ReceiptHeading {
    QString title;
    QColor color;
};

// The receipt's own table is keyed "waiting_", "in_preparation_", "delivered_" (trailing
// underscore), so a real status value always falls to "Détails du commande" in orange.
[[nodiscard]] ReceiptHeading receiptHeading(const std::optional<QString>& statut);

}  // namespace order_status_style
