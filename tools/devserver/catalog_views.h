#pragma once

#include "reply.h"

#include <QSqlDatabase>

#include <map>

// The restaurant's menus, each with its category, dish, side dishes and drinks, loaded in a few
// queries so that long order lists do not cost one query per line.
class MenuCatalog {
public:
    [[nodiscard]] static MenuCatalog load(const QSqlDatabase& db, qint64 restaurantId);

    [[nodiscard]] const Json* menu(qint64 id) const;
    // The categories in id order, each with its menus.
    [[nodiscard]] Json categories() const;

private:
    std::map<qint64, Json> m_menus;
    Json m_categories = Json::array();
};

namespace catalog_views {

[[nodiscard]] Json routes(const QSqlDatabase& db, qint64 restaurantId);
[[nodiscard]] Json addresses(const QSqlDatabase& db, qint64 restaurantId);
// Companies with their vehicles; logo links are made absolute with origin.
[[nodiscard]] Json companies(const QSqlDatabase& db, qint64 restaurantId, const QString& origin);

// id → record, for nesting in orders.
[[nodiscard]] std::map<qint64, Json> routesById(const QSqlDatabase& db, qint64 restaurantId);
[[nodiscard]] std::map<qint64, Json> addressesById(const QSqlDatabase& db, qint64 restaurantId);
// Vehicles of the restaurant's companies, each with its "company".
[[nodiscard]] std::map<qint64, Json> vehiculesById(const QSqlDatabase& db, qint64 restaurantId,
                                                   const QString& origin);

}  // namespace catalog_views
