/*
 * Helpers that build JSON bodies for products, product lists and the signed-in user, and route
 * them on a ScreenWindow's fake server. product() builds one product object, kProducts holds four
 * of them, and productsAnswer wraps any array in a {"products": ...} body. serveLists stores a
 * token and restaurant id 3, then answers the products, transactions and user GETs for that
 * restaurant. useLagosTime changes the process time zone, so it affects every local-time
 * conversion made after it.
 */
#pragma once
// The stock screens over a fake backend: a restaurant with a few products, categories and
// transactions, a fixed clock (2 May 2024, 20:00) and Lagos time (UTC+1).
#include "views/account_screens_harness.h"

#include "support/fake_clock.h"
#include "support/fake_save_file_dialog.h"

#include <QListView>
#include <QStackedWidget>

#include <ctime>
#include <nlohmann/json.hpp>

namespace stock_fixture {

using Json = nlohmann::ordered_json;

// Name, stock, unit and category are Json rather than strings, so a test can pass numbers or null;
// the price is always a string.
inline Json product(int id, Json name, const char* price, Json stock = "10", Json unit = "kg",
                    Json category = Json{{"id", 1}, {"name", "Céréales"}, {"description", nullptr}}) {
    return {{"id", id},
            {"name", std::move(name)},
            {"type", "product"},
            {"unit", std::move(unit)},
            {"stock", stock},
            {"unit_price", price},
            {"description", nullptr},
            {"category", std::move(category)}};
}

inline QByteArray productsAnswer(const Json& products) {
    return QByteArray::fromStdString(Json{{"products", products}}.dump());
}

// The prices are strings written in different forms ("650.00", "1000", "5000.3").
inline const Json kProducts = Json::array({product(1, "Riz brisé", "650.00"), product(2, "Huile", "1000"),
                                           product(3, "Oignons", "5000.3"), product(4, "Sucre", "2000")});

inline QByteArray userAnswer(const char* role) {
    return QByteArray::fromStdString(Json{
        {"user", {{"id", 7}, {"name", "Awa"}, {"username", "awa"}, {"role", role}, {"restaurant", nullptr}}}}
                                         .dump());
}

inline void useLagosTime() {
    // tzset makes the C library reread TZ; without it, local-time conversions keep the zone read
    // earlier.
    qputenv("TZ", "Africa/Lagos");
    tzset();
}

// Routes every list the stock screens read; `products` and `transactions` are JSON arrays.
inline void serveLists(ScreenWindow& window, const Json& products, const Json& transactions,
                       const char* role = "admin") {
    window.backend().setToken(QStringLiteral("tok"));
    // The id 3 has to match the "/3" suffix of the product and transaction routes below.
    window.backend().setRestaurantId(3);
    window.server().setRoute("GET", "/api/products/3", ScriptedAnswer::json(200, productsAnswer(products)));
    window.server().setRoute(
        "GET", "/api/transactions/3",
        ScriptedAnswer::json(200, QByteArray::fromStdString(Json{{"transactions", transactions}}.dump())));
    window.server().setRoute("GET", "/api/user", ScriptedAnswer::json(200, userAnswer(role)));
}

// The stack must have a current widget, since its object name is read without a check.
[[nodiscard]] inline QString currentPage(const QStackedWidget* pages) {
    return pages->currentWidget()->objectName();
}

}  // namespace stock_fixture
