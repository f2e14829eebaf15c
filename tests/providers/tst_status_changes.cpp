// Status changes through the order holder: no list read before a confirmed change undoes it, an
// order takes one change at a time, and a change with no answer keeps its submission id.
#include "models/order_status.h"
#include "providers/order_provider.h"
#include "providers/provider_container.h"
#include "scripted_loader.h"
#include "support/printers.h"
#include "support/settle.h"
#include "support/test_backend.h"
#include "support/wait_for.h"
#include "test_registry.h"

#include <QTest>
#include <QUuid>

#include <chrono>

namespace tst_status_changes {

namespace {

using Script = ScriptedLoader<Order>;

const QByteArray kDeliver = "/api/orders/2/update-statut";
const QByteArray kReturn = "/api/orders/2/return-seats";

Order order(qint64 id, const QString& statut) {
    Order order;
    order.id = id;
    order.type = QString(order_type::kBus);
    order.statut = statut;
    return order;
}

// A list of orders 1 and 2, order 2 with `statut`; "unchanged" stands for a 304.
Script::Response listAnswer(const QString& statut) {
    if (statut == u"unchanged") return Script::Response{.unchanged = true};
    return Script::data({order(1, "waiting"), order(2, statut)});
}

// What the holder shows for order 2, in its list and its index alike.
QString shownStatus(const OrderNotifier& orders) {
    if (!orders.state().hasData() || !orders.index()) return QStringLiteral("no list");
    const auto row = orders.index()->rowOf(2);
    const QString listed = orders.state().data().at(*row).statut.value_or(QString());
    const auto indexed = orders.index()->status(*row);
    const bool agree =
        indexed == (listed == u"delivered" ? OrderIndex::Status::Delivered : OrderIndex::Status::Waiting);
    return agree ? listed : listed + QStringLiteral(" (index disagrees)");
}

// "deliver", "cancel" or "return:<seats>", on order 2 as the list shows it.
QCoro::Task<ApiResponse<Order>> press(OrderNotifier& orders, const QString& change) {
    const Order shown = order(2, "waiting");
    if (change.startsWith(u"return:")) return orders.changeStatutWithReturn(shown, {change.mid(7)});
    return orders.changeStatut(
        shown, QString(change == u"cancel" ? order_status::kCancelled : order_status::kDelivered));
}

QByteArray pathOf(const QString& change) {
    return change.startsWith(u"return:") ? kReturn : kDeliver;
}

// The order holder on a scripted loader, its first list (orders 1 and 2 waiting) in hand; writes
// go to the fake server.
struct Orders {
    Orders() {
        backend.setToken(QStringLiteral("tok"));
        backend.setRestaurantId(7);
        ProviderContainer::current().overrideWith<OrderNotifier>(
            [this] { return std::make_unique<OrderNotifier>(script.loader()); });
        holder = &orderProvider();
        script.answer(0, listAnswer("waiting"));
        loaded = QTest::qWaitFor([this] { return holder->index() != nullptr; });
    }

    // Runs the change to its end; its write has no answer within the time-out.
    ApiResponse<Order> pressUnanswered(const QString& change) {
        backend.client().setTimeouts(std::chrono::milliseconds(300), std::chrono::milliseconds(300));
        backend.server().setRoute("POST", pathOf(change), ScriptedAnswer::hang());
        return waitFor(press(*holder, change));
    }

    [[nodiscard]] QList<QByteArray> keysSent() {
        QList<QByteArray> keys;
        for (const RecordedRequest& request : backend.server().requests())
            if (request.method == "POST") keys << request.header("Idempotency-Key");
        return keys;
    }

