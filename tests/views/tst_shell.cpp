#include "providers/connectivity_provider.h"
#include "providers/provider_container.h"
#include "providers/user_provider.h"
#include "services/error_texts.h"
#include "support/fake_clock.h"
#include "support/fake_connectivity_monitor.h"
#include "support/printers.h"
#include "support/test_backend.h"
#include "test_registry.h"
#include "views/components/bottom_nav_bar.h"
#include "views/components/card.h"
#include "views/components/connectivity_banner.h"
#include "views/components/menu_item.h"
#include "views/home/home_screen.h"
#include "views/main_app.h"
#include "views/master_app.h"
#include "views/navigator.h"
#include "views/splash_screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

const ConnectionKinds kNone = ConnectionKind::None;
const ConnectionKinds kWifi = ConnectionKind::Wifi;
const ConnectionKinds kEthernet = ConnectionKind::Ethernet;

// The application window over a fake backend, with a hand-driven clock and connectivity monitor.
struct App {
    TestBackend backend;
    FakeClock clock;
    ProviderScope scope;
    FakeConnectivityMonitor* monitor = new FakeConnectivityMonitor;  // owned by the holder made below
    std::unique_ptr<MainApp> window;

    explicit App(const QString& token = {}) {
        if (!token.isNull()) {
            backend.setToken(token);
        }
        scope.container().overrideWith<ConnectivityNotifier>([fake = monitor] {
            return std::make_unique<ConnectivityNotifier>(std::unique_ptr<ConnectivityMonitor>(fake));
        });
        window = std::make_unique<MainApp>();
        window->show();
    }

    [[nodiscard]] Navigator& navigator() const { return *window->navigator(); }

    [[nodiscard]] QList<ConnectivityBanner*> visibleBanners() const {
        QList<ConnectivityBanner*> shown;
        for (ConnectivityBanner* banner : window->findChildren<ConnectivityBanner*>()) {
            if (banner->isVisible()) {
                shown.append(banner);
            }
        }
        return shown;
    }
};

// The main screen alone on the stack of a window.
struct MainScreen {
    ProviderScope scope;
    QWidget window;
    Navigator* navigator = new Navigator(&window);
    QPointer<MasterAppScreen> master = new MasterAppScreen;

    MainScreen() {
        window.resize(1000, 700);
        navigator->replaceAll(master);
        window.show();
    }

    void tapTab(int index) const { QTest::mouseClick(master->bottomBar()->tabButton(index), Qt::LeftButton); }

    void tapRow(const char* name) const {
        auto* row = master->currentTabScreen()->findChild<MenuItem*>(QLatin1String(name));
        QVERIFY(row);
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() - 10, row->height() / 2));
    }
};

}  // namespace

class TestShell : public QObject {
    Q_OBJECT

private slots:
    void mainAppWindow() {
        App app;
        QCOMPARE(app.window->windowTitle(), QStringLiteral("Mestiva"));
        QVERIFY(!app.window->windowIcon().isNull());
        QVERIFY(app.window->minimumWidth() > 0 && app.window->minimumHeight() > 0);
        QCOMPARE(app.navigator().depth(), 1);
        QVERIFY(app.window->findChild<SplashScreen*>()->isVisible());
        // Backend texts in any label read as written.
        QLabel probe(QStringLiteral("Riz <5 kg>"));
        probe.show();
        QCOMPARE(probe.textFormat(), Qt::PlainText);
    }

    void chooseLanguage_data() {
        QTest::addColumn<QStringList>("preferred");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("French") << QStringList{"fr-FR"} << "fr";
        QTest::newRow("Canadian French") << QStringList{"fr_CA", "en-US"} << "fr";
        QTest::newRow("English") << QStringList{"en-GB"} << "en";
        QTest::newRow("first spoken one wins") << QStringList{"de-DE", "fr-BE", "en"} << "fr";
        QTest::newRow("unsupported falls back to English") << QStringList{"de-DE", "es"} << "en";
        QTest::newRow("nothing") << QStringList{} << "en";
    }

