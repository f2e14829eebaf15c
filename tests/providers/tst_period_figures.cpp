/*
 * Compares the figures of OrderIndex and TransactionIndex over day windows with Plain, a
 * record-by-record reference. Generated orders and transactions mix readable and unreadable
 * stamps, exact and odd status spellings, and amounts that are not finite numbers. Each window is
 * turned into an InstantSpan for the indexes, and the Paris zone puts the short night of 31 March
 * inside the tested days.
 */
#include "core/day_window.h"
#include "core/laravel_date.h"
#include "core/number_text.h"
#include "providers/order_index.h"
#include "providers/transaction_index.h"
#include "test_registry.h"

#include <QTest>

#include <cmath>
#include <ctime>

namespace {

// The statistics' rules written plainly, record by record, as a reference for the indexes.
struct Plain {
    qint64 orders = 0, waiting = 0, delivered = 0, cancelled = 0, revenueCents = 0, lines = 0,
           purchaseCents = 0;
    double menus = 0;
};

// No window means all time; otherwise the window alone decides whether the stamp falls inside.
bool counts(const std::optional<QString>& stamp, const std::optional<DayWindow>& window) {
    return !window || window->containsStamp(stamp);
}

// Any amount Money cannot read counts as 0 cents.
qint64 centsOrZero(const QString& text) {
    return Money::fromText(text).value_or(Money{}).cents;
}

// Every order in the window counts, but only exact "waiting", "cancelled" and "delivered" are
// tallied. Revenue comes only from delivered orders, and menus come from the finite quantities of
// the lines. Only transactions of type "purchase" in the window add their cents and their number
// of lines.
Plain plain(const QList<Order>& orders, const QList<Transaction>& transactions,
            std::optional<DayWindow> window) {
    Plain p;
    for (const Order& order : orders) {
        if (!counts(order.createdAt, window)) continue;
        ++p.orders;
        p.waiting += order.statut == QStringLiteral("waiting");
        p.cancelled += order.statut == QStringLiteral("cancelled");
        if (order.statut == QStringLiteral("delivered")) {
            ++p.delivered;
            p.revenueCents += centsOrZero(order.totalAmount);
        }
        for (const OrderItem& item : order.orderItems.value_or(QList<OrderItem>())) {
            const double quantity = numbers::parseNumber(item.quantity).value_or(0);
            p.menus += std::isfinite(quantity) ? quantity : 0;
        }
    }
    for (const Transaction& transaction : transactions) {
        if (transaction.type != QStringLiteral("purchase") || !counts(transaction.createdAt, window))
            continue;
        p.purchaseCents += centsOrZero(transaction.totalAmount);
        p.lines += transaction.transactionItems.size();
    }
    return p;
}

// Stamps around the night of 31 March 2024, when Paris moves its clocks forward at 02:00.
const QStringList kStamps{"2024-03-30T22:59:59.000000Z",
                          "2024-03-30T23:00:00.000000Z",
                          "2024-03-31T01:30:00+01:00",
                          "2024-03-31T21:59:59Z",
                          "2024-03-31T22:00:00Z",
                          "2024-03-31 23:30:00",
                          "2024-04-01",
                          "2024-04-02T12:00:00.5Z",
                          "hier",
                          "",
                          "2024-03-29T10:00:00.000000Z",
                          "2024-04-03T23:59:59.999999Z"};
// "Delivered" and "livré" differ from the exact spellings, so such orders count as orders but in
// no status.
const QStringList kStatuses{"waiting", "delivered", "cancelled", "in_preparation", "Delivered", "livré"};
const QStringList kAmounts{"2500.5", "NaN",     "Infinity", "1e400", "abc",
                           "-100",   "999.995", "null",     "12",    " 7.25 "};
const QStringList kQuantities{"2", "1.5", "x", "3", "1e400", "null"};

// Indexes stepped by different factors spread the mixes. For i = 1 the status is "delivered", the
// amount "1e400", the stamp "2024-03-31 23:30:00", with one line of quantity "1.5". Every 13th
// order lacks a status, every 17th a stamp, and every 11th has no line list at all.
QList<Order> mixedOrders(int count) {
    QList<Order> orders;
    for (int i = 0; i < count; ++i) {
        Order order;
        order.id = i;
        order.statut = i % 13 == 0 ? std::nullopt : std::optional(kStatuses[(i * 7) % kStatuses.size()]);
        order.totalAmount = kAmounts[(i * 3) % kAmounts.size()];
        order.createdAt = i % 17 == 0 ? std::nullopt : std::optional(kStamps[(i * 5) % kStamps.size()]);
        QList<OrderItem> items;
        for (int line = 0; line < i % 4; ++line) {
            OrderItem item;
            item.quantity = kQuantities[(i + line) % kQuantities.size()];
            items.append(item);
        }
        if (i % 11 != 0) order.orderItems = items;
        orders.append(order);
    }
    return orders;
}

QList<Transaction> mixedTransactions(int count) {
    QList<Transaction> transactions;
    for (int i = 0; i < count; ++i) {
        Transaction transaction;
        // Every third transaction is a sale, which the purchase figures skip.
        transaction.type = i % 3 == 0 ? QStringLiteral("sale") : QStringLiteral("purchase");
        transaction.totalAmount = kAmounts[(i * 7) % kAmounts.size()];
        transaction.createdAt = kStamps[(i * 5 + 3) % kStamps.size()];
        transaction.transactionItems.resize(i % 5);
        transactions.append(transaction);
    }
    return transactions;
}

}  // namespace

