#include "platform/termination_watch.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QtTest/QtTest>

#include <csignal>

// A termination signal reaches the event loop instead of ending the process on the spot.
class TestTerminationWatch : public QObject {
    Q_OBJECT

private slots:
    void signalsArriveOnTheEventLoop() {
#ifndef Q_OS_UNIX
        QSKIP("Unix signals only");
#else
        {
            TerminationWatch watch;
            QVERIFY(watch.isWatching());
            QSignalSpy requested(&watch, &TerminationWatch::terminationRequested);
            QCOMPARE(::raise(SIGTERM), 0);
            QCOMPARE(::raise(SIGHUP), 0);
            QTRY_COMPARE(requested.count(), 2);
            QCOMPARE(requested.at(0).at(0).toInt(), SIGTERM);
            QCOMPARE(requested.at(1).at(0).toInt(), SIGHUP);
        }
        // Gone with the watch: the signals have their default effect again, and a new watch works.
        struct sigaction current = {};
        QCOMPARE(::sigaction(SIGTERM, nullptr, &current), 0);
        QVERIFY(current.sa_handler == SIG_DFL);
        TerminationWatch again;
        QSignalSpy requested(&again, &TerminationWatch::terminationRequested);
        QCOMPARE(::raise(SIGTERM), 0);
        QTRY_COMPARE(requested.count(), 1);
#endif
    }
};

MESTIVA_TEST_GUILESS_MAIN(TestTerminationWatch)
#include "tst_termination_watch.moc"
