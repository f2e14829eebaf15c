/*
 * Checks OrderIndex, built from a list of orders, against plain record-by-record rules. The tests
 * cover filtering by status and local creation day, the day an order is filed under across time
 * zones and daylight saving, and instants and id lookup. They also check that a patched index
 * matches a rebuild, that unreadable amounts count zero, and accent-blind text search. The zone is
 * set through TZ and tzset. Tests that switch it set Lagos back before comparing.
 */
#include "core/laravel_date.h"
#include "models/company.h"
#include "providers/order_index.h"
#include "test_registry.h"

#include <QTest>

#include <ctime>
#include <numeric>

namespace {

struct Fields {
    std::optional<QString> statut;
    std::optional<QString> createdAt;
};

// Every status spelling and creation-date form the list can hold, one order each, in a mix.
QList<Order> mixedOrders() {
    // Six statuses times eight stamps give 48 orders. Row r holds statuses[r / 8] and stamps[r %
    // 8], so row 33 is "Waiting" with the second stamp.
    const QList<std::optional<QString>> statuses{
        QStringLiteral("waiting"),        QStringLiteral("delivered"), QStringLiteral("cancelled"),
        QStringLiteral("in_preparation"), QStringLiteral("Waiting"),   std::nullopt};
    const QList<std::optional<QString>> stamps{
        QStringLiteral("2024-05-02T09:15:00.000000Z"),
        QStringLiteral("2024-05-02T23:30:00.000000Z"),  // the 2nd in UTC, already 3 May in Lagos
        QStringLiteral("2024-05-03T00:30:00+01:00"),    // the 2nd in UTC, 3 May in Lagos
        QStringLiteral("2024-05-02 23:59:59"),          // no zone: as written
        QStringLiteral("2024-05-01T23:59:59.9996Z"),    // rounds into the 2nd
        QStringLiteral("20240503T0100Z"),
        QStringLiteral("hier"),
        std::nullopt};
    QList<Order> orders;
    qint64 id = 1;
    for (const auto& statut : statuses) {
        for (const auto& stamp : stamps) {
            Order order;
            // id++ / 2 gives 0, 1, 1, 2, 2, …: row r has id (r + 1) / 2, so ids 1 to 23 each sit
            // on two rows and id 24 on row 47 alone.
            order.id = id++ / 2;  // ids repeat: the first one counts
            order.statut = statut;
            order.createdAt = stamp;
            order.orderItems = QList<OrderItem>{};
            orders.append(order);
        }
    }
    return orders;
}

// The order list's rule, written plainly: the exact status, and the local creation date.
QList<qsizetype> plainFilter(const QList<Order>& orders, const QString& statut, std::optional<QDate> day) {
    QList<qsizetype> rows;
    for (qsizetype row = 0; row < orders.size(); ++row) {
        const Order& order = orders[row];
        if (order.statut != statut) continue;
        if (day) {
            const auto parsed = order.createdAt ? parseLaravelDate(*order.createdAt) : std::nullopt;
            if (!parsed || parsed->dateTime.date() != *day) continue;
        }
        rows.append(row);
    }
    return rows;
}

}  // namespace

class TestOrderIndex : public QObject {
    Q_OBJECT

private slots:
    // A zone east of UTC, so that the local and the written dates of a late stamp differ.
    void initTestCase() {
        // tzset makes the C library read TZ again. Tests that switch zones restore Lagos before
        // comparing, because a failing comparison returns at once and would leave the other zone
        // set.
        qputenv("TZ", "Africa/Lagos");
        tzset();
    }

    void agreesWithThePlainFilter_data() {
        QTest::addColumn<QString>("statut");
        QTest::addColumn<OrderIndex::Status>("status");
        QTest::addColumn<QDate>("day");
        const QList<std::pair<QString, OrderIndex::Status>> chips{
            {"waiting", OrderIndex::Status::Waiting},
            {"delivered", OrderIndex::Status::Delivered},
            {"cancelled", OrderIndex::Status::Cancelled}};
        // Three chips times four day choices (none, 2 May, 3 May, 1 May) give 12 rows, named like
        // "waiting 2024-05-02" or "waiting all".
        for (const auto& [statut, status] : chips) {
            for (const QDate& day : {QDate(), QDate(2024, 5, 2), QDate(2024, 5, 3), QDate(2024, 5, 1)}) {
                const QString name =
                    statut + QLatin1Char(' ') + (day.isValid() ? day.toString(Qt::ISODate) : "all");
                QTest::newRow(qPrintable(name)) << statut << status << day;
            }
        }
    }
    void agreesWithThePlainFilter() {
        QFETCH(QString, statut);
        QFETCH(OrderIndex::Status, status);
        QFETCH(QDate, day);
        const QList<Order> orders = mixedOrders();
        const auto index = OrderIndex::build(orders);
        // The index takes days as Julian day numbers, so 2 May 2024 is 2460433; kNoDay stands for
        // no day filter.
        const qint32 written = day.isValid() ? static_cast<qint32>(day.toJulianDay()) : OrderIndex::kNoDay;
        QCOMPARE(index->rows(status, written),
                 plainFilter(orders, statut, day.isValid() ? std::optional(day) : std::nullopt));
    }

