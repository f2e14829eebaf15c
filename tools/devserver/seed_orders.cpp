/*
 * Generates random demo orders for the first restaurant that has a user. loadCatalogue reads that
 * restaurant's menus, active vehicles, routes and addresses once. generateOrders then calls
 * addOrder count times inside one sql::Transaction, so a thrown sql::Error leaves none of the
 * batch behind. Each order is either a bus order tied to a new trip or a personal delivery tied to
 * a customer and an address. Its items, per-seat rows and, for delivered orders, a sale
 * transaction net of returned seats follow it. Every random pick draws from the caller's
 * QRandomGenerator.
 */
#include "seed_orders.h"

#include "sql.h"
#include "timestamps.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QStringList>

namespace {

// Ids and values read once per run and shared by every addOrder call. addOrder picks from each
// list with random.bounded(size), so loadCatalogue only returns it when all four lists are
// non-empty.
struct Catalogue {
    qint64 restaurantId = 0;
    qint64 userId = 0;
    QList<std::pair<qint64, double>> menus;  // id, price (0 without price)
    QList<qint64> vehicules;
    QList<qint64> routes;
    QList<std::pair<qint64, QString>> addresses;
};

const QStringList kCollectors{"Ibrahima Sarr", "Fatou Ba", "Cheikh Fall", "Mariama Sow", "Ousmane Gueye"};
const QStringList kCustomers{"Aminata Diallo", "Babacar Mbaye", "Khady Ndour", "Lamine Faye", "Sokhna Kane"};

Catalogue loadCatalogue(const QSqlDatabase& db) {
    Catalogue catalogue;
    // The join drops restaurants without users, and the ordering takes the lowest restaurant id
    // with its lowest user id.
    auto q = sql::run(db,
                      "SELECT r.id, u.id FROM restaurants r JOIN users u ON u.restaurant_id = r.id "
                      "ORDER BY r.id, u.id LIMIT 1");
    if (!q.next()) throw sql::Error("no restaurant to add orders to; seed the demo data first (--seed demo)");
    catalogue.restaurantId = q.value(0).toLongLong();
    catalogue.userId = q.value(1).toLongLong();
    const sql::Binds restaurant{{":r", catalogue.restaurantId}};
    // coalesce lets a menu without a price count as 0 in order totals rather than binding a null.
    q = sql::run(db, "SELECT id, coalesce(price, 0) FROM menus WHERE restaurant_id = :r", restaurant);
    while (q.next()) catalogue.menus.append({q.value(0).toLongLong(), q.value(1).toDouble()});
    // Vehicles belong to the restaurant only through their company, and inactive ones are left
    // out.
    q = sql::run(db,
                 "SELECT v.id FROM vehicules v JOIN companies c ON c.id = v.company_id "
                 "WHERE c.restaurant_id = :r AND v.is_active = 1",
                 restaurant);
    while (q.next()) catalogue.vehicules.append(q.value(0).toLongLong());
    q = sql::run(db, "SELECT id FROM routes WHERE restaurant_id = :r", restaurant);
    while (q.next()) catalogue.routes.append(q.value(0).toLongLong());
    q = sql::run(db, "SELECT id, address FROM addresses WHERE restaurant_id = :r", restaurant);
    while (q.next()) catalogue.addresses.append({q.value(0).toLongLong(), q.value(1).toString()});
    // All four lists are needed, because every order indexes menus and either vehicles and routes
    // (bus) or addresses (personal).
    if (catalogue.menus.isEmpty() || catalogue.vehicules.isEmpty() || catalogue.routes.isEmpty() ||
        catalogue.addresses.isEmpty()) {
        throw sql::Error(
            "the restaurant lacks menus, active vehicles, routes or addresses (--seed demo adds them)");
    }
    return catalogue;
}

// The first four orders are always waiting. The others roll 0–99: below 50 is delivered, 50–74
// waiting, 75–89 cancelled and 90–99 in_preparation, so a roll of 80 gives cancelled.
QString pickStatus(int index, QRandomGenerator& random) {
    if (index < 4) return QStringLiteral("waiting");  // a few open orders for today
    const int roll = random.bounded(100);
    if (roll < 50) return QStringLiteral("delivered");
    if (roll < 75) return QStringLiteral("waiting");
    if (roll < 90) return QStringLiteral("cancelled");
    return QStringLiteral("in_preparation");
}

void addOrder(const QSqlDatabase& db, const Catalogue& c, int index, QRandomGenerator& random) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The four forced-waiting orders fall within the last hour. The others fall up to 30 days
    // (2,592,000 seconds) back.
    const qint64 ageSeconds = index < 4 ? random.bounded(3600) : random.bounded(30 * 24 * 3600);
    const QString when = timestampText(now.addSecs(-ageSeconds));
    const QString statut = pickStatus(index, random);
    // About 60% of orders are bus orders.
    const bool bus = random.bounded(100) < 60;

