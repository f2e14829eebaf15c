/*
 * Turns one restaurant's catalog rows into JSON. Each function runs queries filtered by restaurant
 * id and attaches child rows to their parents in memory through std::map keyed by id, so output
 * comes in ascending id order. MenuCatalog::load runs five queries in a fixed order: categories
 * and dishes go into lookup maps, menus are built embedding copies of them, side dishes and drinks
 * are appended to their menus, and last each category is built with copies of its menus. The
 * company and vehicle views share one vehicle query and one row-to-JSON helper per table.
 */
#include "catalog_views.h"

#include "row_values.h"
#include "sql.h"

namespace {

// Reads columns by position, so the SELECT in MenuCatalog::load must list id, restaurant_id, name
// and description in that order.
Json categoryJson(const QSqlQuery& q) {
    return Json{{"id", row::integer(q.value(0))},
                {"restaurant_id", row::integer(q.value(1))},
                {"name", row::textValue(q.value(2))},
                {"description", row::textValue(q.value(3))}};
}

// Expects id, restaurant_id, name, contact and logo_path at positions 0 to 4. A NULL logo_path
// gives a null logo_url; any other path is appended to origin as is, with no separator added.
Json companyJson(const QSqlQuery& q, const QString& origin) {
    const QVariant logo = q.value(4);
    return Json{{"id", row::integer(q.value(0))},
                {"restaurant_id", row::integer(q.value(1))},
                {"name", row::textValue(q.value(2))},
                {"contact", row::textValue(q.value(3))},
                {"logo_url", logo.isNull() ? Json(nullptr) : Json((origin + logo.toString()).toStdString())}};
}

// Positions follow kVehiculeColumns; is_active goes out through row::integer, as a number rather
// than a boolean.
Json vehiculeJson(const QSqlQuery& q) {
    return Json{{"id", row::integer(q.value(0))},
                {"company_id", row::integer(q.value(1))},
                {"registration_no", row::textValue(q.value(2))},
                {"type", row::textValue(q.value(3))},
                {"model", row::textValue(q.value(4))},
                {"capacity", row::integer(q.value(5))},
                {"is_active", row::integer(q.value(6))}};
}

// The join keeps only vehicles whose company belongs to restaurant :r, the same filter the callers
// use when they load companies, which lets them look a vehicle's company up by company_id.
constexpr auto kVehiculeColumns =
    "SELECT v.id, v.company_id, v.registration_no, v.type, v.model, v.capacity, v.is_active "
    "FROM vehicules v JOIN companies c ON c.id = v.company_id WHERE c.restaurant_id = :r ORDER BY v.id";

}  // namespace

