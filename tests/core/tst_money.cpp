/*
 * Tests Money, which holds an amount as a count of cents. It covers reading JSON-style number text
 * and user-typed text, scaling by a double, exact products, sums and differences, and three output
 * texts. Each row pins the exact cents or text expected. Rounding is half away from zero, applied
 * once, on the written decimal or the exact product rather than on an already rounded double.
 */
#include "core/money.h"
#include "test_registry.h"

#include <QTest>

class TestMoney : public QObject {
    Q_OBJECT

private slots:
    void fromText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<qint64>("cents");
        QTest::newRow("whole") << "2500" << true << qint64(250000);
        QTest::newRow("backend form") << "2500.00" << true << qint64(250000);
        // 250051 requires rounding the written decimal .505 up; the row name notes that going
        // through a double would round it down.
        QTest::newRow("half up, where a double rounds down") << "2500.505" << true << qint64(250051);
        QTest::newRow("half away from zero") << "-2500.505" << true << qint64(-250051);
        // 0.004 is 0.4 of a cent and rounds to 0.
        QTest::newRow("below half") << "0.004" << true << qint64(0);
        QTest::newRow("blanks, sign, short forms") << " +12.5 " << true << qint64(1250);
        QTest::newRow("leading point") << ".5" << true << qint64(50);
        QTest::newRow("trailing point") << "5." << true << qint64(500);
        // 1e3 is 1000, so 100000 cents.
        QTest::newRow("exponent") << "1e3" << true << qint64(100000);
        // fromText rejects a decimal comma; typed text with commas goes through fromTyped instead.
        QTest::newRow("comma") << "12,5" << false << qint64(0);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("null") << "null" << false << qint64(0);
        QTest::newRow("NaN") << "NaN" << false << qint64(0);
        QTest::newRow("Infinity") << "-Infinity" << false << qint64(0);
        // For rows marked false, the reading must give no value at all, not a value held at some
        // limit.
        QTest::newRow("too large") << "1000000000000000" << false << qint64(0);
        QTest::newRow("too large, exponent") << "1e300" << false << qint64(0);
    }
    void fromText() {
        QFETCH(QString, text);
        QFETCH(bool, reads);
        QFETCH(qint64, cents);
        const auto amount = Money::fromText(text);
        QCOMPARE(amount.has_value(), reads);
        // Cents are compared only when a value was read, since the cents column is 0 for rejected
        // rows.
        if (reads) QCOMPARE(amount->cents, cents);
    }

    // What the purchase screen computes: line totals, sums, discounts, and the texts they go out as.
    void arithmeticAndTexts_data() {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<double>("factor");
        QTest::addColumn<QString>("numberText");
        QTest::addColumn<QString>("enUs");
        QTest::addColumn<QString>("decimalComma");
        // 1.1 times 65000 cents is 71500 cents. toNumberText gives 715.0, while the other two
        // texts show two decimals.
        QTest::newRow("1.1 x 650") << qint64(65000) << 1.1 << "715.0"
                                   << "715.00"
                                   << "715,00";
        // 100000 divided by 3 is 33333.33 cents, which rounds to 33333, shown as 333.33.
        QTest::newRow("1/3 x 1000") << qint64(100000) << 1.0 / 3 << "333.33"
                                    << "333.33"
                                    << "333,33";
        // 66666.67 cents rounds up to 66667, so the last digit is 7.
        QTest::newRow("2/3 x 1000, half up") << qint64(100000) << 2.0 / 3 << "666.67"
                                             << "666.67"
                                             << "666,67";
        // 5 cents times 0.1 is half a cent, which rounds away from zero to one cent; the next row
        // mirrors it for a negative amount.
        QTest::newRow("0.1 x 0.05, half away from zero") << qint64(5) << 0.1 << "0.01"
                                                         << "0.01"
                                                         << "0,01";
        QTest::newRow("negative half") << qint64(-5) << 0.1 << "-0.01"
                                       << "-0.01"
                                       << "-0,01";
        // Only toEnUs inserts thousands separators; the decimal-comma text has no grouping.
        QTest::newRow("grouping") << qint64(123456789) << 1.0 << "1234567.89"
                                  << "1,234,567.89"
                                  << "1234567,89";
        // Zero keeps one decimal in the number text and two in the display texts.
        QTest::newRow("zero") << qint64(0) << 3.0 << "0.0"
                              << "0.00"
                              << "0,00";
    }
    void arithmeticAndTexts() {
        QFETCH(qint64, cents);
        QFETCH(double, factor);
        QFETCH(QString, numberText);
        QFETCH(QString, enUs);
        QFETCH(QString, decimalComma);
        const Money product = Money{cents}.times(factor);
        QCOMPARE(product.toNumberText(), numberText);
        QCOMPARE(product.toEnUs(), enUs);
        QCOMPARE(product.toDecimalComma(), decimalComma);
    }

    void differencesAndSymbols() {
        // In cents this is 500030 minus 450010, which is exactly 50020, so the text is 500.2 with
        // no binary error.
        const Money discount =
            *Money::fromText(QStringLiteral("5000.3")) - *Money::fromText(QStringLiteral("4500.1"));
        QCOMPARE(discount.toNumberText(), QStringLiteral("500.2"));
        // The argument is a prefix written before the grouped amount.
        QCOMPARE((Money{150000}).toEnUs(QStringLiteral("+ ")), QStringLiteral("+ 1,500.00"));
        QCOMPARE((Money{-123450}).toEnUs(), QStringLiteral("-1,234.50"));
        // Balanced books are exactly zero, never "-0.00".
        Money books;
        // The amounts add up to 10 + 20 - 30 = 0 cents, exactly zero.
        for (const char* amount : {"0.1", "0.2", "-0.3"})
            books += *Money::fromText(QString::fromLatin1(amount));
        QCOMPARE(books.toEnUs(), QStringLiteral("0.00"));
        // The comparison works on whole cents, so the balanced sum is not slightly below zero.
        QVERIFY(books >= Money{});
    }

    // The exact product, rounded once: the price is never rounded before it is multiplied.
    void ofProduct() {
        // 0.125 times 4000 is exactly 500, which is 50000 cents.
        QCOMPARE(Money::ofProduct(0.125, 4000).cents, qint64(50000));
        QCOMPARE(Money::ofProduct(1.1, 650).cents, qint64(71500));
        // 612.5 times 2.5 is 1531.25, which is 153125 cents.
        QCOMPARE(Money::ofProduct(612.5, 2.5).cents, qint64(153125));
        // 0.005 is half a cent; it rounds away from zero to 1 cent, and to -1 cent for the
        // negative product below.
        QCOMPARE(Money::ofProduct(0.005, 1).cents, qint64(1));
        QCOMPARE(Money::ofProduct(-0.005, 1).cents, qint64(-1));
        // A product far beyond range gives 0 cents rather than a large or held value.
        QCOMPARE(Money::ofProduct(1e300, 1e300).cents, qint64(0));
    }

    void fromTyped_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("cents");  // -1: does not read
        // In typed text the comma is the decimal separator: 2,5 is 250 cents.
        QTest::newRow("decimal comma") << "2,5" << qint64(250);
        // Blanks, including the no-break space in the next row, separate groups and are dropped: 4
        // 500 is 450000 cents.
        QTest::newRow("groups") << "4 500" << qint64(450000);
        QTest::newRow("no-break space groups") << QStringLiteral("1\u00A0250,75") << qint64(125075);
        QTest::newRow("point") << "12.5" << qint64(1250);
        QTest::newRow("two commas") << "1,2,3" << qint64(-1);
        QTest::newRow("comma and point") << "1,250.5" << qint64(-1);
        QTest::newRow("blank before comma") << "4 ,5" << qint64(-1);
        QTest::newRow("NaN") << "NaN" << qint64(-1);
        QTest::newRow("letters") << "abc" << qint64(-1);
        // A single separator followed by exactly three digits could be a group or a decimal, so
        // both 1,500 and 2.125 do not read.
        QTest::newRow("thousand or one and a half") << "1,500" << qint64(-1);
        QTest::newRow("point before three digits") << "2.125" << qint64(-1);
    }
    void fromTyped() {
        QFETCH(QString, text);
        QFETCH(qint64, cents);
        const auto amount = Money::fromTyped(text);
        // A row with -1 in the cents column must give no value.
        QCOMPARE(amount.has_value(), cents != -1);
        if (amount) QCOMPARE(amount->cents, cents);
    }
};

MESTIVA_TEST_APPLESS_MAIN(TestMoney)
#include "tst_money.moc"
