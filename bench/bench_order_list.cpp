// Reading the order list answer: our full read into Order records against the two JSON parsers
// alone, on the same bytes, and the memory the records keep compared with the answer's size.

#include "core/json_reader.h"
#include "models/order.h"
#include "order_list_generator.h"
#include "providers/order_index.h"
#include "resident_memory.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kOrderCount = 100'000;

const QByteArray& answer() {
    static const QByteArray bytes = generateOrderListAnswer(kOrderCount);
    return bytes;
}

const simdjson::padded_string& paddedAnswer() {
    static const simdjson::padded_string padded(answer().constData(), static_cast<size_t>(answer().size()));
    return padded;
}

QList<Order> readOrders(json::Element root) {
    return json::ObjectReader(root).list<Order>("orders");
}

void setCounters(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * answer().size());
    state.counters["orders/s"] =
        benchmark::Counter(kOrderCount, benchmark::Counter::kIsIterationInvariantRate);
}

// The parser's buffers are allocated and touched once before timing, as in a running application.
simdjson::dom::parser& warmParser() {
    static simdjson::dom::parser parser;
    static const bool warm = parser.parse(paddedAnswer()).error() == simdjson::SUCCESS;
    (void)warm;
    return parser;
}

void BM_ReadOrders(benchmark::State& state) {
    simdjson::dom::parser& parser = warmParser();
    for (auto _ : state) {
        QList<Order> orders = readOrders(parser.parse(paddedAnswer()).value());
        benchmark::DoNotOptimize(orders.constData());
        state.PauseTiming();
        orders = {};
        state.ResumeTiming();
    }
    setCounters(state);
}

// The read the application makes: the list walked in the answer, each order parsed on its own.
void BM_ReadOrdersByElement(benchmark::State& state) {
    const std::string_view text(paddedAnswer().data(), paddedAnswer().size());
    for (auto _ : state) {
        QList<Order> orders = json::readListIn<Order>(text, "orders");
        benchmark::DoNotOptimize(orders.constData());
        state.PauseTiming();
        orders = {};
        state.ResumeTiming();
    }
    setCounters(state);
}

// Its parts: delimiting the elements alone, then each element's parse without reading it.
void BM_DelimitElements(benchmark::State& state) {
    const std::string_view text(paddedAnswer().data(), paddedAnswer().size());
    for (auto _ : state) benchmark::DoNotOptimize(json::ListTexts(text, "orders").elements().size());
    setCounters(state);
}

void BM_ParseEachElement(benchmark::State& state) {
    const std::string_view text(paddedAnswer().data(), paddedAnswer().size());
    for (auto _ : state) {
        const json::ListTexts list(text, "orders");
        json::ElementParser parser;
        for (std::string_view element : list.elements()) benchmark::DoNotOptimize(parser.parse(element));
    }
    setCounters(state);
}

void BM_NlohmannParse(benchmark::State& state) {
    const QByteArray& bytes = answer();
    for (auto _ : state) {
        nlohmann::json document = nlohmann::json::parse(bytes.constBegin(), bytes.constEnd());
        benchmark::DoNotOptimize(document.size());
        state.PauseTiming();
        document = nullptr;
        state.ResumeTiming();
    }
    setCounters(state);
}

void BM_SimdjsonParse(benchmark::State& state) {
    simdjson::dom::parser& parser = warmParser();
    for (auto _ : state) {
        auto root = parser.parse(paddedAnswer()).value();
        benchmark::DoNotOptimize(root);
    }
    setCounters(state);
}

const QList<Order>& readOnce() {
    static simdjson::dom::parser parser;
    static const QList<Order> orders = readOrders(parser.parse(paddedAnswer()).value());
    return orders;
}

const OrderIndex& indexOnce() {
    static const auto index = OrderIndex::build(readOnce());
    return *index;
}

void BM_BuildOrderIndex(benchmark::State& state) {
    const QList<Order>& orders = readOnce();
    for (auto _ : state) benchmark::DoNotOptimize(OrderIndex::build(orders));
}

// A confirmed status change: one order is read again and the running sums summed again, against
// the full build above that a reload would cost.
void BM_PatchOrderIndex(benchmark::State& state) {
    const OrderIndex& index = indexOnce();
    const qsizetype row = readOnce().size() / 2;
    Order order = readOnce().at(row);
    order.statut =
        order.statut == QStringLiteral("delivered") ? QStringLiteral("waiting") : QStringLiteral("delivered");
    for (auto _ : state) benchmark::DoNotOptimize(index.patched(row, order));
}

// What a chip or day change computes: the rows of one status and one day.
void BM_FilterChipAndDay(benchmark::State& state) {
    const OrderIndex& index = indexOnce();
    const qint32 day = index.localDay(0);
    for (auto _ : state) benchmark::DoNotOptimize(index.rows(OrderIndex::Status::Waiting, day));
}

// A search keystroke over every waiting order of every day (the largest list a screen shows).
void BM_SearchKeystroke(benchmark::State& state) {
    const OrderIndex& index = indexOnce();
    const QList<qsizetype> rows = index.rows(OrderIndex::Status::Waiting, OrderIndex::kNoDay);
    state.counters["rows"] = static_cast<double>(rows.size());
    for (auto _ : state) benchmark::DoNotOptimize(index.search(rows, QStringLiteral("thiès")));
}

BENCHMARK(BM_ReadOrders)->Unit(benchmark::kMillisecond)->Iterations(5);
// Its CPU time counts the pool threads that read runs of the list, not only the calling one.
BENCHMARK(BM_ReadOrdersByElement)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();
BENCHMARK(BM_DelimitElements)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ParseEachElement)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BuildOrderIndex)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PatchOrderIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterChipAndDay)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SimdjsonParse)->Unit(benchmark::kMillisecond)->Iterations(5);

