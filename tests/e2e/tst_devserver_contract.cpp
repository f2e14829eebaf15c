// The application's own request functions and readers against the reference backend.
#include "devserver/devserver_process.h"
#include "models/error_texts.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secret_store.h"
#include "providers/order_provider.h"
#include "providers/provider_container.h"
#include "services/api_client.h"
#include "services/api_request.h"
#include "services/auth_service.h"
#include "services/base_service.h"
#include "services/menu/menu_service.h"
#include "services/order_service.h"
#include "services/product/product_category_service.h"
#include "services/product/product_service.h"
#include "services/transaction/transaction_service.h"
#include "services/user/user_service.h"
#include "services/utilities/address_service.h"
#include "services/utilities/company_service.h"
#include "services/utilities/route_service.h"
#include "services/utilities/send_mail_service.h"
#include "support/wait_for.h"
#include "test_registry.h"

#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include <algorithm>

namespace {

// Passed to the server with --demo-password, so every seeded account signs in with it.
constexpr auto kPassword = "contract-pass";
constexpr int kSlow = 30000;  // sign-ins derive a slow password hash

// Builds one order line: the quantity as text, the menu's price as the unit price ("0" for a menu
// without one), and the seats as given.
OrderItem line(const Menu& menu, const QString& seats, int seatCount) {
    OrderItem item;
    item.menu = menu;
    item.quantity = QString::number(seatCount);
    item.unitPrice = menu.price.value_or(QStringLiteral("0"));
    item.seatNumbers = seats;
    item.comment = QString();
    return item;
}

// Bytes this process has read through system calls so far: the client's sockets included.
qint64 bytesRead() {
    // Reads the Linux per-process counters, where rchar counts bytes returned by read-type system
    // calls, sockets included. A line "rchar: 48211" gives 48211 once mid(6) drops the six
    // characters of "rchar:". Without the file or the field the result is -1.
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
    return -1;
}

}  // namespace

class TestDevServerContract : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void signInAndReadEveryList();
    void gzippedListReadsAsThePlainOne();
    void reloadCostsWhatChanged();
    void busOrderIsCreatedDeliveredWithReturnsAndSold();
    void personalOrderTeachesItsAddressAndCanBeCancelled();
    void stockRecordsAreCreatedAndPurchasesRaiseStock();
    void refusals();
    void passwordChangeKeepsTheSessionUntilSignOut();
    void registrationRequestIsAccepted();

private:
    // Signs in through the application's request and stores the session as the login screen does.
    User signIn(const QString& username, const QString& password = QString::fromLatin1(kPassword));
    Menu pricedMenu(int index);

    QTemporaryDir m_dir;
    DevServerProcess m_server;
    std::unique_ptr<ApiClient> m_client;
};

void TestDevServerContract::initTestCase() {
    QVERIFY(m_dir.isValid());
    // The demo seed with a fixed password provides the accounts and lists that the tests below
    // rely on.
    QVERIFY(
        m_server.start(m_dir.filePath("contract.sqlite"), {"--seed", "demo", "--demo-password", kPassword}));
    // Memory-backed preferences and secrets keep the session out of any file. setCurrent makes
    // this client the one the request functions reach, since they are called without a client.
    m_client = ApiClient::create(m_server.baseUrl(),
                                 std::make_unique<SessionStore>(std::make_unique<MemoryPreferences>(),
                                                                std::make_unique<MemorySecretStore>()));
    QVERIFY(m_client);
    ApiClient::setCurrent(m_client.get());
}

void TestDevServerContract::cleanupTestCase() {
    // The current pointer is cleared before the client it points to is destroyed; then the server
    // must stop cleanly.
    ApiClient::setCurrent(nullptr);
    m_client.reset();
    QVERIFY(m_server.stop());
}

