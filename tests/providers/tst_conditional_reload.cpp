// Reloads of the big lists send back the validators of the list in hand, and an "unchanged" answer
// leaves the holder exactly as it was.
#include "providers/order_provider.h"
#include "providers/provider_container.h"
#include "providers/transaction_provider.h"
#include "services/base_service.h"
#include "support/test_backend.h"
#include "support/wait_for.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

const QByteArray kLastModified = "Wed, 16 Dec 2026 10:00:00 GMT";

ScriptedAnswer listWithTag(const QByteArray& key, const QByteArray& items, const QByteArray& etag) {
    ScriptedAnswer answer = ScriptedAnswer::json(200, "{\"" + key + "\":[" + items + "]}");
    answer.headers = {{"ETag", etag}, {"Last-Modified", kLastModified}};
    return answer;
}

ScriptedAnswer unchanged() {
    return ScriptedAnswer{304, {}, {}, ScriptedAnswer::Mode::Answer};
}

// What the tests need of a holder, whichever list it holds.
struct Holder {
    Notifier* notifier;
    std::function<const void*()> shownList;  // where the held list's items live
    std::function<const void*()> index;
    std::function<qsizetype()> size;
    std::function<void()> reload;
};

Holder holderNamed(const QString& name) {
    if (name == QLatin1String("orders")) {
        OrderNotifier& orders = orderProvider();
        return {&orders, [&orders] { return static_cast<const void*>(orders.state().data().constData()); },
                [&orders] { return static_cast<const void*>(orders.index()); },
                [&orders] { return orders.state().data().size(); },
                [&orders] { waitFor(orders.getAllOrders()); }};
    }
    TransactionNotifier& transactions = transactionProvider();
    return {&transactions,
            [&transactions] { return static_cast<const void*>(transactions.state().data().constData()); },
            [&transactions] { return static_cast<const void*>(transactions.index()); },
            [&transactions] { return transactions.state().data().size(); },
            [&transactions] { waitFor(transactions.getAllTransactions()); }};
}

bool settled(const Holder& holder) {
    return QTest::qWaitFor([&holder] { return holder.index() != nullptr; }, 5000);
}

}  // namespace

class TestConditionalReload : public QObject {
    Q_OBJECT

private slots:
    void unchangedListIsKeptAsItIs_data() {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QByteArray>("key");
        QTest::newRow("orders") << QStringLiteral("orders") << QByteArray("orders");
        QTest::newRow("transactions") << QStringLiteral("transactions") << QByteArray("transactions");
    }

    // No read, no new index, not even a loading state in between: watchers hear nothing.
    void unchangedListIsKeptAsItIs() {
        QFETCH(QString, holder);
        QFETCH(QByteArray, key);
        TestBackend backend;
        backend.setToken("tok");
        backend.setRestaurantId(7);
        backend.server().enqueue(listWithTag(key, R"({"id":5},{"id":6})", R"(W/"a")"));
        backend.server().setDefaultAnswer(unchanged());
        ProviderScope scope;
        const Holder held = holderNamed(holder);
        QVERIFY(settled(held));
        const void* list = held.shownList();
        const void* index = held.index();
        QSignalSpy changed(held.notifier, &Notifier::changed);

        held.reload();

        const RecordedRequest sent = backend.server().lastRequest();
        QCOMPARE(sent.header("If-None-Match"), QByteArray(R"(W/"a")"));
        QCOMPARE(sent.header("If-Modified-Since"), kLastModified);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(held.shownList(), list);
        QCOMPARE(held.index(), index);
        QCOMPARE(held.size(), 2);
    }

    void validatorsStayWithTheirSession_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("sent");
        QTest::newRow("same session") << QStringLiteral("none") << true;
        QTest::newRow("signed out, same token again") << QStringLiteral("sign-out") << false;
        QTest::newRow("another user") << QStringLiteral("token") << false;
        QTest::newRow("another restaurant") << QStringLiteral("restaurant") << false;
    }

    // The holders outlive a sign-out: what they remember must not let a later session's reload be
    // answered "unchanged" for a list read under another one.
    void validatorsStayWithTheirSession() {
        QFETCH(QString, change);
        QFETCH(bool, sent);
        TestBackend backend;
        backend.setToken("tok");
        backend.setRestaurantId(7);
        backend.server().answer(200, R"({"orders":[{"id":5}]})");
        backend.server().enqueue(listWithTag("orders", R"({"id":5})", R"("a")"));
        ProviderScope scope;
        QVERIFY(settled(holderNamed("orders")));

        if (change == QLatin1String("sign-out")) {
            waitFor(base_service::logout());
            backend.setToken("tok");
            backend.setRestaurantId(7);
        } else if (change == QLatin1String("token")) {
            backend.setToken("other");
        } else if (change == QLatin1String("restaurant")) {
            backend.setRestaurantId(8);
        }
        waitFor(orderProvider().getAllOrders());

        const RecordedRequest reload = backend.server().lastRequest();
        QCOMPARE(reload.hasHeader("If-None-Match"), sent);
        QCOMPARE(reload.hasHeader("If-Modified-Since"), sent);
    }

    // Validators come only from the last whole answer: a newer answer's replace them, an answer
    // without any leaves none, and a list patched after a confirmed change is read whole next time,
    // so a change made here can never be answered "unchanged" and kept out of the list.
    void validatorsNameTheLastWholeAnswer() {
        TestBackend backend;
        backend.setToken("tok");
        backend.setRestaurantId(7);
        RecordedRequest sent;
        auto reload = [&backend, &sent] {
            waitFor(orderProvider().reconcile());
            sent = backend.server().lastRequest();
        };
        backend.server().enqueue(listWithTag("orders", R"({"id":5,"statut":"waiting"})", R"("a")"));
        ProviderScope scope;
        QVERIFY(settled(holderNamed("orders")));

        backend.server().enqueue(listWithTag("orders", R"({"id":5,"statut":"waiting"},{"id":6})", R"("b")"));
        reload();
        QCOMPARE(sent.header("If-None-Match"), QByteArray(R"("a")"));
        QCOMPARE(orderProvider().state().data().size(), 2);

        backend.server().enqueue(ScriptedAnswer::json(200, R"({"orders":[{"id":5,"statut":"waiting"}]})"));
        reload();
        QCOMPARE(sent.header("If-None-Match"), QByteArray(R"("b")"));
        backend.server().enqueue(listWithTag("orders", R"({"id":5,"statut":"waiting"})", R"("c")"));
        reload();
        QVERIFY(!sent.hasHeader("If-None-Match"));

        Order delivered = orderProvider().state().data().first();
        delivered.statut = QStringLiteral("delivered");
        QVERIFY(orderProvider().patchOrder(delivered));
        // A backend that missed the write would still say "unchanged" to "c": it is not asked.
        backend.server().setDefaultAnswer(unchanged());
        backend.server().enqueue(listWithTag("orders", R"({"id":5,"statut":"cancelled"})", R"("d")"));
        reload();
        QVERIFY(!sent.hasHeader("If-None-Match"));
        QVERIFY(!sent.hasHeader("If-Modified-Since"));
        QCOMPARE(orderProvider().state().data().first().statut.value_or(QString()),
                 QStringLiteral("cancelled"));
    }
};

MESTIVA_TEST_GUILESS_MAIN(TestConditionalReload)
#include "tst_conditional_reload.moc"
