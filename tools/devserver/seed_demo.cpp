/*
 * Fills an empty database with one demo restaurant and everything around it. seedDemo first checks
 * that no restaurant exists. Then, inside one transaction, it adds the restaurant, an admin and an
 * agent user with the given password, menus and their parts, routes, addresses, transport
 * companies with vehicles, and stock products with past purchases, all tied to the new
 * restaurant's id. After that commit it calls generateOrders with a fixed-seed random generator.
 */
#include "seed_demo.h"

#include "credentials.h"
#include "logo_painter.h"
#include "seed_orders.h"
#include "sql.h"
#include "timestamps.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace {

// Passed to paintRestaurantLogo, so the stored logo PNG is painted in this colour.
const QColor kBrandOrange(0xFF, 0x6D, 0x00);

// Stores both the logo path and the painted PNG bytes, leaves cachet NULL and marks the restaurant
// activated. The id sql::insert returns is what every later insert uses as restaurant_id.
qint64 addRestaurant(const QSqlDatabase& db) {
    return sql::insert(
        db,
        "INSERT INTO restaurants (name, slug, description, phone, email, address, logo, logo_png, cachet, "
        "is_activated, created_at) VALUES (:n, :s, :d, :p, :e, :a, :l, :png, NULL, 1, :t)",
        {{":n", "Saveurs du Sahel Express"},
         {":s", "saveurs-du-sahel"},
         {":d", "Cuisine sénégalaise pour les voyageurs de la gare routière"},
         {":p", "+221 33 820 45 67"},
         {":e", "contact@saveurs-sahel.example"},
         {":a", "Gare routière des Baux Maraîchers, Dakar"},
         {":l", "/storage/logos/saveurs-du-sahel.png"},
         {":png", paintRestaurantLogo(kBrandOrange)},
         {":t", nowText()}});
}

// Each user's email is built from the username plus a fixed domain, so usernames must differ to
// give distinct emails; fcmtoken starts NULL.
qint64 addUser(const QSqlDatabase& db, qint64 restaurantId, const QString& name, const QString& username,
               const QString& role, const QString& service, const QString& phone, const QString& password) {
    // Only the salt, hash and iteration count from hashPassword are bound; the plain password is
    // not written.
    const auto hash = credentials::hashPassword(password);
    return sql::insert(
        db,
        "INSERT INTO users (restaurant_id, name, username, phone, email, role, service, fcmtoken, "
        "password_salt, password_hash, password_iterations, created_at) "
        "VALUES (:r, :n, :u, :p, :e, :ro, :s, NULL, :salt, :hash, :it, :t)",
        {{":r", restaurantId},
         {":n", name},
         {":u", username},
         {":p", phone},
         {":e", username + "@saveurs-sahel.example"},
         {":ro", role},
         {":s", service},
         {":salt", hash.salt},
         {":hash", hash.hash},
         {":it", hash.iterations},
         {":t", nowText()}});
}

// One menu to insert: price may be a null QVariant, plat is a plats id, and sides and drinks are
// (id, quantity) pairs.
struct MenuSpec {
    const char* name;
    const char* description;
    QVariant price;
    qint64 plat;
    QList<std::pair<qint64, int>> sides;
    QList<std::pair<qint64, int>> drinks;
};

