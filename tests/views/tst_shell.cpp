/*
 * Drives the application shell through two fixtures. App builds the whole MainApp window over a
 * TestBackend, a FakeClock and a hand-fed connectivity monitor that the provider container hands
 * to the window's ConnectivityNotifier, so the splash, its four-second route, draft reopening and
 * banners can be stepped through. MainScreen puts a MasterAppScreen alone on a Navigator in a
 * plain active window and works it with real clicks and key presses, to check tabs, home links,
 * shortcuts, tooltips and card layout. Results are read through object names, QPointer nulling and
 * the navigator's depth and top page.
 */
#include "models/error_texts.h"
#include "platform/draft_store.h"
#include "providers/connectivity_provider.h"
#include "providers/provider_container.h"
#include "providers/user_provider.h"
#include "support/fake_clock.h"
#include "support/fake_connectivity_monitor.h"
#include "support/printers.h"
#include "support/settle.h"
#include "support/test_backend.h"
#include "test_registry.h"
#include "views/components/bottom_nav_bar.h"
#include "views/components/card.h"
#include "views/components/choice_dialog.h"
#include "views/components/connectivity_banner.h"
#include "views/components/menu_item.h"
#include "views/components/shortcuts.h"
#include "views/home/home_screen.h"
#include "views/main_app.h"
#include "views/master_app.h"
#include "views/navigator.h"
#include "views/splash_screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <array>

// Lets shortcuts::Id travel as a QTest data column in shortcutsOpenScreensAndComeBack.
Q_DECLARE_METATYPE(shortcuts::Id)

namespace tst_shell {

using namespace std::chrono_literals;

namespace {

// Connection kinds as flag sets, the form report takes; the banner test shows that moving between
// wifi and ethernet counts as no change.
const ConnectionKinds kNone = ConnectionKind::None;
const ConnectionKinds kWifi = ConnectionKind::Wifi;
const ConnectionKinds kEthernet = ConnectionKind::Ethernet;

// The application window over a fake backend, with a hand-driven clock and connectivity monitor.
struct App {
    // Members are built in declaration order and destroyed in reverse, so the backend, clock and
    // scope exist before the window is made and outlive it.
    TestBackend backend;
    FakeClock clock;
    ProviderScope scope;
    // Kept as a raw pointer so tests can call report on it after the ConnectivityNotifier has
    // taken it over.
    FakeConnectivityMonitor* monitor = new FakeConnectivityMonitor;  // owned by the holder made below
    std::unique_ptr<MainApp> window;

    // A null token leaves the backend without one, while an empty string is stored as an empty
    // token; the splash rows check that both lead away from the main screen.
    explicit App(const QString& token = {}) {
        if (!token.isNull()) {
            backend.setToken(token);
        }
        // The override must be in place before MainApp is built below, so the window's notifier is
        // made around the fake monitor; the lambda copies the pointer, not the member.
        scope.container().overrideWith<ConnectivityNotifier>([fake = monitor] {
            return std::make_unique<ConnectivityNotifier>(std::unique_ptr<ConnectivityMonitor>(fake));
        });
        window = std::make_unique<MainApp>();
        window->show();
    }

    [[nodiscard]] Navigator& navigator() const { return *window->navigator(); }

    // Only visible banners count, since hidden ones stay among the window's children.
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
    // The scope comes first so it is built before the window and destroyed after it.
    ProviderScope scope;
    QWidget window;
    // A child of window, so Qt deletes it with the window.
    Navigator* navigator = new Navigator(&window);
    // Made without a parent; the QPointer turns null once the screen is deleted, which tests use
    // to see it go.
    QPointer<MasterAppScreen> master = new MasterAppScreen;

