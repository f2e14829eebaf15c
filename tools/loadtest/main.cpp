/*
 * Runs one load test from start to finish. It parses the options, then starts its own devserver or
 * attaches to one already running, loads the catalogue and snapshots the database. Next it runs
 * every client at once on the event loop until the shared budget runs out. It then prints
 * per-endpoint statistics, races, uncertain writes, the database checks and the server log
 * findings. The exit code is 0 when all of this is clean, 1 when anything failed, 2 on a setup
 * error and 3 when the watchdog fires.
 */
#include "database_check.h"
#include "load_client.h"
#include "load_options.h"
#include "server_under_test.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Past the load phase, answers in flight may take their transfer timeout; anything longer is a hang.
constexpr int kGraceSeconds = 120;

// One buffered stream shared by all output, flushed explicitly before the server is stopped and at
// the end.
QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

int setupFailure(const QString& message) {
    QTextStream(stderr) << "mestiva-load: " << message << Qt::endl;
    return 2;
}

bool printChecks(const QList<CheckResult>& checks) {
    bool ok = true;
    for (const CheckResult& check : checks) {
        out() << "check " << check.name << ": " << (check.ok ? "ok" : "FAILED") << " (" << check.detail
              << ")\n";
        ok = ok && check.ok;
    }
    return ok;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("mestiva-load");
    const ParsedOptions parsed = parseLoadOptions(QCoreApplication::arguments());
    if (!parsed.options) return setupFailure(parsed.error);
    const LoadOptions& options = *parsed.options;

    ServerUnderTest server;
    if (options.url.isEmpty()) {
        const QString error = server.start(options.devserver, options.password, options.workDirectory);
        if (!error.isEmpty()) return setupFailure(error);
    } else {
        server.attach(options.url, options.database);
    }
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // std::_Exit skips destructors and buffer flushing, so the server is stopped first to avoid
    // leaving it running.
    QObject::connect(&watchdog, &QTimer::timeout, [&server] {
        QTextStream(stderr) << "mestiva-load: hard time limit reached; giving up" << Qt::endl;
        server.stop();
        std::_Exit(3);
    });
    // Example: with 60 s of load the watchdog fires after 180 s.
    watchdog.start((options.seconds + kGraceSeconds) * 1000);

    DatabaseCheck database(server.databasePath());
    if (const QString error = database.open(); !error.isEmpty()) return setupFailure(error);
    // waitFor runs the event loop until the task has finished.
    const CatalogResult catalog = QCoro::waitFor(loadCatalog(server.baseUrl(), options.password));
    if (!catalog.catalog) return setupFailure(catalog.error);
    // After the catalogue's own sign-in, so that only the clients' writes are counted.
    const DatabaseSnapshot before = database.snapshot();

    out() << "mestiva-load: " << options.clients << " clients, at most " << options.operations
          << " operations in " << options.seconds << " s, against " << server.baseUrl() << Qt::endl;
    Budget budget(options.operations, options.seconds);
    EndpointStats stats;
    Ledger ledger;
    LoadShared shared{*catalog.catalog, options.password, budget, stats, ledger};
    std::vector<std::unique_ptr<LoadClient>> clients;
    std::vector<QCoro::Task<void>> runs;
    QElapsedTimer wall;
    wall.start();
    for (int i = 0; i < options.clients; ++i) {
        // Seed 1 gives the clients 1000, 1001 and so on: distinct per client and the same on every
        // run.
        clients.push_back(std::make_unique<LoadClient>(i, server.baseUrl(), options.seed * 1000 + i, shared));
        // Every client's task is created before any is awaited, so all of them run concurrently.
        runs.push_back(clients.back()->run());
    }
    // Waiting for the tasks in order is enough, because the event loop serves every client while
    // it waits.
    for (auto& run : runs) QCoro::waitFor(run);
    const double seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;

    out() << QStringLiteral("load phase: %1 s, %2 requests\n").arg(seconds, 0, 'f', 1).arg(stats.requests());
    stats.print(out(), seconds);
    bool ok = stats.failures() == 0;
    if (!ok) out() << "first failure: " << stats.firstFailure() << '\n';
    out() << QStringLiteral("concurrent status changes of one order: %1, wrongly settled: %2\n")
                 .arg(ledger.races)
                 .arg(ledger.raceViolations);
    if (ledger.raceViolations > 0) {
        out() << "first: " << ledger.firstRaceViolation << '\n';
        ok = false;
    }
    // Any uncertain write or unreadable answer fails the run, even though the database checks
    // allow for them.
    if (ledger.clientErrors > 0 || ledger.uncertainWrites > 0) {
        out() << QStringLiteral("writes of unknown outcome: %1; unreadable answers: %2 %3\n")
                     .arg(ledger.uncertainWrites)
                     .arg(ledger.clientErrors)
                     .arg(ledger.firstClientError);
        ok = false;
    }
    // printChecks comes before && so the checks are always printed, even when the run has already
    // failed.
    ok = printChecks(database.verify(before, ledger)) && ok;
    out() << Qt::flush;

    const bool stoppedCleanly = server.stop();
    // Log findings are reported only when the server has a log path.
    if (!server.logPath().isEmpty()) {
        const ServerLogFindings log = scanServerLog(server.logPath());
        out() << QStringLiteral("server log: %1 failed requests, %2 with \"database is locked\"%3\n")
                     .arg(log.failedRequests)
                     .arg(log.lockedDatabase)
                     .arg(log.firstFailure.isEmpty() ? QString() : "; first: " + log.firstFailure);
        if (!stoppedCleanly) out() << "the devserver did not stop cleanly\n";
        // A failed request in the server log or an unclean stop fails the run.
        ok = ok && log.failedRequests == 0 && stoppedCleanly;
    }
    out() << "result: " << (ok ? "ok" : "FAILED") << Qt::endl;
    return ok ? 0 : 1;
}
