/*
 * Holds the order list with its OrderIndex, and sends status changes and new orders to the order
 * service. A status change marks the order in flight and goes out under a submission id. On a
 * confirmed answer the change is patched into the shown list and remembered with the number of the
 * latest load started, so amendReceived reapplies it to any earlier load that lands afterwards. An
 * answer that never came keeps the order busy until a load started later lands, and keeps its
 * submission id for a resend. landed clears what a landed load has covered.
 */
#include "providers/order_provider.h"

#include "models/error_texts.h"
#include "models/order_status.h"
#include "providers/provider_container.h"
#include "services/order_service.h"

#include <QPointer>
#include <QUuid>

// Both constructors hand OrderIndex::build to ListNotifier, which attaches an index to each
// received list.
OrderNotifier::OrderNotifier(ConditionalLoader loader)
    : ListNotifier(std::move(loader), &OrderIndex::build) {}

OrderNotifier::OrderNotifier(Loader loader) : ListNotifier(std::move(loader), &OrderIndex::build) {}

// Refuses when no list is shown, there is no index, the order has no id, or the id is not indexed.
// Item and index are replaced together, so index row i keeps describing list item i.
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

// A load numbered at most a change's latestLoad started before the confirmation, so its row for
// that order is overwritten and its index patched. For example, with latestLoad 4, loads 3 and 4
// are amended and load 5 is not.
bool OrderNotifier::amendReceived(quint64 number, QList<Order>& list,
                                  std::shared_ptr<const OrderIndex>& index) {
    bool amended = false;
    for (const Confirmed& confirmed : std::as_const(m_confirmed)) {
        // That load started after the change: what it read includes the change, or what followed.
        if (confirmed.latestLoad < number || !index) continue;
        // An order without an id is looked up as 0.
        const auto row = index->rowOf(confirmed.order.id.value_or(0));
        if (!row) continue;
        list[*row] = confirmed.order;
        index = index->patched(*row, confirmed.order);
        amended = true;
    }
    return amended;
}

// Once load `number` lands, confirmations with latestLoad below it are dropped, since that load
// started after them. Busy orders whose threshold is at most `number` are freed, and the signal is
// emitted once if any were.
void OrderNotifier::landed(quint64 number) {
    for (auto it = m_confirmed.begin(); it != m_confirmed.end();)
        it = it->latestLoad < number ? m_confirmed.erase(it) : std::next(it);
    bool settled = false;
    for (auto it = m_unknownUntil.begin(); it != m_unknownUntil.end();) {
        if (it.value() > number) {
            ++it;
            continue;
        }
        m_inFlight.remove(it.key());
        it = m_unknownUntil.erase(it);
        settled = true;
    }
    if (settled) emit statusChangesInFlightChanged();
}

ApiResponse<Order> OrderNotifier::_settleStatut(ApiResponse<Order> response, Order shown,
                                                const StatusChange& change, const QString& submissionId) {
    const qint64 id = shown.id.value_or(0);
    if (errors::isUnconfirmed(response.error)) {
        // The new status may have been recorded: the order stays busy until a list read from now
        // on tells, and the same change pressed again goes under the same id.
        m_unknownSubmissions.insert(id, {change, submissionId});
        // loadsStarted() + 1 is the first load number after every load started so far. With 7
        // started, only a landing of load 8 or later frees the order.
        m_unknownUntil.insert(id, loadsStarted() + 1);
        // The reload started here provides that later load; it is not awaited.
        reconcile();
        return response;
    }
    // Any answer, success or error, ends the unknown state and frees the order.
    m_unknownSubmissions.remove(id);
    m_inFlight.remove(id);
    if (response.error) {
        emit statusChangesInFlightChanged();
        return response;
    }
    const Order* confirmed = response.data ? &*response.data : nullptr;
    // Takes the status from the answer when it carries one, otherwise the status that was asked
    // for.
    shown.statut = confirmed && confirmed->statut ? confirmed->statut : std::optional<QString>(change.statut);
    // The seats as recorded, when the answer carries the order's lines.
    if (confirmed && confirmed->orderItems && !confirmed->orderItems->isEmpty())
        shown.orderItems = confirmed->orderItems;
    // Kept also when no list is in hand to patch: a load already out must not bring the old status.
    m_confirmed.insert(id, {shown, loadsStarted()});
    // This may return false when no list is in hand; the entry in m_confirmed still corrects later
    // loads.
    patchOrder(shown);
    emit statusChangesInFlightChanged();
    // Should the reloaded list tell otherwise, it wins.
    reconcile();
    return response;
}

QCoro::Task<ApiResponse<Order>> OrderNotifier::_sendStatusChange(Order shown, StatusChange change) {
    const qint64 id = shown.id.value_or(0);
    // The refusal is returned without a request, and the in-flight set is left as it is.
    if (m_inFlight.contains(id)) co_return ApiResponse<Order>{.error = kStatusChangeInFlight};
    const auto unknown = m_unknownSubmissions.constFind(id);
    // Resending the same status and seats after an unanswered attempt reuses that attempt's id;
    // any other change gets a new UUID.
    const QString submissionId = unknown != m_unknownSubmissions.cend() && unknown->change == change
                                     ? unknown->id
                                     : QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_inFlight.insert(id);
    emit statusChangesInFlightChanged();
    QPointer<OrderNotifier> self(this);
    ApiResponse<Order> response;
    if (change.returnedSeats) {
        response =
            co_await order_service::changeOrderStatutWithReturn(id, *change.returnedSeats, submissionId);
    } else {
        response = co_await order_service::changeOrderStatut(id, change.statut, submissionId);
    }
    // If the notifier was deleted during the request, the answer is returned without touching its
    // state.
    if (!self) co_return response;
    co_return _settleStatut(std::move(response), std::move(shown), change, submissionId);
}

QCoro::Task<ApiResponse<Order>> OrderNotifier::changeStatut(Order shown, QString statut) {
    return _sendStatusChange(std::move(shown), {std::move(statut), std::nullopt});
}

QCoro::Task<ApiResponse<Order>> OrderNotifier::changeStatutWithReturn(Order shown,
                                                                      QStringList returnedSeats) {
    // A change that returns seats always asks for the delivered status.
    return _sendStatusChange(std::move(shown), {QString(order_status::kDelivered), std::move(returnedSeats)});
}

QCoro::Task<ApiResponse<Order>> OrderNotifier::saveBusOrder(QString note, QList<OrderItem> items,
                                                            qint64 vehiculeId, qint64 routeId,
                                                            QString collectorName, double total,
                                                            QString submissionId) {
    QPointer<OrderNotifier> self(this);
    auto response =
        co_await order_service::creatBusOrder(std::move(note), std::move(items), vehiculeId, routeId,
                                              std::move(collectorName), total, std::move(submissionId));
    // Reloads only on success, and only if the notifier still exists after the await.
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
