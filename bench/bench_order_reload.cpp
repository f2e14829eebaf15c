// Reloads the order list from a local server through the order holder, with the order tab open on
// it, and reports how long the event loop stalled while the list arrived, was read, indexed and
// shown, and how long until the holder had its data. The event loop must stay under a frame
// (16 ms) whatever the size of the list. Without a display it runs on the offscreen platform.
//
//   bench_order_reload [--busy] [--idle-workers] [orderCount=100000] [reloads=5] [idleSecondsAtTheEnd]
//
// --busy keeps one core at work in another process for the whole run, as another program would on
// a shared office PC. --idle-workers runs the worker threads (reading and indexing the answer) at
// QThread::IdlePriority (SCHED_IDLE on Linux), so that they only take a core the GUI thread leaves.
//
// It first watches the idle event loop for as long as a reload takes: that is the floor the
// machine itself sets. On Linux, run it as the application runs (scripts/run-demo), with glibc's
// large-page heap: GLIBC_TUNABLES=glibc.malloc.hugetlb=1. Under virtual machines that map guest
// memory slowly, the page faults of reading a large answer on a worker otherwise hold up the
// other cores too.

#include "core/work_pool.h"
#include "gui_probes.h"
#include "order_list_generator.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secret_store.h"
#include "providers/order_provider.h"
#include "providers/provider_container.h"
#include "services/api_client.h"
#include "services/session_store.h"
#include "views/orders/commandes_screen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>

#include <algorithm>
#ifdef __linux__
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#endif
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace {

// Answers every request with the same JSON body, from its own thread so that sending the answer
// does not count against the event loop being measured. The backend is another machine in real
// use: on Linux this thread runs at the lowest CPU priority, so that it takes a core only when the
// application leaves one free.
class AnswerServer : public QThread {
public:
    explicit AnswerServer(QByteArray body) : m_body(std::move(body)) {}

    ~AnswerServer() override {
        quit();
        wait();
    }

    quint16 startAndWaitForPort() {
        start();
        m_ready.acquire();
        return m_port;
    }

protected:
    void run() override {
#ifdef __linux__
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
#endif
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        m_port = server.serverPort();
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
            while (QTcpSocket* socket = server.nextPendingConnection()) serve(socket);
        });
        m_ready.release();
        exec();
    }

private:
    void serve(QTcpSocket* socket) {
        auto request = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
            *request += socket->readAll();
            // GET requests only: the end of the headers ends the request.
            while (request->contains("\r\n\r\n")) {
                request->remove(0, request->indexOf("\r\n\r\n") + 4);
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                              QByteArray::number(m_body.size()) + "\r\n\r\n");
                socket->write(m_body);
            }
        });
    }

    QByteArray m_body;
    QSemaphore m_ready;
    quint16 m_port = 0;
};

