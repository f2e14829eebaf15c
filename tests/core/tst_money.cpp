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
        QTest::newRow("half up, where a double rounds down") << "2500.505" << true << qint64(250051);
        QTest::newRow("half away from zero") << "-2500.505" << true << qint64(-250051);
        QTest::newRow("below half") << "0.004" << true << qint64(0);
        QTest::newRow("blanks, sign, short forms") << " +12.5 " << true << qint64(1250);
        QTest::newRow("leading point") << ".5" << true << qint64(50);
        QTest::newRow("trailing point") << "5." << true << qint64(500);
        QTest::newRow("exponent") << "1e3" << true << qint64(100000);
        QTest::newRow("comma") << "12,5" << false << qint64(0);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("null") << "null" << false << qint64(0);
        QTest::newRow("NaN") << "NaN" << false << qint64(0);
        QTest::newRow("Infinity") << "-Infinity" << false << qint64(0);
        QTest::newRow("too large") << "1000000000000000" << false << qint64(0);
        QTest::newRow("too large, exponent") << "1e300" << false << qint64(0);
    }
    void fromText() {
        QFETCH(QString, text);
        QFETCH(bool, reads);
        QFETCH(qint64, cents);
        const auto amount = Money::fromText(text);
        QCOMPARE(amount.has_value(), reads);
        if (reads) QCOMPARE(amount->cents, cents);
    }
};

MESTIVA_TEST_APPLESS_MAIN(TestMoney)
#include "tst_money.moc"
