// The application against the reference backend in its own process, as a counter uses it: sign in,
// the order tab on every waiting order of every day, a delivery confirmed on the first card, then
// a reload with nothing changed. Prints the figures that matter at the counter with a year of
// orders:
//
//   bench_order_backend [--busy] [--stats] [--orders N] [--db PATH] [--idle SECONDS]
//
// --stats: instead, the Stats tab opened at once after sign-in: when the sales figures show, when
// the purchase figures show, and the peak memory with both lists loading.
// --orders: orders added to the demo data (100000 by default); the seeded database is kept at
// --db (by default in the temporary folder, named by the count) and reused by the next run, since
// seeding takes minutes. --busy keeps one core at work in another process. --idle: seconds to
// wait at the end before the last resident memory figure.
//
// Each exchange's time and body size come from the client's request log; the bytes of a reload
// are those the process read from its sockets and files meanwhile (/proc/self/io), headers
// included, as they came over the wire.

#include "e2e/signed_in_window.h"
#include "gui_probes.h"
#include "providers/order_provider.h"
#include "views/components/bottom_nav_bar.h"
#include "views/components/choice_dialog.h"
#include "views/master_app.h"
#include "views/orders/commandes_screen.h"
#include "views/orders/order_card_delegate.h"
#include "views/orders/order_list_model.h"
#include "views/stats/stats_screen.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QLoggingCategory>
#include <QMutex>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

#include <QCoro/QCoroTask>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace {

QElapsedTimer g_clock;

// The request log's lines with the time they were written (ms since the start).
struct LoggedExchange {
    qint64 at = 0;
    QString line;
};
QMutex g_logMutex;
QList<LoggedExchange> g_exchanges;

void keepRequestLines(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (context.category && std::strcmp(context.category, "mestiva.requests") == 0) {
        const QMutexLocker lock(&g_logMutex);
        g_exchanges.append({g_clock.elapsed(), message});
        return;
    }
    if (type >= QtWarningMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
}

// The first exchange logged from `since` on whose line matches.
std::optional<LoggedExchange> exchangeAfter(qint64 since, const QRegularExpression& line) {
    const QMutexLocker lock(&g_logMutex);
    for (const LoggedExchange& exchange : g_exchanges)
        if (exchange.at >= since && line.match(exchange.line).hasMatch()) return exchange;
    return std::nullopt;
}

// Bytes the process has read through system calls so far (sockets and files), or -1.
long long bytesRead() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
    return -1;
}

class Backend {
public:
    ~Backend() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.terminate();
        if (!m_process.waitForFinished(15000)) m_process.kill();
        m_process.waitForFinished(5000);
    }

    // Starts the backend on `database`, seeding it first when it does not exist yet.
    bool start(const QString& database, int orders) {
        QStringList arguments{"--port", "0", "--db", database};
        if (!QFile::exists(database))
            arguments << "--seed"
                      << "demo"
                      << "--seed-orders" << QString::number(orders);
        m_process.setProgram(QStringLiteral(MESTIVA_DEVSERVER_PATH));
        m_process.setArguments(arguments);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted(10000)) return false;
        static const QRegularExpression listening(QStringLiteral("listening on (http://\\S+)"));
        QByteArray output;
        while (m_process.state() == QProcess::Running) {
            m_process.waitForReadyRead(500);
            output += m_process.readAllStandardOutput();
            const auto match = listening.match(QString::fromUtf8(output));
            if (match.hasMatch()) {
                m_url = match.captured(1);
                return true;
            }
        }
        return false;
    }

    [[nodiscard]] const QString& url() const { return m_url; }

private:
    QProcess m_process;
    QString m_url;
};

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    return QTest::qWaitFor(done, timeoutMs);
}

CommandesScreen* orderTab(SignedInWindow& window) {
    auto* master = static_cast<MasterAppScreen*>(window.navigator->top());
    QTest::mouseClick(master->bottomBar()->tabButton(1), Qt::LeftButton);
    CommandesScreen* screen = nullptr;
    waitUntil(
        [&] { return (screen = qobject_cast<CommandesScreen*>(master->currentTabScreen())) != nullptr; },
        15000);
    return screen;
}