MenuCatalog MenuCatalog::load(const QSqlDatabase& db, qint64 restaurantId) {
    MenuCatalog catalog;
    // Keyed by id so each menu finds its category without another query, and the final loop walks
    // categories in id order.
    std::map<qint64, Json> categories;
    auto q = sql::run(db,
                      "SELECT id, restaurant_id, name, description FROM menu_categories "
                      "WHERE restaurant_id = :r ORDER BY id",
                      {{":r", restaurantId}});
    while (q.next()) categories[q.value(0).toLongLong()] = categoryJson(q);

    // No ORDER BY is needed because the map orders dishes by id and they are only looked up.
    std::map<qint64, Json> plats;
    q = sql::run(db, "SELECT id, name, description, origine FROM plats WHERE restaurant_id = :r",
                 {{":r", restaurantId}});
    while (q.next()) {
        plats[q.value(0).toLongLong()] = Json{{"id", row::integer(q.value(0))},
                                              {"name", row::textValue(q.value(1))},
                                              {"description", row::textValue(q.value(2))},
                                              {"origine", row::textValue(q.value(3))}};
    }

    q = sql::run(db,
                 "SELECT id, restaurant_id, menu_categorie_id, plat_id, name, description, price, image_url, "
                 "is_active, is_customizable FROM menus WHERE restaurant_id = :r ORDER BY id",
                 {{":r", restaurantId}});
    // A menu whose category or dish id is not in the maps, for example one owned by another
    // restaurant, gets null there; the ones found are copied into the menu.
    while (q.next()) {
        const auto category = categories.find(q.value(2).toLongLong());
        const auto plat = plats.find(q.value(3).toLongLong());
        // Both link arrays start empty so the two loops below only append to them.
        catalog.m_menus[q.value(0).toLongLong()] =
            Json{{"id", row::integer(q.value(0))},
                 {"restaurant_id", row::integer(q.value(1))},
                 {"menu_categorie_id", row::integer(q.value(2))},
                 {"plat_id", row::integer(q.value(3))},
                 {"name", row::textValue(q.value(4))},
                 {"description", row::textValue(q.value(5))},
                 {"price", row::decimal(q.value(6))},
                 {"image_url", row::textValue(q.value(7))},
                 {"is_active", row::integer(q.value(8))},
                 {"is_customizable", row::integer(q.value(9))},
                 {"menu_categorie", category == categories.end() ? Json(nullptr) : category->second},
                 {"plat", plat == plats.end() ? Json(nullptr) : plat->second},
                 {"accompaniment_menus", Json::array()},
                 {"drink_menus", Json::array()}};
    }

    q = sql::run(db,
                 "SELECT am.id, am.menu_id, am.accompaniment_id, am.quantity, a.name, a.description, a.price "
                 "FROM accompaniment_menus am JOIN accompaniments a ON a.id = am.accompaniment_id "
                 "JOIN menus m ON m.id = am.menu_id WHERE m.restaurant_id = :r ORDER BY am.id",
                 {{":r", restaurantId}});
    while (q.next()) {
        // The join on menus filters by the same restaurant, so menu_id names a menu stored above.
        // Rows come in link id order, so each menu lists its side dishes that way. The nested
        // accompaniment repeats accompaniment_id as its id.
        catalog.m_menus[q.value(1).toLongLong()]["accompaniment_menus"].push_back(
            Json{{"id", row::integer(q.value(0))},
                 {"menu_id", row::integer(q.value(1))},
                 {"accompaniment_id", row::integer(q.value(2))},
                 {"quantity", row::integer(q.value(3))},
                 {"accompaniment", Json{{"id", row::integer(q.value(2))},
                                        {"name", row::textValue(q.value(4))},
                                        {"description", row::textValue(q.value(5))},
                                        {"price", row::decimal(q.value(6))}}}});
    }

    q = sql::run(db,
                 "SELECT dm.id, dm.menu_id, dm.drink_id, dm.quantity, d.name, d.description, d.size, d.price "
                 "FROM drink_menus dm JOIN drinks d ON d.id = dm.drink_id "
                 "JOIN menus m ON m.id = dm.menu_id WHERE m.restaurant_id = :r ORDER BY dm.id",
                 {{":r", restaurantId}});
    while (q.next()) {
        // Same pattern as the side dishes: each drink link carries a nested drink whose id is
        // drink_id, plus its size.
        catalog.m_menus[q.value(1).toLongLong()]["drink_menus"].push_back(
            Json{{"id", row::integer(q.value(0))},
                 {"menu_id", row::integer(q.value(1))},
                 {"drink_id", row::integer(q.value(2))},
                 {"quantity", row::integer(q.value(3))},
                 {"drink", Json{{"id", row::integer(q.value(2))},
                                {"name", row::textValue(q.value(4))},
                                {"description", row::textValue(q.value(5))},
                                {"size", row::textValue(q.value(6))},
                                {"price", row::decimal(q.value(7))}}}});
    }

    // Each category scans every menu, so the cost is categories times menus, and a menu whose
    // category was not loaded appears in no category. The menus pushed here are copies that still
    // carry their own menu_categorie object.
    for (auto& [id, category] : categories) {
        Json entry = category;
        entry["menus"] = Json::array();
        for (const auto& [menuId, menu] : catalog.m_menus) {
            if (menu["menu_categorie_id"] == Json(id)) entry["menus"].push_back(menu);
        }
        catalog.m_categories.push_back(std::move(entry));
    }
    return catalog;
}

// Nothing changes m_menus after load, so the pointer stays valid while the catalog lives; an
// unknown id gives nullptr.
const Json* MenuCatalog::menu(qint64 id) const {
    const auto found = m_menus.find(id);
    return found == m_menus.end() ? nullptr : &found->second;
}

