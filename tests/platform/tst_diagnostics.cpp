/*
 * Tests the rotating diagnostics log, the run marker that reports an abnormal end, and the support
 * ZIP built from log files and stored preferences. Each test works in its own temporary directory.
 * The log tests write through DiagnosticsLog directly, or through its installed Qt message
 * handler, and then read the files back. The marker test starts a helper process that exits while
 * holding the marker. The bundle test writes the archive to disk, then lists and extracts it with
 * the external unzip tool.
 */
#include "app_version.h"
#include "platform/diagnostics_bundle.h"
#include "platform/diagnostics_log.h"
#include "platform/memory_preferences.h"
#include "platform/run_marker.h"
#include "test_registry.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest/QtTest>

// The diagnostics log on disk, the marker of a run that did not end, and the ZIP sent to support.
class TestDiagnostics : public QObject {
    Q_OBJECT

private slots:
    void logRotatesWithinItsBudget();
    // Each _data slot feeds rows to the test of the same name, and QtTest runs that test once per
    // row.
    void logKeepsQtMessagesAndBlanksSecrets_data();
    void logKeepsQtMessagesAndBlanksSecrets();
    void runMarkerTellsAnAbnormalEndOnce();
    void bundleHoldsLogsAndFactsWithoutSecrets();
};

namespace {

// Returns the whole file, or an empty array when it cannot be opened, so a missing file fails the
// later comparison rather than this helper.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Waits at most 30 seconds and ignores the exit code, so a failed unzip shows up as empty or wrong
// output in the comparisons.
QByteArray unzip(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("unzip"), arguments);
    process.waitForFinished(30000);
    return process.readAllStandardOutput();
}

}  // namespace

// Writes 200 numbered lines into a log capped at 3 files, then reopens it as a second run would,
// and checks the file count, the size bound and that only the oldest lines were dropped.
void TestDiagnostics::logRotatesWithinItsBudget() {
    QTemporaryDir dir;
    constexpr qint64 kMax = 2000;
    {
        // The inner scope destroys the first log before the second opens the same directory.
        DiagnosticsLog log(dir.path(), kMax, 3);
        for (int i = 0; i < 200; ++i)
            log.write(QtInfoMsg, "mestiva.test", QStringLiteral("line %1").arg(i, 4, 10, QLatin1Char('0')));
    }
    // A new run appends to the newest file.
    DiagnosticsLog log(dir.path(), kMax, 3);
    log.write(QtInfoMsg, "mestiva.test", QStringLiteral("next run"));

    // files() lists the current file first, which is why the join below reverses the order.
    const QStringList files = log.files();
    QCOMPARE(files.size(), 3);
    // The directory holds exactly the kept files, so rotation deleted the oldest file rather than
    // leaving it beside them.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 3);
    for (const QString& file : files) QVERIFY2(QFileInfo(file).size() <= kMax, qPrintable(file));
    // Oldest first, what is kept runs on to the newest line without a gap; the oldest lines went.
    const QByteArray kept = contents(files.at(2)) + contents(files.at(1)) + contents(files.at(0));
    QVERIFY(kept.endsWith("line 0199\n" + kept.mid(kept.lastIndexOf('\n', kept.size() - 2) + 1)));
    QVERIFY(kept.endsWith(" I mestiva.test: next run\n"));
    QVERIFY(!kept.contains("line 0000"));
    // The first surviving number shows where rotation cut, and every line from there to 199 must
    // still be present, so no middle file was lost.
    const qsizetype first = kept.indexOf("line ");
    for (int i = kept.mid(first + 5, 4).toInt(); i < 200; ++i) {
        QVERIFY(kept.contains(QStringLiteral("line %1\n").arg(i, 4, 10, QLatin1Char('0')).toUtf8()));
    }
}

// Each row gives a Qt message, the exact text expected in the log, and a fragment that must appear
// nowhere in it; an empty fragment skips that check.
void TestDiagnostics::logKeepsQtMessagesAndBlanksSecrets_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<QString>("secret");
    QTest::newRow("plain warning") << "QPainter::begin: Paint device returned engine == 0"
                                   << "QPainter::begin: Paint device returned engine == 0"
                                   << "";
    // Everything after Bearer up to the next space is masked, including the part before the
    // vertical bar.
    QTest::newRow("bearer header") << "header Authorization: Bearer 41|abcDEF done"
                                   << "header Authorization: Bearer *** done"
                                   << "abcDEF";
    // Only the password value is masked, up to the next ampersand; the fields around it stay.
    QTest::newRow("form password") << "body username=awa&password=p%40ss&x=1"
                                   << "body username=awa&password=***&x=1"
                                   << "p%40ss";
    // A JSON token value becomes a bare *** with its quotes removed, even when the string contains
    // a space.
    QTest::newRow("json token") << R"(answer {"user":{},"token":"41|abc def"})"
                                << R"(answer {"user":{},"token":***})"
                                << "abc def";
}

