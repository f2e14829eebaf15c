/*
 * Tests which lists the holders reload after each write action. Every list GET has its own route,
 * while all other requests get one scripted reply: saved, refused with 422, or never answered. The
 * GET paths asked after the write are compared, sorted, with the expected set. A refused write
 * reloads nothing, while a saved or unanswered one reloads what it touched, except an unanswered
 * bus order. A second test checks that a confirmed status change shows the status the backend
 * recorded before the reload after it answers.
 */
#include "models/order_status.h"
#include "providers/order_provider.h"
#include "providers/product_category_provider.h"
#include "providers/product_provider.h"
#include "providers/provider_container.h"
#include "providers/transaction_provider.h"
#include "support/settle.h"
#include "support/test_backend.h"
#include "support/wait_for.h"
#include "test_registry.h"

#include <QTest>

#include <algorithm>
#include <chrono>
#include <functional>

using namespace std::chrono_literals;

namespace {

// Each list path ends in restaurant id 7, which both tests set on the backend.
const QByteArray kOrders = "/api/orders/7";
const QByteArray kProducts = "/api/products/7";
const QByteArray kCategories = "/api/products/categories/7";
const QByteArray kTransactions = "/api/transactions/7";

// Order 412 is both the one listed by the orders route and the target of the status action.
const QByteArray kOrder = R"({"id":412,"type":"bus","statut":"waiting","order_items":[]})";

// The write of each action, run to its end; true when the action's answer carried no error.
const QHash<QString, std::function<bool()>>& actions() {
    // Built once and looked up by each data row's action name; every entry blocks in waitFor until
    // its write has an outcome.
    static const QHash<QString, std::function<bool()>> all{
        {"product",
         [] { return !waitFor(productProvider().saveProduct(3, "Riz", {}, "product", 1500, 2)).error; }},
        {"category",
         [] { return !waitFor(productCategoryProvider().saveCategory("Boissons", "Jus")).error; }},
        {"purchase",
         [] {
             return !waitFor(transactionProvider().savePurchase({{4, qint64(1), 1500.0}}, 1500, 1500, 0))
                         .error;
         }},
        {"bus order", [] { return !waitFor(orderProvider().saveBusOrder({}, {}, 5, 6, "Awa", 1500)).error; }},
        {"status",
         [] {
             Order shown;
             // Only the id is filled in, matching order 412 in the listed answer.
             shown.id = 412;
             return !waitFor(orderProvider().changeStatut(shown, QString(order_status::kDelivered))).error;
         }},
    };
    return all;
}

// Routed GETs keep answering the lists whatever default answer a row sets, so reloads succeed even
// when the write hangs or is refused.
void answerLists(FakeServer& server) {
    server.setRoute("GET", kOrders, ScriptedAnswer::json(200, "{\"orders\":[" + kOrder + "]}"));
    server.setRoute("GET", kProducts, ScriptedAnswer::json(200, R"({"products":[]})"));
    server.setRoute("GET", kCategories, ScriptedAnswer::json(200, R"({"categories":[]})"));
    server.setRoute("GET", kTransactions, ScriptedAnswer::json(200, R"({"transactions":[]})"));
}

// Only GET paths count as reloads. Sorting makes the check independent of the order reloads run
// in, so purchase's two reloads match either way.
QList<QByteArray> listsAsked(const FakeServer& server) {
    QList<QByteArray> paths;
    for (const RecordedRequest& request : server.requests())
        if (request.method == "GET") paths.append(request.path);
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace

// What each holder action brings up to date once its write has an outcome.
class TestHolderActions : public QObject {
    Q_OBJECT

private slots:
    void reloadsWhatTheWriteTouched_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<ScriptedAnswer>("answer");
        QTest::addColumn<QList<QByteArray>>("reloaded");

        // One answer that each of the writes reads as its record.
        const auto saved = ScriptedAnswer::json(
            200,
            R"({"product":{"id":21,"name":"Riz","type":"product","stock":"0.00","unit_price":"1500.00"},)"
            R"("category":{"id":3,"name":"Boissons","description":"Jus"},)"
            R"("transaction":{"id":30,"type":"purchase","total_amount":"1500.00","transaction_items":[]},)"
            R"("order":)" +
                kOrder + "}");
        // A 422 carries an error, so the action returns false and the rows expect no reload.
        const auto refused = ScriptedAnswer::json(422, R"({"errors":"Refusé"})");
        // A hang is ended by the 300 ms client timeouts set in the test; the rows show a timed-out
        // write still reloads its lists, apart from the bus order.
        const auto unanswered = ScriptedAnswer::hang();
        const QList<QByteArray> none;

        QTest::newRow("product saved") << "product" << saved << QList<QByteArray>{kProducts};
        QTest::newRow("product refused") << "product" << refused << none;
        QTest::newRow("product unanswered") << "product" << unanswered << QList<QByteArray>{kProducts};
        QTest::newRow("category saved") << "category" << saved << QList<QByteArray>{kCategories};
        QTest::newRow("category refused") << "category" << refused << none;
        QTest::newRow("category unanswered") << "category" << unanswered << QList<QByteArray>{kCategories};
        // The bought products' stock changes with the purchase.
        QTest::newRow("purchase saved") << "purchase" << saved << QList<QByteArray>{kProducts, kTransactions};
        QTest::newRow("purchase refused") << "purchase" << refused << none;
        QTest::newRow("purchase unanswered")
            << "purchase" << unanswered << QList<QByteArray>{kProducts, kTransactions};
        QTest::newRow("bus order saved") << "bus order" << saved << QList<QByteArray>{kOrders};
        QTest::newRow("bus order refused") << "bus order" << refused << none;
        // The form awaits that reload itself to look for the order: one reload, not two.
        QTest::newRow("bus order unanswered") << "bus order" << unanswered << none;
        QTest::newRow("status saved") << "status" << saved << QList<QByteArray>{kOrders};
        QTest::newRow("status refused") << "status" << refused << none;
        QTest::newRow("status unanswered") << "status" << unanswered << QList<QByteArray>{kOrders};
    }

    void reloadsWhatTheWriteTouched() {
        QFETCH(QString, action);
        QFETCH(ScriptedAnswer, answer);
        QFETCH(QList<QByteArray>, reloaded);

        TestBackend backend;
        backend.setRestaurantId(7);
        backend.client().setTimeouts(300ms, 300ms);
        answerLists(backend.server());
        backend.server().setDefaultAnswer(answer);
        ProviderScope scope;
        // Every holder an action may reload exists and has loaded before the write.
        QVERIFY(QTest::qWaitFor([] {
            return !orderProvider().state().isLoading() && !productProvider().state().isLoading() &&
                   !productCategoryProvider().state().isLoading() &&
                   !transactionProvider().state().isLoading();
        }));
        // Drops the loads made at creation, so only requests that follow the action are counted.
        backend.server().clearRequests();

        const bool succeeded = actions().value(action)();

        // Only a 200 counts as success: a refusal and a timeout both leave an error in the answer.
        QCOMPARE(succeeded, answer.status == 200);
        // The comparison below tells what came when too few did.
        (void)QTest::qWaitFor([&] { return listsAsked(backend.server()).size() >= reloaded.size(); }, 2000);
        // No reload beyond those expected follows once every answer has been taken in.
        QVERIFY(testing::settle());
        QCOMPARE(listsAsked(backend.server()), reloaded);
    }

    // The card moves as soon as the backend confirms, before the reload behind it answers.
    void statusChangeShowsTheConfirmedStatusAtOnce() {
        TestBackend backend;
        backend.setRestaurantId(7);
        backend.server().enqueue(ScriptedAnswer::json(200, "{\"orders\":[" + kOrder + "]}"));
        QByteArray confirmed = kOrder;
        // The confirmed order says delivered while the action asks for cancelled, so the status
        // shown tells which one was taken.
        confirmed.replace("waiting", "delivered");
        backend.server().enqueue(ScriptedAnswer::json(200, "{\"order\":" + confirmed + "}"));
        // The reload after the confirmation never answers, so the data checked below can only come
        // from the confirmation itself.
        backend.server().enqueue(ScriptedAnswer::hang());
        ProviderScope scope;
        QVERIFY(QTest::qWaitFor([] { return orderProvider().state().hasData(); }));

        Order shown = orderProvider().state().data().first();
        const auto response = waitFor(orderProvider().changeStatut(shown, QString(order_status::kCancelled)));

        QCOMPARE(response.error, std::nullopt);
        // The status the backend recorded wins over the one asked for.
        QCOMPARE(orderProvider().state().data().first().statut, std::optional<QString>("delivered"));
        // Three requests: the first list load, the status write, and the hanging reload, which
        // must go to the orders list.
        QVERIFY(QTest::qWaitFor([&] { return backend.server().requests().size() == 3; }));
        QCOMPARE(backend.server().requests().last().path, kOrders);
    }
};

MESTIVA_TEST_GUILESS_MAIN(TestHolderActions)
#include "tst_holder_actions.moc"