    void chooseLanguage() {
        QFETCH(QStringList, preferred);
        QFETCH(QString, chosen);
        QCOMPARE(MainApp::chooseLanguage(preferred), chosen);
    }

    void splashRoutesByTokenAfterFourSeconds_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("toMainScreen");
        QTest::newRow("stored token") << QStringLiteral("abc|123") << true;
        QTest::newRow("empty stored token") << QStringLiteral("") << false;
        QTest::newRow("no token") << QString() << false;
    }

    void splashRoutesByTokenAfterFourSeconds() {
        QFETCH(QString, token);
        QFETCH(bool, toMainScreen);
        App app(token);
        QPointer<SplashScreen> splash = app.window->findChild<SplashScreen*>();
        QVERIFY(splash->isAnimating());
        const double scale = splash->logoScale();
        QVERIFY(scale >= 0.9 && scale <= 1.1);
        QWidget* firstPage = app.navigator().top();

        // The token could be read at once; the route still waits for the four seconds.
        app.clock.advance(3999ms);
        QTest::qWait(50);
        QCOMPARE(app.navigator().top(), firstPage);

        app.clock.advance(1ms);
        QTRY_VERIFY(app.navigator().top() != firstPage);
        QCOMPARE(app.navigator().depth(), 1);
        QCOMPARE(qobject_cast<MasterAppScreen*>(app.navigator().top()) != nullptr, toMainScreen);
        // The splash and its animation go with the first page.
        QTRY_VERIFY(splash.isNull());
    }

    void bannersFollowConnectivityOnTheSplashOnly() {
        App app;
        QVERIFY(app.visibleBanners().isEmpty());

        QSignalSpy changes(&connectivityProvider(), &Notifier::changed);
        app.monitor->report(kNone);
        const QList<ConnectivityBanner*> banners = app.visibleBanners();
        QCOMPARE(banners.size(), 2);
        QList<int> gaps;
        for (const ConnectivityBanner* banner : banners) {
            const QWidget* area = banner->parentWidget();
            QCOMPARE(banner->x(), 20);
            QCOMPARE(banner->width(), area->width() - 40);
            gaps.append(area->height() - banner->geometry().bottom() - 1);
        }
        std::sort(gaps.begin(), gaps.end());
        QCOMPARE(gaps, (QList<int>{20, 40}));

        app.monitor->report(kWifi);
        QVERIFY(app.visibleBanners().isEmpty());
        // Another kind of connection is no change: no redraw.
        app.monitor->report(kEthernet);
        QCOMPARE(changes.size(), 2);

        app.clock.advance(4s);
        QTRY_VERIFY(!app.window->findChild<SplashScreen*>());
        app.monitor->report(kNone);
        QVERIFY(app.visibleBanners().isEmpty());
    }

    void tabsAreBuiltAnewWhileHoldersStay() {
        MainScreen screen;
        QPointer<QWidget> home = screen.master->currentTabScreen();
        QVERIFY(qobject_cast<HomeScreen*>(home));
        connectivityProvider().report(kNone);

        screen.tapTab(1);
        QCOMPARE(screen.master->selectedIndex(), 1);
        QCOMPARE(screen.master->bottomBar()->currentIndex(), 1);
        QPointer<QWidget> orders = screen.master->currentTabScreen();
        QTRY_VERIFY(home.isNull());

        // The selected tab again changes nothing.
        screen.tapTab(1);
        QCOMPARE(screen.master->currentTabScreen(), orders.data());

        screen.tapTab(0);
        QTRY_VERIFY(orders.isNull());
        screen.tapTab(1);
        QVERIFY(screen.master->currentTabScreen() != nullptr);
        QVERIFY(screen.master->currentTabScreen() != orders.data());
        QVERIFY(!connectivityProvider().isOnline());
    }

    // The backend cannot be asked at start: the stored user stays for the receipts and the filters,
    // and one bar says so, whichever tab is open.
    void failedUserRefreshIsToldOnceAndKeepsTheUser() {
        TestBackend backend;
        backend.setToken(QStringLiteral("tok"));
        backend.setUser(QStringLiteral(R"({"id":1,"name":"Awa","restaurant":{"id":3,"name":"Chez Awa"}})"));
        backend.server().answer(500, "{}");
        MainScreen screen;

        QTRY_COMPARE(backend.server().requests().size(), 1);
        // The bar is made when the failure arrives, which a slow run may not have reached yet.
        QLabel* bar = nullptr;
        QTRY_VERIFY((bar = screen.window.findChild<QLabel*>(QStringLiteral("snackBarText"))) &&
                    bar->isVisible());
        QCOMPARE(bar->text(), QStringLiteral("Le compte n'a pas pu être actualisé : ") + errors::kGeneric);
        QCOMPARE(userProvider().state().data()->restaurant->name, std::optional<QString>(u"Chez Awa"_qs));
        QCOMPARE(userProvider().takeRefreshFailure(), std::nullopt);
    }

    void homeLinksSelectTheirTab_data() {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<int>("tab");
        QTest::newRow("Voir les stats du jour") << QByteArray("statsRow") << 2;
        QTest::newRow("Voir les menus") << QByteArray("menusRow") << 3;
    }

    void homeLinksSelectTheirTab() {
        QFETCH(QByteArray, row);
        QFETCH(int, tab);
        MainScreen screen;
        screen.tapRow(row.constData());
        QCOMPARE(screen.master->selectedIndex(), tab);
        QCOMPARE(screen.master->bottomBar()->currentIndex(), tab);
        QVERIFY(!qobject_cast<HomeScreen*>(screen.master->currentTabScreen()));

        // Exactly what a tap on the bar gives.
        MainScreen tapped;
        tapped.tapTab(tab);
        QCOMPARE(screen.master->currentTabScreen()->metaObject()->className(),
                 tapped.master->currentTabScreen()->metaObject()->className());
        QCOMPARE(screen.master->currentTabScreen()->accessibleName(),
                 tapped.master->currentTabScreen()->accessibleName());
    }

    void homeOpensScreensOnTopAndComesBackToTheSameTab() {
        MainScreen screen;
        const auto cards = screen.master->findChildren<ActionCard*>();
        QCOMPARE(cards.size(), 2);
        QCOMPARE(cards[0]->text(), QStringLiteral("🚌 Bus"));
        QCOMPARE(cards[1]->text(), QStringLiteral("👥 Individuelle"));
        for (ActionCard* card : cards) {
            QTest::mouseClick(card, Qt::LeftButton);
            QCOMPARE(screen.navigator->depth(), 2);
            QTest::keyClick(screen.navigator->top(), Qt::Key_Escape);
            QCOMPARE(screen.navigator->top(), screen.master.data());
        }
        screen.tapRow("purchaseRow");
        QCOMPARE(screen.navigator->depth(), 2);
        screen.navigator->pop();
        QCOMPARE(screen.master->selectedIndex(), 0);
    }

    void orderCardsShareTheWidth_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("minimum") << 800;
        QTest::newRow("odd") << 1001;
        QTest::newRow("wide") << 1920;
    }

    void orderCardsShareTheWidth() {
        QFETCH(int, width);
        MainScreen screen;
        screen.window.resize(width, 700);
        QTRY_COMPARE(screen.window.width(), width);
        QApplication::processEvents();
        const auto cards = screen.master->findChildren<ActionCard*>();
        QVERIFY(std::abs(cards[0]->width() - cards[1]->width()) <= 1);
        QCOMPARE(cards[0]->height(), 100);
    }
};

MESTIVA_TEST_MAIN(TestShell)
#include "tst_shell.moc"
