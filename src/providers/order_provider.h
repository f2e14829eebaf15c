#pragma once

#include "models/order.h"
#include "models/order_item.h"
#include "providers/list_notifier.h"
#include "providers/order_index.h"

#include <memory>

// The restaurant's orders, watched by every order screen; reloaded after each change made to them.
// Each received list comes with its OrderIndex, which the screens filter, count and search with.
class OrderNotifier : public ListNotifier<Order, std::shared_ptr<const OrderIndex>> {
public:
    explicit OrderNotifier(ConditionalLoader loader = defaultLoader());
    explicit OrderNotifier(Loader loader);

    // The index of the list of state(); null unless it holds data.
    [[nodiscard]] const OrderIndex* index() const { return extra().get(); }

    // Completes once this load has published its outcome.
    QCoro::Task<> getAllOrders() { return load(); }
    // A reload that keeps the shown list until its answer replaces it: after a change made here.
    QCoro::Task<> reconcile() { return load(true); }
    // The same, read whole: a look for an order whose answer was lost must see the backend's list.
    QCoro::Task<> reconcileWhole() { return reloadWhole(); }

    // Puts `order` in place of the shown order with its id, in the list and its index, without a
    // reload; false when the shown list does not hold that id.
    bool patchOrder(const Order& order);

    [[nodiscard]] static ConditionalLoader defaultLoader();

    // Actions. Each sends its request and brings the list up to date; the caller shows the outcome.
    // A status change puts the confirmed status on `shown` at once and reloads behind it; a write
    // whose answer never came reloads all the same, since it may have been recorded.
    QCoro::Task<ApiResponse<Order>> changeStatut(Order shown, QString statut);
    QCoro::Task<ApiResponse<Order>> changeStatutWithReturn(Order shown, QStringList returnedSeats);
    // A saved order reloads the list behind it. An unconfirmed one is left to the form, which
    // awaits the reload to look for it.
    QCoro::Task<ApiResponse<Order>> saveBusOrder(QString note, QList<OrderItem> items, qint64 vehiculeId,
                                                 qint64 routeId, QString collectorName, double total,
                                                 QString submissionId = {});
    QCoro::Task<ApiResponse<Order>> saveIndividualOrder(QString deliveryPlace, qint64 addressId, QString note,
                                                        QList<OrderItem> items, QString customerName,
                                                        QString customerPhone, double total,
                                                        QString submissionId = {});

private:
    ApiResponse<Order> _settleStatut(ApiResponse<Order> response, Order shown, const QString& statut);
};

[[nodiscard]] OrderNotifier& orderProvider();