User TestDevServerContract::signIn(const QString& username, const QString& password) {
    // On failure a default User comes back, so the caller's later checks fail instead of the
    // sign-in aborting the test.
    const auto answer = waitFor(auth_service::login(username, password), kSlow);
    if (answer.error || !answer.data || !answer.token) {
        qWarning() << "sign-in failed:" << answer.error.value_or("no error text");
        return {};
    }
    // Token, user id and restaurant id are stored as the login screen stores them; a missing user
    // or restaurant id is stored as 0.
    waitFor(base_service::setToken(*answer.token));
    waitFor(base_service::setUserId(answer.data->id.value_or(0)));
    waitFor(base_service::setRestaurantId(answer.data->restaurant->id.value_or(0)));
    return *answer.data;
}

Menu TestDevServerContract::pricedMenu(int index) {
    const auto categories = waitFor(menu_service::getMenuCategories());
    QList<Menu> priced;
    // Menus are gathered in the order the categories return them, keeping only priced ones.
    // value(index) gives a default Menu, whose id is empty, when there are too few, and the
    // callers' id check catches that.
    for (const MenuCategorie& category : categories.data.value_or(QList<MenuCategorie>{})) {
        for (const Menu& menu : category.menus) {
            if (menu.price) priced.append(menu);
        }
    }
    return priced.value(index);
}

void TestDevServerContract::signInAndReadEveryList() {
    // The demo seed must hold every shape the readers handle: each status and type, an empty
    // category, an unpriced menu, routes sharing a name, companies without a logo or vehicles,
    // inactive vehicles, and both sales and purchases.
    const User user = signIn("admin");
    QCOMPARE(user.username, QStringLiteral("admin"));
    QVERIFY(user.restaurant && user.restaurant->logo && user.restaurant->name);

    const auto details = waitFor(user_service::getUserDetails());
    QVERIFY2(!details.error, qPrintable(details.error.value_or("")));
    QCOMPARE(details.data->id, user.id);

    const auto orders = waitFor(order_service::getOrders(), 20000);
    QVERIFY2(!orders.error, qPrintable(orders.error.value_or("")));
    QSet<QString> statuses, types;
    for (const Order& order : *orders.data) {
        statuses.insert(order.statut.value_or(""));
        types.insert(order.type.value_or(""));
        // Each creation time must end in "Z", a UTC timestamp.
        QVERIFY(order.createdAt && order.createdAt->endsWith("Z"));
        QVERIFY(!order.orderItems->isEmpty());
        QVERIFY(order.orderItems->first().menu);
        // Bus orders must carry the full trip, vehicle, company and route chain plus seats; any
        // other type must carry a customer and a delivery address.
        if (order.type == QStringLiteral("bus")) {
            QVERIFY(order.trip && order.trip->vehicule && order.trip->vehicule->company && order.trip->route);
            QVERIFY(!order.orderItems->first().orderItemSeats.isEmpty());
        } else {
            QVERIFY(order.customer && order.deliveryAddress);
        }
    }
    // The comparison is exact, so a status or type outside these sets fails the test just as a
    // missing one does.
    QCOMPARE(statuses, (QSet<QString>{"waiting", "in_preparation", "delivered", "cancelled"}));
    QCOMPARE(types, (QSet<QString>{"bus", "personal"}));

    const auto categories = waitFor(menu_service::getMenuCategories());
    QVERIFY2(!categories.error, qPrintable(categories.error.value_or("")));
    bool emptyCategory = false, menuWithoutPrice = false, drinksAndSides = false;
    for (const MenuCategorie& category : *categories.data) {
        emptyCategory |= category.menus.isEmpty();
        for (const Menu& menu : category.menus) {
            menuWithoutPrice |= !menu.price.has_value();
            drinksAndSides |= !menu.drinkMenus.isEmpty() && !menu.accompanimentMenus.isEmpty();
        }
    }
    QVERIFY(emptyCategory && menuWithoutPrice && drinksAndSides);

    const auto routes = waitFor(route_service::getRoutes());
    QVERIFY(!routes.error && routes.data->size() >= 2);
    QSet<QString> routeNames;
    for (const BusRoute& route : *routes.data) routeNames.insert(route.name.value_or(""));
    // The set holds distinct names, so fewer names than routes proves that at least two routes
    // share one.
    QVERIFY(routeNames.size() < routes.data->size());  // two routes share a name

    const auto addresses = waitFor(address_service::getAddresses());
    QVERIFY(!addresses.error && !addresses.data->isEmpty());

    const auto companies = waitFor(company_service::getCompanies());
    QVERIFY2(!companies.error, qPrintable(companies.error.value_or("")));
    bool withoutLogo = false, withoutVehicles = false, inactive = false;
    for (const Company& company : *companies.data) {
        withoutLogo |= !company.logoUrl.has_value();
        withoutVehicles |= company.vehicules.isEmpty();
        // Any value other than 1 counts as inactive.
        for (const Vehicule& vehicule : company.vehicules) inactive |= vehicule.isActive != 1;
    }
    QVERIFY(withoutLogo && withoutVehicles && inactive);

    const auto products = waitFor(product_service::getProducts());
    QVERIFY(!products.error && !products.data->isEmpty() && products.data->first().category);
    const auto productCategories = waitFor(product_category_service::getCategories());
    QVERIFY(!productCategories.error && !productCategories.data->isEmpty());

    const auto transactions = waitFor(transaction_service::getTransactions(), 20000);
    QVERIFY2(!transactions.error, qPrintable(transactions.error.value_or("")));
    bool sale = false, purchase = false;
    for (const Transaction& transaction : *transactions.data) {
        sale |= transaction.type == QStringLiteral("sale") && transaction.order.has_value();
        purchase |= transaction.type == QStringLiteral("purchase") &&
                    !transaction.transactionItems.isEmpty() && transaction.transactionItems.first().product;
    }
    QVERIFY(sale && purchase);
}