    // These are typed null QVariants, so whichever of trip, customer or address stays unset binds
    // as an integer NULL.
    QVariant tripId(QMetaType::fromType<qint64>());
    QVariant customerId(QMetaType::fromType<qint64>());
    QVariant addressId(QMetaType::fromType<qint64>());
    QVariant deliveryAddress;
    if (bus) {
        tripId = sql::insert(db,
                             "INSERT INTO trips (restaurant_id, vehicule_id, route_id, collector_name, "
                             "departure_time, statut) VALUES (:r, :v, :ro, :c, :t, :s)",
                             {{":r", c.restaurantId},
                              {":v", c.vehicules[random.bounded(c.vehicules.size())]},
                              {":ro", c.routes[random.bounded(c.routes.size())]},
                              {":c", kCollectors[random.bounded(kCollectors.size())]},
                              {":t", when},
                              {":s", statut}});
    } else {
        // The phone is derived from the customer index, so one name always maps to one phone. For
        // example, who = 2 gives "+221 77 114 16 42".
        const int who = random.bounded(kCustomers.size());
        const QString phone =
            QStringLiteral("+221 77 %1 %2 %3").arg(100 + who * 7).arg(10 + who * 3).arg(20 + who * 11);
        // An existing customer with that phone is reused; otherwise one is inserted, so repeated
        // runs do not duplicate customers.
        auto existing = sql::run(db, "SELECT id FROM customers WHERE restaurant_id = :r AND phone = :p",
                                 {{":r", c.restaurantId}, {":p", phone}});
        customerId = existing.next()
                         ? existing.value(0).toLongLong()
                         : sql::insert(db,
                                       "INSERT INTO customers (restaurant_id, name, phone, type) "
                                       "VALUES (:r, :n, :p, 'individual')",
                                       {{":r", c.restaurantId}, {":n", kCustomers[who]}, {":p", phone}});
        const auto& address = c.addresses[random.bounded(c.addresses.size())];
        addressId = address.first;
        deliveryAddress = address.second;
    }

    struct Line {
        qint64 menuId;
        double price;
        QStringList seats;
    };
    QList<Line> lines;
    double total = 0;
    // Seat numbers start at a random 1–10 and only increase across lines, so the seats within one
    // order never repeat. They are written as two digits, for example 7 becomes "07".
    int nextSeat = 1 + random.bounded(10);
    const int lineCount = 1 + random.bounded(3);
    for (int i = 0; i < lineCount; ++i) {
        const auto& menu = c.menus[random.bounded(c.menus.size())];
        Line line{menu.first, menu.second, {}};
        // A bus line takes 1–4 seats and its quantity is the seat count. Personal lines always
        // have quantity 1 and no seats.
        const int quantity = bus ? 1 + random.bounded(4) : 1;
        if (bus) {
            for (int s = 0; s < quantity; ++s)
                line.seats.append(QStringLiteral("%1").arg(nextSeat++, 2, 10, QLatin1Char('0')));
        }
        // For example, three seats of a 1500 menu add 4500 to the total.
        total += quantity * menu.second;
        lines.append(line);
    }