qint64 percentile(std::vector<qint64> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

struct Figures {
    qint64 timeToData = 0;
    Stall stall;
    bool hasData = false;
    qsizetype count = 0;
};

// The first run creates the holder, which loads by itself; the others reload it.
QCoro::Task<Figures> measureLoad(StallProbe* probe, bool create) {
    QElapsedTimer clock;
    probe->start();
    clock.start();
    if (create) {
        OrderNotifier& orders = orderProvider();
        while (orders.state().isLoading()) co_await qCoro(&orders, &Notifier::changed);
    } else {
        co_await orderProvider().getAllOrders();
    }
    Figures figures;
    figures.timeToData = clock.elapsed();
    // Let whatever the reload left for the event loop run while the probe still watches.
    co_await QCoro::sleepFor(std::chrono::milliseconds(50));
    figures.stall = probe->stop();
    const auto& state = orderProvider().state();
    figures.hasData = state.hasData();
    figures.count = state.hasData() ? state.data().size() : 0;
    co_return figures;
}

QCoro::Task<Stall> watchIdle(StallProbe* probe, std::chrono::milliseconds duration) {
    probe->start();
    co_await QCoro::sleepFor(duration);
    co_return probe->stop();
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bool busy = false;
    bool idleWorkers = false;
    std::vector<const char*> positional;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--busy") == 0)
            busy = true;
        else if (std::strcmp(argv[i], "--idle-workers") == 0)
            idleWorkers = true;
        else
            positional.push_back(argv[i]);
    }
    const int orderCount = positional.size() > 0 ? std::atoi(positional[0]) : 100'000;
    const int reloads = positional.size() > 1 ? std::atoi(positional[1]) : 5;
    if (idleWorkers) workPool().setThreadPriority(QThread::IdlePriority);
    std::unique_ptr<BusyCore> busyCore;
    if (busy) busyCore = std::make_unique<BusyCore>();
    std::printf("machine: %s; worker threads: %s\n",
                busy ? "one core kept busy by another process" : "as it is",
                idleWorkers ? "IdlePriority" : "inherited priority");

    QElapsedTimer clock;
    clock.start();
    const QByteArray body = generateOrderListAnswer(orderCount);
    std::printf("answer: %d orders, %.1f MB, generated in %lld ms\n", orderCount, body.size() / 1e6,
                static_cast<long long>(clock.elapsed()));

    AnswerServer server(body);
    const quint16 port = server.startAndWaitForPort();
    auto session = std::make_unique<SessionStore>(std::make_unique<MemoryPreferences>(),
                                                  std::make_unique<MemorySecretStore>());
    const auto client =
        ApiClient::create(QStringLiteral("http://127.0.0.1:%1").arg(port), std::move(session));
    ApiClient::setCurrent(client.get());

    StallProbe probe;
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    std::printf("heap: %s\n", tunables && std::strstr(tunables, "glibc.malloc.hugetlb=1")
                                  ? "large pages (glibc.malloc.hugetlb=1)"
                                  : "default pages");
    const Stall idle = QCoro::waitFor(watchIdle(&probe, std::chrono::seconds(3)));
    std::printf(
        "idle event loop for 3 s: longest stall %lld ms (event-loop thread busy %lld ms of it), "
        "%d stalls over 16 ms\n",
        static_cast<long long>(idle.wallMs), static_cast<long long>(idle.cpuMs), idle.overFrame);
    // The order tab, open on every waiting order of every day: each load resets its list.
    auto window = std::make_unique<QWidget>();
    window->resize(1280, 800);
    auto* screen = new CommandesScreen(window.get());
    screen->resize(window->size());
    window->show();
    std::vector<qint64> longest;
    probe.keepIntervals(true);
    for (int run = 0; run <= reloads; ++run) {
        const Figures figures = QCoro::waitFor(measureLoad(&probe, run == 0));
        std::printf(
            "%s %d: %s, %lld orders, time to data %lld ms, longest event-loop stall %lld ms "
            "(event-loop thread busy %lld ms of it), %d stalls over 16 ms, resident %ld MB\n",
            run == 0 ? "first load" : "reload", run, figures.hasData ? "data" : "NO DATA",
            static_cast<long long>(figures.count), static_cast<long long>(figures.timeToData),
            static_cast<long long>(figures.stall.wallMs), static_cast<long long>(figures.stall.cpuMs),
            figures.stall.overFrame, residentMb());
        std::fflush(stdout);
        if (!figures.hasData) return 1;
        longest.push_back(figures.stall.wallMs);
    }
    std::sort(longest.begin(), longest.end());
    const auto over = std::count_if(longest.begin(), longest.end(), [](qint64 ms) { return ms > 16; });
    std::printf(
        "longest stall per load: median %lld ms, worst %lld ms; %lld of %zu loads over 16 ms "
        "(target: under 16 ms)\n",
        static_cast<long long>(longest[longest.size() / 2]), static_cast<long long>(longest.back()),
        static_cast<long long>(over), longest.size());
    const std::vector<qint64>& ticks = probe.intervals();
    std::printf(
        "event-loop intervals over all loads (%zu): median %lld ms, 99th percentile %lld ms, "
        "longest %lld ms\n",
        ticks.size(), static_cast<long long>(percentile(ticks, 0.5)),
        static_cast<long long>(percentile(ticks, 0.99)), static_cast<long long>(percentile(ticks, 1.0)));
    busyCore.reset();
    if (positional.size() > 2) {
        // Workers idle this long have ended, and the parsers they kept with them.
        const int idleSeconds = std::atoi(positional[2]);
        QCoro::waitFor(QCoro::sleepFor(std::chrono::seconds(idleSeconds)));
        std::printf("resident after %d s idle: %ld MB\n", idleSeconds, residentMb());
    }
    window.reset();
    ProviderContainer::replace();
    ApiClient::setCurrent(nullptr);
    return 0;
}
