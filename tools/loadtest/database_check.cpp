/*
 * Opens the devserver's SQLite file read-only under a named connection and records row counts and
 * stock levels as snapshots. After the load, it compares a fresh snapshot and per-row queries with
 * the Ledger of what clients were told. open must be called before snapshot or verify, and verify
 * needs the snapshot taken before the load. verify returns one CheckResult per counted table, one
 * for stock, one each from checkOrders and checkPurchases, and three duplicate checks; each
 * failing check quotes at most three examples.
 */
#include "database_check.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

namespace {

// Each key is matched in verify against a count derived from the ledger; a failed query yields -1
// through scalar.
const QMap<QString, QString> kCounted{
    {"orders", "SELECT count(*) FROM orders"},
    {"trips", "SELECT count(*) FROM trips"},
    {"order_items", "SELECT count(*) FROM order_items"},
    {"order_item_seats", "SELECT count(*) FROM order_item_seats"},
    {"sales", "SELECT count(*) FROM transactions WHERE type = 'sale'"},
    {"purchases", "SELECT count(*) FROM transactions WHERE type = 'purchase'"},
    {"transaction_items", "SELECT count(*) FROM transaction_items"},
    {"access_tokens", "SELECT count(*) FROM access_tokens"},
};

// The tolerance is half a cent: 12.504 and 12.50 match, while 12.51 and 12.50 do not.
bool sameAmount(double a, double b) {
    return std::abs(a - b) < 0.005;
}

// Collects the first few mismatches of one check.
struct Mismatches {
    int count = 0;
    QStringList first;
    void add(const QString& text) {
        // count keeps rising past three, so the detail still gives the true total: five mismatches
        // read "5 of N wrong: a; b; c".
        if (++count <= 3) first.append(text);
    }
    [[nodiscard]] CheckResult result(const QString& name, int checked) const {
        if (count == 0) return {name, true, QStringLiteral("%1 checked").arg(checked)};
        return {name, false,
                QStringLiteral("%1 of %2 wrong: %3").arg(count).arg(checked).arg(first.join("; "))};
    }
};

}  // namespace

// Every method finds its connection again by this fixed name.
DatabaseCheck::DatabaseCheck(QString path)
    : m_path(std::move(path)), m_connection(QStringLiteral("load-check")) {}

