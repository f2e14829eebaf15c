/*
 * Turns a POST body into a stored order in three phases. readInput reads and validates the fields
 * into an OrderInput. checkReferences confirms that every referenced row exists and belongs to the
 * caller's restaurant. writeOrder inserts the rows inside one transaction. Each phase gathers its
 * field failures in its own Validation and calls check() once at its end, so the errors of a phase
 * are reported together. A bus order gets a new trip row; a personal order reuses or creates a
 * customer and an address. createOrder then answers with the order rendered by order_views, in the
 * same shape the listing uses.
 */
#include "order_creation.h"

#include "order_views.h"
#include "sql.h"
#include "timestamps.h"
#include "validation.h"

#include <QSet>

namespace {

// One order line as read from the request. seatText is the trimmed raw text stored on order_items;
// seats holds its non-empty parts, and each part becomes one order_item_seats row.
struct Line {
    qint64 menuId = 0;
    double quantity = 0;
    double unitPrice = 0;
    QString seatText;
    QString comment;
    QStringList seats;
};

// Request fields after readInput. The bus flag decides which group gets filled: vehicule, route
// and collector for bus orders, or customer and address for personal orders. The other group keeps
// its defaults.
struct OrderInput {
    qint64 restaurantId = 0;
    bool bus = false;
    QString deliveryType;
    QString deliveryAddress;
    // Engaged only when address_id was sent. It is kept as read even when invalid, because
    // validation has already failed in that case.
    std::optional<qint64> addressId;
    QString seatNumber;
    QString note;
    double total = 0;
    QList<Line> lines;
    qint64 vehiculeId = 0;
    qint64 routeId = 0;
    QString collectorName;
    QString customerName;
    QString customerPhone;
};

// Splits on commas and drops blank parts, for example "12, ,14 " gives ["12", "14"]. Empty text
// gives an empty list.
QStringList splitSeats(const QString& text) {
    QStringList seats;
    for (const QString& part : text.split(',')) {
        if (!part.trimmed().isEmpty()) seats.append(part.trimmed());
    }
    return seats;
}

// A missing field and a value that is not a positive integer get different messages. On failure,
// out keeps its previous value, which is 0 for a fresh OrderInput.
void requireInteger(const RequestFields& fields, const char* key, const QString& label,
                    Validation& validation, qint64& out) {
    if (!fields.filled(key)) {
        validation.fail(key, QStringLiteral("Le champ %1 est obligatoire.").arg(label));
    } else if (const auto value = fields.integer(key); value && *value > 0) {
        out = *value;
    } else {
        validation.fail(key, QStringLiteral("Le champ %1 doit être un identifiant valide.").arg(label));
    }
}

// The same message covers an absent field and a value that is not text. The stored value is
// trimmed.
void requireText(const RequestFields& fields, const char* key, const QString& message, Validation& validation,
                 QString& out) {
    if (!fields.filled(key) || !fields.text(key)) {
        validation.fail(key, message);
    } else {
        out = fields.text(key)->trimmed();
    }
}

// Item errors are keyed "items.<index>.<field>", for example "items.2.quantity". Every item is
// still appended, with 0 for unreadable numbers, so the line indexes match the request indexes.
QList<Line> readLines(const RequestFields& fields, bool bus, Validation& validation) {
    QList<Line> lines;
    const Json* items = fields.value("items");
    // A missing, non-array or empty items value gives a single failure and no lines.
    if (items == nullptr || !items->is_array() || items->empty()) {
        validation.fail("items", QStringLiteral("La commande doit contenir au moins un menu."));
        return lines;
    }
    for (std::size_t i = 0; i < items->size(); ++i) {
        const std::string prefix = "items." + std::to_string(i) + ".";
        const RequestFields item((*items)[i]);
        Line line;
        const auto menuId = item.integer("menu_id");
        if (!menuId || *menuId <= 0)
            validation.fail(prefix + "menu_id", QStringLiteral("Le menu est obligatoire."));
        const auto quantity = item.number("quantity");
        // Quantity must be strictly positive, while a unit price of 0 is accepted.
        if (!quantity || *quantity <= 0) {
            validation.fail(prefix + "quantity", QStringLiteral("La quantité doit être un nombre positif."));
        }
        const auto unitPrice = item.number("unit_price");
        if (!unitPrice || *unitPrice < 0) {
            validation.fail(prefix + "unit_price",
                            QStringLiteral("Le prix unitaire doit être un nombre positif."));
        }
        line.menuId = menuId.value_or(0);
        line.quantity = quantity.value_or(0);
        line.unitPrice = unitPrice.value_or(0);
        line.seatText = item.text("seat_numbers").value_or(QString()).trimmed();
        line.comment = item.text("comment").value_or(QString());
        line.seats = splitSeats(line.seatText);
        // Only bus lines need at least one seat number; personal lines may have none.
        if (bus && line.seats.isEmpty()) {
            validation.fail(prefix + "seat_numbers",
                            QStringLiteral("Les numéros de siège sont obligatoires."));
        }
        lines.append(line);
    }
    return lines;
}

OrderInput readInput(const RequestFields& fields) {
    OrderInput input;
    Validation validation;
    requireInteger(fields, "restaurant_id", "restaurant_id", validation, input.restaurantId);
    const QString type = fields.text("type").value_or(QString());
    // With any other type, both bus and personal stay false. No type-specific field is then read
    // or checked, beyond the recorded failure.
    if (type != QLatin1String("bus") && type != QLatin1String("personal")) {
        validation.fail("type", QStringLiteral("Le type de commande doit être bus ou personal."));
    }
    input.bus = type == QLatin1String("bus");
    const bool personal = type == QLatin1String("personal");
    if (personal) {
        // An absent delivery_type defaults to "delivery", which is also the only value accepted.
        input.deliveryType = fields.text("delivery_type").value_or(QStringLiteral("delivery"));
        if (input.deliveryType != QLatin1String("delivery")) {
            validation.fail("delivery_type", QStringLiteral("Le type de livraison est invalide."));
        }
    }
    // statut may be omitted. When it is sent, it must be exactly "waiting", and a value that is
    // not text also fails this comparison.
    if (fields.filled("statut") && fields.text("statut") != QStringLiteral("waiting")) {
        validation.fail("statut", QStringLiteral("Une nouvelle commande est toujours en attente (waiting)."));
    }
    if (personal) {
        requireText(fields, "delivery_address", QStringLiteral("Le lieu de livraison est obligatoire."),
                    validation, input.deliveryAddress);
        if (fields.filled("address_id")) {
            const auto id = fields.integer("address_id");
            if (!id || *id <= 0)
                validation.fail("address_id", QStringLiteral("L'adresse sélectionnée est invalide."));
            input.addressId = id;
        }
    }
    // The order-level seat_numbers and note are copied for either type without any checks.
    input.seatNumber = fields.text("seat_numbers").value_or(QString());
    input.note = fields.text("note").value_or(QString());
    const auto total = fields.number("total_amount");
    if (!total || *total < 0) {
        validation.fail("total_amount", QStringLiteral("Le montant total doit être un nombre positif."));
    }
    input.total = total.value_or(0);
    // The bus flag is passed along so that readLines can require seats on each line.
    input.lines = readLines(fields, input.bus, validation);
    if (input.bus) {
        requireInteger(fields, "vehicule_id", "véhicule", validation, input.vehiculeId);
        requireInteger(fields, "route_id", "destination", validation, input.routeId);
        requireText(fields, "collector_name", QStringLiteral("Le nom du collecteur est obligatoire."),
                    validation, input.collectorName);
    }
    if (personal) {
        requireText(fields, "customer_name", QStringLiteral("Le nom du client est obligatoire."), validation,
                    input.customerName);
        requireText(fields, "customer_phone", QStringLiteral("Le téléphone du client est obligatoire."),
                    validation, input.customerPhone);
    }
    validation.check();
    return input;
}

// Unknown ids are input errors (422); ids of another restaurant are refused (403).
void checkOwnership(const RequestContext& context, const QString& statement, qint64 id,
                    const std::string& field, const QString& unknownMessage, Validation& validation) {
    // The statement must select the owning restaurant id as its first column and take the row id
    // as :id. No row means an input failure on field; a found row is handed to requireRestaurant.
    auto q = sql::run(context.db, statement, {{":id", id}});
    if (!q.next()) {
        validation.fail(field, unknownMessage);
        return;
    }
    context.requireRestaurant(q.value(0).toLongLong());
}

void checkReferences(const RequestContext& context, const OrderInput& input) {
    // The order's own restaurant is checked first, before any menu, vehicule, route or address
    // lookup.
    context.requireRestaurant(input.restaurantId);
    Validation validation;
    QSet<QString> seen;
    for (qsizetype i = 0; i < input.lines.size(); ++i) {
        const std::string prefix = "items." + std::to_string(i) + ".";
        checkOwnership(context, "SELECT restaurant_id FROM menus WHERE id = :id", input.lines[i].menuId,
                       prefix + "menu_id", QStringLiteral("Le menu sélectionné n'existe pas."), validation);
        for (const QString& seat : input.lines[i].seats) {
            if (seen.contains(seat)) {
                validation.fail(prefix + "seat_numbers",
                                QStringLiteral("Le siège %1 figure déjà dans cette commande.").arg(seat));
            }
            seen.insert(seat);
        }
    }
    if (input.bus) {
        checkOwnership(context,
                       "SELECT c.restaurant_id FROM vehicules v JOIN companies c ON c.id = v.company_id "
                       "WHERE v.id = :id",
                       input.vehiculeId, "vehicule_id",
                       QStringLiteral("Le véhicule sélectionné n'existe pas."), validation);
        // The active check runs even when the vehicule id is unknown. It then finds no row and
        // adds no second failure.
        auto active = sql::run(context.db, "SELECT is_active FROM vehicules WHERE id = :id",
                               {{":id", input.vehiculeId}});
        if (active.next() && active.value(0).toInt() != 1) {
            validation.fail("vehicule_id", QStringLiteral("Le véhicule sélectionné n'est pas actif."));
        }
        checkOwnership(context, "SELECT restaurant_id FROM routes WHERE id = :id", input.routeId, "route_id",
                       QStringLiteral("La destination sélectionnée n'existe pas."), validation);
    } else if (input.addressId) {
        checkOwnership(context, "SELECT restaurant_id FROM addresses WHERE id = :id", *input.addressId,
                       "address_id", QStringLiteral("L'adresse sélectionnée n'existe pas."), validation);
    }
    validation.check();
}

// Customers are matched by restaurant and exact phone text. An existing customer takes the name
// from this order; otherwise a new 'individual' customer is inserted.
qint64 customerFor(const RequestContext& context, const OrderInput& input) {
    auto q = sql::run(context.db, "SELECT id FROM customers WHERE restaurant_id = :r AND phone = :p",
                      {{":r", input.restaurantId}, {":p", input.customerPhone}});
    if (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        sql::run(context.db, "UPDATE customers SET name = :n WHERE id = :id",
                 {{":n", input.customerName}, {":id", id}});
        return id;
    }
    return sql::insert(
        context.db,
        "INSERT INTO customers (restaurant_id, name, phone, type) VALUES (:r, :n, :p, 'individual')",
        {{":r", input.restaurantId}, {":n", input.customerName}, {":p", input.customerPhone}});
}

// A place typed by hand becomes a known address, offered on the next personal order.
qint64 addressFor(const RequestContext& context, const OrderInput& input) {
    // A selected id is used as is. Typed text is matched case-insensitively through lower(), and
    // only when nothing matches is a row inserted with the same text as label and address.
    if (input.addressId) return *input.addressId;
    auto q = sql::run(context.db,
                      "SELECT id FROM addresses WHERE restaurant_id = :r AND lower(address) = lower(:a)",
                      {{":r", input.restaurantId}, {":a", input.deliveryAddress}});
    if (q.next()) return q.value(0).toLongLong();
    return sql::insert(
        context.db, "INSERT INTO addresses (restaurant_id, label, address) VALUES (:r, :a, :a2)",
        {{":r", input.restaurantId}, {":a", input.deliveryAddress}, {":a2", input.deliveryAddress}});
}

qint64 writeOrder(const RequestContext& context, const OrderInput& input) {
    // One timestamp serves the trip departure and both order times, so they are equal.
    const QString now = nowText();
    // Every insert below belongs to this transaction, and commit is only reached after the last
    // seat row.
    sql::Transaction transaction(context.db);
    // These are typed null QVariants, so the branch not taken writes SQL NULL into the order row:
    // no customer and address for bus orders, no trip for personal ones.
    QVariant customerId(QMetaType::fromType<qint64>());
    QVariant tripId(QMetaType::fromType<qint64>());
    QVariant addressId(QMetaType::fromType<qint64>());
    if (input.bus) {
        // Each bus order gets its own trip, starting as 'waiting' and departing at the creation
        // time.
        tripId = sql::insert(
            context.db,
            "INSERT INTO trips (restaurant_id, vehicule_id, route_id, collector_name, departure_time, "
            "statut) VALUES (:r, :v, :ro, :c, :t, 'waiting')",
            {{":r", input.restaurantId},
             {":v", input.vehiculeId},
             {":ro", input.routeId},
             {":c", input.collectorName},
             {":t", now}});
    } else {
        customerId = customerFor(context, input);
        addressId = addressFor(context, input);
    }
    // delivery_type and delivery_address are NULL for bus orders, and the creating user comes from
    // the authenticated caller.
    const qint64 orderId = sql::insert(context.db,
                                       "INSERT INTO orders (restaurant_id, user_id, type, delivery_type, "
                                       "statut, delivery_address, address_id, "
                                       "seat_number, note, total_amount, customer_id, trip_id, created_at, "
                                       "updated_at) VALUES (:r, :u, :ty, :dt, "
                                       "'waiting', :da, :a, :s, :n, :total, :c, :trip, :now, :now2)",
                                       {{":r", input.restaurantId},
                                        {":u", context.auth().id},
                                        {":ty", input.bus ? "bus" : "personal"},
                                        {":dt", input.bus ? QVariant() : QVariant(input.deliveryType)},
                                        {":da", input.bus ? QVariant() : QVariant(input.deliveryAddress)},
                                        {":a", addressId},
                                        {":s", input.seatNumber},
                                        {":n", input.note},
                                        {":total", input.total},
                                        {":c", customerId},
                                        {":trip", tripId},
                                        {":now", now},
                                        {":now2", now}});
    // The reference is derived from the row id, so it can only be set after the insert. For
    // example, id 42 gives "CMD-000042"; ids above 999999 are not truncated, only longer.
    sql::run(context.db, "UPDATE orders SET order_ref = :ref WHERE id = :id",
             {{":ref", QStringLiteral("CMD-%1").arg(orderId, 6, 10, QLatin1Char('0'))}, {":id", orderId}});
    for (const Line& line : input.lines) {
        const qint64 itemId = sql::insert(
            context.db,
            "INSERT INTO order_items (order_id, menu_id, quantity, unit_price, seat_numbers, comment) "
            "VALUES (:o, :m, :q, :p, :s, :c)",
            {{":o", orderId},
             {":m", line.menuId},
             {":q", line.quantity},
             {":p", line.unitPrice},
             {":s", line.seatText},
             {":c", line.comment}});
        // One seat row per split seat, each starting 'waiting'. order_routes later changes these
        // row by row.
        for (const QString& seat : line.seats) {
            sql::insert(context.db,
                        "INSERT INTO order_item_seats (order_item_id, seat_number, statut) VALUES (:i, :s, "
                        "'waiting')",
                        {{":i", itemId}, {":s", seat}});
        }
    }
    transaction.commit();
    return orderId;
}

}  // namespace

// Each step runs only after the previous one returns, so nothing is written unless reading and
// reference checks both passed.
Reply createOrder(RequestContext& context) {
    const OrderInput input = readInput(context.fields());
    checkReferences(context, input);
    const qint64 orderId = writeOrder(context, input);
    return jsonReply(
        200, Json{{"message", "Commande enregistrée avec succès"},
                  {"order", order_views::order(context.db, input.restaurantId, orderId, context.origin())}});
}
