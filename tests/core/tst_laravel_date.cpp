/*
 * Tests parseLaravelDate against data tables. Stamps with a zone must reach the same instant as a
 * given UTC time, yet come back on the local clock. Stamps without a zone must keep their written
 * date and time, and malformed text must give no value. TZ is set once for the whole run before
 * any row. One slot switches it to a zone with daylight saving and restores it before any check,
 * so a failing check cannot leave the process in the wrong zone.
 */
#include "core/laravel_date.h"
#include "test_registry.h"

#include <QTest>

#include <ctime>

class TestLaravelDate : public QObject {
    Q_OBJECT

private slots:
    // A zone off UTC, so that a zoned stamp's local time differs from the time written.
    void initTestCase() {
        qputenv("TZ", "Africa/Lagos");
        // tzset makes the C library read TZ again, so local-time conversions from here on use the
        // new zone.
        tzset();
    }

    void zoned_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("utc");
        // 09:15 UTC on 2 May is the instant that most rows must reach.
        const QDateTime base(QDate(2024, 5, 2), QTime(9, 15), Qt::UTC);
        QTest::newRow("microseconds Z") << "2024-05-02T09:15:00.000000Z" << base;
        QTest::newRow("lowercase z") << "2024-05-02T09:15:00z" << base;
        QTest::newRow("fraction kept") << "2024-05-02T09:15:00.250Z" << base.addMSecs(250);
        // An offset of +02:00 is subtracted, so 11:15 becomes 09:15 UTC; the next two rows write
        // the same offset in shorter forms.
        QTest::newRow("offset with colon") << "2024-05-02T11:15:00+02:00" << base;
        QTest::newRow("offset without colon") << "2024-05-02T11:15:00+0200" << base;
        QTest::newRow("offset hours only") << "2024-05-02T11:15+02" << base;
        // A negative offset is added: 08:45 plus 0:30 is 09:15 UTC.
        QTest::newRow("negative offset") << "2024-05-02T08:45:00-00:30" << base;
        QTest::newRow("basic") << "20240502T091500Z" << base;
        QTest::newRow("basic, comma fraction") << "20240502T091500,25Z" << base.addMSecs(250);
        QTest::newRow("basic, offset") << "20240502T1115+0200" << base;
        // With only the hour given, the stamp means 09:00, fifteen minutes before base.
        QTest::newRow("basic, hour") << "20240502T09Z" << base.addSecs(-15 * 60);
        QTest::newRow("hour") << "2024-05-02T09Z" << base.addSecs(-15 * 60);
        // A fraction applies to the last field written: 0.25 of an hour is 15 minutes, so 09.25 is
        // 09:15.
        QTest::newRow("hour fraction") << "2024-05-02T09.25Z" << base;
        // 14,5 minutes is 14 minutes 30 seconds, which is 30 seconds before base.
        QTest::newRow("minute fraction") << "2024-05-02T09:14,5Z" << base.addSecs(-30);
        // 59.9996 seconds rounds to the nearest millisecond, 60.000, which carries into 09:15:00.
        QTest::newRow("fraction rounded") << "2024-05-02T09:14:59.9996Z" << base;
        // 24:00 on 1 May is the midnight that starts 2 May.
        QTest::newRow("end of day") << "2024-05-01T24:00Z"
                                    << QDateTime(QDate(2024, 5, 2), QTime(0, 0), Qt::UTC);
        // 01:00 at +03:00 is 22:00 UTC on the previous day.
        QTest::newRow("crosses midnight")
            << "2024-05-03T01:00:00+03:00" << QDateTime(QDate(2024, 5, 2), QTime(22, 0), Qt::UTC);
        // 23:30 UTC is 00:30 on 3 May in Lagos, so the date check in zoned() expects the next day.
        QTest::newRow("next day here")
            << "2024-05-02T23:30:00Z" << QDateTime(QDate(2024, 5, 2), QTime(23, 30), Qt::UTC);
    }
    void zoned() {
        QFETCH(QString, text);
        QFETCH(QDateTime, utc);
        const auto parsed = parseLaravelDate(text);
        QVERIFY(parsed);
        QVERIFY(parsed->hasZone);
        // QDateTime equality compares instants, so a local value equals the UTC one; the lines
        // below check the local fields on their own.
        QCOMPARE(parsed->dateTime, utc);
        // Shown and filed on the user's clock, an hour ahead of UTC in Lagos.
        QCOMPARE(parsed->dateTime.timeSpec(), Qt::LocalTime);
        // Adding 3600 seconds to the UTC value gives the expected wall-clock time in Lagos.
        QCOMPARE(parsed->dateTime.date(), utc.addSecs(3600).date());
        QCOMPARE(parsed->dateTime.time(), utc.addSecs(3600).time());
    }

    void local_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::newRow("space separator") << "2024-05-02 09:15:00" << QDate(2024, 5, 2) << QTime(9, 15);
        QTest::newRow("no seconds") << "2024-05-02T09:15" << QDate(2024, 5, 2) << QTime(9, 15);
        QTest::newRow("date only") << "2024-05-02" << QDate(2024, 5, 2) << QTime(0, 0);
        QTest::newRow("fraction") << "2024-05-02 09:15:00.5" << QDate(2024, 5, 2) << QTime(9, 15, 0, 500);
        QTest::newRow("hour") << "2024-05-02T09" << QDate(2024, 5, 2) << QTime(9, 0);
        QTest::newRow("basic date") << "20240502" << QDate(2024, 5, 2) << QTime(0, 0);
        QTest::newRow("basic") << "20240502T0915" << QDate(2024, 5, 2) << QTime(9, 15);
        // 23:59:59.9999 rounds up to the next millisecond, which is midnight starting 3 May.
        QTest::newRow("last instant rounds up")
            << "2024-05-02T23:59:59.9999" << QDate(2024, 5, 3) << QTime(0, 0);
    }
    void local() {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        const auto parsed = parseLaravelDate(text);
        QVERIFY(parsed);
        QVERIFY(!parsed->hasZone);
        QCOMPARE(parsed->dateTime.timeSpec(), Qt::LocalTime);
        QCOMPARE(parsed->dateTime.date(), date);
        QCOMPARE(parsed->dateTime.time(), time);
    }

    // A local stamp keeps its wall-clock time on a day when the clocks change.
    void localTimeOnDaylightSavingDay() {
        // qgetenv returns a null array when TZ is unset, so the restore below can unset it again
        // instead of setting it empty.
        const QByteArray previous = qgetenv("TZ");
        qputenv("TZ", "Europe/Paris");
        tzset();
        // On 31 March Paris is already at +02:00 by 09:15, so the local stamp and the zoned one
        // must name the same instant.
        const auto parsed = parseLaravelDate(QStringLiteral("2024-03-31T09:15:00,5"));
        const auto zoned = parseLaravelDate(QStringLiteral("2024-03-31T09:15:00.5+02:00"));
        // Every result is read into plain values while Paris is active. A failed parse gives 0, so
        // nothing here can stop the slot before TZ is restored.
        const qint64 parsedInstant = parsed ? parsed->dateTime.toMSecsSinceEpoch() : 0;
        const qint64 zonedInstant = zoned ? zoned->dateTime.toMSecsSinceEpoch() : 0;
        // 02:30 does not exist that night: the clocks go from 02:00 to 03:00.
        const auto skipped = parseLaravelDate(QStringLiteral("2024-03-31 02:30:00"));
        const bool skippedValid = skipped && skipped->dateTime.isValid();
        const QTime skippedTime = skippedValid ? skipped->dateTime.time() : QTime();
        if (previous.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", previous);
        tzset();
        // Checks start only after TZ is restored, because a failing QVERIFY returns from the slot
        // at once.
        QVERIFY(parsed && zoned);
        QCOMPARE(parsed->dateTime.time(), QTime(9, 15, 0, 500));
        QCOMPARE(parsedInstant, zonedInstant);
        QVERIFY(skippedValid);
        // The missing 02:30 is moved forward by the hour that was skipped, to 03:30.
        QCOMPARE(skippedTime, QTime(3, 30));
    }

    void unreadable_data() {
        QTest::addColumn<QString>("text");
        // Rows cover out-of-range fields (month 13, 30 February, hour 25, offset 25:00, 24:30,
        // minute 60), basic and extended forms mixed in one stamp, missing digits, and trailing
        // text.
        for (const char* text :
             {"", "null", "hier", "2024-13-02", "2024-02-30", "2024-05-02T25:00:00Z",
              "2024-05-02T09:15:00+25:00", "02/05/2024", "2024-5-2", "2024-05-02T0915", "20240502T09:15",
              "2024-0502", "2024-05-02T24:30", "2024-05-02T09:60", "2024-05-02T09:15:00.", "2024-05-02T",
              "2024-05-02T09:15Z+01", "2024-05-02T09:15:00Z x", "2024-05-02T9:15"})
            QTest::newRow(text) << QString::fromUtf8(text);
    }
    void unreadable() {
        QFETCH(QString, text);
        QVERIFY(!parseLaravelDate(text));
    }
};

MESTIVA_TEST_APPLESS_MAIN(TestLaravelDate)
#include "tst_laravel_date.moc"