    const qint64 orderId =
        sql::insert(db,
                    "INSERT INTO orders (restaurant_id, user_id, type, delivery_type, statut, "
                    "delivery_address, address_id, "
                    "seat_number, note, total_amount, customer_id, trip_id, created_at, updated_at) VALUES "
                    "(:r, :u, :ty, :dt, "
                    ":s, :da, :a, '', :n, :total, :c, :trip, :t, :t2)",
                    {{":r", c.restaurantId},
                     {":u", c.userId},
                     {":ty", bus ? "bus" : "personal"},
                     {":dt", bus ? QVariant() : QVariant("delivery")},
                     {":s", statut},
                     {":da", deliveryAddress},
                     {":a", addressId},
                     {":n", random.bounded(4) == 0 ? QStringLiteral("Sans piment") : QString("")},
                     {":total", total},
                     {":c", customerId},
                     {":trip", tripId},
                     {":t", when},
                     {":t2", when}});
    // The reference needs the id the insert just produced. Id 42 becomes "CMD-000042".
    sql::run(db, "UPDATE orders SET order_ref = :ref WHERE id = :id",
             {{":ref", QStringLiteral("CMD-%1").arg(orderId, 6, 10, QLatin1Char('0'))}, {":id", orderId}});

    double returnedValue = 0;
    // Roughly one in three delivered bus orders gets a returned seat.
    const bool withReturns = bus && statut == QLatin1String("delivered") && random.bounded(3) == 0;
    for (const Line& line : lines) {
        const double quantity = bus ? line.seats.size() : 1;
        const qint64 itemId = sql::insert(
            db,
            "INSERT INTO order_items (order_id, menu_id, quantity, unit_price, seat_numbers, comment) "
            "VALUES (:o, :m, :q, :p, :s, :c)",
            {{":o", orderId},
             {":m", line.menuId},
             {":q", quantity},
             {":p", line.price},
             {":s", line.seats.join(QStringLiteral(", "))},
             {":c", QString("")}});
        for (qsizetype s = 0; s < line.seats.size(); ++s) {
            // Only the first seat of each line is marked returned, and its price is added to
            // returnedValue.
            const bool returned = withReturns && s == 0;
            if (returned) returnedValue += line.price;
            sql::insert(
                db, "INSERT INTO order_item_seats (order_item_id, seat_number, statut) VALUES (:i, :n, :s)",
                {{":i", itemId},
                 {":n", line.seats[s]},
                 {":s", returned ? QStringLiteral("returned") : statut}});
        }
    }
    if (statut == QLatin1String("delivered")) {
        // The sale records the order total minus returned seats. A 4500 total with one returned
        // 1500 seat records 1500 as both total and paid.
        const double amount = std::max(0.0, total - returnedValue);
        sql::insert(
            db,
            "INSERT INTO transactions (restaurant_id, user_id, order_id, type, total_amount, paid_amount, "
            "discount, statut, is_canceled, created_at, updated_at) "
            "VALUES (:r, :u, :o, 'sale', :a, :p, 0, 'paid', 0, :t, :t2)",
            {{":r", c.restaurantId},
             {":u", c.userId},
             {":o", orderId},
             {":a", amount},
             {":p", amount},
             {":t", when},
             {":t2", when}});
    }
}

}  // namespace

// The catalogue is read before the transaction opens, so a missing catalogue throws before any
// write. Orders are committed only after the whole loop succeeds.
void generateOrders(const QSqlDatabase& db, int count, QRandomGenerator& random) {
    const Catalogue catalogue = loadCatalogue(db);
    sql::Transaction transaction(db);
    for (int i = 0; i < count; ++i) addOrder(db, catalogue, i, random);
    transaction.commit();
}
