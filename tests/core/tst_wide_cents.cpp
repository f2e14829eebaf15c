#include "test_registry.h"

#include "core/wide_cents.h"

#include <QRandomGenerator>
#include <QTest>

#include <vector>

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

// Running sums as the indexes keep them: sums[i] holds the first i amounts.
std::vector<WideCents> runningSums(const QList<qint64>& amounts) {
    std::vector<WideCents> sums(amounts.size() + 1, 0);
    for (qsizetype i = 0; i < amounts.size(); ++i) sums[i + 1] = sums[i] + amounts[i];
    return sums;
}

QList<qint64> repeated(qint64 amount, int times) {
    return QList<qint64>(times, amount);
}

}  // namespace

class TestWideCents : public QObject {
    Q_OBJECT

private slots:
    // The sum of amounts [from, to) taken as the difference of two running sums, as a span is.
    void spanSums_data() {
        QTest::addColumn<QList<qint64>>("amounts");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<qint64>("expected");

        QTest::newRow("small") << QList<qint64>{150, -25, 1000} << 0 << 3 << qint64{1125};
        QTest::newRow("empty span") << QList<qint64>{150, -25} << 1 << 1 << qint64{0};
        // The low word carries into the high one and back.
        QTest::newRow("carry and back") << QList<qint64>{kMax, kMax, 2, -kMax, -kMax} << 0 << 5 << qint64{2};
        QTest::newRow("past the limit, held") << repeated(kMax, 100000) << 0 << 100000 << kMax;
        QTest::newRow("below the limit, held") << repeated(-kMax, 100000) << 0 << 100000 << -kMax;
        // A span far from the list's start: the sums before it are huge, its own is exact.
        QTest::newRow("span after huge sums")
            << repeated(kMax, 100000) + QList<qint64>{-7} << 100000 << 100001 << qint64{-7};
        QTest::newRow("exactly the limit") << (repeated(kMax, 3) + repeated(-kMax, 2)) << 0 << 5 << kMax;
        QTest::newRow("exactly minus the limit")
            << (repeated(-kMax, 3) + repeated(kMax, 2)) << 0 << 5 << -kMax;
        QTest::newRow("one past the limit") << QList<qint64>{kMax, 1} << 0 << 2 << kMax;
        // qint64's own minimum is one below -kMax: held at -kMax like anything lower.
        QTest::newRow("qint64 minimum") << QList<qint64>{kMin} << 0 << 1 << -kMax;
        QTest::newRow("minimum plus one") << QList<qint64>{kMin, 1} << 0 << 2 << -kMax;
        QTest::newRow("one below zero") << QList<qint64>{kMax, -kMax, -1} << 0 << 3 << qint64{-1};
    }
    void spanSums() {
        QFETCH(QList<qint64>, amounts);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(qint64, expected);
        const std::vector<WideCents> sums = runningSums(amounts);
        QCOMPARE((sums[to] - sums[from]).clamped(), expected);
    }

#ifdef __SIZEOF_INT128__
    // Against the compiler's own 128-bit integer, where there is one: amounts of every size and
    // either sign, spans short (mostly within range) and long (mostly beyond it).
    void agreesWithInt128() {
        __extension__ using Wide = __int128;
        QRandomGenerator random(7);
        QList<qint64> amounts;
        for (int i = 0; i < 20000; ++i) {
            const auto magnitude = static_cast<qint64>(random.generate64() >> (1 + random.bounded(63)));
            amounts.append(random.bounded(2) ? magnitude : -magnitude);
        }
        const std::vector<WideCents> sums = runningSums(amounts);
        std::vector<Wide> reference(amounts.size() + 1, 0);
        for (qsizetype i = 0; i < amounts.size(); ++i) reference[i + 1] = reference[i] + amounts[i];
        for (int check = 0; check < 20000; ++check) {
            const int from = static_cast<int>(random.bounded(amounts.size() + 1));
            const int length =
                check % 2 ? static_cast<int>(random.bounded(4)) : static_cast<int>(random.bounded(20000));
            const int to = std::min<int>(from + length, static_cast<int>(amounts.size()));
            const Wide exact = reference[to] - reference[from];
            const Wide held = exact > kMax ? kMax : exact < -kMax ? -kMax : exact;
            QCOMPARE((sums[to] - sums[from]).clamped(), static_cast<qint64>(held));
        }
    }
#endif
};

MESTIVA_TEST_APPLESS_MAIN(TestWideCents)
#include "tst_wide_cents.moc"
