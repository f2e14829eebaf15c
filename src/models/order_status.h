#pragma once

#include <QLatin1String>
#include <QString>

#include <optional>

// A colour as red, green and blue, so that the records need no GUI library.
struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;

    bool operator==(const Rgb&) const = default;
};

// Values of Order::type.
namespace order_type {

inline constexpr QLatin1String kBus("bus");            // a trip, and seat numbers on every line
inline constexpr QLatin1String kPersonal("personal");  // a customer and a delivery address
// The only delivery type sent with a personal order.
inline constexpr QLatin1String kDelivery("delivery");

}  // namespace order_type

// Values of Order::statut and how the screens show them.
namespace order_status {

inline constexpr QLatin1String kWaiting("waiting");
inline constexpr QLatin1String kInPreparation("in_preparation");
inline constexpr QLatin1String kDelivered("delivered");
inline constexpr QLatin1String kCancelled("cancelled");
// The one seat status the application tests (OrderItemSeat::statut).
inline constexpr QLatin1String kSeatReturned("returned");

inline constexpr Rgb kBlueGrey{0x60, 0x7D, 0x8B};
inline constexpr Rgb kGreen{0x4C, 0xAF, 0x50};
inline constexpr Rgb kRed{0xF4, 0x43, 0x36};

// The label of the order list: "En attente", "En préparation", "Livré", "Annulé" for the four
// values (exact, case-sensitive), any other value itself, the empty text when there is none.
[[nodiscard]] QString label(const std::optional<QString>& statut);

// Chosen from the label, not the value: blue-grey for "En attente", green for "Livré", red otherwise.
[[nodiscard]] Rgb labelColor(const QString& label);

struct ReceiptHeading {
    QString title;
    Rgb color;
};

// The receipt's own table is keyed "waiting_", "in_preparation_", "delivered_" (trailing
// underscore), so a real status value always falls to "Détails du commande" in orange.
[[nodiscard]] ReceiptHeading receiptHeading(const std::optional<QString>& statut);

}  // namespace order_status