    // The day an order is filed under is the day on the user's clock, the one the statistics and
    // the receipts use: late in UTC is already tomorrow in Lagos, and the other way round at the
    // start of the day. A zone with daylight saving files by the offset of that very instant.
    void filedOnTheLocalDay_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QDate>("day");
        const QByteArray lagos = "Africa/Lagos";
        const QByteArray paris = "Europe/Paris";
        // Lagos is UTC+1: 23:30 UTC on the 2nd is 00:30 on the 3rd.
        QTest::newRow("late UTC") << lagos << "2024-05-02T23:30:00.000000Z" << QDate(2024, 5, 3);
        QTest::newRow("last UTC hour before local midnight")
            << lagos << "2024-05-02T22:59:59.999Z" << QDate(2024, 5, 2);
        // 23:00 UTC is 00:00 local, the first instant of the 3rd.
        QTest::newRow("local midnight opens the day") << lagos << "2024-05-02T23:00:00Z" << QDate(2024, 5, 3);
        QTest::newRow("early local, previous UTC day")
            << lagos << "2024-05-01T23:30:00Z" << QDate(2024, 5, 2);
        QTest::newRow("offset given") << lagos << "2024-05-03T00:30:00+01:00" << QDate(2024, 5, 3);
        QTest::newRow("basic form") << lagos << "20240502T2330Z" << QDate(2024, 5, 3);
        QTest::newRow("no zone, as written") << lagos << "2024-05-02 23:59:59" << QDate(2024, 5, 2);
        // Before its change Paris is UTC+1, so 23:30 UTC on 30 March is 00:30 on the 31st.
        QTest::newRow("winter time") << paris << "2024-03-30T23:30:00Z" << QDate(2024, 3, 31);
        // On 26 October Paris is still UTC+2, so 22:30 UTC is 00:30 on the 27th.
        QTest::newRow("summer time") << paris << "2024-10-26T22:30:00Z" << QDate(2024, 10, 27);
        // After the clocks go back, Paris is UTC+1 and 22:30 UTC on the 27th is 23:30 that same
        // day.
        QTest::newRow("back to winter time") << paris << "2024-10-27T22:30:00Z" << QDate(2024, 10, 27);
    }
    void filedOnTheLocalDay() {
        QFETCH(QByteArray, zone);
        QFETCH(QString, stamp);
        QFETCH(QDate, day);
        qputenv("TZ", zone);
        tzset();
        Order order;
        order.statut = QStringLiteral("waiting");
        order.createdAt = stamp;
        // Read while the row's zone is still set, then Lagos is restored before the comparison.
        const qint32 localDay = OrderIndex::build({order})->localDay(0);
        qputenv("TZ", "Africa/Lagos");
        tzset();
        QCOMPARE(QDate::fromJulianDay(localDay), day);
    }

    // A long list read by one reader, in no order, across both changes of a year and the days
    // around them: every order is filed on the local day of its own instant.
    void listAcrossChangesOfOffset() {
        // Each run covers four UTC days in 20-minute steps, from midnight of 29 March or of 25
        // October. That is 288 stamps per run and 576 orders in all, so both Paris changes of
        // offset fall inside.
        qputenv("TZ", "Europe/Paris");
        tzset();
        QList<Order> orders;
        for (const QDate first : {QDate(2024, 3, 29), QDate(2024, 10, 25)}) {
            const qint64 start = QDateTime(first, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
            // 86'400'000 ms is one day and 20 * 60'000 ms is twenty minutes.
            for (qint64 at = start; at < start + 4 * qint64{86'400'000}; at += 20 * 60'000) {
                Order order;
                order.statut = QStringLiteral("waiting");
                order.createdAt = QDateTime::fromMSecsSinceEpoch(at, Qt::UTC).toString(Qt::ISODateWithMs);
                orders.append(order);
            }
        }
        // Shuffled the same way each run: the reader's remembered days are met out of order.
        for (qsizetype i = orders.size() - 1; i > 0; --i) orders.swapItemsAt(i, (i * 7919) % (i + 1));
        const auto index = OrderIndex::build(orders);
        QList<QDate> expected;
        QList<QDate> filed;
        for (qsizetype row = 0; row < orders.size(); ++row) {
            // Qt's own conversion to local time, with Paris still set, gives each row's expected
            // day.
            expected.append(
                QDateTime::fromString(*orders[row].createdAt, Qt::ISODateWithMs).toLocalTime().date());
            filed.append(QDate::fromJulianDay(index->localDay(row)));
        }
        qputenv("TZ", "Africa/Lagos");
        tzset();
        QCOMPARE(filed, expected);
    }

    // An instant is the parsed stamp in milliseconds since the epoch, or kNoInstant when the stamp
    // is missing or unreadable.
    void instantsAndIdsMatchTheRecords() {
        const QList<Order> orders = mixedOrders();
        const auto index = OrderIndex::build(orders);
        for (qsizetype row = 0; row < orders.size(); ++row) {
            const auto parsed =
                orders[row].createdAt ? parseLaravelDate(*orders[row].createdAt) : std::nullopt;
            QCOMPARE(index->instant(row),
                     parsed ? parsed->dateTime.toMSecsSinceEpoch() : OrderIndex::kNoInstant);
        }
        // From the ids built above, 0 is on row 0, 1 is first on row 1, 7 is first on row 13, and
        // 24 is on row 47; rowOf must give the first row.
        for (qint64 id : {0, 1, 7, 24}) {
            qsizetype first = -1;
            for (qsizetype row = 0; row < orders.size() && first < 0; ++row)
                if (orders[row].id == id) first = row;
            QCOMPARE(index->rowOf(id).value_or(-1), first);
        }
        // The 48 orders reach id 24 at most, so 1000 is absent.
        QCOMPARE(index->rowOf(1000), std::nullopt);
    }

    // One order replaced in place reads as a list built afresh with it: rows, counts, revenue,
    // quantities and search, over every span.
    void patchedRowAgreesWithARebuild_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("statut");
        // Row = status index * 8 + stamp index: row 0 is waiting with the first stamp, row 7
        // waiting with no stamp, row 9 delivered, row 33 "Waiting".
        QTest::newRow("waiting to delivered") << 0 << "delivered";
        QTest::newRow("waiting to cancelled, no stamp") << 7 << "cancelled";
        QTest::newRow("delivered back to waiting") << 9 << "waiting";
        QTest::newRow("unknown spelling to delivered") << 33 << "delivered";
    }
    void patchedRowAgreesWithARebuild() {
        QFETCH(int, row);
        QFETCH(QString, statut);
        QList<Order> orders = mixedOrders();
        // Totals of 100, 200, … give each row a distinct share of the revenue.
        for (qsizetype i = 0; i < orders.size(); ++i) orders[i].totalAmount = QString::number(100 * (i + 1));
        const auto before = OrderIndex::build(orders);
        orders[row].statut = statut;
        // The accented reference lets a search for "ete" find the patched row alone.
        orders[row].orderRef = QStringLiteral("CMD-Été");
        OrderItem line;
        line.quantity = QStringLiteral("2.5");
        orders[row].orderItems = QList<OrderItem>{line};
        // patched yields a new index for the changed row; rebuilt comes from the same edited list
        // for comparison.
        const auto patched = before->patched(row, orders[row]);
        const auto rebuilt = OrderIndex::build(orders);

        for (auto status :
             {OrderIndex::Status::Waiting, OrderIndex::Status::Delivered, OrderIndex::Status::Cancelled})
            for (qint32 day : {OrderIndex::kNoDay, static_cast<qint32>(QDate(2024, 5, 2).toJulianDay())})
                QCOMPARE(patched->rows(status, day), rebuilt->rows(status, day));
        // No span means all time; the second span runs from local midnight of 2 May to that of 3
        // May, in Lagos time.
        const QList<std::optional<InstantSpan>> spans{
            std::nullopt, InstantSpan{QDateTime(QDate(2024, 5, 2), QTime(0, 0)).toMSecsSinceEpoch(),
                                      QDateTime(QDate(2024, 5, 3), QTime(0, 0)).toMSecsSinceEpoch()}};
        for (const auto& span : spans) {
            const auto a = patched->figures(span);
            const auto b = rebuilt->figures(span);
            QCOMPARE(a.orders, b.orders);
            QCOMPARE(a.waiting, b.waiting);
            QCOMPARE(a.delivered, b.delivered);
            QCOMPARE(a.cancelled, b.cancelled);
            QVERIFY(a.revenue == b.revenue);
            QCOMPARE(a.menus, b.menus);
        }
        // Every row, 0 to 47, is offered to the search as a candidate.
        QList<qsizetype> all(orders.size());
        std::iota(all.begin(), all.end(), 0);
        QCOMPARE(patched->search(all, QStringLiteral("ete")), (QList<qsizetype>{row}));
        // The index it came from is left as it was, for whoever still reads it.
        QCOMPARE(before->search(all, QStringLiteral("ete")), QList<qsizetype>{});
    }

    void amountsReadOrCountZero() {
        Order order;
        // 2500.505 is 250050.5 cents and reads as 250051, the half cent going up.
        order.totalAmount = QStringLiteral("2500.505");
        OrderItem line;
        line.quantity = QStringLiteral("3");
        OrderItem unreadable;
        // "Infinity" is not a finite quantity and counts 0, so the lines sum to 3 + 0 + 3 = 6.
        unreadable.quantity = QStringLiteral("Infinity");
        order.orderItems = QList<OrderItem>{line, unreadable, line};
        Order nothing;
        // An unreadable total gives 0 cents, and an order with no lines gives a quantity of 0.
        nothing.totalAmount = QStringLiteral("NaN");
        const auto index = OrderIndex::build({order, nothing});
        QCOMPARE(index->totalCents(0), qint64(250051));
        QCOMPARE(index->quantity(0), 6.0);
        QCOMPARE(index->totalCents(1), qint64(0));
        QCOMPARE(index->quantity(1), 0.0);
    }

    void search_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<qsizetype>>("rows");
        // Row 0 is the personal order and row 1 the bus order, both built in search().
        QTest::newRow("reference") << "cmd-0002" << QList<qsizetype>{1};
        // Matches a part of the phone "77 123 45 67".
        QTest::newRow("phone") << "77 123" << QList<qsizetype>{0};
        // Case and accents are ignored on both sides: "senegal" and "SÉNÉ" both find "Sénégal Dem
        // Dikk".
        QTest::newRow("accents ignored") << "senegal" << QList<qsizetype>{1};
        QTest::newRow("accents typed") << "SÉNÉ" << QList<qsizetype>{1};
        QTest::newRow("registration") << "dk-4521" << QList<qsizetype>{1};
        QTest::newRow("route") << "thiès" << QList<qsizetype>{1};
        QTest::newRow("customer") << "awa" << QList<qsizetype>{0};
        // "Diop" and "77" sit in different fields of row 0, so text spanning them finds nothing.
        QTest::newRow("never across fields") << "diop77" << QList<qsizetype>{};
        QTest::newRow("nothing") << "zzz" << QList<qsizetype>{};
        // Empty text keeps every candidate row passed in.
        QTest::newRow("empty") << "" << QList<qsizetype>{0, 1};
    }
    void search() {
        QFETCH(QString, text);
        QFETCH(QList<qsizetype>, rows);
        Order personal;
        personal.orderRef = QStringLiteral("CMD-0001");
        personal.customer =
            Customer{1, QStringLiteral("Awa Diop"), QStringLiteral("77 123 45 67"), std::nullopt};
        Order bus;
        bus.orderRef = QStringLiteral("CMD-0002");
        Company company;
        company.name = QStringLiteral("Sénégal Dem Dikk");
        Vehicule vehicule;
        vehicule.registrationNo = QStringLiteral("DK-4521-A");
        vehicule.company = company;
        Trip trip;
        trip.vehicule = vehicule;
        trip.route = BusRoute{3, QStringLiteral("Dakar - Thiès")};
        bus.trip = trip;
        const auto index = OrderIndex::build({personal, bus});
        // search filters the candidate rows it is given and returns the matching ones.
        QCOMPARE(index->search({0, 1}, text), rows);
    }
};

MESTIVA_TEST_GUILESS_MAIN(TestOrderIndex)
#include "tst_order_index.moc"
