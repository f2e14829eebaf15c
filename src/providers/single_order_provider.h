#pragma once

#include "models/order.h"
#include "providers/notifier.h"
#include "providers/remote_state.h"

#include <QObject>

#include <map>
#include <memory>

class OrderNotifier;
class ProviderContainer;

// One order of the order list, for the screen that shows it. Always data: the order of the list
// with its id, or the empty order while the list has none (loading, error, or no such id).
class SingleOrderNotifier : public Notifier {
public:
    explicit SingleOrderNotifier(Order order);

    [[nodiscard]] const RemoteState<Order>& state() const { return m_state; }

private:
    friend class SingleOrderFamily;
    void rebuild(Order order);

    RemoteState<Order> m_state;
};

// The members of singleOrderProvider, one per order id, each rebuilt whenever the order list
// changes. Members are kept for the run, so screens may hold on to them.
class SingleOrderFamily : public QObject {
public:
    explicit SingleOrderFamily(ProviderContainer& container);
    ~SingleOrderFamily() override;

    [[nodiscard]] SingleOrderNotifier& member(qint64 id);

private:
    [[nodiscard]] Order orderFor(qint64 id) const;
    void rebuildAll();

    OrderNotifier& m_orders;
    std::map<qint64, std::unique_ptr<SingleOrderNotifier>> m_members;
};

[[nodiscard]] SingleOrderNotifier& singleOrderProvider(qint64 id);
