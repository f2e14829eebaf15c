/*
 * Tests that each list holder made inside a ProviderScope sends one GET to its restaurant's list
 * path and ends holding the two items the fake backend returns. It also tests that the orders
 * holder turns failed answers into an error state carrying a fixed text. A table maps each
 * holder's name to a function that waits for its first load and renders the result as a short
 * string. One comparison then covers a count, an error or a timeout.
 */
#include "models/error_texts.h"
#include "providers/address_provider.h"
#include "providers/company_provider.h"
#include "providers/menu_categorie_provider.h"
#include "providers/order_provider.h"
#include "providers/product_category_provider.h"
#include "providers/product_provider.h"
#include "providers/provider_container.h"
#include "providers/route_provider.h"
#include "providers/transaction_provider.h"
#include "support/test_backend.h"
#include "test_registry.h"

#include <QTest>

#include <functional>

namespace {

// Waits for the holder's first load and describes where it settled: "count:<n>" or "error:<text>".
template <typename Holder>
QString settled(Holder& holder) {
    // Waits up to 5 s for loading to end; a holder still loading gives "timeout", which no
    // expected value matches.
    if (!QTest::qWaitFor([&holder] { return !holder.state().isLoading(); }, 5000))
        return QStringLiteral("timeout");
    // An error is reported ahead of any data the state might hold.
    if (holder.state().hasError()) return QStringLiteral("error:") + holder.state().error();
    return QStringLiteral("count:%1").arg(holder.state().data().size());
}

const QHash<QString, std::function<QString()>>& holders() {
    // Calling an entry asks the container for the holder, which makes it and so starts its load
    // inside the test's scope.
    static const QHash<QString, std::function<QString()>> all{
        {"orders", [] { return settled(orderProvider()); }},
        {"menu categories", [] { return settled(menuCategorieProvider()); }},
        {"routes", [] { return settled(routeProvider()); }},
        {"addresses", [] { return settled(addressProvider()); }},
        {"companies", [] { return settled(companyProvider()); }},
        {"products", [] { return settled(productProvider()); }},
        {"product categories", [] { return settled(productCategoryProvider()); }},
        {"transactions", [] { return settled(transactionProvider()); }},
    };
    return all;
}

}  // namespace

// Each holder, as the application makes it, loads its own list from the backend at creation.
class TestListHolders : public QObject {
    Q_OBJECT

private slots:
    void loadsItsListOnCreation_data() {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("key");

        // Each row pairs a holder with its path and the JSON key its list sits under; the keys
        // differ from the names, for example menu_categories and categories.
        QTest::newRow("orders") << QStringLiteral("orders") << QByteArray("/api/orders/7")
                                << QByteArray("orders");
        QTest::newRow("menu categories")
            << QStringLiteral("menu categories") << QByteArray("/api/menus/categories/7")
            << QByteArray("menu_categories");
        QTest::newRow("routes") << QStringLiteral("routes") << QByteArray("/api/routes/7")
                                << QByteArray("routes");
        QTest::newRow("addresses") << QStringLiteral("addresses") << QByteArray("/api/addresses/7")
                                   << QByteArray("addresses");
        QTest::newRow("companies") << QStringLiteral("companies") << QByteArray("/api/companies/7")
                                   << QByteArray("companies");
        QTest::newRow("products") << QStringLiteral("products") << QByteArray("/api/products/7")
                                  << QByteArray("products");
        QTest::newRow("product categories")
            << QStringLiteral("product categories") << QByteArray("/api/products/categories/7")
            << QByteArray("categories");
        QTest::newRow("transactions") << QStringLiteral("transactions") << QByteArray("/api/transactions/7")
                                      << QByteArray("transactions");
    }

    void loadsItsListOnCreation() {
        QFETCH(QString, holder);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, key);

        TestBackend backend;
        backend.setRestaurantId(7);
        // Both items carry only an id, which is enough for each holder to count them; a wrong key
        // would give the missing-key error instead of count:2.
        backend.server().answer(200, "{\"" + key + "\":[{\"id\":5},{\"id\":6}]}");
        ProviderScope scope;

        QCOMPARE(holders().value(holder)(), QStringLiteral("count:2"));
        // Exactly one request: creation loads once and nothing else is asked.
        QCOMPARE(backend.server().requests().size(), 1);
        QCOMPARE(backend.server().lastRequest().path, path);
    }

    void failedRequestBecomesTheErrorState_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");

        // A 401 maps to the unauthorized text.
        QTest::newRow("expired token") << 401 << QByteArray("{}") << errors::kUnauthorized;
        // Only 200 is a success: a 201 with a valid list still gives the generic error.
        QTest::newRow("created is not a success")
            << 201 << QByteArray(R"({"orders":[]})") << errors::kGeneric;
        // A 200 without the list key is reported with the connection text, not the generic one.
        QTest::newRow("list key missing") << 200 << QByteArray("{}") << errors::kConnection;
        // "Unchanged" to a request that named no copy has nothing to keep.
        QTest::newRow("unchanged, never asked") << 304 << QByteArray() << errors::kGeneric;
    }

    void failedRequestBecomesTheErrorState() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);

        TestBackend backend;
        backend.server().answer(status, body);
        ProviderScope scope;
        // The expected string is the prefix settled writes for errors followed by the row's text.
        QCOMPARE(settled(orderProvider()), "error:" + error);
    }
};

MESTIVA_TEST_GUILESS_MAIN(TestListHolders)
#include "tst_list_holders.moc"
