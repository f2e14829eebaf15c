#include "test_registry.h"
#include "views/account_screens_harness.h"

#include "models/error_texts.h"
#include "support/fake_clock.h"
#include "views/components/card.h"
#include "views/components/menu_item.h"
#include "views/home/home_screen.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest/QtTest>

#include <ctime>
#include <nlohmann/json.hpp>

namespace tst_home_screen {

namespace {

using Json = nlohmann::ordered_json;

Json order(int id, const char* statut, const char* total, const char* createdAt) {
    return {{"id", id},
            {"order_ref", "CMD-" + std::to_string(id)},
            {"type", "personal"},
            {"statut", statut},
            {"total_amount", total},
            {"order_items", Json::array()},
            {"created_at", createdAt}};
}

// The clock says 2 May 2024, 20:00 in Lagos (UTC+1).
QByteArray ordersAnswer(bool withLateDelivery = false) {
    Json orders = Json::array({
        order(1, "waiting", "5000", "2024-05-02T09:15:00.000000Z"),
        order(2, "waiting", "300", "2024-05-01T23:10:00.000000Z"),  // 2 May, 00:10 in Lagos
        order(3, "delivered", "2500.5", "2024-05-02T10:00:00.000000Z"),
        order(4, "delivered", "1000", "2024-05-02T22:59:00.000000Z"),  // 23:59 in Lagos
        order(5, "cancelled", "900", "2024-05-02T11:00:00.000000Z"),
        order(6, "in_preparation", "700", "2024-05-02T12:00:00.000000Z"),
        order(7, "delivered", "9999", "2024-05-01T22:59:00.000000Z"),  // yesterday in Lagos
        order(8, "waiting", "400", "2024-05-02T23:00:00.000000Z"),     // tomorrow in Lagos
    });
    if (withLateDelivery) orders.push_back(order(9, "delivered", "1200", "2024-05-02T18:30:00.000000Z"));
    return QByteArray::fromStdString(Json{{"orders", orders}}.dump());
}

struct Fixture {
    Fixture() {
        window.backend().setToken(QStringLiteral("tok"));
        window.backend().setRestaurantId(3);
        server().setRoute("GET", "/api/orders/3", ScriptedAnswer::json(200, ordersAnswer()));
    }

    void open(int width, int height) {
        window.window().resize(width, height);
        screen = window.start(new HomeScreen([](int) {}));
        QTRY_COMPARE(screen->width(), width);
    }

    [[nodiscard]] FakeServer& server() { return window.server(); }
    [[nodiscard]] QWidget* widget(const char* name) const {
        return screen->findChild<QWidget*>(QLatin1String(name));
    }
    [[nodiscard]] QString page() const {
        return screen->findChild<QStackedWidget*>()->currentWidget()->objectName();
    }
    [[nodiscard]] QStringList figures() const {
        QStringList shown;
        for (const char* name : {"todayWaiting", "todayDelivered", "todayCancelled", "todayRevenue"})
            shown << screen->findChild<QLabel*>(QLatin1String(name))->text();
        return shown;
    }
    // Where `name` sits in the screen's coordinates.
    [[nodiscard]] QRect placeOf(const char* name) const {
        const QWidget* found = widget(name);
        return {found->mapTo(screen, QPoint(0, 0)), found->size()};
    }