// Inserts in dependency order: plats, accompaniments and drinks first, then categories, then the
// menus that point at them, then the link rows that need each menu's new id.
void addMenus(const QSqlDatabase& db, qint64 r) {
    // Every insert in this function goes through this wrapper, which only binds the shared
    // database.
    auto add = [&](const QString& statement, sql::Binds binds) { return sql::insert(db, statement, binds); };
    const auto plat = [&](const char* name, const char* origine) {
        return add(
            "INSERT INTO plats (restaurant_id, name, description, origine) VALUES (:r, :n, :d, :o)",
            {{":r", r}, {":n", name}, {":d", QStringLiteral("Préparé le jour même")}, {":o", origine}});
    };
    const qint64 thieb = plat("Thiéboudienne", "Sénégal");
    const qint64 yassa = plat("Yassa poulet", "Casamance");
    const qint64 mafe = plat("Mafé bœuf", "Mali");
    const qint64 braise = plat("Poulet braisé", "Côte d'Ivoire");
    const qint64 dibi = plat("Dibi agneau", "Sénégal");
    const auto side = [&](const char* name, double price) {
        return add(
            "INSERT INTO accompaniments (restaurant_id, name, description, price) VALUES (:r, :n, NULL, :p)",
            {{":r", r}, {":n", name}, {":p", price}});
    };
    const qint64 riz = side("Riz blanc", 500);
    const qint64 attieke = side("Attiéké", 500);
    const qint64 alloco = side("Alloco", 700);
    const qint64 salade = side("Salade", 300);
    const auto drink = [&](const char* name, const char* size, double price) {
        return add(
            "INSERT INTO drinks (restaurant_id, name, description, size, price) VALUES (:r, :n, NULL, :s, "
            ":p)",
            {{":r", r}, {":n", name}, {":s", size}, {":p", price}});
    };
    const qint64 bissap = drink("Bissap", "33cl", 500);
    const qint64 gingembre = drink("Gingembre", "33cl", 500);
    const qint64 eau = drink("Eau minérale", "50cl", 300);
    const qint64 soda = drink("Soda", "33cl", 600);

    const auto category = [&](const char* name, const char* description) {
        return add("INSERT INTO menu_categories (restaurant_id, name, description) VALUES (:r, :n, :d)",
                   {{":r", r}, {":n", name}, {":d", description}});
    };
    const qint64 jour = category("Plats du jour", "Les plats cuisinés du jour");
    const qint64 grill = category("Grillades", "Viandes grillées au feu de bois");
    // Its id is discarded: no menu is put in this category, so it starts empty.
    category("Desserts", "Bientôt disponibles");

    // Each menu is paired with its category id; e.g. the third entry links one side with quantity
    // 2 and one drink with quantity 2, giving one row in each link table.
    const QList<std::pair<qint64, MenuSpec>> menus{
        {jour,
         {"Menu Thiéboudienne",
          "Riz au poisson, légumes",
          2500,
          thieb,
          {{riz, 1}, {salade, 1}},
          {{bissap, 1}, {eau, 1}}}},
        {jour,
         {"Menu Yassa", "Poulet mariné aux oignons", 2000, yassa, {{riz, 1}}, {{gingembre, 1}, {soda, 1}}}},
        {jour, {"Menu Mafé", "Sauce arachide", 2200, mafe, {{riz, 2}}, {{eau, 2}}}},
        {grill,
         {"Menu Poulet braisé",
          "Demi-poulet",
          3000,
          braise,
          {{alloco, 2}, {attieke, 1}},
          {{bissap, 1}, {soda, 1}, {eau, 1}}}},
        // The price of the day is told at the counter.
        {grill, {"Menu Dibi", "Agneau grillé, prix du jour", QVariant(), dibi, {{salade, 1}}, {}}},
    };
    // All menus are inserted active and not customisable; a null price is bound as SQL NULL.
    for (const auto& [categoryId, entry] : menus) {
        const qint64 menuId =
            add("INSERT INTO menus (restaurant_id, menu_categorie_id, plat_id, name, description, "
                "price, image_url, is_active, is_customizable) VALUES (:r, :c, :p, :n, :d, :price, "
                "NULL, 1, 0)",
                {{":r", r},
                 {":c", categoryId},
                 {":p", entry.plat},
                 {":n", entry.name},
                 {":d", entry.description},
                 {":price", entry.price}});
        // One accompaniment_menus row per side pair, carrying its quantity; an empty list adds
        // none, as with the drinks below.
        for (const auto& [sideId, quantity] : entry.sides) {
            add("INSERT INTO accompaniment_menus (menu_id, accompaniment_id, quantity) VALUES (:m, :a, :q)",
                {{":m", menuId}, {":a", sideId}, {":q", quantity}});
        }
        for (const auto& [drinkId, quantity] : entry.drinks) {
            add("INSERT INTO drink_menus (menu_id, drink_id, quantity) VALUES (:m, :d, :q)",
                {{":m", menuId}, {":d", drinkId}, {":q", quantity}});
        }
    }
}