// Qt announces gzip and inflates it; asked for without compression, the same bytes come plain.
void TestDevServerContract::gzippedListReadsAsThePlainOne() {
    signIn("admin");
    const QString token = waitFor(base_service::getToken());
    const qint64 restaurant = waitFor(base_service::getRestaurantId());
    const QString path = QStringLiteral("/api/orders/%1").arg(restaurant);

    // Accept-Encoding: identity asks for the body uncompressed; this exchange gives the reference
    // bytes and their size.
    HttpRequest plainRequest = api::get(path, setHeadersToken(token));
    plainRequest.headers.append(std::pair<QByteArray, QByteArray>("Accept-Encoding", "identity"));
    const HttpExchange plain = waitFor(m_client->send(plainRequest), 20000);
    QVERIFY(plain.answer && plain.answer->status == 200);

    const qint64 before = bytesRead();
    // Without that header Qt asks for gzip and inflates the answer, so the body must equal the
    // plain one while far fewer bytes are read. For example, a 90000-byte plain body allows fewer
    // than 30000 bytes read.
    const HttpExchange inflated = waitFor(m_client->send(api::get(path, setHeadersToken(token))), 20000);
    const qint64 moved = bytesRead() - before;
    QVERIFY(inflated.answer && inflated.answer->status == 200);
    QCOMPARE(inflated.answer->body, plain.answer->body);
    QVERIFY2(moved < plain.answer->body.size() / 3,
             qPrintable(QStringLiteral("%1 bytes moved for %2").arg(moved).arg(plain.answer->body.size())));
}