DatabaseCheck::~DatabaseCheck() {
    {
        // The inner scope destroys this QSqlDatabase handle before removeDatabase, which expects
        // no live copies of the connection; passing false avoids opening it just to close it.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

QString DatabaseCheck::open() {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", m_connection);
    db.setDatabaseName(m_path);
    // Read-only mode keeps the check from writing to the server's file, and the busy timeout waits
    // up to 5000 ms for locks held by the running devserver.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) return QStringLiteral("cannot open %1: %2").arg(m_path, db.lastError().text());
    return {};
}

qint64 DatabaseCheck::scalar(const QString& statement) const {
    QSqlQuery query(QSqlDatabase::database(m_connection));
    if (!query.exec(statement) || !query.next()) return -1;
    return query.value(0).toLongLong();
}

DatabaseSnapshot DatabaseCheck::snapshot() const {
    DatabaseSnapshot snapshot;
    for (auto it = kCounted.cbegin(); it != kCounted.cend(); ++it)
        snapshot.counts[it.key()] = scalar(it.value());
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.exec(QStringLiteral("SELECT id, stock FROM products"));
    while (query.next()) snapshot.stock[query.value(0).toLongLong()] = query.value(1).toDouble();
    return snapshot;
}

CheckResult DatabaseCheck::checkOrders(const Ledger& ledger) const {
    const QSqlDatabase db = QSqlDatabase::database(m_connection);
    // Four lookups are built from whole-table queries first, so each ledger order is then checked
    // without further queries.
    QHash<qint64, QString> statut;
    QHash<qint64, int> items;
    // Seats are keyed by number, so two rows with the same seat number in one order count as one.
    QHash<qint64, QHash<QString, QString>> seats;  // order → seat number → seat status
    QHash<qint64, QList<double>> sales;
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT id, statut FROM orders"));
    while (q.next()) statut.insert(q.value(0).toLongLong(), q.value(1).toString());
    q.exec(QStringLiteral("SELECT order_id, count(*) FROM order_items GROUP BY order_id"));
    while (q.next()) items.insert(q.value(0).toLongLong(), q.value(1).toInt());
    q.exec(
        QStringLiteral("SELECT i.order_id, s.seat_number, s.statut FROM order_item_seats s "
                       "JOIN order_items i ON i.id = s.order_item_id"));
    while (q.next()) seats[q.value(0).toLongLong()].insert(q.value(1).toString(), q.value(2).toString());
    q.exec(QStringLiteral("SELECT order_id, total_amount FROM transactions WHERE type = 'sale'"));
    while (q.next()) sales[q.value(0).toLongLong()].append(q.value(1).toDouble());

    Mismatches wrong;
    for (auto it = ledger.orders.cbegin(); it != ledger.orders.cend(); ++it) {
        const qint64 id = it.key();
        const Ledger::Order& order = it.value();
        const QString where = QStringLiteral("order %1").arg(id);
        if (!statut.contains(id)) {
            wrong.add(where + " missing");
            continue;
        }
        // An order with no lines reads 0 from value() and is reported against its expected count.
        if (items.value(id) != order.items)
            wrong.add(where + QStringLiteral(" has %1 lines").arg(items.value(id)));
        if (seats.value(id).size() != order.seats.size()) {
            wrong.add(where + QStringLiteral(" has %1 seats").arg(seats.value(id).size()));
        }
        const auto change = ledger.statusChanges.constFind(id);
        // An order with no status change in the ledger must still be waiting; a changed order must
        // have the status the client was told.
        const QString expected =
            change == ledger.statusChanges.cend() ? QStringLiteral("waiting") : change->statut;
        const QList<double> sold = sales.value(id);
        // "?" marks a status change whose result is unknown: status, sale amount and seats are not
        // checked, and only more than one sale counts as an error.
        if (expected == QLatin1String("?")) {
            if (sold.size() > 1) wrong.add(where + QStringLiteral(" has %1 sales").arg(sold.size()));
            continue;
        }
        if (statut.value(id) != expected) wrong.add(where + " is " + statut.value(id) + ", told " + expected);
        const bool delivered = expected == QLatin1String("delivered");
        // A delivered order needs exactly one sale and any other order needs none; the amount is
        // compared only for delivered orders, so change is then a found entry.
        if (sold.size() != (delivered ? 1 : 0)) {
            wrong.add(where + QStringLiteral(" (%1) has %2 sales").arg(expected).arg(sold.size()));
        } else if (delivered && !sameAmount(sold.front(), change->sale)) {
            wrong.add(where +
                      QStringLiteral(" sold for %1, expected %2").arg(sold.front()).arg(change->sale));
        }
        const QStringList returned =
            change == ledger.statusChanges.cend() ? QStringList() : change->returnedSeats;
        // Seats listed as returned must read returned; every other seat must carry the order's
        // expected status.
        for (auto seat = seats.value(id).cbegin(); seat != seats.value(id).cend(); ++seat) {
            const QString seatExpected =
                returned.contains(seat.key()) ? QStringLiteral("returned") : expected;
            if (seat.value() != seatExpected)
                wrong.add(where + " seat " + seat.key() + " is " + seat.value());
        }
    }
    return wrong.result(QStringLiteral("every order told created, with its lines, seats, status and sale"),
                        static_cast<int>(ledger.orders.size()));
}

CheckResult DatabaseCheck::checkPurchases(const Ledger& ledger) const {
    QHash<qint64, int> lines;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    // LEFT JOIN with count(i.id) keeps purchases that have no lines, so they show 0 lines instead
    // of being missing.
    q.exec(
        QStringLiteral("SELECT t.id, count(i.id) FROM transactions t "
                       "LEFT JOIN transaction_items i ON i.transaction_id = t.id "
                       "WHERE t.type = 'purchase' GROUP BY t.id"));
    while (q.next()) lines.insert(q.value(0).toLongLong(), q.value(1).toInt());
    Mismatches wrong;
    for (auto it = ledger.purchases.cbegin(); it != ledger.purchases.cend(); ++it) {
        if (!lines.contains(it.key())) {
            wrong.add(QStringLiteral("purchase %1 missing").arg(it.key()));
        } else if (lines.value(it.key()) != it.value()) {
            wrong.add(QStringLiteral("purchase %1 has %2 lines").arg(it.key()).arg(lines.value(it.key())));
        }
    }
    return wrong.result(QStringLiteral("every purchase told created, with its lines"),
                        static_cast<int>(ledger.purchases.size()));
}

QList<CheckResult> DatabaseCheck::verify(const DatabaseSnapshot& before, const Ledger& ledger) const {
    const DatabaseSnapshot after = snapshot();
    qint64 busOrders = 0, items = 0, seats = 0, sales = 0;
    // One trip is expected per order marked bus, and one sale per status change told delivered.
    for (const Ledger::Order& order : ledger.orders) {
        busOrders += order.bus ? 1 : 0;
        items += order.items;
        seats += order.seats.size();
    }
    for (const Ledger::StatusChange& change : ledger.statusChanges)
        sales += change.statut == "delivered" ? 1 : 0;
    const QMap<QString, qint64> told{{"orders", ledger.orders.size()},
                                     {"trips", busOrders},
                                     {"order_items", items},
                                     {"order_item_seats", seats},
                                     {"sales", sales},
                                     {"purchases", ledger.purchases.size()},
                                     {"transaction_items", ledger.purchaseLines},
                                     {"access_tokens", ledger.signIns}};

    QList<CheckResult> results;
    // With writes of unknown outcome only "nothing lost" can be asserted, not "nothing doubled".
    const bool exact = ledger.uncertainWrites == 0;
    for (auto it = told.cbegin(); it != told.cend(); ++it) {
        const qint64 added = after.counts.value(it.key()) - before.counts.value(it.key());
        // Exact mode needs equality; otherwise extra rows pass, so 12 new orders against 10 told
        // is ok while 9 is not.
        const bool ok = exact ? added == it.value() : added >= it.value();
        results.append({QStringLiteral("new %1 rows = told").arg(it.key()), ok,
                        QStringLiteral("%1 in the database, %2 told").arg(added).arg(it.value())});
    }

    Mismatches stock;
    // Only products present after the load are compared; a product absent before starts from 0
    // stock through value().
    for (auto it = after.stock.cbegin(); it != after.stock.cend(); ++it) {
        const double added = it.value() - before.stock.value(it.key());
        const double bought = ledger.stockAdded.value(it.key());
        // The 1e-9 tolerance absorbs floating-point sums; with uncertain writes, only a stock rise
        // smaller than what was bought is flagged.
        if (exact ? std::abs(added - bought) > 1e-9 : added + 1e-9 < bought) {
            stock.add(QStringLiteral("product %1 stock +%2, bought %3").arg(it.key()).arg(added).arg(bought));
        }
    }
    results.append(stock.result(QStringLiteral("stock rose by exactly what was bought"),
                                static_cast<int>(after.stock.size())));
    results.append(checkOrders(ledger));
    results.append(checkPurchases(ledger));

    // order_id IS NOT NULL keeps sales without an order out of the duplicate count.
    const qint64 doubledSales =
        scalar(QStringLiteral("SELECT count(*) FROM (SELECT order_id FROM transactions WHERE type = 'sale' "
                              "AND order_id IS NOT NULL "
                              "GROUP BY order_id HAVING count(*) > 1)"));
    results.append({QStringLiteral("no order has two sales"), doubledSales == 0,
                    QStringLiteral("%1 orders with more than one sale").arg(doubledSales)});
    // This counts phone numbers shared by more than one customer within the same restaurant.
    const qint64 doubledCustomers = scalar(QStringLiteral(
        "SELECT count(*) FROM (SELECT 1 FROM customers GROUP BY restaurant_id, phone HAVING count(*) > 1)"));
    results.append({QStringLiteral("one customer per phone"), doubledCustomers == 0,
                    QStringLiteral("%1 phones with several customers").arg(doubledCustomers)});
    // Lowercasing makes addresses that differ only in letter case count as one place, so "Main St"
    // and "main st" collide.
    const qint64 doubledAddresses =
        scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM addresses GROUP BY restaurant_id, "
                              "lower(address) HAVING count(*) > 1)"));
    results.append({QStringLiteral("one address per typed place"), doubledAddresses == 0,
                    QStringLiteral("%1 places stored more than once").arg(doubledAddresses)});
    return results;
}
