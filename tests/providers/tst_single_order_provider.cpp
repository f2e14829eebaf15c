#include "providers/order_provider.h"
#include "providers/provider_container.h"
#include "providers/single_order_provider.h"
#include "scripted_loader.h"
#include "support/wait_for.h"
#include "test_registry.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>

namespace tst_single_order_provider {

namespace {

using Script = ScriptedLoader<Order>;

Order order(qint64 id, const QString& ref) {
    Order order;
    order.id = id;
    order.orderRef = ref;
    order.orderItems = QList<OrderItem>{};
    return order;
}

// The reference of the member's order, "empty" for the empty order. A member is always data.
QString refOf(const SingleOrderNotifier& member) {
    if (!member.state().hasData()) return QStringLiteral("not data");
    const Order& held = member.state().data();
    if (!held.id && !held.orderItems) return QStringLiteral("empty");
    return held.orderRef.value_or(QStringLiteral("?"));
}

}  // namespace

class TestSingleOrderProvider : public QObject {
    Q_OBJECT

private slots:
    void memberFollowsTheOrderList() {
        Script script;
        ProviderScope scope;
        scope.container().overrideWith<OrderNotifier>(
            [&script] { return std::make_unique<OrderNotifier>(script.loader()); });

        // The first member creates the order list, which starts loading.
        SingleOrderNotifier& second = singleOrderProvider(2);
        QCOMPARE(script.calls(), 1);
        QCOMPARE(refOf(second), QStringLiteral("empty"));
        QSignalSpy changes(&second, &Notifier::changed);

        script.answer(0, Script::data({order(1, "A"), order(2, "B"), order(2, "C")}));
        QTRY_COMPARE(refOf(second), QStringLiteral("B"));
        QCOMPARE(refOf(singleOrderProvider(9)), QStringLiteral("empty"));
        QCOMPARE(refOf(singleOrderProvider(1)), QStringLiteral("A"));
        QCOMPARE(&singleOrderProvider(2), &second);

        // A reload empties every member until the list is data again.
        auto failing = orderProvider().getAllOrders();
        QCOMPARE(refOf(second), QStringLiteral("empty"));
        script.answer(1, Script::error(errors::kConnection));
        waitFor(std::move(failing));
        QCOMPARE(refOf(second), QStringLiteral("empty"));

        auto reload = orderProvider().getAllOrders();
        script.answer(2, Script::data({order(2, "D")}));
        waitFor(std::move(reload));
        QCOMPARE(refOf(second), QStringLiteral("D"));
        QCOMPARE(refOf(singleOrderProvider(1)), QStringLiteral("empty"));
        // Each change of the list rebuilt the member: data, loading, error, loading, data.
        QCOMPARE(changes.count(), 5);
        QCOMPARE(script.calls(), 3);
    }
};

MESTIVA_TEST_GUILESS_MAIN(TestSingleOrderProvider)
}  // namespace tst_single_order_provider
#include "tst_single_order_provider.moc"