// Every day, as the filter's second choice.
void showEveryDay(CommandesScreen* screen) {
    QTest::mouseClick(screen->findChild<QToolButton*>(QStringLiteral("filterButton")), Qt::LeftButton);
    if (!waitUntil([] { return QApplication::activePopupWidget() != nullptr; }, 5000)) return;
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
}

bool pressDeliver(QListView* list, OrderListModel* model, int row) {
    const QModelIndex index = model->index(row);
    const auto* delegate = static_cast<OrderCardDelegate*>(list->itemDelegate());
    list->scrollTo(index);
    const auto rect = delegate->buttonRect(list->visualRect(index), model->orderAt(row),
                                           OrderCardDelegate::Action::Deliver);
    if (!rect) return false;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect->center());
    return true;
}

bool answerYes(QWidget& window) {
    ChoiceDialog* dialog = nullptr;
    if (!waitUntil([&] { return (dialog = window.findChild<ChoiceDialog*>()) && dialog->isVisible(); }, 5000))
        return false;
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Oui")) {
            QTest::mouseClick(button, Qt::LeftButton);
            return true;
        }
    }
    return false;
}

bool rowHolds(OrderListModel* model, qint64 id) {
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->orderAt(row).id == id) return true;
    return false;
}

QString mb(long value) {
    return value < 0 ? QStringLiteral("?") : QStringLiteral("%1 MB").arg(value);
}

// The size of the first answer logged for `path` since `at`, from its log line
// ("GET /api/orders/1 200 335544320 bytes 20000 ms"), in MiB; 0 when none was logged.
double answerMbAfter(qint64 at, const QString& path) {
    const auto exchange = exchangeAfter(at, QRegularExpression(QStringLiteral("^GET ") + path));
    static const QRegularExpression bodySize(QStringLiteral(" 200 (\\d+) bytes"));
    return exchange ? bodySize.match(exchange->line).captured(1).toDouble() / (1024 * 1024) : 0.0;
}

// " (<value / of> x <what>)", or nothing when either is unknown.
QString timesOf(long valueMb, double ofMb, const char* what) {
    return ofMb > 0 && valueMb >= 0
               ? QStringLiteral(" (%1 x %2)").arg(valueMb / ofMb, 0, 'f', 2).arg(QLatin1String(what))
               : QString();
}

bool sectionShows(StatsScreen* screen, const QString& section) {
    auto* figures = screen->findChild<QWidget*>(section + QStringLiteral("Figures"));
    auto* spinner = screen->findChild<QWidget*>(section + QStringLiteral("Spinner"));
    return figures && spinner && figures->isVisible() && !spinner->isVisible();
}