// The order holder as the screens use it: a reload with nothing changed costs a 304 and keeps the
// list as it is; after a write the backend's tag has moved on and the reload reads the new list.
void TestDevServerContract::reloadCostsWhatChanged() {
    signIn("admin");
    // The scope holds the order provider for this test only.
    ProviderScope scope;
    OrderNotifier& orders = orderProvider();
    // The first load is done once the index exists. The data pointer and index kept below tell
    // whether a reload replaced them.
    QVERIFY(QTest::qWaitFor([&orders] { return orders.index() != nullptr; }, 20000));
    const Order* shown = orders.state().data().constData();
    const OrderIndex* index = orders.index();
    QSignalSpy changed(&orders, &Notifier::changed);

    const qint64 before = bytesRead();
    waitFor(orders.getAllOrders(), 20000);
    const qint64 moved = bytesRead() - before;
    // Fewer than 1000 bytes read means the reload got an unchanged answer rather than the list
    // again. No changed signal, plus the same data and index pointers, shows the list was left
    // untouched.
    QVERIFY2(moved < 1000, qPrintable(QStringLiteral("%1 bytes moved").arg(moved)));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(orders.state().data().constData(), shown);
    QCOMPARE(orders.index(), index);

    const auto waiting =
        std::find_if(orders.state().data().cbegin(), orders.state().data().cend(),
                     [](const Order& order) { return order.statut == QStringLiteral("waiting"); });
    QVERIFY(waiting != orders.state().data().cend());
    const qint64 id = waiting->id.value_or(0);
    // Cancelling a waiting order changes the backend's list, so the next reload must bring the new
    // one.
    const auto cancelled = waitFor(order_service::changeOrderStatut(id, "cancelled"));
    QVERIFY2(!cancelled.error, qPrintable(cancelled.error.value_or("")));

    waitFor(orders.getAllOrders(), 20000);
    QVERIFY(orders.state().hasData());
    // The rebuilt index maps the order id to its row in the reloaded list.
    const auto row = orders.index()->rowOf(id);
    QVERIFY(row);
    QCOMPARE(orders.state().data().at(*row).statut.value_or(QString()), QStringLiteral("cancelled"));
}

void TestDevServerContract::busOrderIsCreatedDeliveredWithReturnsAndSold() {
    signIn("admin");
    const Menu first = pricedMenu(0);   // 2500.00
    const Menu second = pricedMenu(3);  // 3000.00
    QVERIFY(first.id && second.id);
    const auto companies = waitFor(company_service::getCompanies());
    const Vehicule vehicule = companies.data->first().vehicules.first();
    const BusRoute route = waitFor(route_service::getRoutes()).data->first();
    // With the prices noted above, total = 2 × 2500 + 3000 = 8000.
    const double total = 2 * first.price->toDouble() + second.price->toDouble();

    // The first line lists two seats for a quantity of 2 and the second lists one; the created
    // order must echo them seat by seat.
    const auto created = waitFor(order_service::creatBusOrder(
        "", {line(first, "06, 07", 2), line(second, "12", 1)}, *vehicule.id, *route.id, "Ibou Sarr", total));
    QVERIFY2(!created.error, qPrintable(created.error.value_or("")));
    QVERIFY(created.message);
    const Order order = *created.data;
    QCOMPARE(order.statut, QStringLiteral("waiting"));
    QCOMPARE(order.totalAmount.toDouble(), total);
    QCOMPARE(order.trip->collectorName, QStringLiteral("Ibou Sarr"));
    QCOMPARE(order.orderItems->size(), 2);
    QCOMPARE(order.orderItems->at(0).orderItemSeats.size(), 2);
    QCOMPARE(order.orderItems->at(1).orderItemSeats.first().seatNumber, QStringLiteral("12"));

    // Delivering with seat 07 listed marks that seat returned and the order delivered.
    const auto delivered = waitFor(order_service::changeOrderStatutWithReturn(*order.id, {"07"}));
    QVERIFY2(!delivered.error, qPrintable(delivered.error.value_or("")));
    QCOMPARE(delivered.data->statut, QStringLiteral("delivered"));
    QStringList returned;
    for (const OrderItem& item : *delivered.data->orderItems) {
        for (const OrderItemSeat& seat : item.orderItemSeats) {
            if (seat.statut == QStringLiteral("returned")) returned.append(seat.seatNumber.value_or(""));
        }
    }
    QCOMPARE(returned, QStringList{"07"});

    // The sale leaves out the returned meal.
    const auto transactions = waitFor(transaction_service::getTransactions(), 20000);
    const auto sale = std::find_if(transactions.data->cbegin(), transactions.data->cend(),
                                   [&](const Transaction& t) { return t.order && t.order->id == order.id; });
    QVERIFY(sale != transactions.data->cend());
    // The sale leaves out the returned seat's meal: 8000 − 2500 = 5500.
    QCOMPARE(sale->totalAmount.toDouble(), total - first.price->toDouble());

    // A delivered order is final.
    const auto again = waitFor(order_service::changeOrderStatut(*order.id, "cancelled"));
    // The backend refuses the change, and the refusal reaches the caller as the generic error
    // text.
    QCOMPARE(again.error, errors::kGeneric);
}