// With the log installed as Qt's message handler, an ordinary qWarning reaches it under the
// default category at level W.
void TestDiagnostics::logKeepsQtMessagesAndBlanksSecrets() {
    QFETCH(QString, message);
    QFETCH(QString, logged);
    QFETCH(QString, secret);
    QTemporaryDir dir;
    {
        DiagnosticsLog log(dir.path());
        log.install();
        // noquote writes the QString as given; without it Qt's debug stream would wrap it in
        // quotes and the row would not match.
        qWarning().noquote() << message;
    }
    const QByteArray text = contents(QDir(dir.path()).filePath(QStringLiteral("mestiva.log")));
    // On failure, the whole log is printed, so a wrong mask is visible.
    QVERIFY2(text.endsWith(" W default: " + logged.toUtf8() + '\n'), text.constData());
    if (!secret.isEmpty()) QVERIFY(!text.contains(secret.toUtf8()));
}

// A marker left by a run that never cleared it is reported by exactly the next run. Overlapping
// runs report nothing, and neither do runs that ended normally.
void TestDiagnostics::runMarkerTellsAnAbnormalEndOnce() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("running.lock"));
    {
        const RunMarker first(path);
        QVERIFY(!first.previousRunEndedAbnormally());
        // Another instance while this one runs: not an abnormal end.
        const RunMarker second(path);
        QVERIFY(!second.previousRunEndedAbnormally());
    }
    // Both markers have been destroyed, which counts as a normal end for the next one.
    QVERIFY(!RunMarker(path).previousRunEndedAbnormally());

    // A run that dies holding its marker.
    QProcess crashing;
    // The helper executable's path is set by the build, and it gets the marker path as its only
    // argument.
    crashing.start(QStringLiteral(MESTIVA_LOCK_HOLDER_PATH), {path});
    QVERIFY(crashing.waitForFinished(10000));
    // The exited helper leaves the marker file behind.
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(RunMarker(path).previousRunEndedAbnormally());
    // Told once: the run that found it ended normally.
    QVERIFY(!RunMarker(path).previousRunEndedAbnormally());
}

// Checks the ZIP's entry order and that the current log is copied byte for byte. The summary must
// keep the version, server and ids but leave out the token and the fields of the stored user
// record.
void TestDiagnostics::bundleHoldsLogsAndFactsWithoutSecrets() {
    // Skipped rather than failed where unzip is missing, because the archive is only read back
    // through it.
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty()) QSKIP("unzip is not installed");
    QTemporaryDir dir;
    // A limit of 300 bytes and 2 files means twenty request lines rotate, so the bundle receives
    // two log files.
    DiagnosticsLog log(dir.filePath(QStringLiteral("logs")), 300, 2);
    for (int i = 0; i < 20; ++i)
        log.write(QtInfoMsg, "mestiva.requests", QStringLiteral("GET /api/orders/3 200"));
    // In-memory preferences give the summary fixed values to report.
    MemoryPreferences preferences;
    preferences.setInteger(QStringLiteral("restaurantId"), 3);
    preferences.setInteger(QStringLiteral("userId"), 12);
    preferences.setText(QStringLiteral("user"),
                        QStringLiteral(R"({"name":"Awa Diop","phone":"+221770000000"})"));
    preferences.setText(QStringLiteral("token"), QStringLiteral("41|secretTOKEN"));

    // A fixed time makes the suggested name checkable below. The name is built from the date
    // followed by hours and minutes with no separator.
    const QDateTime now(QDate(2025, 6, 2), QTime(9, 15));
    const QString summary =
        diagnostics_bundle::summary(QStringLiteral("https://api.example.com"), &preferences, now);
    const QString path = dir.filePath(diagnostics_bundle::suggestedName(now));
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("mestiva-diagnostic-2025-06-02-0915.zip"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The archive is built in memory from the log paths and the summary text, then written out for
    // unzip to read.
    file.write(diagnostics_bundle::zip(log.files(), summary, now));
    file.close();

    // unzip -Z1 prints one entry name per line in archive order: the summary first, then the logs
    // in the order files() returned them.
    QCOMPARE(
        QString::fromUtf8(unzip({QStringLiteral("-Z1"), path})).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
        (QStringList{u"informations.txt"_qs, u"logs/mestiva.log"_qs, u"logs/mestiva.1.log"_qs}));
    // unzip -p writes the entry to standard output, so the stored current log must equal the file
    // on disk.
    QCOMPARE(unzip({QStringLiteral("-p"), path, QStringLiteral("logs/mestiva.log")}),
             contents(log.files().first()));
    const QByteArray facts = unzip({QStringLiteral("-p"), path, QStringLiteral("informations.txt")});
    // The summary must carry the application name with its version, the server address, the
    // running Qt version and both ids.
    for (const QByteArray& expected :
         {QByteArray("Mestiva ") + mestiva::kVersion, QByteArray("https://api.example.com"),
          QByteArray("Qt : ") + qVersion(), QByteArray("restaurantId = 3"), QByteArray("userId = 12")}) {
        QVERIFY2(facts.contains(expected), expected.constData());
    }
    // Neither the token's value nor any field of the stored user record may appear.
    for (const QByteArray& secret :
         {QByteArray("secretTOKEN"), QByteArray("Awa Diop"), QByteArray("+221770000000")}) {
        QVERIFY2(!facts.contains(secret), secret.constData());
    }
}

MESTIVA_TEST_GUILESS_MAIN(TestDiagnostics)
#include "tst_diagnostics.moc"
