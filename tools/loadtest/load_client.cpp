/*
 * Simulates one member of staff against the backend. The client signs in, then takes one operation
 * at a time from the shared Budget and runs one weighted-random action. It records each answer in
 * the shared EndpointStats and writes everything it was told succeeded into the shared Ledger.
 * Orders it creates are kept in m_waiting. A status change or race removes one of those orders,
 * and either action becomes a bus order when none are waiting. A write with no answer, or a
 * success it cannot read, counts as uncertain rather than lost. All randomness comes from the
 * client's seeded generator through pick().
 */
#include "load_client.h"

#include <array>
#include <charconv>

namespace {

// Seats 1 to 60. A bus order uses at most 3 lines of 4 seats, which is 12, so the pool never runs
// dry.
constexpr int kSeatsPerBus = 60;
// Phones end in 00 to 39 and typed addresses in 0 to 24.
constexpr int kPhonePool = 40;
constexpr int kAddressPool = 25;

// weight is a share out of 100 and operation holds an Operation value.
struct Weighted {
    int weight;
    int operation;
};

// Percent of operations; status changes only apply to orders the client created and left waiting.
enum Operation {
    ListOrders,
    BusOrder,
    PersonalOrder,
    Purchase,
    StatusChange,
    Race,
    ListTransactions,
    SignIn
};
// Weights sum to 100, matching pick(100) in step(). If the sum were lower, the remaining rolls
// would fall through to ListOrders.
constexpr Weighted kMix[] = {{24, ListOrders},   {16, BusOrder}, {14, PersonalOrder},    {10, Purchase},
                             {20, StatusChange}, {4, Race},      {10, ListTransactions}, {2, SignIn}};

QString restaurantText(const Catalog& catalog) {
    return QString::number(catalog.restaurantId);
}

}  // namespace

