/*
 * Tests the connectivity holder with a fake monitor fed one report at a time, checking the online
 * flag and how many change notifications each sequence gives. It also checks that the container
 * hands back the same holder on each call. The pure mapping from QNetworkInformation's
 * reachability and transport medium to ConnectionKinds is checked without touching a live network.
 */
#include "platform/connectivity_monitor_system.h"
#include "providers/connectivity_provider.h"
#include "providers/provider_container.h"
#include "support/fake_connectivity_monitor.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

// Registers ConnectionKinds with the meta-type system so data rows and QFETCH can carry it.
Q_DECLARE_METATYPE(ConnectionKinds)

class TestConnectivityProvider : public QObject {
    Q_OBJECT

private:
    // Installs a container whose online flag listens to a monitor fed by the test.
    static FakeConnectivityMonitor* installFakeMonitor(ProviderScope& scope) {
        auto* fake = new FakeConnectivityMonitor;  // owned by the holder the factory makes right below
        // The override is registered before anything asks for the holder, so the holder the
        // container builds takes the fake as its monitor.
        scope.container().overrideWith<ConnectivityNotifier>([fake] {
            return std::make_unique<ConnectivityNotifier>(std::unique_ptr<ConnectivityMonitor>(fake));
        });
        (void)connectivityProvider();
        // The raw pointer is handed back for feeding reports; the holder that owns it lives as
        // long as the scope used by the caller.
        return fake;
    }

private slots:
    void followsReportsAndFlipsOnlyOnChange_data() {
        QTest::addColumn<QList<ConnectionKinds>>("reports");
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("changes");

        const ConnectionKinds none = ConnectionKind::None;
        const ConnectionKinds wifi = ConnectionKind::Wifi;
        const ConnectionKinds ethernet = ConnectionKind::Ethernet;
        // The holder starts online, so with no reports there is nothing to change and no signal.
        QTest::newRow("no report keeps the start value") << QList<ConnectionKinds>{} << true << 0;
        QTest::newRow("none goes offline") << QList{none} << false << 1;
        // Moving between two connected kinds keeps the flag true, so watchers hear nothing.
        QTest::newRow("wifi then ethernet stays online silently") << QList{wifi, ethernet} << true << 0;
        QTest::newRow("none then wifi comes back") << QList{none, wifi} << true << 2;
        // The second None finds the flag already false and emits nothing, giving one change, not
        // two.
        QTest::newRow("repeated none flips once") << QList{none, none} << false << 1;
        // Mobile|Vpn is a combined value that is not None, so it counts as online: None flips off
        // (1), then this flips back on (2).
        QTest::newRow("several kinds at once are online")
            << QList{none, ConnectionKinds(ConnectionKind::Mobile | ConnectionKind::Vpn)} << true << 2;
    }

    void followsReportsAndFlipsOnlyOnChange() {
        QFETCH(QList<ConnectionKinds>, reports);
        QFETCH(bool, online);
        QFETCH(int, changes);

        ProviderScope scope;
        FakeConnectivityMonitor* monitor = installFakeMonitor(scope);
        // The start value is read before the spy is attached, so only changes caused by the
        // reports are counted.
        QVERIFY(connectivityProvider().isOnline());
        QSignalSpy spy(&connectivityProvider(), &Notifier::changed);
        for (const ConnectionKinds kinds : reports) monitor->report(kinds);

        QCOMPARE(connectivityProvider().isOnline(), online);
        QCOMPARE(spy.count(), changes);
    }

    void holderIsKeptForTheRun() {
        ProviderScope scope;
        installFakeMonitor(scope);
        ConnectivityNotifier& first = connectivityProvider();
        // Reporting straight on the holder changes its state; asking the container again must
        // return this same object still offline.
        first.report(ConnectionKind::None);
        QCOMPARE(&connectivityProvider(), &first);
        QVERIFY(!connectivityProvider().isOnline());
    }

    void systemMonitorMapsTheNetworkState_data() {
        using Reachability = QNetworkInformation::Reachability;
        using Medium = QNetworkInformation::TransportMedium;
        QTest::addColumn<Reachability>("reachability");
        QTest::addColumn<Medium>("medium");
        QTest::addColumn<ConnectionKinds>("kinds");

        // Disconnected wins over the medium: WiFi still maps to None.
        QTest::newRow("disconnected")
            << Reachability::Disconnected << Medium::WiFi << ConnectionKinds(ConnectionKind::None);
        QTest::newRow("wifi") << Reachability::Online << Medium::WiFi
                              << ConnectionKinds(ConnectionKind::Wifi);
        // Reachability short of Online, Local here and Site below, still maps by the medium rather
        // than to None.
        QTest::newRow("local ethernet")
            << Reachability::Local << Medium::Ethernet << ConnectionKinds(ConnectionKind::Ethernet);
        QTest::newRow("cellular") << Reachability::Site << Medium::Cellular
                                  << ConnectionKinds(ConnectionKind::Mobile);
        // A medium with no kind of its own maps to Other while connected.
        QTest::newRow("unknown medium")
            << Reachability::Online << Medium::Unknown << ConnectionKinds(ConnectionKind::Other);
    }

    void systemMonitorMapsTheNetworkState() {
        QFETCH(QNetworkInformation::Reachability, reachability);
        QFETCH(QNetworkInformation::TransportMedium, medium);
        QFETCH(ConnectionKinds, kinds);
        // kindsOf is called on the class, so the mapping is checked without a network backend.
        QCOMPARE(SystemConnectivityMonitor::kindsOf(reachability, medium), kinds);
    }
};

MESTIVA_TEST_GUILESS_MAIN(TestConnectivityProvider)
#include "tst_connectivity_provider.moc"