// Adds the restaurant's routes and pickup addresses, three transport companies, and vehicles for
// two of them.
void addPlacesAndPartners(const QSqlDatabase& db, qint64 r) {
    // Each row is name, departure city, arrival city, description; two rows share a name and
    // differ only by description, so names are not unique here.
    const QList<std::array<const char*, 4>> routes{
        {"Saint-Louis", "Dakar", "Saint-Louis", "Par Thiès et Tivaouane"},
        {"Saint-Louis", "Dakar", "Saint-Louis", "Par Louga (route côtière)"},
        {"Touba", "Dakar", "Touba", "Par Diourbel"},
        {"Kaolack", "Dakar", "Kaolack", "Par Mbour et Fatick"},
    };
    for (const auto& route : routes) {
        sql::insert(db,
                    "INSERT INTO routes (restaurant_id, name, departure_city, arrival_city, description) "
                    "VALUES (:r, :n, :d, :a, :desc)",
                    {{":r", r}, {":n", route[0]}, {":d", route[1]}, {":a", route[2]}, {":desc", route[3]}});
    }
    // Label, address, latitude, longitude, with the coordinates bound as text.
    const QList<std::array<const char*, 4>> addresses{
        {"Gare", "Gare routière des Baux Maraîchers", "14.7512", "-17.3915"},
        {"Marché", "Marché Sandaga, Plateau", "14.6711", "-17.4358"},
        {"Aéroport", "Aéroport AIBD, hall des arrivées", "14.6700", "-17.0733"},
    };
    for (const auto& address : addresses) {
        sql::insert(
            db,
            "INSERT INTO addresses (restaurant_id, label, address, latitude, longitude) "
            "VALUES (:r, :l, :a, :la, :lo)",
            {{":r", r}, {":l", address[0]}, {":a", address[1]}, {":la", address[2]}, {":lo", address[3]}});
    }
    // An empty logoPath stores NULL for both the path and the PNG, so no logo is painted and the
    // colour goes unused.
    const auto company = [&](const char* name, const char* contact, const QString& logoPath,
                             const QColor& colour) {
        return sql::insert(db,
                           "INSERT INTO companies (restaurant_id, name, contact, logo_path, logo_png) "
                           "VALUES (:r, :n, :c, :lp, :png)",
                           {{":r", r},
                            {":n", name},
                            {":c", contact},
                            {":lp", logoPath.isEmpty() ? QVariant() : QVariant(logoPath)},
                            {":png", logoPath.isEmpty() ? QVariant() : QVariant(paintCompanyLogo(colour))}});
    };
    const qint64 demDikk = company("Sahel Voyages", "+221 77 600 11 22",
                                   "/storage/companies/sahel-voyages.png", QColor(0x21, 0x96, 0xF3));
    // This company is created without a logo.
    const qint64 express = company("Teranga Express", "+221 76 455 78 90", QString(), QColor());
    company("Baobab Transport", "+221 70 123 98 76", "/storage/companies/baobab-transport.png",
            QColor(0x4C, 0xAF, 0x50));
    // Company id, registration, type, model, capacity and an is_active flag of 1 or 0; the third
    // company gets no vehicles.
    const QList<std::tuple<qint64, const char*, const char*, const char*, int, int>> vehicules{
        {demDikk, "DK-4521-A", "Bus", "Mercedes Tourismo", 55, 1},
        {demDikk, "DK-7780-B", "Minibus", "Toyota Coaster", 30, 1},
        {demDikk, "DK-1022-C", "Bus", "King Long XMQ", 50, 0},
        {express, "TH-3090-D", "Car", "Iveco Crossway", 45, 1},
        {express, "TH-5561-E", "Minibus", "Renault Master", 18, 0},
    };
    for (const auto& [companyId, registration, type, model, capacity, active] : vehicules) {
        sql::insert(db,
                    "INSERT INTO vehicules (company_id, registration_no, type, model, capacity, is_active) "
                    "VALUES (:c, :r, :t, :m, :cap, :a)",
                    {{":c", companyId},
                     {":r", registration},
                     {":t", type},
                     {":m", model},
                     {":cap", capacity},
                     {":a", active}});
    }
}