// The Stats tab opened as soon as the window is signed in: when each section's figures show, and
// the memory with both lists loading.
int runStats(SignedInWindow& window, qint64 signInAt, StallProbe& probe) {
    auto* master = static_cast<MasterAppScreen*>(window.navigator->top());
    QTest::mouseClick(master->bottomBar()->tabButton(2), Qt::LeftButton);
    StatsScreen* screen = nullptr;
    waitUntil([&] { return (screen = qobject_cast<StatsScreen*>(master->currentTabScreen())) != nullptr; },
              15000);
    if (!screen) return 1;
    qint64 salesAt = -1;
    qint64 purchasesAt = -1;
    waitUntil(
        [&] {
            if (salesAt < 0 && sectionShows(screen, QStringLiteral("sales"))) salesAt = g_clock.elapsed();
            if (purchasesAt < 0 && sectionShows(screen, QStringLiteral("purchases")))
                purchasesAt = g_clock.elapsed();
            return salesAt >= 0 && purchasesAt >= 0;
        },
        1'200'000);
    QTest::qWait(2000);
    const Stall stall = probe.stop();
    const long peak = peakResidentMb();
    const long resident = residentMb();
    const double answers = answerMbAfter(signInAt, QStringLiteral("/api/orders/")) +
                           answerMbAfter(signInAt, QStringLiteral("/api/transactions/"));
    const auto timesAnswers = [answers](long value) { return timesOf(value, answers, "the two answers"); };
    std::printf("\n| what | measured |\n|---|---|\n");
    std::printf("| Stats tab after sign-in: sales figures shown | %lld ms |\n",
                static_cast<long long>(salesAt < 0 ? -1 : salesAt - signInAt));
    std::printf("| Stats tab after sign-in: purchase figures shown | %lld ms |\n",
                static_cast<long long>(purchasesAt < 0 ? -1 : purchasesAt - signInAt));
    std::printf("| longest GUI stall, sign-in and both loads | %lld ms (GUI thread busy %lld ms of it) |\n",
                static_cast<long long>(stall.wallMs), static_cast<long long>(stall.cpuMs));
    std::printf("| the two answers | %.1f MB |\n", answers);
    std::printf("| VmHWM with both lists loading | %s%s |\n", qPrintable(mb(peak)),
                qPrintable(timesAnswers(peak)));
    std::printf("| resident after both loads | %s%s |\n", qPrintable(mb(resident)),
                qPrintable(timesAnswers(resident)));
    return salesAt >= 0 && purchasesAt >= 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_clock.start();
    bool busy = false;
    bool stats = false;
    int orders = 100'000;
    int idleSeconds = 0;
    QString database;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--busy") == 0)
            busy = true;
        else if (std::strcmp(argv[i], "--stats") == 0)
            stats = true;
        else if (std::strcmp(argv[i], "--orders") == 0 && i + 1 < argc)
            orders = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--db") == 0 && i + 1 < argc)
            database = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--idle") == 0 && i + 1 < argc)
            idleSeconds = std::atoi(argv[++i]);
    }
    if (database.isEmpty())
        database = QDir::temp().filePath(QStringLiteral("mestiva-bench-orders-%1.sqlite").arg(orders));

    std::printf("backend: %s (%s)\n", MESTIVA_DEVSERVER_PATH, qPrintable(database));
    QElapsedTimer seeding;
    seeding.start();
    Backend backend;
    if (!backend.start(database, orders)) {
        std::printf("the backend did not start\n");
        return 1;
    }
    std::printf("backend up in %lld ms; machine: %s\n", static_cast<long long>(seeding.elapsed()),
                busy ? "one core kept busy by another process" : "as it is");
    std::fflush(stdout);

    QLoggingCategory::setFilterRules(QStringLiteral("mestiva.requests.info=true"));
    qInstallMessageHandler(&keepRequestLines);
    std::unique_ptr<BusyCore> busyCore;
    if (busy) busyCore = std::make_unique<BusyCore>();

    StallProbe probe;
    probe.start();
    const qint64 signInAt = g_clock.elapsed();
    SignedInWindow window(backend.url(), QStringLiteral("admin"));
    if (!window.signedIn()) {
        std::printf("sign-in failed\n");
        return 1;
    }
    if (stats) {
        const int result = runStats(window, signInAt, probe);
        qInstallMessageHandler(nullptr);
        return result;
    }
    CommandesScreen* screen = orderTab(window);
    if (!screen) return 1;
    if (!waitUntil([] { return orderProvider().state().hasData(); }, 600'000)) {
        std::printf("no order list\n");
        return 1;
    }
    const qint64 timeToData = g_clock.elapsed() - signInAt;
    const auto firstList = exchangeAfter(signInAt, QRegularExpression(QStringLiteral("^GET /api/orders/")));
    // What the load left for the event loop (the model, the first paint) runs while the probe watches.
    QTest::qWait(2000);
    const Stall firstLoad = probe.stop();
    const long peakAfterLoad = peakResidentMb();
    const long residentAfterLoad = residentMb();
    std::printf("first load: %lld orders in %lld ms (%s)\n",
                static_cast<long long>(orderProvider().state().data().size()),
                static_cast<long long>(timeToData),
                firstList ? qPrintable(firstList->line) : "no exchange logged");
    std::fflush(stdout);

    // A delivery on the first waiting card of every day.
    showEveryDay(screen);
    auto* list = screen->findChild<QListView*>(QStringLiteral("orderList"));
    auto* model = qobject_cast<OrderListModel*>(list->model());
    waitUntil([&] { return model->rowCount() > 0; }, 10000);
    probe.start();
    qint64 answerToMove = -1;
    qint64 pressToAnswer = -1;
    const qint64 pressedAt = g_clock.elapsed();
    const std::optional<qint64> id = model->rowCount() > 0 ? model->orderAt(0).id : std::nullopt;
    qint64 confirmedAt = -1;
    // The change shows the list patched, then the reload behind it shows the list read anew.
    int listsShown = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&orderProvider(), &Notifier::changed, [&listsShown] { ++listsShown; });
    if (id && pressDeliver(list, model, 0) && answerYes(window.window())) {
        confirmedAt = g_clock.elapsed();
        static const QRegularExpression change(QStringLiteral("^(POST|PUT|PATCH) /api/orders?/"));
        if (waitUntil([&] { return !rowHolds(model, *id); }, 600'000)) {
            const qint64 movedAt = g_clock.elapsed();
            if (const auto answer = exchangeAfter(confirmedAt, change)) {
                answerToMove = movedAt - answer->at;
                pressToAnswer = answer->at - pressedAt;
            }
        }
    }
    // The reload behind the confirmation runs without a loading state: it has ended once its list
    // is shown. A reload started before that would have no list to name, and read the whole list.
    if (confirmedAt >= 0) waitUntil([&listsShown] { return listsShown >= 2; }, 600'000);
    QObject::disconnect(counting);
    QTest::qWait(500);
    const Stall change = probe.stop();

    // Nothing changed since: the reload the list makes every few minutes.
    probe.start();
    const long long readBefore = bytesRead();
    const qint64 reloadAt = g_clock.elapsed();
    QCoro::waitFor(orderProvider().getAllOrders());
    const qint64 reloadMs = g_clock.elapsed() - reloadAt;
    const long long reloadBytes = bytesRead() - readBefore;
    const auto reload = exchangeAfter(reloadAt, QRegularExpression(QStringLiteral("^GET /api/orders/")));
    QTest::qWait(500);
    const Stall reloadStall = probe.stop();
    const long residentAfterReload = residentMb();
    busyCore.reset();
    long residentIdle = -1;
    if (idleSeconds > 0) {
        QTest::qWait(idleSeconds * 1000);
        residentIdle = residentMb();
    }

    const double answerMb = answerMbAfter(signInAt, QStringLiteral("/api/orders/"));
    const auto timesAnswer = [answerMb](long value) { return timesOf(value, answerMb, "the answer"); };
    std::printf("\n| what | measured |\n|---|---|\n");
    std::printf("| time to data (sign-in to the order list held) | %lld ms |\n",
                static_cast<long long>(timeToData));
    std::printf(
        "| longest GUI stall, sign-in and first load | %lld ms (GUI thread busy %lld ms of it; %d over 16 "
        "ms) |\n",
        static_cast<long long>(firstLoad.wallMs), static_cast<long long>(firstLoad.cpuMs),
        firstLoad.overFrame);
    std::printf("| order list answer | %.1f MB |\n", answerMb);
    std::printf("| VmHWM after the first load | %s%s |\n", qPrintable(mb(peakAfterLoad)),
                qPrintable(timesAnswer(peakAfterLoad)));
    std::printf("| resident after the first load | %s%s |\n", qPrintable(mb(residentAfterLoad)),
                qPrintable(timesAnswer(residentAfterLoad)));
    std::printf("| status change: answer to the card's move | %lld ms (press to answer %lld ms) |\n",
                static_cast<long long>(answerToMove), static_cast<long long>(pressToAnswer));
    std::printf("| longest GUI stall, change and its reload | %lld ms |\n",
                static_cast<long long>(change.wallMs));
    std::printf("| reload with nothing changed | %lld bytes read, %lld ms (%s) |\n", reloadBytes,
                static_cast<long long>(reloadMs), reload ? qPrintable(reload->line) : "no exchange logged");
    std::printf("| longest GUI stall, that reload | %lld ms |\n", static_cast<long long>(reloadStall.wallMs));
    std::printf("| VmHWM at the end | %s%s |\n", qPrintable(mb(peakResidentMb())),
                qPrintable(timesAnswer(peakResidentMb())));
    std::printf("| resident after the reload | %s%s |\n", qPrintable(mb(residentAfterReload)),
                qPrintable(timesAnswer(residentAfterReload)));
    if (idleSeconds > 0)
        std::printf("| resident after %d s idle | %s |\n", idleSeconds, qPrintable(mb(residentIdle)));
    if (firstList) std::printf("\nfirst list exchange: %s\n", qPrintable(firstList->line));
    qInstallMessageHandler(nullptr);
    return 0;
}