void TestDevServerContract::personalOrderTeachesItsAddressAndCanBeCancelled() {
    signIn("admin");
    const Menu menu = pricedMenu(1);
    OrderItem item = line(menu, QString(), 1);
    // line() sets seatNumbers to an empty string; resetting it leaves a personal order with no
    // seats at all.
    item.seatNumbers.reset();
    const auto created = waitFor(
        order_service::creatIndividualOrder("Hôtel Terrou-Bi, chambre 12", 0, "Sans piment", {item},
                                            "Jean Mendy", "+221 77 000 00 00", menu.price->toDouble()));
    QVERIFY2(!created.error, qPrintable(created.error.value_or("")));
    QCOMPARE(created.data->type, QStringLiteral("personal"));
    QCOMPARE(created.data->customer->name, QStringLiteral("Jean Mendy"));
    QCOMPARE(created.data->deliveryAddress, QStringLiteral("Hôtel Terrou-Bi, chambre 12"));

    // The new order's delivery address must now be among the known addresses.
    const auto addresses = waitFor(address_service::getAddresses());
    const bool known =
        std::any_of(addresses.data->cbegin(), addresses.data->cend(), [](const Addresse& address) {
            return address.address == QStringLiteral("Hôtel Terrou-Bi, chambre 12");
        });
    QVERIFY(known);

    const auto cancelled = waitFor(order_service::changeOrderStatut(*created.data->id, "cancelled"));
    QVERIFY2(!cancelled.error, qPrintable(cancelled.error.value_or("")));
    QCOMPARE(cancelled.data->statut, QStringLiteral("cancelled"));
    QVERIFY(cancelled.message);
}

void TestDevServerContract::stockRecordsAreCreatedAndPurchasesRaiseStock() {
    signIn("admin");
    const auto category = waitFor(product_category_service::addProductCategory("Conserves", "Boîtes"));
    QVERIFY2(!category.error, qPrintable(category.error.value_or("")));
    QCOMPARE(category.data->name, QStringLiteral("Conserves"));

    const auto product = waitFor(
        product_service::creatProduct(*category.data->id, "Tomate concentrée", "", "product", 750, 0));
    QVERIFY2(!product.error, qPrintable(product.error.value_or("")));
    QCOMPARE(product.data->category->name, QStringLiteral("Conserves"));
    // A new product starts with no stock.
    QCOMPARE(product.data->stock.toDouble(), 0.0);

    // Two lines for the same product, 3 and 0.5 units at 750 each, give 3 × 750 + 0.5 × 750 =
    // 2625, matching the amounts passed.
    const auto purchase = waitFor(transaction_service::creatTransaction(
        {PurchaseLine{*product.data->id, qint64(3), 750}, PurchaseLine{*product.data->id, 0.5, 750}}, 2625,
        2625, 0));
    QVERIFY2(!purchase.error, qPrintable(purchase.error.value_or("")));
    QCOMPARE(purchase.data->type, QStringLiteral("purchase"));
    QCOMPARE(purchase.data->transactionItems.size(), 2);

    const auto products = waitFor(product_service::getProducts());
    const auto stored = std::find_if(products.data->cbegin(), products.data->cend(),
                                     [&](const Product& p) { return p.id == product.data->id; });
    QVERIFY(stored != products.data->cend());
    // The purchase adds to the stock: 0 + 3 + 0.5 = 3.5.
    QCOMPARE(stored->stock.toDouble(), 3.5);

    // Creation errors: the category request shows the server's own text, the others the generic one.
    const auto duplicate = waitFor(product_category_service::addProductCategory("Conserves", ""));
    // A second category with the same name is refused with the server's own text.
    QCOMPARE(duplicate.error, QStringLiteral("Cette catégorie existe déjà."));
    const auto badProduct =
        waitFor(product_service::creatProduct(*category.data->id, "", "", "product", -1, 0));
    // A product with an empty name and -1 is refused with the generic text instead.
    QCOMPARE(badProduct.error, errors::kGeneric);
}

