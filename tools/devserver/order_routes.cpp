/*
 * Serves the order list and the two status changes, and registers these together with createOrder.
 * updateStatus and returnSeats both load the order through loadOrder, which also checks restaurant
 * ownership. They validate the body, refuse orders already delivered or cancelled, and then, in
 * one transaction, write the status through setStatus and record a sale when the order is
 * delivered. setStatus overwrites the status of every seat, so any per-seat change has to come
 * after it.
 */
#include "order_creation.h"
#include "order_views.h"
#include "router.h"
#include "sql.h"
#include "timestamps.h"
#include "validation.h"

namespace {

// Values accepted by update-statut. 'returned' is absent; only returnSeats sets it, and only on
// individual seats.
const QStringList kStatuses{"waiting", "in_preparation", "delivered", "cancelled"};

struct StoredOrder {
    qint64 id = 0;
    qint64 restaurantId = 0;
    QString type;
    QString statut;
    double total = 0;
};

// The first path id is the order id here. An unknown id throws a not-found reply, and another
// restaurant's order is refused by requireRestaurant.
StoredOrder loadOrder(const RequestContext& context) {
    auto q = sql::run(context.db,
                      "SELECT id, restaurant_id, type, statut, total_amount FROM orders WHERE id = :id",
                      {{":id", context.ids.front()}});
    if (!q.next()) throw ReplyException{notFound(QStringLiteral("Commande introuvable."))};
    StoredOrder order{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString(),
                      q.value(3).toString(), q.value(4).toDouble()};
    context.requireRestaurant(order.restaurantId);
    return order;
}

// Delivered and cancelled are final: a second delivery would record the sale twice.
void requireOpen(const StoredOrder& order) {
    if (order.statut != QLatin1String("delivered") && order.statut != QLatin1String("cancelled")) return;
    Validation validation;
    validation.fail("statut", order.statut == QLatin1String("delivered")
                                  ? QStringLiteral("Cette commande est déjà livrée.")
                                  : QStringLiteral("Cette commande est déjà annulée."));
    validation.check();
}

// The same value goes to the order, to its trip and to every seat. For a personal order the trip
// subquery yields NULL, so no trip row matches.
void setStatus(const RequestContext& context, const StoredOrder& order, const QString& statut) {
    const QString now = nowText();
    sql::run(context.db, "UPDATE orders SET statut = :s, updated_at = :t WHERE id = :id",
             {{":s", statut}, {":t", now}, {":id", order.id}});
    sql::run(context.db,
             "UPDATE trips SET statut = :s WHERE id = (SELECT trip_id FROM orders WHERE id = :id)",
             {{":s", statut}, {":id", order.id}});
    sql::run(context.db,
             "UPDATE order_item_seats SET statut = :s "
             "WHERE order_item_id IN (SELECT id FROM order_items WHERE order_id = :id)",
             {{":s", statut}, {":id", order.id}});
}

// The paid amount always equals the amount given, with no discount.
void recordSale(const RequestContext& context, const StoredOrder& order, double amount) {
    const QString now = nowText();
    sql::insert(
        context.db,
        "INSERT INTO transactions (restaurant_id, user_id, order_id, type, total_amount, paid_amount, "
        "discount, statut, is_canceled, created_at, updated_at) "
        "VALUES (:r, :u, :o, 'sale', :a, :p, 0, 'paid', 0, :t, :t2)",
        {{":r", order.restaurantId},
         {":u", context.auth().id},
         {":o", order.id},
         {":a", amount},
         {":p", amount},
         {":t", now},
         {":t2", now}});
}

Reply orderReply(const RequestContext& context, const StoredOrder& order, const QString& message) {
    return jsonReply(
        200, Json{{"message", message.toStdString()},
                  {"order", order_views::order(context.db, order.restaurantId, order.id, context.origin())}});
}

Reply listOrders(RequestContext& context) {
    // On this route the path id is the restaurant id, not an order id.
    const qint64 restaurantId = context.ids.front();
    context.requireRestaurant(restaurantId);
    return Reply{200, "application/json",
                 order_views::ordersBody(context.db, restaurantId, context.origin())};
}

Reply updateStatus(RequestContext& context) {
    const StoredOrder order = loadOrder(context);
    const RequestFields fields = context.fields();
    const QString statut = fields.text("statut").value_or(QString());
    Validation validation;
    if (!fields.filled("statut")) {
        validation.fail("statut", QStringLiteral("Le champ statut est obligatoire."));
    } else if (!kStatuses.contains(statut)) {
        validation.fail("statut", QStringLiteral("Le statut sélectionné est invalide."));
    }
    validation.check();
    // Sending the current status writes nothing, even for delivered or cancelled orders. Repeating
    // a delivery therefore reports no change and records no second sale.
    if (statut == order.statut)
        return orderReply(context, order, QStringLiteral("Statut de la commande inchangé"));
    // Only a real change reaches this point, so leaving delivered or cancelled is refused.
    requireOpen(order);

    sql::Transaction transaction(context.db);
    setStatus(context, order, statut);
    // The sale row is part of the same transaction as the status change.
    if (statut == QLatin1String("delivered")) recordSale(context, order, order.total);
    transaction.commit();
    if (statut == QLatin1String("delivered"))
        return orderReply(context, order, QStringLiteral("Commande livrée avec succès"));
    if (statut == QLatin1String("cancelled"))
        return orderReply(context, order, QStringLiteral("Commande annulée avec succès"));
    return orderReply(context, order, QStringLiteral("Statut de la commande mis à jour avec succès"));
}

Reply returnSeats(RequestContext& context) {
    const StoredOrder order = loadOrder(context);
    const RequestFields fields = context.fields();
    Validation validation;
    // The body must confirm the status "delivered"; any other value, or none, fails.
    if (fields.text("statut") != QStringLiteral("delivered")) {
        validation.fail("statut", QStringLiteral("Le statut doit être delivered."));
    }
    const Json* listed = fields.value("returned_seats");
    if (listed == nullptr || !listed->is_array()) {
        validation.fail("returned_seats", QStringLiteral("La liste des sièges retournés est obligatoire."));
    } else if (order.type != QLatin1String("bus")) {
        validation.fail("returned_seats", QStringLiteral("Seule une commande bus a des sièges."));
    }
    validation.check();
    requireOpen(order);

    // seat number → (seat id, unit price of its line)
    QHash<QString, std::pair<qint64, double>> seats;
    auto q = sql::run(context.db,
                      "SELECT s.id, s.seat_number, i.unit_price FROM order_item_seats s "
                      "JOIN order_items i ON i.id = s.order_item_id WHERE i.order_id = :id",
                      {{":id", order.id}});
    while (q.next()) seats.insert(q.value(1).toString(), {q.value(0).toLongLong(), q.value(2).toDouble()});
    QList<qint64> returned;
    // Example: total 30 with two returned seats from a 7.5 line gives a refund of 15 and a sale of
    // 15. If the refund exceeds the total, the sale is 0.
    double refunded = 0;
    for (std::size_t i = 0; i < listed->size(); ++i) {
        const QString seat = RequestFields::textOf((*listed)[i]).value_or(QString()).trimmed();
        const auto found = seats.constFind(seat);
        if (found == seats.cend()) {
            validation.fail("returned_seats." + std::to_string(i),
                            QStringLiteral("Le siège %1 ne fait pas partie de cette commande.").arg(seat));
        } else if (!returned.contains(found->first)) {
            returned.append(found->first);
            refunded += found->second;
        }
    }
    validation.check();

    sql::Transaction transaction(context.db);
    setStatus(context, order, QStringLiteral("delivered"));
    // The seats are marked returned after setStatus has set every seat to delivered, so only the
    // listed seats end up 'returned'.
    for (const qint64 seatId : returned) {
        sql::run(context.db, "UPDATE order_item_seats SET statut = 'returned' WHERE id = :id",
                 {{":id", seatId}});
    }
    // Returned meals were not served, so they are not part of the sale.
    recordSale(context, order, std::max(0.0, order.total - refunded));
    transaction.commit();
    return orderReply(context, order,
                      QStringLiteral("Commande livrée avec %1 siège(s) retourné(s)").arg(returned.size()));
}

}  // namespace

// Listing needs a token only, while the three writes use KeyedWrite access.
void addOrderRoutes(Router& router) {
    using Method = QHttpServerRequest::Method;
    router.add(Method::Get, "/api/orders/{id}", Access::Token, listOrders);
    router.add(Method::Post, "/api/orders", Access::KeyedWrite, createOrder);
    router.add(Method::Post, "/api/orders/{id}/update-statut", Access::KeyedWrite, updateStatus);
    router.add(Method::Post, "/api/orders/{id}/return-seats", Access::KeyedWrite, returnSeats);
}