    FakeClock clock{QDateTime(QDate(2024, 5, 2), QTime(20, 0))};
    ScreenWindow window;
    QPointer<HomeScreen> screen;
};

}  // namespace

class TestHomeScreen : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        qputenv("TZ", "Africa/Lagos");
        tzset();
    }

    // A wide window puts the order cards at their own size beside today's figures, the links under
    // the cards; a narrow one keeps the cards across the page and no figures. Resizes go both ways.
    void layoutFollowsTheWindowWidth() {
        Fixture f;
        f.open(1280, 800);
        QVERIFY(f.screen->isWide());
        QTRY_VERIFY(f.widget("todayFigures")->isVisible());
        const QRect bus = f.placeOf("busCard");
        const QRect perso = f.placeOf("persoCard");
        const QRect today = f.placeOf("todayFigures");
        QCOMPARE(perso.top(), bus.top());
        QVERIFY2(perso.right() < today.left(), "the figures are beside the cards");
        QVERIFY(today.top() <= bus.bottom());
        QVERIFY(bus.width() <= 300);
        // The links follow the cards closely: no stretched gap between them.
        QVERIFY(f.placeOf("statsRow").top() - bus.bottom() < 100);
        QCOMPARE(f.placeOf("statsRow").left(), bus.left());

        f.window.window().resize(800, 600);
        QTRY_VERIFY(!f.screen->isWide());
        QTRY_VERIFY(!f.widget("todayFigures")->isVisible());
        QTRY_VERIFY(f.placeOf("persoCard").right() > 700);
        QVERIFY(f.placeOf("statsRow").top() > f.placeOf("busCard").bottom());
        QVERIFY(f.placeOf("statsRow").width() > 700);

        f.window.window().resize(1280, 800);
        QTRY_VERIFY(f.widget("todayFigures")->isVisible());
        QTRY_COMPARE(f.placeOf("persoCard").width(), perso.width());
        QTRY_VERIFY(f.placeOf("persoCard").right() < f.placeOf("todayFigures").left());
    }

    // Today is the user's local day: orders written on the previous UTC day or before the next
    // local midnight count as the stamps say, in-preparation orders in no figure, and the revenue is
    // the delivered orders' totals in whole francs. Reloads, failures and retries are followed.
    void todaysFiguresFollowTheOrders() {
        Fixture f;
        f.server().setRoute("GET", "/api/orders/3", ScriptedAnswer::hang());
        f.open(1280, 800);
        QTRY_COMPARE(f.server().pendingCount(), 1);
        QCOMPARE(f.page(), QStringLiteral("loadingPage"));

        f.server().setRoute("GET", "/api/orders/3", ScriptedAnswer::json(200, ordersAnswer()));
        QTest::keyClick(f.screen, Qt::Key_F5);
        QTRY_COMPARE(f.page(), QStringLiteral("todayTiles"));
        QCOMPARE(f.figures(), (QStringList{"2", "2", "1", "3501 FCFA"}));
        QCOMPARE(f.screen->findChild<QLabel*>(QStringLiteral("todayDate"))->text(),
                 QStringLiteral("jeudi 2 mai"));

        f.server().setRoute("GET", "/api/orders/3", ScriptedAnswer::json(200, ordersAnswer(true)));
        QTest::mouseClick(f.screen->findChild<QToolButton*>(QStringLiteral("todayRefresh")), Qt::LeftButton);
        QTRY_COMPARE(f.figures(), (QStringList{"2", "3", "1", "4701 FCFA"}));

        f.server().setRoute("GET", "/api/orders/3", ScriptedAnswer::json(500, "{}"));
        QTest::keyClick(f.screen, Qt::Key_F5);
        QTRY_COMPARE(f.page(), QStringLiteral("errorPage"));
        QCOMPARE(f.screen->findChild<QLabel*>(QStringLiteral("errorText"))->text(),
                 QStringLiteral("Erreur : ") + errors::kGeneric);

        f.server().setRoute("GET", "/api/orders/3", ScriptedAnswer::json(200, ordersAnswer()));
        QTest::mouseClick(f.screen->findChild<QPushButton*>(QStringLiteral("retryButton")), Qt::LeftButton);
        QTRY_COMPARE(f.page(), QStringLiteral("todayTiles"));
        QCOMPARE(f.figures(), (QStringList{"2", "2", "1", "3501 FCFA"}));

        // Past midnight the same list is another day's.
        f.clock.advance(std::chrono::hours(4) + std::chrono::seconds(1));
        QTRY_COMPARE(f.figures(), (QStringList{"1", "0", "0", "0 FCFA"}));
    }
};

MESTIVA_TEST_MAIN(TestHomeScreen)
}  // namespace tst_home_screen
#include "tst_home_screen.moc"
