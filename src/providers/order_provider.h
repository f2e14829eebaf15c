#pragma once

#include "models/order.h"
#include "models/order_item.h"
#include "providers/list_notifier.h"
#include "providers/order_index.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <memory>
#include <optional>

// The restaurant's orders, watched by every order screen; reloaded after each change made to them.
// Each received list comes with its OrderIndex, which the screens filter, count and search with.
class OrderNotifier : public ListNotifier<Order, std::shared_ptr<const OrderIndex>> {
    Q_OBJECT

public:
    // The answer to a status action on an order whose last change is still out or not reconciled.
    static inline const QString kStatusChangeInFlight =
        QStringLiteral("Un changement de statut de cette commande est déjà en cours.");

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

    // The orders with a status change out, or whose change had no answer and that no list read
    // since has shown: their status actions are refused until then.
    [[nodiscard]] const QSet<qint64>& statusChangesInFlight() const { return m_inFlight; }
    [[nodiscard]] bool isStatusChangeInFlight(qint64 orderId) const { return m_inFlight.contains(orderId); }

    // Actions. Each sends its request and brings the list up to date; the caller shows the outcome.
    // A status change puts the confirmed status on `shown` at once and reloads behind it; a write
    // whose answer never came reloads all the same, since it may have been recorded. A status
    // change on an order in statusChangesInFlight() is answered kStatusChangeInFlight, unsent.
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

signals:
    void statusChangesInFlightChanged();

protected:
    bool amendReceived(quint64 number, QList<Order>& list, std::shared_ptr<const OrderIndex>& index) override;
    void landed(quint64 number) override;

private:
    // What a status action asks for: the status, and for a delivery with returns, the seats.
    struct StatusChange {
        QString statut;
        std::optional<QStringList> returnedSeats;
        bool operator==(const StatusChange&) const = default;
    };
    struct Submission {
        StatusChange change;
        QString id;
    };
    struct Confirmed {
        Order order;
        // The latest load started when the change was confirmed: that one and those before it
        // read the list without it.
        quint64 latestLoad;
    };

    QCoro::Task<ApiResponse<Order>> _sendStatusChange(Order shown, StatusChange change);
    ApiResponse<Order> _settleStatut(ApiResponse<Order> response, Order shown, const StatusChange& change,
                                     const QString& submissionId);

    QSet<qint64> m_inFlight;
    // Orders whose change had no answer: settled by the first load numbered at least this.
    QHash<qint64, quint64> m_unknownUntil;
    // The submission id of each order's last change that had no answer: the same change pressed
    // again is sent under it, so that a backend that honours keys carries it out once.
    QHash<qint64, Submission> m_unknownSubmissions;
    // Confirmed changes that a load started before them may still undo.
    QHash<qint64, Confirmed> m_confirmed;
};

[[nodiscard]] OrderNotifier& orderProvider();