// Adds four product categories, nine products and three past purchase transactions with their
// lines, all recorded against userId.
void addStock(const QSqlDatabase& db, qint64 r, qint64 userId) {
    const auto category = [&](const char* name, const char* description) {
        return sql::insert(
            db, "INSERT INTO product_categories (restaurant_id, name, description) VALUES (:r, :n, :d)",
            {{":r", r}, {":n", name}, {":d", description}});
    };
    const qint64 ingredients = category("Ingrédients", "Denrées de cuisine");
    const qint64 boissons = category("Boissons", "Boissons revendues avec les menus");
    const qint64 emballages = category("Emballages", "Barquettes et sacs");
    const qint64 services = category("Services", "Prestations payées par le restaurant");
    // Category id, name, type, unit, opening stock, unit price; the service rows have no unit,
    // bound as NULL, and a stock of 0.
    const QList<std::tuple<qint64, const char*, const char*, const char*, double, double>> products{
        {ingredients, "Riz brisé", "product", "kg", 120, 650},
        {ingredients, "Huile d'arachide", "product", "l", 40, 1800},
        {ingredients, "Poulet", "product", "kg", 25, 2500},
        {ingredients, "Oignons", "product", "kg", 60, 400},
        {boissons, "Fleurs de bissap", "product", "kg", 8, 3000},
        {boissons, "Eau minérale 50cl", "product", "carton", 15, 2400},
        {emballages, "Barquettes", "product", "paquet", 30, 1500},
        {services, "Livraison moto", "service", nullptr, 0, 1000},
        {services, "Nettoyage cuisine", "service", nullptr, 0, 15000},
    };
    // Holds the new product ids in the same order as products, so a purchase line's index picks
    // both its id and its price.
    QList<qint64> ids;
    for (const auto& [categoryId, name, type, unit, stock, price] : products) {
        ids.append(
            sql::insert(db,
                        "INSERT INTO products (restaurant_id, product_category_id, name, description, type, "
                        "unit, stock, unit_price) VALUES (:r, :c, :n, NULL, :t, :u, :s, :p)",
                        {{":r", r},
                         {":c", categoryId},
                         {":n", name},
                         {":t", type},
                         {":u", unit == nullptr ? QVariant() : QVariant(unit)},
                         {":s", stock},
                         {":p", price}}));
    }
    // Past purchases: days ago, then (product index, quantity) lines.
    const QList<std::pair<int, QList<std::pair<int, double>>>> purchases{
        {21, {{0, 50}, {1, 20}, {3, 30}}},
        {9, {{2, 10}, {4, 2.5}, {7, 4}}},
        {2, {{5, 6}, {6, 10}, {8, 1}}},
    };
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const auto& [daysAgo, lines] : purchases) {
        // Each purchase is dated that many days before now, three hours earlier, in UTC.
        const QString when = timestampText(now.addDays(-daysAgo).addSecs(-3600 * 3));
        double total = 0;
        // Sum of quantity × unit price; for the first purchase, 50×650 + 20×1800 + 30×400 = 80500.
        for (const auto& [index, quantity] : lines) total += quantity * std::get<5>(products[index]);
        // Paid in full with no discount: paid_amount equals total_amount, and created_at equals
        // updated_at.
        const qint64 id = sql::insert(
            db,
            "INSERT INTO transactions (restaurant_id, user_id, type, total_amount, paid_amount, discount, "
            "statut, "
            "is_canceled, created_at, updated_at) VALUES (:r, :u, 'purchase', :a, :a2, 0, 'paid', 0, :t, "
            ":t2)",
            {{":r", r}, {":u", userId}, {":a", total}, {":a2", total}, {":t", when}, {":t2", when}});
        // Each line keeps the product's unit price next to its quantity.
        for (const auto& [index, quantity] : lines) {
            sql::insert(
                db,
                "INSERT INTO transaction_items (transaction_id, product_id, quantity, unit_price) "
                "VALUES (:t, :p, :q, :u)",
                {{":t", id}, {":p", ids[index]}, {":q", quantity}, {":u", std::get<5>(products[index])}});
        }
    }
}

}  // namespace

// Returns false and adds nothing when any restaurant already exists, so calling it on every start
// seeds only the first time.
bool seedDemo(const QSqlDatabase& db, const QString& demoPassword) {
    auto existing = sql::run(db, "SELECT count(*) FROM restaurants");
    // If the count query gives no row, seeding goes ahead.
    if (existing.next() && existing.value(0).toLongLong() > 0) return false;
    {
        // commit() is the block's last step, reached only after every insert above ran without
        // throwing.
        sql::Transaction transaction(db);
        const qint64 restaurantId = addRestaurant(db);
        // The admin's id becomes the user behind the seeded purchases.
        const qint64 adminId = addUser(db, restaurantId, "Awa Diop", "admin", "admin", "Direction",
                                       "+221 77 501 22 33", demoPassword);
        addUser(db, restaurantId, "Moussa Ndiaye", "agent", "agent", "Caisse", "+221 78 640 55 12",
                demoPassword);
        addMenus(db, restaurantId);
        addPlacesAndPartners(db, restaurantId);
        addStock(db, restaurantId, adminId);
        transaction.commit();
    }
    // A fixed seed gives the same sequence on each run.
    QRandomGenerator random(20240502);
    // Orders are generated after the commit, outside that transaction, so the restaurant, users
    // and menus are already stored when generateOrders runs.
    generateOrders(db, 40, random);
    return true;
}
