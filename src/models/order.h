#pragma once

#include "core/json_reader.h"
#include "models/customer.h"
#include "models/order_item.h"
#include "models/shared_record.h"
#include "models/trip.h"

#include <QList>
#include <QString>

#include <optional>

// An order of the restaurant: a group order for a bus ("bus", with its trip) or the order of one
// customer ("personal"). order_status.h tells the status and type values.
struct Order {
    std::optional<qint64> id;
    std::optional<QString> orderRef;
    std::optional<QString> type;
    std::optional<QString> statut;
    std::optional<QString> deliveryAddress;
    std::optional<QString> note;
    QString totalAmount = QStringLiteral("null");  // text form: FCFA as the backend wrote it
    SharedRecord<Customer> customer;
    SharedRecord<Trip> trip;
    // A read order always has a list, empty when the answer had none; only the empty order
    // (and a default-built one) has no list at all.
    std::optional<QList<OrderItem>> orderItems;
    std::optional<QString> createdAt;  // ISO 8601 date-time, as the backend wrote it

    static Order fromJson(json::Element value);
    // Every field without value, orderItems included: what a detail view shows for an order
    // that the list does not hold.
    [[nodiscard]] static Order empty() { return {}; }
};
