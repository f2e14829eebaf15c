/*
 * Checks the local-day bounds of DayWindow. The start at midnight is inside and the next midnight
 * is outside; stamps with a zone are converted to local time, a date alone counts as inside, and
 * unreadable or absent stamps count as outside. The time zone is set through TZ.
 */
#include "test_registry.h"

#include "core/day_window.h"

#include <QTest>

#include <ctime>

// Local time is Africa/Lagos (UTC+1, no daylight saving) and, for the long day, Europe/Paris.
class TestDayWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // tzset makes the C library read TZ again.
        qputenv("TZ", "Africa/Lagos");
        tzset();
    }

    void stampsOfTheDay_data() {
        QTest::addColumn<QString>("stamp");  // empty: absent
        QTest::addColumn<bool>("inside");
        QTest::newRow("midnight opens the day") << "2024-05-02 00:00:00" << true;
        QTest::newRow("last millisecond") << "2024-05-02T23:59:59.999" << true;
        QTest::newRow("next midnight") << "2024-05-03 00:00:00" << false;
        QTest::newRow("the evening before") << "2024-05-01T23:59:59" << false;
        // 23:30 UTC on 2 May is 00:30 on 3 May in Lagos (UTC+1), after the window ends.
        QTest::newRow("zoned: 23:30 UTC is 00:30 the next day here")
            << "2024-05-02T23:30:00.000000Z" << false;
        QTest::newRow("zoned: 23:30 UTC the day before is midnight 30") << "2024-05-01T23:30:00Z" << true;
        QTest::newRow("date only") << "2024-05-02" << true;
        QTest::newRow("unreadable") << "hier" << false;
        QTest::newRow("absent") << "" << false;
    }
    void stampsOfTheDay() {
        QFETCH(QString, stamp);
        QFETCH(bool, inside);
        const DayWindow day = DayWindow::ofDay(QDate(2024, 5, 2));
        // An empty text stands for an absent stamp.
        QCOMPARE(day.containsStamp(stamp.isEmpty() ? std::nullopt : std::optional<QString>(stamp)), inside);
    }

    void rangesAndLongDays() {
        const DayWindow range = DayWindow::ofDays(QDate(2024, 5, 1), QDate(2024, 5, 3));
        QVERIFY(range.contains(QDateTime(QDate(2024, 5, 1), QTime(0, 0))));
        QVERIFY(range.contains(QDateTime(QDate(2024, 5, 3), QTime(23, 59, 59, 999))));
        QVERIFY(!range.contains(QDateTime(QDate(2024, 5, 4), QTime(0, 0))));
        QVERIFY(!range.contains(QDateTime()));

        qputenv("TZ", "Europe/Paris");
        tzset();
        // 27 October 2024 has 25 hours in Paris.
        const DayWindow longDay = DayWindow::ofDay(QDate(2024, 10, 27));
        QCOMPARE(longDay.start.secsTo(longDay.end), 25 * 3600);
        // After the clocks go back, Paris is at UTC+1, so 22:30 UTC is 23:30, still 27 October.
        QVERIFY(longDay.containsStamp(QStringLiteral("2024-10-27T22:30:00Z")));  // 23:30 in Paris
        // Restores Lagos so later tests keep the zone set in initTestCase.
        qputenv("TZ", "Africa/Lagos");
        tzset();
    }
};

MESTIVA_TEST_APPLESS_MAIN(TestDayWindow)
#include "tst_day_window.moc"