// Keeps each benchmark's mean times per iteration for the ratios printed at the end. CPU time is
// the figure to trust on a busy machine; wall time is printed beside it.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                const std::string name = run.benchmark_name();
                m_times[name.substr(0, name.find('/'))] = {run.GetAdjustedRealTime(),
                                                           run.GetAdjustedCPUTime()};
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    struct Times {
        double wall = 0;
        double cpu = 0;
    };
    [[nodiscard]] Times times(const std::string& name) const {
        const auto it = m_times.find(name);
        return it == m_times.end() ? Times{} : it->second;
    }

private:
    std::map<std::string, Times> m_times;
};

// The peak of resident memory over one read of the answer, above what was resident before it (the
// answer itself): a parse tree of the whole answer and the records read from it, against the
// records read element by element.
void reportPeaks() {
    const double answerBytes = static_cast<double>(answer().size());
    const auto report = [answerBytes](const char* what, long before) {
        const long peak = peakResidentBytes() - before;
        std::printf("peak over the read (VmHWM above the answer), %s: %.1f MiB, %.2f x the answer\n", what,
                    static_cast<double>(peak) / (1 << 20), static_cast<double>(peak) / answerBytes);
    };
    {
        resetPeakResident();
        const long before = residentBytes();
        simdjson::dom::parser parser;
        const QList<Order> orders = readOrders(parser.parse(paddedAnswer()).value());
        report("whole parse", before);
    }
    {
        resetPeakResident();
        const long before = residentBytes();
        const QList<Order> orders =
            json::readListIn<Order>(std::string_view(paddedAnswer().data(), paddedAnswer().size()), "orders");
        report("element by element", before);
    }
}

// Resident memory that the records of the whole answer keep once read: the parsed document is
// already resident before the read, and the read's own tables are gone after it.
void reportMemory() {
    simdjson::dom::parser parser;
    const json::Element root = parser.parse(paddedAnswer()).value();
    const double answerMiB = static_cast<double>(answer().size()) / (1 << 20);
    std::printf("answer: %d orders, %.1f MiB, %.0f bytes per order\n", kOrderCount, answerMiB,
                static_cast<double>(answer().size()) / kOrderCount);

    const long before = residentAfterTrim();
    {
        const QList<Order> orders = readOrders(root);
        const long held = residentAfterTrim() - before;
        std::printf(
            "records in memory (one read): %.1f MiB, %.0f bytes per order, %.2f x the answer (target <= "
            "1.5)\n",
            static_cast<double>(held) / (1 << 20), static_cast<double>(held) / kOrderCount,
            static_cast<double>(held) / static_cast<double>(answer().size()));
    }

    {
        const QList<Order>& orders = readOnce();
        const long beforeIndex = residentAfterTrim();
        const auto index = OrderIndex::build(orders);
        const long held = residentAfterTrim() - beforeIndex;
        std::printf("order index in memory: %.1f MiB, %.0f bytes per order\n",
                    static_cast<double>(held) / (1 << 20), static_cast<double>(held) / kOrderCount);
    }

    // For comparison: each order read on its own, so nothing is shared between orders.
    const long beforeAlone = residentAfterTrim();
    {
        QList<Order> orders;
        orders.reserve(kOrderCount);
        for (json::Element element : json::ObjectReader(root).find("orders")->get_array()) {
            orders.append(Order::fromJson(element));
        }
        const long held = residentAfterTrim() - beforeAlone;
        std::printf(
            "records in memory (orders read one by one, no sharing between orders): %.1f MiB, %.2f x\n",
            static_cast<double>(held) / (1 << 20),
            static_cast<double>(held) / static_cast<double>(answer().size()));
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    (void)paddedAnswer();
    reportPeaks();
    reportMemory();

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto read = reporter.times("BM_ReadOrders");
    const auto nlohmann = reporter.times("BM_NlohmannParse");
    const auto simdjson = reporter.times("BM_SimdjsonParse");
    if (read.cpu > 0 && nlohmann.cpu > 0 && simdjson.cpu > 0) {
        std::printf("full read / nlohmann parse: %.2f CPU, %.2f wall (target <= 0.5)\n",
                    read.cpu / nlohmann.cpu, read.wall / nlohmann.wall);
        std::printf("full read / simdjson parse: %.2f CPU, %.2f wall (target <= 4)\n",
                    read.cpu / simdjson.cpu, read.wall / simdjson.wall);
        std::printf("orders read per second: %.0f CPU, %.0f wall\n", kOrderCount / (read.cpu / 1000.0),
                    kOrderCount / (read.wall / 1000.0));
    }
    const auto byElement = reporter.times("BM_ReadOrdersByElement");
    if (byElement.cpu > 0 && simdjson.cpu > 0) {
        std::printf("read element by element / simdjson parse: %.2f CPU, %.2f wall (target <= 2)\n",
                    byElement.cpu / simdjson.cpu, byElement.wall / simdjson.wall);
    }
    const auto index = reporter.times("BM_BuildOrderIndex");
    if (read.cpu > 0 && index.cpu > 0) {
        std::printf("index build / full read: %.2f CPU, %.2f wall (target <= 0.25)\n", index.cpu / read.cpu,
                    index.wall / read.wall);
    }
    const auto patch = reporter.times("BM_PatchOrderIndex");
    if (index.cpu > 0 && patch.cpu > 0) {
        std::printf("index patch of one order / build: %.3f CPU, %.3f wall\n", patch.cpu / index.cpu,
                    patch.wall / index.wall);
    }
    return 0;
}
