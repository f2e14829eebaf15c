#include "platform/instance_channel.h"
#include "platform/run_marker.h"
#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest/QtTest>

// One running copy per user: a later start sees the marker held, and asks the running one to show.
class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void markerTellsAnotherLiveRunOnly() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("running.lock"));
        {
            const RunMarker first(path);
            QVERIFY(!first.heldByAnotherRun());
            QVERIFY(RunMarker(path).heldByAnotherRun());
        }
        QVERIFY(!RunMarker(path).heldByAnotherRun());

        // A run that died holding the marker does not keep later starts out.
        QProcess crashing;
        crashing.start(QStringLiteral(MESTIVA_LOCK_HOLDER_PATH), {path});
        QVERIFY(crashing.waitForFinished(10000));
        const RunMarker next(path);
        QVERIFY(!next.heldByAnotherRun());
        QVERIFY(next.previousRunEndedAbnormally());
    }

    void laterStartReachesTheRunningOne() {
        QTemporaryDir dir;
        const QString name = InstanceChannel::nameFor(dir.path());
        QVERIFY(name != InstanceChannel::nameFor(dir.filePath(QStringLiteral("other user"))));
        QVERIFY(!InstanceChannel::askToShow(name, 200));

#ifdef Q_OS_UNIX
        // What a run that died leaves under the channel's name.
        QFile leftOver(QDir::temp().filePath(name));
        QVERIFY(leftOver.open(QIODevice::WriteOnly));
        leftOver.close();
#endif
        InstanceChannel running(name);
        QVERIFY(running.listen());
        QSignalSpy shown(&running, &InstanceChannel::showRequested);
        QVERIFY(InstanceChannel::askToShow(name));
        QTRY_COMPARE(shown.count(), 1);

        // Anything but the request is ignored.
        QLocalSocket stranger;
        stranger.connectToServer(name);
        QVERIFY(stranger.waitForConnected(2000));
        stranger.write("quit\n");
        QVERIFY(stranger.waitForBytesWritten(2000));
        QTRY_COMPARE(stranger.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(shown.count(), 1);
    }
};

MESTIVA_TEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