// Returns a copy of the category tree built at the end of load.
Json MenuCatalog::categories() const {
    return m_categories;
}

namespace catalog_views {

std::map<qint64, Json> routesById(const QSqlDatabase& db, qint64 restaurantId) {
    std::map<qint64, Json> result;
    auto q = sql::run(db,
                      "SELECT id, restaurant_id, name, departure_city, arrival_city, description FROM routes "
                      "WHERE restaurant_id = :r ORDER BY id",
                      {{":r", restaurantId}});
    while (q.next()) {
        result[q.value(0).toLongLong()] = Json{{"id", row::integer(q.value(0))},
                                               {"restaurant_id", row::integer(q.value(1))},
                                               {"name", row::textValue(q.value(2))},
                                               {"departure_city", row::textValue(q.value(3))},
                                               {"arrival_city", row::textValue(q.value(4))},
                                               {"description", row::textValue(q.value(5))}};
    }
    return result;
}

std::map<qint64, Json> addressesById(const QSqlDatabase& db, qint64 restaurantId) {
    std::map<qint64, Json> result;
    auto q = sql::run(db,
                      "SELECT id, restaurant_id, label, address, latitude, longitude FROM addresses "
                      "WHERE restaurant_id = :r ORDER BY id",
                      {{":r", restaurantId}});
    while (q.next()) {
        result[q.value(0).toLongLong()] =
            Json{{"id", row::integer(q.value(0))},         {"restaurant_id", row::integer(q.value(1))},
                 {"label", row::textValue(q.value(2))},    {"address", row::textValue(q.value(3))},
                 {"latitude", row::textValue(q.value(4))}, {"longitude", row::textValue(q.value(5))}};
    }
    return result;
}

// Moves each record out of the temporary map, giving an array in ascending id order; a restaurant
// with no routes gives an empty array.
Json routes(const QSqlDatabase& db, qint64 restaurantId) {
    Json list = Json::array();
    for (auto& [id, route] : routesById(db, restaurantId)) list.push_back(std::move(route));
    return list;
}

Json addresses(const QSqlDatabase& db, qint64 restaurantId) {
    Json list = Json::array();
    for (auto& [id, address] : addressesById(db, restaurantId)) list.push_back(std::move(address));
    return list;
}

// Every company gets an empty vehicules array before the vehicle query, so a company without
// vehicles still sends one. Vehicles are appended in vehicle id order because kVehiculeColumns
// orders by v.id.
Json companies(const QSqlDatabase& db, qint64 restaurantId, const QString& origin) {
    std::map<qint64, Json> byId;
    auto q = sql::run(db,
                      "SELECT id, restaurant_id, name, contact, logo_path FROM companies "
                      "WHERE restaurant_id = :r ORDER BY id",
                      {{":r", restaurantId}});
    while (q.next()) {
        Json company = companyJson(q, origin);
        company["vehicules"] = Json::array();
        byId[q.value(0).toLongLong()] = std::move(company);
    }
    q = sql::run(db, kVehiculeColumns, {{":r", restaurantId}});
    while (q.next()) byId[q.value(1).toLongLong()]["vehicules"].push_back(vehiculeJson(q));
    Json list = Json::array();
    for (auto& [id, company] : byId) list.push_back(std::move(company));
    return list;
}

// Unlike companies, this keys vehicles by their own id and embeds into each a copy of its company,
// which has no vehicules list.
std::map<qint64, Json> vehiculesById(const QSqlDatabase& db, qint64 restaurantId, const QString& origin) {
    std::map<qint64, Json> companies;
    auto q = sql::run(db,
                      "SELECT id, restaurant_id, name, contact, logo_path FROM companies "
                      "WHERE restaurant_id = :r",
                      {{":r", restaurantId}});
    while (q.next()) companies[q.value(0).toLongLong()] = companyJson(q, origin);
    std::map<qint64, Json> result;
    q = sql::run(db, kVehiculeColumns, {{":r", restaurantId}});
    while (q.next()) {
        Json vehicule = vehiculeJson(q);
        vehicule["company"] = companies[q.value(1).toLongLong()];
        result[q.value(0).toLongLong()] = std::move(vehicule);
    }
    return result;
}

}  // namespace catalog_views
