// A period change of the statistics over a year's worth of orders and transactions: the figures
// from the two indexes (the computation), the chart buckets, and the whole screen's update (cards
// and charts) as the user sees it. Also the memory of the transaction index.

#include "core/day_window.h"
#include "core/json_reader.h"
#include "models/order.h"
#include "order_list_generator.h"
#include "providers/order_provider.h"
#include "providers/provider_container.h"
#include "providers/transaction_provider.h"
#include "resident_memory.h"
#include "views/stats/stats_charts.h"
#include "views/stats/stats_screen.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kCount = 100'000;

const QList<Order>& orders() {
    static const QList<Order> list = [] {
        const QByteArray bytes = generateOrderListAnswer(kCount);
        simdjson::dom::parser parser;
        const simdjson::padded_string padded(bytes.constData(), static_cast<size_t>(bytes.size()));
        return json::ObjectReader(parser.parse(padded).value()).list<Order>("orders");
    }();
    return list;
}

// One transaction per order over the same two months: a third are purchases of one to five lines.
const QList<Transaction>& transactions() {
    static const QList<Transaction> list = [] {
        order_list_generator::Random random(7);
        QList<Transaction> made;
        made.reserve(kCount);
        for (int i = 0; i < kCount; ++i) {
            Transaction transaction;
            transaction.id = i + 1;
            const bool purchase = random.below(3) == 0;
            transaction.type = purchase ? QStringLiteral("purchase") : QStringLiteral("sale");
            transaction.totalAmount = QString::number(random.between(500, 90'000)) + QStringLiteral(".50");
            const QDate day = QDate(2024, 5, 1).addDays(random.below(60));
            transaction.createdAt =
                day.toString(Qt::ISODate) +
                QStringLiteral("T%1:15:00.000000Z").arg(random.between(7, 20), 2, 10, QChar(u'0'));
            if (purchase) transaction.transactionItems.resize(random.between(1, 5));
            made.append(std::move(transaction));
        }
        return made;
    }();
    return list;
}

const OrderIndex& orderIndex() {
    static const auto index = OrderIndex::build(orders());
    return *index;
}

const TransactionIndex& transactionIndex() {
    static const auto index = TransactionIndex::build(transactions());
    return *index;
}

const StatsPeriod kPeriods[] = {StatsPeriod::ofDay(QDate(2024, 5, 20)),
                                StatsPeriod::ofRange({QDate(2024, 5, 6), QDate(2024, 6, 9)}),
                                StatsPeriod::allTime()};

// What a period change computes for the cards: bounds to instants, then both indexes.
void BM_PeriodFigures(benchmark::State& state) {
    const OrderIndex& sales = orderIndex();
    const TransactionIndex& purchases = transactionIndex();
    const StatsPeriod& period = kPeriods[state.range(0)];
    for (auto _ : state) benchmark::DoNotOptimize(StatsFigures::of(sales, purchases, period.span()));
}

// What the bars add: one sum per day (or week, or month) of the period; all time first finds the days
// that have data.
void BM_PeriodChartBuckets(benchmark::State& state) {
    const OrderIndex& sales = orderIndex();
    const TransactionIndex& purchases = transactionIndex();
    const StatsPeriod& period = kPeriods[state.range(0)];
    const auto bars = [&] {
        if (const auto days = stats::daysOf(period))
            return stats::buckets(sales, purchases, *days, stats::groupingFor(*days));
        stats::Grouping grouping = stats::Grouping::Day;
        return stats::allTimeBuckets(sales, purchases, &grouping);
    };
    state.counters["buckets"] = static_cast<double>(bars().size());
    for (auto _ : state) benchmark::DoNotOptimize(bars());
}

// The rows of the all-time export: one per day that has data.
void BM_AllTimeExportDays(benchmark::State& state) {
    const OrderIndex& sales = orderIndex();
    const TransactionIndex& purchases = transactionIndex();
    state.counters["days"] = static_cast<double>(stats::daysWithData(sales, purchases).size());
    for (auto _ : state)
        benchmark::DoNotOptimize(stats::dayBuckets(sales, purchases, stats::daysWithData(sales, purchases)));
}

void BM_BuildTransactionIndex(benchmark::State& state) {
    const QList<Transaction>& list = transactions();
    for (auto _ : state) benchmark::DoNotOptimize(TransactionIndex::build(list));
}

BENCHMARK(BM_PeriodFigures)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PeriodChartBuckets)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AllTimeExportDays)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildTransactionIndex)->Unit(benchmark::kMillisecond)->Iterations(5);

QCoro::Task<ApiResponse<QList<Order>>> loadOrders() {
    co_return ApiResponse<QList<Order>>{orders()};
}
QCoro::Task<ApiResponse<QList<Transaction>>> loadTransactions() {
    co_return ApiResponse<QList<Transaction>>{transactions()};
}

// The screen as the user has it, at the window's default size: each period change updates the
// card texts and the charts and paints the window once.
void reportScreenUpdate() {
    ProviderScope scope;
    scope.container().overrideWith<OrderNotifier>(
        [] { return std::make_unique<OrderNotifier>(&loadOrders); });
    scope.container().overrideWith<TransactionNotifier>(
        [] { return std::make_unique<TransactionNotifier>(&loadTransactions); });
    StatsScreen screen;
    screen.resize(1280, 800);
    screen.show();
    while (!orderProvider().index() || !transactionProvider().index()) QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    for (const StatsPeriod& period : kPeriods) {
        std::vector<double> times;
        for (int i = 0; i < 20; ++i) {
            screen.setPeriod(i % 2 ? StatsPeriod::ofDay(QDate(2024, 5, 1)) : period);
            QElapsedTimer timer;
            timer.start();
            screen.setPeriod(period);
            const double update = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            screen.repaint();
            times.push_back(update);
            times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
        std::vector<double> updates, painted;
        for (std::size_t i = 0; i < times.size(); i += 2)
            updates.push_back(times[i]), painted.push_back(times[i + 1]);
        std::sort(updates.begin(), updates.end());
        std::sort(painted.begin(), painted.end());
        std::printf(
            "screen period change to \"%s\": cards and charts updated in %.2f ms (median), painted %.2f ms\n",
            qPrintable(period.heading()), updates[updates.size() / 2], painted[painted.size() / 2]);
    }
}

void reportMemory() {
    const QList<Transaction>& list = transactions();
    const long before = residentAfterTrim();
    const auto index = TransactionIndex::build(list);
    const long held = residentAfterTrim() - before;
    std::printf(
        "transaction index: %d transactions, %lld purchases, %.2f MiB held on the heap (%.2f MiB resident "
        "growth), %.0f bytes per purchase\n",
        kCount, static_cast<long long>(index->instants().size()),
        static_cast<double>(index->bytes()) / (1 << 20), static_cast<double>(held) / (1 << 20),
        static_cast<double>(index->bytes()) / static_cast<double>(index->instants().size()));
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    reportMemory();
    reportScreenUpdate();
    benchmark::Shutdown();
    return 0;
}
