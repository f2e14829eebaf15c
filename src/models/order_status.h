#pragma once

#include <QLatin1String>

// Values of Order::type.
namespace order_type {

inline constexpr QLatin1String kBus("bus");            // a trip, and seat numbers on every line
inline constexpr QLatin1String kPersonal("personal");  // a customer and a delivery address
// The only delivery type sent with a personal order.
inline constexpr QLatin1String kDelivery("delivery");

}  // namespace order_type

// Values of Order::statut.
namespace order_status {

inline constexpr QLatin1String kWaiting("waiting");
inline constexpr QLatin1String kInPreparation("in_preparation");
inline constexpr QLatin1String kDelivered("delivered");
inline constexpr QLatin1String kCancelled("cancelled");
// The one seat status the application tests (OrderItemSeat::statut).
inline constexpr QLatin1String kSeatReturned("returned");

}  // namespace order_status
