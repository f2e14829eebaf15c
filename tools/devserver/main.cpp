/*
 * Parses the command line, opens the SQLite file, can seed demo data and generated orders, then
 * runs a DevServer on the Qt event loop until SIGINT or SIGTERM arrives. Every option is checked
 * before the database is opened, and a bad value ends the process with status 1 and a message on
 * stderr. The database is closed on the normal way out, after a failed listen, and after an
 * sql::Error.
 */
#include "database.h"
#include "dev_server.h"
#include "seed_demo.h"
#include "seed_orders.h"
#include "sql.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTextStream>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <memory>
#include <optional>

namespace {

constexpr auto kDefaultDemoPassword = "demo1234";

// Atomic because the signal handler writes it and the event-loop timer reads it.
std::atomic<bool> stopRequested{false};

// C linkage matches what std::signal expects of a handler.
extern "C" void requestStop(int) {
    stopRequested = true;
}

// Signal handlers may only set a flag; the event loop notices it and quits normally, so the
// database is closed after the last request.
void watchForStop(QCoreApplication& app) {
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    // Owned by the application object, so it lives as long as the loop. Polling every 100 ms means
    // a stop takes effect up to a tenth of a second after the signal.
    auto* timer = new QTimer(&app);
    QObject::connect(timer, &QTimer::timeout, &app, [&app] {
        if (stopRequested) app.quit();
    });
    timer->start(100);
}

QString demoPassword(const QCommandLineParser& parser, const QCommandLineOption& option) {
    if (parser.isSet(option)) return parser.value(option);
    // Read only when the option is absent; an empty variable counts the same as an unset one and
    // falls through to the default.
    const QString fromEnvironment = qEnvironmentVariable("MESTIVA_DEMO_PASSWORD");
    return fromEnvironment.isEmpty() ? QString::fromLatin1(kDefaultDemoPassword) : fromEnvironment;
}

// Returns 1 so that callers can write `return fail(...)` straight out of main.
int fail(const QString& message) {
    QTextStream(stderr) << "mestiva-devserver: " << message << Qt::endl;
    return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("mestiva-devserver");
    qSetMessagePattern("%{time hh:mm:ss.zzz} %{message}");

    QCommandLineParser parser;
    parser.setApplicationDescription("Local reference backend for Mestiva (development and tests only).");
    parser.addHelpOption();
    const QCommandLineOption portOption("port", "Port to listen on; 0 picks a free one.", "port", "8000");
    const QCommandLineOption hostOption("host", "Address to listen on.", "address", "127.0.0.1");
    const QCommandLineOption dbOption("db", "SQLite database file (created when missing).", "path",
                                      "mestiva-devserver.sqlite");
    const QCommandLineOption seedOption("seed", "Fill an empty database with data set 'demo'.", "set");
    const QCommandLineOption ordersOption("seed-orders", "Add N generated orders.", "N");
    const QCommandLineOption passwordOption(
        "demo-password", "Password of the demo users (else $MESTIVA_DEMO_PASSWORD, else demo1234).",
        "password");
    const QCommandLineOption noGzipOption(
        "no-gzip", "Answer plain even when the client takes gzip (faster on this machine's loopback).");
    const QCommandLineOption loseOption(
        "lose-answers", "Withhold the next N answers to writes sent with an Idempotency-Key (tests).", "N");
    const QCommandLineOption keepOption(
        "keep-answers", "With --lose-answers: send the first N answers to keyed writes as usual (tests).",
        "N");
    parser.addOptions({keepOption, portOption, hostOption, dbOption, seedOption, ordersOption, passwordOption,
                       noGzipOption, loseOption});
    parser.process(app);

    bool portOk = false;
    // toUInt accepts numbers above the port range, so "70000" parses and is only caught by the
    // explicit bound.
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) return fail("invalid --port " + parser.value(portOption));
    const QHostAddress host(parser.value(hostOption));
    if (host.isNull()) return fail("invalid --host " + parser.value(hostOption));
    if (parser.isSet(seedOption) && parser.value(seedOption) != QLatin1String("demo")) {
        return fail("unknown --seed set " + parser.value(seedOption) + " (only 'demo')");
    }
    // 0 when absent, nothing when not a whole number of at least 0.
    const auto count = [&parser](const QCommandLineOption& option) -> std::optional<int> {
        if (!parser.isSet(option)) return 0;
        bool ok = false;
        const int value = parser.value(option).toInt(&ok);
        if (!ok || value < 0) return std::nullopt;
        return value;
    };
    const std::optional<int> extraOrders = count(ordersOption);
    if (!extraOrders) return fail("invalid --seed-orders " + parser.value(ordersOption));
    const std::optional<int> answersToLose = count(loseOption);
    if (!answersToLose) return fail("invalid --lose-answers " + parser.value(loseOption));
    const std::optional<int> answersToKeep = count(keepOption);
    if (!answersToKeep) return fail("invalid --keep-answers " + parser.value(keepOption));

    // Before anything else, so that a stop during seeding or right after start-up is clean too.
    watchForStop(app);
    int status = 0;
    try {
        QSqlDatabase db = openDatabase(parser.value(dbOption));
        if (parser.isSet(seedOption)) {
            const bool seeded = seedDemo(db, demoPassword(parser, passwordOption));
            qInfo().noquote() << (seeded ? "demo data added"
                                         : "database already holds data; demo seed skipped");
        }
        if (*extraOrders > 0) {
            // Seeded from the system generator, so each run generates different orders.
            QRandomGenerator random(QRandomGenerator::system()->generate());
            generateOrders(db, *extraOrders, random);
            qInfo().noquote() << *extraOrders << "orders added";
        }
        auto server = std::make_unique<DevServer>(db);
        server->setGzip(!parser.isSet(noGzipOption));
        server->loseAnswers(*answersToLose, *answersToKeep);
        // Returns the port actually bound, which differs from the one asked for when 0 was given,
        // and 0 when listening failed.
        const quint16 boundPort = server->listen(host, static_cast<quint16>(port));
        if (boundPort == 0) {
            // The server is destroyed before the database it was built on is closed; the same
            // order is kept after the loop ends.
            server.reset();
            closeDatabase();
            return fail("cannot listen on " + host.toString() + ":" + QString::number(port));
        }
        if (!host.isLoopback())
            qWarning().noquote() << "warning: listening beyond this machine on" << host.toString();
        // Tests read this line to learn the port.
        QTextStream(stdout) << "listening on http://" << host.toString() << ":" << boundPort << Qt::endl;
        // Returns once the stop timer calls quit.
        status = QCoreApplication::exec();
        server.reset();
        qInfo().noquote() << "stopped";
    } catch (const sql::Error& error) {
        status = fail(QString::fromStdString(error.what()));
    }
    closeDatabase();
    return status;
}
