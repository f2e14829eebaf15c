/*
 * Tests an external load tool by running it as a child process and reading its printed report. In
 * one test the tool starts its own dev server in a work directory, and its report lines are
 * checked. In another the test starts the server, waits for the tool's first line, inserts an
 * extra order behind its back, and expects a count mismatch with exit code 1. The last test
 * expects the listed argument sets to be refused with exit code 2. runTool runs the tool to its
 * end and collects its exit code and combined output.
 */
#include "devserver/devserver_process.h"
#include "test_registry.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest/QtTest>

namespace tst_devserver_load {

namespace {

// Passed both to the demo seeding and to the tool, so the tool's clients can sign in.
constexpr auto kPassword = "load-test-pass";

struct ToolRun {
    // Stays -1 when the tool hung or did not exit normally, so such runs never pass as exit code 0
    // or 2.
    int exitCode = -1;
    QString output;
};

// Runs the load tool to its end (it bounds itself; the wait here only guards against a hang).
ToolRun runTool(const QStringList& arguments) {
    QProcess tool;
    tool.setProgram(QStringLiteral(MESTIVA_LOAD_PATH));
    tool.setArguments(arguments);
    tool.start();
    ToolRun run;
    // After 180 s the tool is killed, and runTool returns with exit code -1 and empty output.
    if (!tool.waitForFinished(180000)) {
        tool.kill();
        tool.waitForFinished(5000);
        return run;
    }
    run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    // Standard output followed by standard error, so the checks search both streams.
    run.output = QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError());
    return run;
}

}  // namespace

class TestDevServerLoad : public QObject {
    Q_OBJECT

private slots:
    void concurrentClientsLoseAndDoubleNothing();
    void aWriteNobodyWasToldOfIsReported();
    void refusedArguments_data();
    void refusedArguments();
};

// Small numbers: the point is every kind of request at once and an exact count afterwards, not speed.
void TestDevServerLoad::concurrentClientsLoseAndDoubleNothing() {
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const ToolRun run =
        runTool({"--clients", "6", "--operations", "180", "--seconds", "60", "--seed", "7", "--password",
                 kPassword, "--work-dir", directory.path(), "--devserver", MESTIVA_DEVSERVER_PATH});
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    QVERIFY2(!run.output.contains("FAILED"), qPrintable(run.output));
    // Each report line must appear with "ok", or with 0 failed requests in the server log.
    for (const char* check : {"new orders rows = told: ok", "new sales rows = told: ok",
                              "stock rose by exactly what was bought: ok", "no order has two sales: ok",
                              "server log: 0 failed requests"}) {
        QVERIFY2(run.output.contains(QLatin1String(check)), check);
    }
    // Every kind of write really ran, or the exact counts would prove little.
    for (const char* endpoint : {"POST /api/orders bus", "POST /api/orders personal",
                                 "POST /api/transactions", "update-statut", "return-seats"}) {
        QVERIFY2(run.output.contains(QLatin1String(endpoint)), endpoint);
    }
}

// An order written behind the clients' backs must make the run fail: the counts are exact.
void TestDevServerLoad::aWriteNobodyWasToldOfIsReported() {
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QString database = directory.filePath("load.sqlite");
    DevServerProcess server;
    // The server is seeded and started here, and the tool gets its --url and --db.
    QVERIFY(server.start(database, {"--seed", "demo", "--demo-password", kPassword}));

    QProcess tool;
    tool.start(QStringLiteral(MESTIVA_LOAD_PATH),
               {"--clients", "3", "--operations", "60", "--seconds", "60", "--password", kPassword, "--url",
                server.baseUrl(), "--db", database});
    // The tool prints its first line once it has counted the rows.
    QByteArray output;
    const QDeadlineTimer started(60000);
    // Stops at the tool's "clients" line, at 60 s, or when the tool exits early.
    while (!output.contains("clients") && !started.hasExpired() && tool.state() != QProcess::NotRunning) {
        tool.waitForReadyRead(200);
        output += tool.readAllStandardOutput();
    }
    QVERIFY2(output.contains("clients"), output.constData());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "intruder");
        db.setDatabaseName(database);
        // The 10 s busy timeout lets the insert wait while the server or the tool holds SQLite's
        // write lock.
        db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=10000");
        QVERIFY(db.open());
        QSqlQuery insert(db);
        QVERIFY(insert.exec(
            "INSERT INTO orders (restaurant_id, type, statut, total_amount, created_at, updated_at) "
            "VALUES (1, 'bus', 'waiting', 1000, '2024-05-02T09:15:00.000000Z', "
            "'2024-05-02T09:15:00.000000Z')"));
        db.close();
    }
    // The block has already ended, so no QSqlDatabase still refers to "intruder" when it is
    // removed.
    QSqlDatabase::removeDatabase("intruder");
    QVERIFY(tool.waitForFinished(180000));
    output += tool.readAllStandardOutput();
    QCOMPARE(tool.exitCode(), 1);
    QVERIFY2(output.contains("check new orders rows = told: FAILED"), output.constData());
    // The intruding order has no items, so the order_items count still matches; the checks are
    // made table by table.
    QVERIFY2(output.contains("check new order_items rows = told: ok"), output.constData());
}

void TestDevServerLoad::refusedArguments_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("another machine") << QStringList{"--url", "http://192.168.1.20:8000", "--db", "x.sqlite"};
    QTest::newRow("a host name") << QStringList{"--url", "http://example.com:8000", "--db", "x.sqlite"};
    QTest::newRow("all interfaces") << QStringList{"--url", "http://0.0.0.0:8000", "--db", "x.sqlite"};
    QTest::newRow("no port") << QStringList{"--url", "http://127.0.0.1", "--db", "x.sqlite"};
    QTest::newRow("url without its database") << QStringList{"--url", "http://127.0.0.1:8000"};
    QTest::newRow("clients over the cap") << QStringList{"--clients", "257"};
    QTest::newRow("operations over the cap") << QStringList{"--operations", "100001"};
    QTest::newRow("no time at all") << QStringList{"--seconds", "0"};
    QTest::newRow("time over the cap") << QStringList{"--seconds", "601"};
}

// Refused before anything starts or is sent.
void TestDevServerLoad::refusedArguments() {
    QFETCH(QStringList, arguments);
    const ToolRun run = runTool(arguments);
    QCOMPARE(run.exitCode, 2);
    // Without "clients," in the output, the tool never printed its starting line.
    QVERIFY2(!run.output.contains("clients,"), qPrintable(run.output));
}

MESTIVA_TEST_GUILESS_MAIN(TestDevServerLoad)
}  // namespace tst_devserver_load
#include "tst_devserver_load.moc"