class TestPeriodFigures : public QObject {
    Q_OBJECT

private slots:
    // A zone with daylight saving: the night of 31 March 2024 has 23 hours.
    void initTestCase() {
        qputenv("TZ", "Europe/Paris");
        tzset();
    }

    void agreesWithThePlainRules_data() {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::newRow("all time") << QDate() << QDate();
        for (int day = 29; day <= 31; ++day)
            QTest::newRow(qPrintable(QStringLiteral("March %1").arg(day)))
                << QDate(2024, 3, day) << QDate(2024, 3, day);
        QTest::newRow("1 April") << QDate(2024, 4, 1) << QDate(2024, 4, 1);
        QTest::newRow("30 March to 2 April") << QDate(2024, 3, 30) << QDate(2024, 4, 2);
        QTest::newRow("a day without orders") << QDate(2023, 1, 1) << QDate(2023, 1, 1);
    }
    void agreesWithThePlainRules() {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        const QList<Order> orders = mixedOrders(400);
        const QList<Transaction> transactions = mixedTransactions(200);
        // An invalid first date means all time, with neither a window nor a span.
        const auto window = first.isValid() ? std::optional(DayWindow::ofDays(first, last)) : std::nullopt;
        const auto span = window ? std::optional(InstantSpan::of(*window)) : std::nullopt;
        const Plain expected = plain(orders, transactions, window);

        const OrderIndex::Figures sales = OrderIndex::build(orders)->figures(span);
        QCOMPARE(sales.orders, expected.orders);
        QCOMPARE(sales.waiting, expected.waiting);
        QCOMPARE(sales.delivered, expected.delivered);
        QCOMPARE(sales.cancelled, expected.cancelled);
        QCOMPARE(sales.revenue.cents, expected.revenueCents);
        QCOMPARE(sales.menus, expected.menus);
        const TransactionIndex::Figures purchases = TransactionIndex::build(transactions)->figures(span);
        QCOMPARE(purchases.purchases.cents, expected.purchaseCents);
        QCOMPARE(purchases.purchasedLines, expected.lines);
        // The 2023 day must also give no orders, so agreement with the reference alone cannot hide
        // a wrong count.
        if (first.isValid() && first.year() == 2023) QCOMPARE(sales.orders, 0);
    }

    // The short day counts its 23 hours; the next midnight opens the next day.
    void aDaylightSavingDayIsAsLongAsTheClockSays() {
        QList<Order> orders;
        // In Paris the first stamp is 00:00 on 31 March (UTC+1), the second 23:59:59 that day
        // (UTC+2), and the third 00:00 on 1 April.
        for (const char* stamp : {"2024-03-30T23:00:00Z", "2024-03-31T21:59:59Z", "2024-03-31T22:00:00Z"}) {
            Order order;
            order.createdAt = QString::fromLatin1(stamp);
            orders.append(order);
        }
        const auto index = OrderIndex::build(orders);
        QCOMPARE(index->figures(InstantSpan::of(DayWindow::ofDay(QDate(2024, 3, 31)))).orders, 2);
        QCOMPARE(index->figures(InstantSpan::of(DayWindow::ofDay(QDate(2024, 4, 1)))).orders, 1);
    }

    // Amounts that do not stand for a finite number count 0; huge sums stay exact.
    void amountsThatAreNotNumbersCountZero() {
        QList<Transaction> transactions;
        // NaN, both infinities and 1e400 count 0. 999999999999999.99 is 99999999999999999 cents
        // and 0.005 reads as 1, which gives the sum checked below. Six purchases of two lines each
        // give 12 lines.
        for (const char* amount : {"NaN", "Infinity", "-Infinity", "1e400", "999999999999999.99", "0.005"}) {
            Transaction purchase;
            purchase.type = QStringLiteral("purchase");
            purchase.totalAmount = QString::fromLatin1(amount);
            purchase.createdAt = QStringLiteral("2024-03-30T10:00:00Z");
            purchase.transactionItems.resize(2);
            transactions.append(purchase);
        }
        const auto figures = TransactionIndex::build(transactions)->figures(std::nullopt);
        QCOMPARE(figures.purchases.cents, qint64{99999999999999999} + 1);
        QCOMPARE(figures.purchasedLines, 12);
    }
};

MESTIVA_TEST_GUILESS_MAIN(TestPeriodFigures)
#include "tst_period_figures.moc"