void TestDevServerContract::refusals() {
    // Sign-in refusals are checked first, before any session exists, and they carry the server's
    // own texts.
    const auto wrong = waitFor(auth_service::login("admin", "not-the-password"), kSlow);
    QCOMPARE(wrong.error, QStringLiteral("Nom d'utilisateur ou mot de passe incorrect."));
    const auto empty = waitFor(auth_service::login("", ""), kSlow);
    QCOMPARE(empty.error, QStringLiteral("Le champ nom d'utilisateur est obligatoire."));

    signIn("admin");
    // An order with no lines is refused, as is a status change on an id that does not exist.
    const auto emptyOrder = waitFor(order_service::creatBusOrder("", {}, 1, 1, "", 0));
    QCOMPARE(emptyOrder.error, errors::kGeneric);
    const auto unknownOrder = waitFor(order_service::changeOrderStatut(987654, "cancelled"));
    QCOMPARE(unknownOrder.error, errors::kGeneric);

    // The restaurant id is changed while the token is still valid, so these refusals come from the
    // unknown restaurant, not from authentication; the token is replaced only afterwards.
    waitFor(base_service::setRestaurantId(987654));
    QCOMPARE(waitFor(order_service::getOrders()).error, errors::kGeneric);
    QCOMPARE(waitFor(product_service::getProducts()).error, errors::kGeneric);

    waitFor(base_service::setToken("unknown-token"));
    QCOMPARE(waitFor(user_service::getUserDetails()).error, errors::kUnauthorized);
    QCOMPARE(waitFor(menu_service::getMenuCategories()).error, errors::kUnauthorized);
    // Signing out with an unknown token surfaces the server's own message rather than the
    // unauthorized text.
    QCOMPARE(waitFor(auth_service::logoutUser()).error, QStringLiteral("Unauthenticated."));
}

void TestDevServerContract::passwordChangeKeepsTheSessionUntilSignOut() {
    signIn("agent");
    // Both refusals are tried before the real change, while the agent's password is still
    // kPassword.
    const auto mismatch =
        waitFor(user_service::changePassword(kPassword, "nouveau-secret", "autre-secret"), kSlow);
    QCOMPARE(mismatch.error, QStringLiteral("La confirmation ne correspond pas au nouveau mot de passe."));
    const auto wrongCurrent =
        waitFor(user_service::changePassword("faux", "nouveau-secret", "nouveau-secret"), kSlow);
    QCOMPARE(wrongCurrent.error, QStringLiteral("Le mot de passe actuel est incorrect."));

    const auto changed =
        waitFor(user_service::changePassword(kPassword, "nouveau-secret", "nouveau-secret"), kSlow);
    QVERIFY2(!changed.error, qPrintable(changed.error.value_or("")));
    QVERIFY(changed.message);

    // The application signs out right after, with the same token.
    const auto signedOut = waitFor(auth_service::logoutUser());
    QVERIFY2(!signedOut.error, qPrintable(signedOut.error.value_or("")));
    QCOMPARE(waitFor(user_service::getUserDetails()).error, errors::kUnauthorized);

    // The old password no longer works, and the new one signs in to the same agent account.
    QCOMPARE(waitFor(auth_service::login("agent", kPassword), kSlow).error,
             QStringLiteral("Nom d'utilisateur ou mot de passe incorrect."));
    QCOMPARE(signIn("agent", "nouveau-secret").role, QStringLiteral("agent"));
}

void TestDevServerContract::registrationRequestIsAccepted() {
    // A non-empty message is accepted with a confirmation; an empty one is refused with the
    // field-required text.
    const auto sent =
        waitFor(send_mail_service::sendMailRegistForgot("Nom : Fall\nTéléphone : 77 000 00 00"));
    QVERIFY2(!sent.error, qPrintable(sent.error.value_or("")));
    QVERIFY(sent.message);
    QCOMPARE(waitFor(send_mail_service::sendMailRegistForgot("")).error,
             QStringLiteral("Le champ message est obligatoire."));
}

MESTIVA_TEST_MAIN(TestDevServerContract)
#include "tst_devserver_contract.moc"