    MainScreen() {
        window.resize(1000, 700);
        navigator->replaceAll(master);
        window.show();
        window.activateWindow();
        // Shortcuts act only in the active window.
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    // A real click on the bar's button, so the tab changes the way a user would change it.
    void tapTab(int index) const { QTest::mouseClick(master->bottomBar()->tabButton(index), Qt::LeftButton); }

    // Keys as the user presses them: to whatever has the focus, else to the window.
    void press(shortcuts::Id id) const {
        // Only the first chord of the first sequence is pressed, so an id bound to several
        // sequences is tried by its first one only.
        const QKeyCombination keys = shortcuts::get(id).keys.first()[0];
        // With no focus widget, the key goes to the navigator's top page.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : navigator->top();
        QTest::keyClick(target, keys.key(), keys.keyboardModifiers());
    }

    // The focus deep in the open tab, on a field when it has one.
    void focusLastField() const {
        // Keeps the last visible widget in child order that accepts Tab focus; a tab with none
        // leaves the focus where it was.
        QWidget* last = nullptr;
        for (QWidget* widget : master->currentTabScreen()->findChildren<QWidget*>())
            if (widget->isVisible() && (widget->focusPolicy() & Qt::TabFocus)) last = widget;
        if (last) last->setFocus();
    }

    void tapRow(const char* name) const {
        auto* row = master->currentTabScreen()->findChild<MenuItem*>(QLatin1String(name));
        QVERIFY(row);
        // Clicks 10 px in from the right edge, at mid-height of the row.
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
        // At start the stack holds one page, the splash.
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
        // Both the fr-FR and the fr_CA forms are read; only the language part decides.
        QTest::newRow("Canadian French") << QStringList{"fr_CA", "en-US"} << "fr";
        QTest::newRow("English") << QStringList{"en-GB"} << "en";
        // Preferences are walked in order and the first supported language wins: de is skipped and
        // fr-BE gives fr before en is reached.
        QTest::newRow("first spoken one wins") << QStringList{"de-DE", "fr-BE", "en"} << "fr";
        QTest::newRow("unsupported falls back to English") << QStringList{"de-DE", "es"} << "en";
        // An empty list falls back to English as well.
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
        // The splash is already animating, and its logo scale lies within 0.9 to 1.1 when sampled.
        QVERIFY(splash->isAnimating());
        const double scale = splash->logoScale();
        QVERIFY(scale >= 0.9 && scale <= 1.1);
        QWidget* firstPage = app.navigator().top();

        // The token could be read at once; the route still waits for the four seconds.
        app.clock.advance(3999ms);
        // 3999 ms on the fake clock leaves the first page in place, checked once settle has
        // returned true.
        QVERIFY(testing::settle());
        QCOMPARE(app.navigator().top(), firstPage);

        // The last millisecond brings the total to 4000 ms, and the route follows.
        app.clock.advance(1ms);
        QTRY_VERIFY(app.navigator().top() != firstPage);
        // Depth stays 1: the first page is replaced, not covered.
        QCOMPARE(app.navigator().depth(), 1);
        // Only a non-empty stored token routes to the main screen; an empty one and none both go
        // elsewhere.
        QCOMPARE(qobject_cast<MasterAppScreen*>(app.navigator().top()) != nullptr, toMainScreen);
        // The splash and its animation go with the first page.
        QTRY_VERIFY(splash.isNull());
    }

    // After a run that ended abnormally, the first sign-in opens the form whose draft was written last.
    void lastDraftedFormOpensOnSignIn_data() {
        QTest::addColumn<QStringList>("drafts");  // oldest first; "other:" is another user's
        QTest::addColumn<QString>("opened");      // empty: the main screen stays
        QTest::newRow("the newer of two") << QStringList{"purchase", "bus_order"} << "BusCmdScreen";
        QTest::newRow("one unreadable") << QStringList{"purchase", "bus_order:cut"} << "AddPurchaseScreen";
        QTest::newRow("another user's only") << QStringList{"other:bus_order"} << "";
    }
    void lastDraftedFormOpensOnSignIn() {
        QFETCH(QStringList, drafts);
        QFETCH(QString, opened);
        App app(QStringLiteral("tok"));
        app.backend.setRestaurantId(3);
        app.backend.setUserId(7);
        // Modification times start an hour in the past and step by 60 s per draft, so the last
        // entry of the row is always the newest file.
        QDateTime written = QDateTime::currentDateTime().addSecs(-3600);
        for (QString form : drafts) {
            const bool other = form.startsWith(u"other:");
            const bool cut = form.endsWith(u":cut");
            // The marker prefix and suffix are stripped so the rest is the form's draft name, as
            // DraftStore expects.
            form = form.remove(QStringLiteral("other:")).remove(QStringLiteral(":cut"));
            // User 8 stands for another user of the same restaurant 3; the signed-in one is 7.
            QFile file(DraftStore(3, other ? 8 : 7).filePath(form));
            QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // A purchase draft with one row, or any other form's draft with a collector and no
            // lines.
            const QByteArray json =
                form == u"purchase"
                    ? R"({"version":1,"rows":[{"product_id":4,"name":"Sucre","quantity_count":1}]})"
                    : R"({"version":1,"collector":"Moussa","lines":[]})";
            // A cut draft keeps only its first 10 bytes, which cannot parse as JSON; the row with
            // one unreadable draft shows the newer cut bus_order draft is passed over for the
            // purchase one.
            file.write(cut ? json.left(10) : json);
            file.flush();
            written = written.addSecs(60);
            // The time is set after writing, since the write itself stamps the current time; the
            // rows rely on these stamps to order the drafts.
            QVERIFY(file.setFileTime(written, QFileDevice::FileModificationTime));
        }
        // Armed before the splash finishes; the 4000 ms advance then sends the signed-in user on,
        // where the draft's form is expected.
        app.window->reopenLastDraftOnSignIn();
        app.clock.advance(4000ms);
        if (opened.isEmpty()) {
            // With only another user's draft, the main screen stays alone on the stack.
            QTRY_VERIFY(qobject_cast<MasterAppScreen*>(app.navigator().top()));
            QVERIFY(testing::settle());
            QCOMPARE(app.navigator().depth(), 1);
            return;
        }
        QTRY_COMPARE(app.navigator().top()->objectName(), opened);
        // The form offers its draft itself; a later sign-in in the same run opens nothing.
        QTRY_VERIFY(app.window->findChild<ChoiceDialog*>());
        // A fresh main screen stands for a later sign-in in the same run; the depth staying 1
        // shows no form is pushed again.
        app.navigator().replaceAll(new MasterAppScreen);
        QVERIFY(testing::settle());
        QCOMPARE(app.navigator().depth(), 1);
    }

    void bannersFollowConnectivityOnTheSplashOnly() {
        App app;
        QVERIFY(app.visibleBanners().isEmpty());

        // Counts every change the provider signals from here on.
        QSignalSpy changes(&connectivityProvider(), &Notifier::changed);
        app.monitor->report(kNone);
        const QList<ConnectivityBanner*> banners = app.visibleBanners();
        // Offline on the splash shows two banners, each 20 px from the left and 40 px narrower
        // than its area.
        QCOMPARE(banners.size(), 2);
        QList<int> gaps;
        for (const ConnectivityBanner* banner : banners) {
            const QWidget* area = banner->parentWidget();
            QCOMPARE(banner->x(), 20);
            QCOMPARE(banner->width(), area->width() - 40);
            // geometry().bottom() is y + height - 1, so this is the space below the banner: in a
            // 700 px area, a banner ending at row 679 leaves 700 - 679 - 1 = 20.
            gaps.append(area->height() - banner->geometry().bottom() - 1);
        }
        std::sort(gaps.begin(), gaps.end());
        // Sorted because findChildren order does not matter here: one banner sits 20 px above its
        // area's bottom, the other 40 px.
        QCOMPARE(gaps, (QList<int>{20, 40}));

        app.monitor->report(kWifi);
        QVERIFY(app.visibleBanners().isEmpty());
        // Another kind of connection is no change: no redraw.
        app.monitor->report(kEthernet);
        // Only none and wifi signalled, so two changes; the move to ethernet added none.
        QCOMPARE(changes.size(), 2);

        // Once the splash has gone, going offline shows no banner on the main screen.
        app.clock.advance(4s);
        QTRY_VERIFY(!app.window->findChild<SplashScreen*>());
        app.monitor->report(kNone);
        QVERIFY(app.visibleBanners().isEmpty());
    }

    void tabsAreBuiltAnewWhileHoldersStay() {
        MainScreen screen;
        QPointer<QWidget> home = screen.master->currentTabScreen();
        QVERIFY(qobject_cast<HomeScreen*>(home));
        // Set offline before any tab switch; the last check shows that state survives every tab
        // being rebuilt.
        connectivityProvider().report(kNone);

        screen.tapTab(1);
        QCOMPARE(screen.master->selectedIndex(), 1);
        QCOMPARE(screen.master->bottomBar()->currentIndex(), 1);
        QPointer<QWidget> orders = screen.master->currentTabScreen();
        // The home tab's widget goes once another tab is selected; it is waited for, as the
        // deletion may come after the click returns.
        QTRY_VERIFY(home.isNull());

        // The selected tab again changes nothing.
        screen.tapTab(1);
        // Tapping the tab already selected keeps the same widget.
        QCOMPARE(screen.master->currentTabScreen(), orders.data());

        screen.tapTab(0);
        QTRY_VERIFY(orders.isNull());
        screen.tapTab(1);
        QVERIFY(screen.master->currentTabScreen() != nullptr);
        // Coming back builds a new widget for the tab.
        QVERIFY(screen.master->currentTabScreen() != orders.data());
        QVERIFY(!connectivityProvider().isOnline());
    }

    // The backend cannot be asked at start: the stored user stays for the receipts and the filters,
    // and one bar says so, whichever tab is open.
    void failedUserRefreshIsToldOnceAndKeepsTheUser() {
        TestBackend backend;
        backend.setToken(QStringLiteral("tok"));
        // The stored user, present before any refresh; the fake server is then set to answer 500.
        backend.setUser(QStringLiteral(R"({"id":1,"name":"Awa","restaurant":{"id":3,"name":"Chez Awa"}})"));
        backend.server().answer(500, "{}");
        MainScreen screen;

        // The user is asked once; a wide home tab also asks for the day's orders.
        const auto userRequests = [&] {
            // Counts only /api/user requests, as the home tab may send others.
            return std::count_if(backend.server().requests().cbegin(), backend.server().requests().cend(),
                                 [](const RecordedRequest& request) { return request.path == "/api/user"; });
        };
        QTRY_COMPARE(userRequests(), qsizetype(1));
        // The bar is made when the failure arrives, which a slow run may not have reached yet.
        QLabel* bar = nullptr;
        // The assignment inside the retried condition keeps the found label for the checks below.
        QTRY_VERIFY((bar = screen.window.findChild<QLabel*>(QStringLiteral("snackBarText"))) &&
                    bar->isVisible());
        // The prefix is followed by the generic error text, not by anything from the server's
        // body.
        QCOMPARE(bar->text(), QStringLiteral("Le compte n'a pas pu être actualisé : ") + errors::kGeneric);
        // The restaurant name still comes from the stored user, so the failed refresh did not
        // clear it.
        QCOMPARE(userProvider().state().data()->restaurant->name, std::optional<QString>(u"Chez Awa"_qs));
        // The failure has already been taken for the bar, so nothing is left to tell a second
        // time.
        QCOMPARE(userProvider().takeRefreshFailure(), std::nullopt);
    }

    void homeLinksSelectTheirTab_data() {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<int>("tab");
        // Each home row names the tab it selects: stats is tab 2, menus tab 3.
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
        // The home screen has left the tab area, replaced by the linked tab.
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
        // The home tab holds exactly two ActionCards, bus first.
        QCOMPARE(cards.size(), 2);
        QCOMPARE(cards[0]->text(), QStringLiteral("🚌 Bus"));
        QCOMPARE(cards[1]->text(), QStringLiteral("👥 Individuelle"));
        for (ActionCard* card : cards) {
            QTest::mouseClick(card, Qt::LeftButton);
            QCOMPARE(screen.navigator->depth(), 2);
            // Escape closes the screen each card opened and brings the master screen back on top.
            QTest::keyClick(screen.navigator->top(), Qt::Key_Escape);
            QCOMPARE(screen.navigator->top(), screen.master.data());
        }
        screen.tapRow("purchaseRow");
        QCOMPARE(screen.navigator->depth(), 2);
        screen.navigator->pop();
        // Popping the purchase screen returns to the home tab, index 0, as it was.
        QCOMPARE(screen.master->selectedIndex(), 0);
    }

    // Each tab's keys open it whichever tab is open and wherever the focus is in it; every shortcut the
    // tabs register comes from the table.
    void ctrlDigitOpensItsTabFromAnyTab() {
        MainScreen screen;
        const std::array tabs = {shortcuts::Id::TabHome, shortcuts::Id::TabOrders, shortcuts::Id::TabStats,
                                 shortcuts::Id::TabMenus, shortcuts::Id::TabAccount};
        QList<QKeySequence> known;
        // Every key sequence of the table, so any shortcut a tab registers outside it is caught.
        for (const shortcuts::Shortcut& entry : shortcuts::all()) known += entry.keys;
        // Five tabs, in the bar's order from 0 to 4.
        for (int from = 0; from < 5; ++from) {
            screen.press(tabs[from]);
            QCOMPARE(screen.master->selectedIndex(), from);
            for (const QShortcut* shortcut : screen.window.findChildren<QShortcut*>()) {
                for (const QKeySequence& keys : shortcut->keys()) {
                    // Keypad Enter is checked as the main Return with the same modifiers, so a
                    // shortcut on Ctrl+keypad Enter passes when the table lists Ctrl+Return.
                    const bool keypad = keys[0].key() == Qt::Key_Enter;
                    const QKeySequence main(QKeyCombination(keys[0].keyboardModifiers(), Qt::Key_Return));
                    QVERIFY2(known.contains(keypad ? main : keys), qPrintable(keys.toString()));
                }
            }
            for (int to = 0; to < 5; ++to) {
                // Moving the focus into a field before each press shows the tab keys work from
                // inside a tab's widgets.
                screen.focusLastField();
                screen.press(tabs[to]);
                QCOMPARE(screen.master->selectedIndex(), to);
                QCOMPARE(screen.master->bottomBar()->currentIndex(), to);
                // Goes back to the starting tab, so the next pair starts from it.
                screen.press(tabs[from]);
            }
        }
    }

    void shortcutsOpenScreensAndComeBack_data() {
        QTest::addColumn<shortcuts::Id>("id");
        QTest::addColumn<QString>("screen");
        QTest::newRow("bus order") << shortcuts::Id::NewBusOrder << "BusCmdScreen";
        QTest::newRow("personal order") << shortcuts::Id::NewPersonalOrder << "PersoCmdScreen";
        QTest::newRow("purchase") << shortcuts::Id::NewPurchase << "AddPurchaseScreen";
    }

    void shortcutsOpenScreensAndComeBack() {
        QFETCH(shortcuts::Id, id);
        QFETCH(QString, screen);
        MainScreen main;
        // Starts from the menus tab, index 3, which must still be selected on return.
        main.press(shortcuts::Id::TabMenus);
        main.press(id);
        QCOMPARE(main.navigator->depth(), 2);
        QCOMPARE(main.navigator->top()->objectName(), screen);
        // The main screen is covered: its keys do nothing.
        main.press(shortcuts::Id::TabOrders);
        main.press(id);
        QCOMPARE(main.navigator->depth(), 2);
        main.press(shortcuts::Id::Back);
        QTRY_COMPARE(main.navigator->top(), main.master.data());
        QCOMPARE(main.master->selectedIndex(), 3);
    }

    void tooltipsNameTheirKeys() {
        MainScreen screen;
        const auto tipOf = [&](const char* name) {
            return screen.master->findChild<QWidget*>(name)->toolTip();
        };
        // Each tooltip is paired with the shortcut it should name: two bar buttons, the two home
        // cards and two home rows.
        const QList<std::pair<QString, shortcuts::Id>> tips = {
            {screen.master->bottomBar()->tabButton(0)->toolTip(), shortcuts::Id::TabHome},
            {screen.master->bottomBar()->tabButton(4)->toolTip(), shortcuts::Id::TabAccount},
            {tipOf("busCard"), shortcuts::Id::NewBusOrder},
            {tipOf("persoCard"), shortcuts::Id::NewPersonalOrder},
            {tipOf("purchaseRow"), shortcuts::Id::NewPurchase},
            {tipOf("statsRow"), shortcuts::Id::TabStats},
        };
        for (const auto& [tip, id] : tips) QVERIFY2(tip.contains(shortcuts::keysText(id)), qPrintable(tip));
        // Key names are written in French: Maj for Shift, and ou between a shortcut's
        // alternatives.
        QCOMPARE(shortcuts::keysText(shortcuts::Id::NewPurchase), QStringLiteral("Ctrl+Maj+A"));
        QCOMPARE(shortcuts::keysText(shortcuts::Id::Back), QStringLiteral("Alt+← ou Échap"));

        screen.press(shortcuts::Id::NewBusOrder);
        const QString back = screen.navigator->top()->findChild<QWidget*>("backButton")->toolTip();
        // The back button of an opened screen wraps the Back keys in its tooltip.
        QCOMPARE(back, QStringLiteral("Retour (Alt+← ou Échap)"));
        screen.press(shortcuts::Id::Back);
        QTRY_COMPARE(screen.navigator->depth(), 1);
        screen.press(shortcuts::Id::TabAccount);
        const QString row = tipOf("shortcutsRow");
        // The account tab's shortcuts row names the Help keys.
        QVERIFY2(row.contains(shortcuts::keysText(shortcuts::Id::Help)), qPrintable(row));
    }

    // F1 and the account tab's row show one sheet with every entry of the table under its screen's heading.
    void shortcutsSheetListsTheTable() {
        App app(QStringLiteral("tok"));
        app.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(app.window.get()));
        // F1 is sent to the active window as a whole, before any widget of the sheet exists.
        QTest::keyClick(app.window.get(), Qt::Key_F1);
        QWidget* list = nullptr;
        QTRY_VERIFY((list = app.window->findChild<QWidget*>(QStringLiteral("shortcutsList"))));
        // Again while it is shown: still one.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QCOMPARE(app.window->findChildren<QWidget*>(QStringLiteral("shortcutsList")).size(), 1);

        QStringList shown;
        QStringList headings;
        QString group;
        QString keys;
        // Labels are read in child order: a group label starts a heading, a keys label holds the
        // keys until the next action label, which closes one entry, so the comparison also
        // requires the sheet to list entries in the table's order.
        for (const QLabel* label : list->findChildren<QLabel*>()) {
            if (label->objectName() == QLatin1String("shortcutGroup")) {
                group = label->text();
                headings.append(group);
            } else if (label->objectName() == QLatin1String("shortcutKeys")) {
                keys = label->text();
            } else if (label->objectName() == QLatin1String("shortcutAction")) {
                shown.append(group + " | " + keys + " | " + label->text());
            }
        }
        QStringList table;
        QStringList groups;
        for (const shortcuts::Shortcut& entry : shortcuts::all()) {
            // The table side of the comparison, built the same way from shortcuts::all.
            table.append(entry.group + " | " + shortcuts::keysText(entry.id) + " | " + entry.action);
            // Groups in order of first appearance, each once.
            if (!groups.contains(entry.group)) groups.append(entry.group);
        }
        QCOMPARE(shown, table);
        // Each screen once: a group split in the table would show twice.
        QCOMPARE(headings, groups);

        // Escape closes the sheet.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!app.window->findChild<QWidget*>(QStringLiteral("shortcutsList")));

        // The splash route is skipped by putting a main screen on the stack directly.
        app.navigator().replaceAll(new MasterAppScreen);
        auto* master = qobject_cast<MasterAppScreen*>(app.navigator().top());
        QTest::mouseClick(master->bottomBar()->tabButton(4), Qt::LeftButton);
        auto* row = master->currentTabScreen()->findChild<MenuItem*>(QStringLiteral("shortcutsRow"));
        QVERIFY(row);
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() - 10, row->height() / 2));
        QTRY_VERIFY(app.window->findChild<QWidget*>(QStringLiteral("shortcutsList")));
        // The tab under the sheet stays: it is the one that opened it.
        const QKeyCombination ordersTab = shortcuts::get(shortcuts::Id::TabOrders).keys.first()[0];
        // Pressing the orders tab key while the sheet is up leaves the account tab, index 4,
        // selected.
        QTest::keyClick(QApplication::focusWidget(), ordersTab.key(), ordersTab.keyboardModifiers());
        QCOMPARE(master->selectedIndex(), 4);
    }

    void orderCardsShareTheWidth_data() {
        QTest::addColumn<int>("width");
        // Widths cover the minimum, an odd value and a wide one; at 1001 the space cannot split
        // evenly, so the cards may differ by one pixel.
        QTest::newRow("minimum") << 800;
        QTest::newRow("odd") << 1001;
        QTest::newRow("wide") << 1920;
    }

    void orderCardsShareTheWidth() {
        QFETCH(int, width);
        MainScreen screen;
        screen.window.resize(width, 700);
        // Waits until the window has actually taken the new width.
        QTRY_COMPARE(screen.window.width(), width);
        // Lets the pending layout run after the resize so the cards have their new widths.
        QApplication::processEvents();
        const auto cards = screen.master->findChildren<ActionCard*>();
        QVERIFY(std::abs(cards[0]->width() - cards[1]->width()) <= 1);
        // Card height stays fixed at 100 whatever the width.
        QCOMPARE(cards[0]->height(), 100);
    }
};

MESTIVA_TEST_MAIN(TestShell)
}  // namespace tst_shell
#include "tst_shell.moc"
