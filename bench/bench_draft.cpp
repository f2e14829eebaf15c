// The draft of an order form as the user types: the snapshot of a 10-line bus order into its JSON
// (on the GUI thread, at each change), handing it to the draft store (also on the GUI thread), and
// the atomic write that the store's own thread then makes.

#include "platform/atomic_file.h"
#include "platform/draft_store.h"
#include "views/order_taking/order_draft.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

OrderDraft busOrder(int lines) {
    OrderDraft draft;
    draft.vehiculeId = 12;
    draft.vehiculeText = QStringLiteral("Bus - DK-2345-AB - Sprinter");
    draft.collector = QStringLiteral("Moussa Diallo");
    draft.routeId = 5;
    draft.routeName = QStringLiteral("Dakar - Mbour");
    draft.seats = QStringLiteral("14, 15");
    draft.notes = QStringLiteral("Livrer avant le départ de 14 h");
    for (int n = 0; n < lines; ++n) {
        OrderItem line;
        line.menu = Menu{.id = n, .name = QStringLiteral("Menu Thiéboudienne %1").arg(n)};
        line.categoryName = QStringLiteral("Plats locaux");
        line.quantity = QStringLiteral("2");
        line.unitPrice = QStringLiteral("2500.00");
        line.seatNumbers = QStringLiteral("%1, %2").arg(2 * n + 1).arg(2 * n + 2);
        line.comment = QStringLiteral("Sans piment");
        draft.lines.append(line);
    }
    return draft;
}

void BM_Snapshot(benchmark::State& state) {
    const OrderDraft draft = busOrder(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(draft.toJson());
    state.counters["bytes"] = static_cast<double>(draft.toJson().size());
}

// What the GUI thread pays to hand a draft over; the disk is left to the store's thread.
void BM_HandOver(benchmark::State& state) {
    QTemporaryDir dir;
    const QString previous = DraftStore::setRoot(dir.path());
    const DraftStore store(3, 7);
    const QByteArray json = busOrder(static_cast<int>(state.range(0))).toJson();
    for (auto _ : state) {
        store.write(QStringLiteral("bus_order"), json);
        state.PauseTiming();
        DraftStore::waitForDisk();
        state.ResumeTiming();
    }
    DraftStore::setRoot(previous);
}

// The write itself, through a file beside the draft that then replaces it.
void BM_AtomicWrite(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("bus_order.json"));
    const QByteArray json = busOrder(static_cast<int>(state.range(0))).toJson();
    for (auto _ : state) benchmark::DoNotOptimize(writeFileAtomically(path, json));
}

}  // namespace

BENCHMARK(BM_Snapshot)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandOver)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AtomicWrite)->Arg(10)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
