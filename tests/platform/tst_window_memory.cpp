/*
 * Checks that a window's geometry and chosen tab survive a round trip through an ini file. The
 * first run finds nothing to restore and saves tab 3. The second restores that and saves again
 * with tab -1, and the third shows the earlier tab survived. A file whose values cannot be read
 * leaves the widget's own size and tab 0 in place.
 */
#include "platform/window_memory.h"
#include "test_registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest/QtTest>

// The window's place and tab, kept from one run to the next.
class TestWindowMemory : public QObject {
    Q_OBJECT

private slots:
    void placeAndTabComeBack() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("window.ini"));
        {
            QWidget window;
            WindowMemory memory(file);
            // With no file yet, restore reports false and the tab falls back to 0.
            QVERIFY(!memory.restore(&window));
            QCOMPARE(memory.tab(), 0);
            window.setGeometry(40, 50, 900, 640);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            memory.save(&window, 3);
        }
        {
            QWidget window;
            WindowMemory memory(file);
            // Size is compared but not position, since the window was never shown in this run.
            QVERIFY(memory.restore(&window));
            QCOMPARE(window.size(), QSize(900, 640));
            QCOMPARE(memory.tab(), 3);
            // Closed signed out: the place is kept, the tab kept before stays.
            window.resize(1000, 700);
            memory.save(&window, -1);
        }
        WindowMemory memory(file);
        QWidget window;
        QVERIFY(memory.restore(&window));
        QCOMPARE(window.size(), QSize(1000, 700));
        QCOMPARE(memory.tab(), 3);
    }

    void unreadableFileKeepsTheDefaults() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("window.ini"));
        QFile broken(file);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // Both values are unusable: the geometry cannot be decoded and the tab is negative, so
        // neither may be taken.
        broken.write("[window]\ngeometry=not a geometry\ntab=-4\n");
        broken.close();
        QWidget window;
        window.resize(300, 200);
        WindowMemory memory(file);
        QVERIFY(!memory.restore(&window));
        QCOMPARE(window.size(), QSize(300, 200));
        QCOMPARE(memory.tab(), 0);
    }
};

MESTIVA_TEST_MAIN(TestWindowMemory)
#include "tst_window_memory.moc"
