/*
 * Builds the order requests: the list read, the two status changes and the two creations, each
 * sent through api::perform. Writes send a JSON body with the token, adding the submission id when
 * one is given; only the creations also read the restaurant id, which goes into the body. Every
 * write reads back the order under "order" with the backend's message, and the list read may come
 * back unchanged when given validators.
 */
#include "services/order_service.h"

#include "core/number_text.h"
#include "services/api_request.h"

namespace order_service {
namespace {

using nlohmann::ordered_json;

// Ids travel as decimal text, not JSON numbers: 42 becomes "42".
std::string decimal(qint64 value) {
    return std::to_string(value);
}

// Each item in its own toJson shape, in the order given; no items give an empty array, never null.
ordered_json itemsJson(const QList<OrderItem>& items) {
    ordered_json lines = ordered_json::array();
    for (const OrderItem& item : items) lines.push_back(item.toJson());
    return lines;
}

// For order 17 and "update-statut" this gives "/api/orders/17/update-statut".
QString statutPath(qint64 orderId, const char* action) {
    return QStringLiteral("/api/orders/%1/%2").arg(orderId).arg(QLatin1String(action));
}

}  // namespace

QCoro::Task<ApiResponse<QList<Order>>> getOrders(std::optional<Validators> since) {
    return api::restaurantList<Order>(QStringLiteral("/api/orders"), "orders", std::move(since));
}

QCoro::Task<ApiResponse<Order>> changeOrderStatut(qint64 orderId, QString statut, QString submissionId) {
    // Only the token is read: the id in the path names the order, so no restaurant id is needed.
    return api::perform<Order>(
        api::Needs::Token,
        [orderId, statut, submissionId](const api::Session& session) {
            ordered_json body;
            // The status text is sent as given, with no check against known values.
            body["statut"] = statut.toStdString();
            HttpRequest request = api::postJson(statutPath(orderId, "update-statut"), session.token, body);
            api::addSubmissionId(request, submissionId);
            return request;
        },
        api::recordWithMessage<Order>("order"));
}

QCoro::Task<ApiResponse<Order>> changeOrderStatutWithReturn(qint64 orderId, QStringList returnedSeats,
                                                            QString submissionId) {
    return api::perform<Order>(
        api::Needs::Token,
        [orderId, returnedSeats, submissionId](const api::Session& session) {
            ordered_json seats = ordered_json::array();
            // Seat labels keep their order and any duplicates; an empty list sends an empty array.
            for (const QString& seat : returnedSeats) seats.push_back(seat.toStdString());
            ordered_json body;
            // The status is set here; callers give only the seats.
            body["statut"] = "delivered";
            body["returned_seats"] = std::move(seats);
            HttpRequest request = api::postJson(statutPath(orderId, "return-seats"), session.token, body);
            api::addSubmissionId(request, submissionId);
            return request;
        },
        api::recordWithMessage<Order>("order"));
}

QCoro::Task<ApiResponse<Order>> creatBusOrder(QString note, QList<OrderItem> items, qint64 vehiculeId,
                                              qint64 routeId, QString collectorName, double total,
                                              QString submissionId) {
    return api::perform<Order>(
        api::Needs::TokenAndRestaurant,
        [note, items, vehiculeId, routeId, collectorName, total, submissionId](const api::Session& session) {
            ordered_json body;
            // The restaurant id from the session, 0 when none is stored, goes as text like the
            // other ids.
            body["restaurant_id"] = decimal(session.restaurantId);
            body["type"] = "bus";
            body["statut"] = "waiting";
            // Bus orders carry no seats, sent as an empty string rather than left out.
            body["seat_numbers"] = "";
            body["note"] = note.toStdString();
            // The total goes as text through numbers::formatDouble, not as a JSON number.
            body["total_amount"] = numbers::formatDouble(total).toStdString();
            body["items"] = itemsJson(items);
            body["vehicule_id"] = decimal(vehiculeId);
            body["route_id"] = decimal(routeId);
            body["collector_name"] = collectorName.toStdString();
            HttpRequest request = api::postJson(QStringLiteral("/api/orders"), session.token, body);
            api::addSubmissionId(request, submissionId);
            return request;
        },
        api::recordWithMessage<Order>("order"));
}

QCoro::Task<ApiResponse<Order>> creatIndividualOrder(QString deliveryPlace, qint64 addressId, QString note,
                                                     QList<OrderItem> items, QString customerName,
                                                     QString customerPhone, double total,
                                                     QString submissionId) {
    return api::perform<Order>(
        api::Needs::TokenAndRestaurant,
        [deliveryPlace, addressId, note, items, customerName, customerPhone, total,
         submissionId](const api::Session& session) {
            ordered_json body;
            body["restaurant_id"] = decimal(session.restaurantId);
            body["type"] = "personal";
            body["delivery_type"] = "delivery";
            body["statut"] = "waiting";
            body["delivery_address"] = deliveryPlace.toStdString();
            // An id of 0 goes out as JSON null, any other as text: 0 gives null, 8 gives "8".
            body["address_id"] = addressId == 0 ? ordered_json(nullptr) : ordered_json(decimal(addressId));
            body["seat_numbers"] = "";
            body["note"] = note.toStdString();
            body["total_amount"] = numbers::formatDouble(total).toStdString();
            body["items"] = itemsJson(items);
            body["customer_name"] = customerName.toStdString();
            body["customer_phone"] = customerPhone.toStdString();
            // Same path as bus orders; the "type" field tells the two apart.
            HttpRequest request = api::postJson(QStringLiteral("/api/orders"), session.token, body);
            api::addSubmissionId(request, submissionId);
            return request;
        },
        api::recordWithMessage<Order>("order"));
}

}  // namespace order_service
