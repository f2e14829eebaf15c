#pragma once

#include "models/accompaniment_menu.h"
#include "models/addresse.h"
#include "models/company.h"
#include "models/drink_menu.h"
#include "models/menu_categorie.h"
#include "models/order.h"
#include "models/product.h"
#include "models/transaction.h"
#include "models/user.h"

#include <QString>

// A record with everything it holds, as one text: most records have no equality, and two reads of
// one JSON text (one sharing nested records, one not) must still give the same fields.
namespace fuzz {

[[nodiscard]] QString recordText(const Accompaniment& record);
[[nodiscard]] QString recordText(const AccompanimentMenu& record);
[[nodiscard]] QString recordText(const Addresse& record);
[[nodiscard]] QString recordText(const BusRoute& record);
[[nodiscard]] QString recordText(const Company& record);
[[nodiscard]] QString recordText(const Customer& record);
[[nodiscard]] QString recordText(const Drink& record);
[[nodiscard]] QString recordText(const DrinkMenu& record);
[[nodiscard]] QString recordText(const Menu& record);
[[nodiscard]] QString recordText(const MenuCategorie& record);
[[nodiscard]] QString recordText(const Order& record);
[[nodiscard]] QString recordText(const OrderItem& record);
[[nodiscard]] QString recordText(const OrderItemSeat& record);
[[nodiscard]] QString recordText(const Plat& record);
[[nodiscard]] QString recordText(const Product& record);
[[nodiscard]] QString recordText(const ProductCategorie& record);
[[nodiscard]] QString recordText(const Restaurant& record);
[[nodiscard]] QString recordText(const Transaction& record);
[[nodiscard]] QString recordText(const TransactionItem& record);
[[nodiscard]] QString recordText(const Trip& record);
[[nodiscard]] QString recordText(const User& record);
[[nodiscard]] QString recordText(const Vehicule& record);

}  // namespace fuzz