    TestBackend backend;
    Script script;
    ProviderScope scope;
    OrderNotifier* holder = nullptr;
    bool loaded = false;
};

const QByteArray kDelivered = R"({"order":{"id":2,"statut":"delivered"}})";

}  // namespace

class TestStatusChanges : public QObject {
    Q_OBJECT

private slots:
    // Call 1 is a reload that keeps the list shown, started before order 2's delivery is confirmed
    // (the reconcile of another order's change, or F5 on a list the backend tagged), call 2 the
    // reconcile of the delivery; each answers with order 2 as the column says. What shows after each.
    void listReadBeforeAConfirmedChangeNeverUndoesIt_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("beforeEndsFirst");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("earlier reload ends first")
            << "waiting"
            << "delivered" << true << QStringList{"delivered", "delivered"};
        QTest::newRow("earlier reload ends last")
            << "waiting"
            << "delivered" << false << QStringList{"delivered", "delivered"};
        QTest::newRow("earlier reload answered unchanged")
            << "unchanged"
            << "delivered" << true << QStringList{"delivered", "delivered"};
        // A list read after the change knows better than the change's answer.
        QTest::newRow("reconcile disagrees") << "waiting"
                                             << "waiting" << true << QStringList{"delivered", "waiting"};
    }
    void listReadBeforeAConfirmedChangeNeverUndoesIt() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, beforeEndsFirst);
        QFETCH(QStringList, shown);
        Orders f;
        QVERIFY(f.loaded);
        auto reload = f.holder->reconcile();
        f.backend.server().setRoute("POST", kDeliver, ScriptedAnswer::json(200, kDelivered));
        QCOMPARE(waitFor(press(*f.holder, "deliver")).error, std::nullopt);
        QCOMPARE(shownStatus(*f.holder), QStringLiteral("delivered"));
        QCOMPARE(f.script.calls(), 3);

        QStringList seen;
        for (const int call : beforeEndsFirst ? QList{1, 2} : QList{2, 1}) {
            f.script.answer(call, listAnswer(call == 1 ? before : after));
            QVERIFY(testing::settle());
            seen << shownStatus(*f.holder);
        }
        QCOMPARE(seen, shown);
        waitFor(std::move(reload));
    }

    // A change on an order whose change is out, or had no answer that a list has since settled, is
    // refused without a request.
    void oneChangeAtATimePerOrder_data() {
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("second");
        QTest::newRow("out, then cancel") << false << "cancel";
        QTest::newRow("out, then returns") << false << "return:12";
        QTest::newRow("no answer, then the same") << true << "deliver";
        QTest::newRow("no answer, then returns") << true << "return:12";
    }
    void oneChangeAtATimePerOrder() {
        QFETCH(bool, answered);
        QFETCH(QString, second);
        Orders f;
        QVERIFY(f.loaded);
        std::optional<QCoro::Task<ApiResponse<Order>>> first;
        if (answered) {
            QCOMPARE(f.pressUnanswered("deliver").error, std::optional(errors::kUnconfirmed));
        } else {
            f.backend.server().setRoute("POST", kDeliver, ScriptedAnswer::hang());
            first.emplace(press(*f.holder, "deliver"));
            QTRY_COMPARE(f.backend.server().pendingCount(), 1);
        }
        QVERIFY(f.holder->isStatusChangeInFlight(2));
        QVERIFY(!f.holder->isStatusChangeInFlight(1));

        const auto refused = waitFor(press(*f.holder, second));

        QCOMPARE(refused.error, std::optional(OrderNotifier::kStatusChangeInFlight));
        QVERIFY(testing::settle());
        QCOMPARE(f.keysSent().size(), 1);
        if (first) f.backend.server().answerPending(0, ScriptedAnswer::json(200, kDelivered));
        if (first) waitFor(std::move(*first));
    }

    // A change with no answer holds its order until a list read after the outcome is in hand,
    // received whole or confirmed unchanged; a reload already out when the outcome came does not.
    void unansweredChangeHoldsTheOrderUntilAListReadAfterIt_data() {
        QTest::addColumn<QString>("reconciled");
        QTest::newRow("list received") << "waiting";
        QTest::newRow("list unchanged") << "unchanged";
    }
    void unansweredChangeHoldsTheOrderUntilAListReadAfterIt() {
        QFETCH(QString, reconciled);
        Orders f;
        QVERIFY(f.loaded);
        auto reload = f.holder->getAllOrders();
        QCOMPARE(f.pressUnanswered("deliver").error, std::optional(errors::kUnconfirmed));
        QCOMPARE(f.script.calls(), 3);

        f.script.answer(1, listAnswer("waiting"));
        QVERIFY(testing::settle());
        QVERIFY(f.holder->isStatusChangeInFlight(2));
        f.script.answer(2, listAnswer(reconciled));
        QTRY_VERIFY(!f.holder->isStatusChangeInFlight(2));
        QCOMPARE(shownStatus(*f.holder), QStringLiteral("waiting"));
        waitFor(std::move(reload));
    }

    // The same change pressed again after no answer goes under the same Idempotency-Key, so that a
    // backend that honours keys records it once; another change, or any change after a definite
    // answer, under a new one.
    void submissionIdOfAChange_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("sameKey");
        QTest::newRow("delivery again") << "deliver" << false << "deliver" << true;
        QTest::newRow("cancel after a delivery") << "deliver" << false << "cancel" << false;
        QTest::newRow("same returns again") << "return:12" << false << "return:12" << true;
        QTest::newRow("other returns") << "return:12" << false << "return:14" << false;
        QTest::newRow("delivery after returns") << "return:12" << false << "deliver" << false;
        QTest::newRow("delivery after a refusal") << "deliver" << true << "deliver" << false;
    }
    void submissionIdOfAChange() {
        QFETCH(QString, first);
        QFETCH(bool, answered);
        QFETCH(QString, second);
        QFETCH(bool, sameKey);
        Orders f;
        QVERIFY(f.loaded);
        if (answered) {
            f.backend.server().setRoute("POST", pathOf(first),
                                        ScriptedAnswer::json(422, R"({"errors":"Non"})"));
            QVERIFY(waitFor(press(*f.holder, first)).error);
        } else {
            QCOMPARE(f.pressUnanswered(first).error, std::optional(errors::kUnconfirmed));
            f.script.answer(f.script.calls() - 1, listAnswer("waiting"));
            QTRY_VERIFY(!f.holder->isStatusChangeInFlight(2));
        }
        f.backend.server().setRoute("POST", pathOf(second), ScriptedAnswer::json(200, kDelivered));
        QCOMPARE(waitFor(press(*f.holder, second)).error, std::nullopt);

        const QList<QByteArray> keys = f.keysSent();
        QCOMPARE(keys.size(), 2);
        for (const QByteArray& key : keys) QVERIFY2(!QUuid::fromString(key).isNull(), key.constData());
        QCOMPARE(keys[0] == keys[1], sameKey);
    }
};

MESTIVA_TEST_GUILESS_MAIN(TestStatusChanges)
}  // namespace tst_status_changes
#include "tst_status_changes.moc"