// to_chars without a format gives the shortest text that round-trips. 5000 comes out as "5000" and
// gets ".0" appended, while 2.5 and 1e+20 stay as they are.
std::string numberText(double value) {
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    std::string text(buffer, end);
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

LoadClient::LoadClient(int index, QString baseUrl, quint32 seed, LoadShared& shared)
    : m_index(index), m_http(std::move(baseUrl)), m_random(seed), m_shared(shared) {}

QCoro::Task<void> LoadClient::run() {
    // Nothing may escape: an exception left in a task that is waited for hangs the wait.
    try {
        // The sign-in uses up one operation. If the budget is already spent or the sign-in fails,
        // the client stops without doing any load.
        if (!m_shared.budget.take() || !co_await signIn()) co_return;
        while (m_shared.budget.take()) co_await step();
    } catch (const std::exception& failure) {
        // Everything runs on one thread, so the shared counters need no locking.
        ++m_shared.ledger.clientErrors;
        if (m_shared.ledger.firstClientError.isEmpty()) m_shared.ledger.firstClientError = failure.what();
    }
}

QCoro::Task<bool> LoadClient::signIn() {
    // Even indexes sign in as admin and odd ones as agent, so both accounts are under load.
    const QString username = m_index % 2 == 0 ? QStringLiteral("admin") : QStringLiteral("agent");
    const Answer answer =
        co_await Http::answer(m_http.postForm("/api/login", signInBody(username, m_shared.password)));
    // Only a missing answer (status 0) makes the write uncertain. An HTTP error status is an
    // answer the client knows.
    if (!m_shared.stats.record("POST /api/login", answer)) {
        // A sign-in that got no answer may still have stored its token.
        if (answer.status == 0) ++m_shared.ledger.uncertainWrites;
        co_return false;
    }
    const Json body = parseBody(answer.body);
    // The server may have created a session even though the reply did not show a readable token.
    if (!body.is_object() || !body.contains("token") || !body.at("token").is_string()) {
        ++m_shared.ledger.uncertainWrites;
        co_return false;
    }
    ++m_shared.ledger.signIns;
    // A later SignIn operation replaces the token, and every request after it uses the new one.
    m_http.setToken(QString::fromStdString(body.at("token").get<std::string>()));
    co_return true;
}

QCoro::Task<void> LoadClient::step() {
    // Example: a roll of 45 minus 24 is 21, minus 16 is 5, and 5 is below 14, so the result is
    // PersonalOrder.
    int roll = pick(100);
    int operation = ListOrders;
    for (const Weighted& entry : kMix) {
        if (roll < entry.weight) {
            operation = entry.operation;
            break;
        }
        roll -= entry.weight;
    }
    // A successful bus order also refills m_waiting for later changes.
    if ((operation == StatusChange || operation == Race) && m_waiting.isEmpty()) operation = BusOrder;
    switch (operation) {
        case ListOrders:
            co_await listOrders();
            break;
        case BusOrder:
            co_await createOrder(true);
            break;
        case PersonalOrder:
            co_await createOrder(false);
            break;
        case Purchase:
            co_await createPurchase();
            break;
        case StatusChange:
            co_await changeStatus();
            break;
        case Race:
            co_await raceStatus();
            break;
        case ListTransactions:
            co_await listTransactions();
            break;
        case SignIn:
            (void)co_await signIn();
            break;
        default:
            break;
    }
}

QCoro::Task<void> LoadClient::listOrders() {
    Answer answer = co_await Http::answer(m_http.get("/api/orders/" + restaurantText(m_shared.catalog)));
    // A 200 whose body is not the list is as bad as an error status.
    if (answer.status == 200 && !answer.body.startsWith("{\"orders\":[")) answer.status = 299;
    m_shared.stats.record("GET /api/orders/{id}", answer);
}

QCoro::Task<void> LoadClient::listTransactions() {
    Answer answer =
        co_await Http::answer(m_http.get("/api/transactions/" + restaurantText(m_shared.catalog)));
    if (answer.status == 200 && !answer.body.startsWith("{\"transactions\":[")) answer.status = 299;
    m_shared.stats.record("GET /api/transactions/{id}", answer);
}

// Seats are drawn without replacement, so no seat repeats within one order. Each seat keeps its
// menu price so a later seat return can subtract it from the sale.
Json LoadClient::busOrderBody(Ledger::Order& order) {
    const Catalog& catalog = m_shared.catalog;
    QList<int> seats;
    for (int seat = 1; seat <= kSeatsPerBus; ++seat) seats.append(seat);
    Json items = Json::array();
    // 1 to 3 lines, each with 1 to 4 seats.
    const int lines = 1 + pick(3);
    for (int line = 0; line < lines; ++line) {
        const Catalog::Menu& menu = catalog.menus[pick(catalog.menus.size())];
        QStringList numbers;
        const int count = 1 + pick(4);
        for (int i = 0; i < count; ++i) {
            const QString number =
                QStringLiteral("%1").arg(seats.takeAt(pick(seats.size())), 2, 10, QLatin1Char('0'));
            numbers.append(number);
            order.seats.append({number, menu.price});
        }
        // Example: 3 seats at 1500 add 4500 to the total.
        order.total += count * menu.price;
        items.push_back(Json{{"menu_id", menu.id},
                             {"quantity", static_cast<double>(count)},
                             {"unit_price", menu.price},
                             {"seat_numbers", numbers.join(", ").toStdString()},
                             {"comment", line == 0 ? "sans piment" : ""}});
    }
    order.bus = true;
    order.items = lines;
    // The total is sent as text through numberText, and the vehicle and route are picked at
    // random.
    return Json{{"restaurant_id", restaurantText(catalog).toStdString()},
                {"type", "bus"},
                {"statut", "waiting"},
                {"seat_numbers", ""},
                {"note", "charge"},
                {"total_amount", numberText(order.total)},
                {"items", std::move(items)},
                {"vehicule_id", std::to_string(catalog.vehicules[pick(catalog.vehicules.size())])},
                {"route_id", std::to_string(catalog.routes[pick(catalog.routes.size())])},
                {"collector_name", QStringLiteral("Collecteur %1").arg(m_index).toStdString()}};
}

// Every line has quantity 1, so the total is the sum of the chosen menu prices.
Json LoadClient::personalOrderBody(Ledger::Order& order) {
    const Catalog& catalog = m_shared.catalog;
    Json items = Json::array();
    const int lines = 1 + pick(3);
    for (int line = 0; line < lines; ++line) {
        const Catalog::Menu& menu = catalog.menus[pick(catalog.menus.size())];
        order.total += menu.price;
        items.push_back(Json{{"menu_id", menu.id},
                             {"quantity", 1.0},
                             {"unit_price", menu.price},
                             {"seat_numbers", ""},
                             {"comment", ""}});
    }
    order.items = lines;
    // Small pools, so that many clients find and create the same customers and addresses at once.
    const QString phone = QStringLiteral("77 500 %1").arg(pick(kPhonePool), 2, 10, QLatin1Char('0'));
    m_shared.ledger.phones.insert(phone);
    Json addressId = nullptr;
    QString place;
    // When known addresses exist, one order in four uses one of them by id. Otherwise a typed
    // place is sent and stored lower-cased in the ledger.
    if (!catalog.addresses.isEmpty() && pick(4) == 0) {
        addressId = std::to_string(catalog.addresses[pick(catalog.addresses.size())]);
        place = QStringLiteral("Adresse connue");
    } else {
        place = QStringLiteral("Quartier de charge %1").arg(pick(kAddressPool));
        m_shared.ledger.typedAddresses.insert(place.toLower());
    }
    return Json{{"restaurant_id", restaurantText(catalog).toStdString()},
                {"type", "personal"},
                {"delivery_type", "delivery"},
                {"statut", "waiting"},
                {"delivery_address", place.toStdString()},
                {"address_id", addressId},
                {"seat_numbers", ""},
                {"note", ""},
                {"total_amount", numberText(order.total)},
                {"items", std::move(items)},
                {"customer_name", QStringLiteral("Client %1").arg(m_index).toStdString()},
                {"customer_phone", phone.toStdString()}};
}

// The body builder fills order, and the ledger receives it only once the reply carries an integer
// id.
QCoro::Task<void> LoadClient::createOrder(bool bus) {
    Ledger::Order order;
    const Json body = bus ? busOrderBody(order) : personalOrderBody(order);
    const Answer answer = co_await Http::answer(m_http.postJson("/api/orders", body));
    Ledger& ledger = m_shared.ledger;
    if (!m_shared.stats.record(bus ? "POST /api/orders bus" : "POST /api/orders personal", answer)) {
        if (answer.status == 0) ++ledger.uncertainWrites;
        co_return;
    }
    const Json reply = parseBody(answer.body);
    if (!reply.is_object() || !reply.contains("order") || !reply.at("order").is_object() ||
        !reply.at("order").contains("id") || !reply.at("order").at("id").is_number_integer()) {
        ++ledger.uncertainWrites;
        co_return;
    }
    const qint64 id = reply.at("order").at("id").get<qint64>();
    ledger.orders.insert(id, order);
    // Only orders the server confirmed can take part in status changes.
    m_waiting.append({id, bus});
}

QCoro::Task<void> LoadClient::createPurchase() {
    const Catalog& catalog = m_shared.catalog;
    // A copy, so takeAt removes each product as it is picked and no product appears twice in one
    // purchase.
    QList<Catalog::Product> products = catalog.products;
    Json details = Json::array();
    QList<std::pair<qint64, double>> bought;
    double total = 0;
    // 1 to 3 lines, and never more lines than there are products.
    const int lines = 1 + pick(std::min<int>(3, static_cast<int>(products.size())));
    for (int line = 0; line < lines; ++line) {
        const Catalog::Product product = products.takeAt(pick(products.size()));
        // Halves are exact in binary, so the stock can be compared exactly.
        const double quantity = pick(3) == 0 ? 0.5 : 1 + pick(5);
        total += quantity * product.price;
        details.push_back(
            Json{{"product_id", product.id}, {"quantity", quantity}, {"unit_price", product.price}});
        // Only stocked products are expected to change stock, so only they are added to
        // stockAdded.
        if (product.stocked) bought.append({product.id, quantity});
    }
    const Json body{{"restaurant_id", restaurantText(catalog).toStdString()},
                    {"type", "purchase"},
                    {"total_amount", numberText(total)},
                    {"paid_amount", numberText(total)},
                    {"discount", "0.0"},
                    {"details", std::move(details)}};
    const Answer answer = co_await Http::answer(m_http.postJson("/api/transactions", body));
    Ledger& ledger = m_shared.ledger;
    if (!m_shared.stats.record("POST /api/transactions", answer)) {
        if (answer.status == 0) ++ledger.uncertainWrites;
        co_return;
    }
    const Json reply = parseBody(answer.body);
    if (!reply.is_object() || !reply.contains("transaction") || !reply.at("transaction").is_object() ||
        !reply.at("transaction").contains("id") || !reply.at("transaction").at("id").is_number_integer()) {
        ++ledger.uncertainWrites;
        co_return;
    }
    ledger.purchases.insert(reply.at("transaction").at("id").get<qint64>(), lines);
    ledger.purchaseLines += lines;
    for (const auto& [productId, quantity] : bought) ledger.stockAdded[productId] += quantity;
}

std::optional<LoadClient::OwnOrder> LoadClient::takeWaitingOrder() {
    if (m_waiting.isEmpty()) return std::nullopt;
    // A random waiting order is removed, so this client never picks the same order twice.
    return m_waiting.takeAt(pick(m_waiting.size()));
}

LoadClient::Change LoadClient::pickChange(bool bus) {
    // Bus orders pick among three changes including a seat return, and personal orders between
    // two.
    const int roll = pick(bus ? 3 : 2);
    if (roll == 0) return Change::Deliver;
    if (roll == 1) return Change::Cancel;
    return Change::ReturnSeats;
}

QString LoadClient::endpointOf(Change change) {
    return change == Change::ReturnSeats ? QStringLiteral("POST /api/orders/{id}/return-seats")
                                         : QStringLiteral("POST /api/orders/{id}/update-statut");
}

QNetworkReply* LoadClient::sendChange(qint64 orderId, Change change, Ledger::StatusChange& outcome) {
    // Every waiting id was inserted into ledger.orders together with m_waiting, so the lookup
    // finds the real order.
    const Ledger::Order& order = m_shared.ledger.orders[orderId];
    const QString path = QStringLiteral("/api/orders/%1/").arg(orderId);
    if (change == Change::Cancel) {
        outcome.statut = QStringLiteral("cancelled");
        return m_http.postJson(path + "update-statut", Json{{"statut", "cancelled"}});
    }
    outcome.statut = QStringLiteral("delivered");
    // A delivery's sale is the order total minus the prices of any returned seats.
    outcome.sale = order.total;
    if (change == Change::Deliver)
        return m_http.postJson(path + "update-statut", Json{{"statut", "delivered"}});
    Json returned = Json::array();
    // Returns 1 to all seats. Example: 5 seats at 1500, returning 2, gives a sale of 7500 − 3000 =
    // 4500.
    const int count = 1 + pick(static_cast<int>(order.seats.size()));
    QList<Ledger::Seat> seats = order.seats;
    for (int i = 0; i < count; ++i) {
        const Ledger::Seat seat = seats.takeAt(pick(seats.size()));
        returned.push_back(seat.number.toStdString());
        outcome.returnedSeats.append(seat.number);
        outcome.sale -= seat.unitPrice;
    }
    return m_http.postJson(path + "return-seats",
                           Json{{"statut", "delivered"}, {"returned_seats", returned}});
}

QCoro::Task<void> LoadClient::changeStatus() {
    const auto order = takeWaitingOrder();
    if (!order) co_return;
    const Change change = pickChange(order->bus);
    Ledger::StatusChange outcome;
    const Answer answer = co_await Http::answer(sendChange(order->id, change, outcome));
    Ledger& ledger = m_shared.ledger;
    // An HTTP error leaves no entry for the order. A missing answer records "?" so the check knows
    // the final status is unknown.
    if (m_shared.stats.record(endpointOf(change), answer)) {
        ledger.statusChanges.insert(order->id, outcome);
    } else if (answer.status == 0) {
        ++ledger.uncertainWrites;
        ledger.statusChanges.insert(order->id, {QStringLiteral("?"), {}, 0});
    }
}

QCoro::Task<void> LoadClient::raceStatus() {
    const auto order = takeWaitingOrder();
    if (!order) co_return;
    // Towards two different ends exactly one change may win; the same delivery twice is answered 200
    // both times (the second changes nothing) and must still leave one sale.
    const bool sameTwice = pick(3) == 0;
    // With sameTwice both changes are deliveries and both should be accepted. Otherwise a
    // cancellation races a delivery, or a seat return on half of bus orders, and exactly one
    // should be accepted.
    Change first = sameTwice ? Change::Deliver : Change::Cancel;
    Change second = !sameTwice && order->bus && pick(2) == 0 ? Change::ReturnSeats : Change::Deliver;
    // Randomises which of the two requests leaves first.
    if (pick(2) == 0) std::swap(first, second);
    Ledger::StatusChange outcomes[2];
    // Both leave before either answer is read, each on its own connection.
    QNetworkReply* replies[2] = {sendChange(order->id, first, outcomes[0]),
                                 sendChange(order->id, second, outcomes[1])};
    // One await per statement: GCC mishandles co_await inside an array's braced initialiser.
    std::array<Answer, 2> answers;
    // Both requests are already in flight, so awaiting them in order only decides when they are
    // read; each time was taken when its reply finished.
    answers[0] = co_await Http::answer(replies[0]);
    answers[1] = co_await Http::answer(replies[1]);
    Ledger& ledger = m_shared.ledger;
    ++ledger.races;
    int accepted = 0;
    int known = 0;
    for (int i = 0; i < 2; ++i) {
        const QString endpoint = endpointOf(i == 0 ? first : second) + QStringLiteral(" (race)");
        // A 422 counts as an expected answer for the losing change.
        if (!m_shared.stats.record(endpoint, answers[i], {200, 422})) continue;
        ++known;
        if (answers[i].status == 200) {
            ++accepted;
            // When both deliveries are accepted, the second write stores the same outcome as the
            // first.
            ledger.statusChanges.insert(order->id, outcomes[i]);
        }
    }
    // If either answer is unknown, the order's final status cannot be known either.
    if (known < 2) {
        ++ledger.uncertainWrites;
        ledger.statusChanges.insert(order->id, {QStringLiteral("?"), {}, 0});
    } else if (accepted != (sameTwice ? 2 : 1)) {
        ++ledger.raceViolations;
        if (ledger.firstRaceViolation.isEmpty()) {
            ledger.firstRaceViolation = QStringLiteral("order %1: %2 of 2 concurrent status changes accepted")
                                            .arg(order->id)
                                            .arg(accepted);
        }
    }
}
