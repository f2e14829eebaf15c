#include "providers/order_provider.h"

#include "models/error_texts.h"
#include "models/order_status.h"
#include "providers/provider_container.h"
#include "services/order_service.h"

#include <QPointer>

OrderNotifier::OrderNotifier(ConditionalLoader loader)
    : ListNotifier(std::move(loader), &OrderIndex::build) {}

OrderNotifier::OrderNotifier(Loader loader) : ListNotifier(std::move(loader), &OrderIndex::build) {}

bool OrderNotifier::patchOrder(const Order& order) {
    if (!state().hasData() || !index() || !order.id) return false;
    const auto row = index()->rowOf(*order.id);
    if (!row) return false;
    replaceItem(*row, order, index()->patched(*row, order));
    return true;
}

OrderNotifier::ConditionalLoader OrderNotifier::defaultLoader() {
    return &order_service::getOrders;
}

ApiResponse<Order> OrderNotifier::_settleStatut(ApiResponse<Order> response, Order shown,
                                                const QString& statut) {
    if (response.error) {
        // The new status may have been recorded: the list tells.
        if (errors::isUnconfirmed(response.error)) reconcile();
        return response;
    }
    const Order* confirmed = response.data ? &*response.data : nullptr;
    shown.statut = confirmed && confirmed->statut ? confirmed->statut : std::optional<QString>(statut);
    // The seats as recorded, when the answer carries the order's lines.
    if (confirmed && confirmed->orderItems && !confirmed->orderItems->isEmpty())
        shown.orderItems = confirmed->orderItems;
    patchOrder(shown);
    // Should the reloaded list tell otherwise, it wins.
    reconcile();
    return response;
}

QCoro::Task<ApiResponse<Order>> OrderNotifier::changeStatut(Order shown, QString statut) {
    QPointer<OrderNotifier> self(this);
    auto response = co_await order_service::changeOrderStatut(shown.id.value_or(0), statut);
    if (!self) co_return response;
    co_return _settleStatut(std::move(response), std::move(shown), statut);
}

QCoro::Task<ApiResponse<Order>> OrderNotifier::changeStatutWithReturn(Order shown,
                                                                      QStringList returnedSeats) {
    QPointer<OrderNotifier> self(this);
    auto response = co_await order_service::changeOrderStatutWithReturn(shown.id.value_or(0), returnedSeats);
    if (!self) co_return response;
    co_return _settleStatut(std::move(response), std::move(shown), QString(order_status::kDelivered));
}

QCoro::Task<ApiResponse<Order>> OrderNotifier::saveBusOrder(QString note, QList<OrderItem> items,
                                                            qint64 vehiculeId, qint64 routeId,
                                                            QString collectorName, double total,
                                                            QString submissionId) {
    QPointer<OrderNotifier> self(this);
    auto response =
        co_await order_service::creatBusOrder(std::move(note), std::move(items), vehiculeId, routeId,
                                              std::move(collectorName), total, std::move(submissionId));
    if (self && !response.error) reconcile();
    co_return response;
}

QCoro::Task<ApiResponse<Order>> OrderNotifier::saveIndividualOrder(QString deliveryPlace, qint64 addressId,
                                                                   QString note, QList<OrderItem> items,
                                                                   QString customerName,
                                                                   QString customerPhone, double total,
                                                                   QString submissionId) {
    QPointer<OrderNotifier> self(this);
    auto response = co_await order_service::creatIndividualOrder(
        std::move(deliveryPlace), addressId, std::move(note), std::move(items), std::move(customerName),
        std::move(customerPhone), total, std::move(submissionId));
    if (self && !response.error) reconcile();
    co_return response;
}

OrderNotifier& orderProvider() {
    return ProviderContainer::current().get<OrderNotifier>();
}
