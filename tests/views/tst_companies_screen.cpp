/*
 * Drives the companies screen against the test server. The fixture pushes a CompaniesScreen onto
 * the fixture window's navigator and keeps the value that push eventually returns. Each test then
 * finds the cards, vehicle rows and state labels the screen builds by their object names. In
 * Browse mode the screen only shows companies and their vehicles. In Select mode it closes with
 * the picked vehicle, or with an invalid value when backed out of. The list-state test swaps the
 * server's route between requests and reloads with F5, so the empty and error pages appear and
 * then give way to the list again.
 */
#include "test_registry.h"
#include "views/order_taking_harness.h"

#include "models/error_texts.h"
#include "support/settle.h"
#include "views/companies/companies_screen.h"
#include "views/components/pull_to_refresh.h"

#include <QPointer>
#include <QToolButton>

namespace tst_companies_screen {

using namespace order_taking_test;

namespace {

struct Companies : Fixture {
    // With wait left true, the constructor waits up to 5 s for the first card, so a test can read
    // the cards at once. listStates passes false so it can script the route before anything is
    // read.
    explicit Companies(CompaniesScreen::Mode mode = CompaniesScreen::Mode::Browse, bool wait = true) {
        window.start(new QWidget);
        screen = new CompaniesScreen(QStringLiteral("Compagnies"), mode);
        result = std::make_shared<std::optional<QVariant>>();
        // The lambda captures nothing and takes the navigator, screen and result slot as
        // parameters, so the coroutine frame holds its own copies once the temporary lambda is
        // gone. The task is never awaited, and result stays empty until the push finishes.
        [](Navigator& navigator, QWidget* pushed,
           std::shared_ptr<std::optional<QVariant>> out) -> QCoro::Task<> {
            *out = co_await navigator.push(pushed);
        }(window.navigator(), screen, result);
        if (wait) QTRY_VERIFY_WITH_TIMEOUT(screen->findChild<CompanyCard*>(), 5000);
    }
    [[nodiscard]] QList<CompanyCard*> cards() const { return screen->findChildren<CompanyCard*>(); }
    [[nodiscard]] static QString text(const QWidget* in, const char* name) {
        return in->findChild<QLabel*>(QLatin1String(name))->text();
    }

    // QPointer becomes null if the screen is deleted, which modes checks before comparing the
    // screen with the navigator's top.
    QPointer<CompaniesScreen> screen;
    // Shared with the push coroutine: empty while the screen is open, then holding whatever
    // QVariant the push returned.
    std::shared_ptr<std::optional<QVariant>> result;
};

}  // namespace

class TestCompaniesScreen : public QObject {
    Q_OBJECT

private slots:
    // The second company's card shows the fallback name, contact and no-vehicle texts. Clicking a
    // header expands a card to show its vehicle rows, and a second click collapses it.
    void cardsShowTheirFallbacks() {
        Companies f;
        const QList<CompanyCard*> cards = f.cards();
        QCOMPARE(cards.size(), 2);
        QVERIFY(!cards[0]->isExpanded() && !cards[1]->isExpanded());
        QCOMPARE(Companies::text(cards[0], "companyName"), QStringLiteral("Dem Dikk"));
        QCOMPARE(Companies::text(cards[1], "companyName"), QStringLiteral("Nom inconnu"));
        QCOMPARE(Companies::text(cards[1], "companyContact"), QStringLiteral("Contact indisponible"));
        QVERIFY(cards[1]->findChild<QLabel*>(QStringLiteral("businessIcon")));
        QTest::mouseClick(cards[1]->header(), Qt::LeftButton);
        QVERIFY(cards[1]->isExpanded());
        QCOMPARE(Companies::text(cards[1], "noVehicule"), QStringLiteral("Aucun véhicule"));

        QTest::mouseClick(cards[0]->header(), Qt::LeftButton);
        const QList<QFrame*> rows = cards[0]->findChildren<QFrame*>(QStringLiteral("vehiculeRow"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(Companies::text(rows[0], "registration"), QStringLiteral("DK-2345-AB"));
        QCOMPARE(Companies::text(rows[0], "detail"), QStringLiteral("Sprinter - Bus"));
        QVERIFY(rows[0]->findChild<QLabel*>(QStringLiteral("activeIcon")));
        QCOMPARE(Companies::text(rows[1], "registration"), QStringLiteral("Immatriculation inconnue"));
        QCOMPARE(Companies::text(rows[1], "detail"), QStringLiteral("Modèle inconnu - Type inconnu"));
        QVERIFY(rows[1]->findChild<QLabel*>(QStringLiteral("inactiveIcon")));
        QTest::mouseClick(cards[0]->header(), Qt::LeftButton);
        QVERIFY(!cards[0]->isExpanded());
    }

    // A positive returned value is the picked vehicle's id. The selection row clicks the first
    // company's second row, the inactive one, which is expected to carry id 13.
    void modes_data() {
        QTest::addColumn<bool>("selection");
        QTest::addColumn<bool>("back");
        QTest::addColumn<qint64>("returned");  // -1: the screen stays open; 0: closed without vehicle
        QTest::newRow("browsing does nothing") << false << false << qint64(-1);
        QTest::newRow("selection returns the inactive vehicle") << true << false << qint64(13);
        QTest::newRow("back returns none") << true << true << qint64(0);
    }
    void modes() {
        QFETCH(bool, selection);
        QFETCH(bool, back);
        QFETCH(qint64, returned);
        Companies f(selection ? CompaniesScreen::Mode::Select : CompaniesScreen::Mode::Browse);
        CompanyCard* card = f.cards().at(0);
        QTest::mouseClick(card->header(), Qt::LeftButton);
        // With back set, the back button is pressed while the card is open; otherwise the card's
        // second vehicle row is clicked.
        if (back)
            QTest::mouseClick(f.screen->findChild<QToolButton*>(QStringLiteral("backButton")),
                              Qt::LeftButton);
        else
            QTest::mouseClick(card->findChildren<QFrame*>(QStringLiteral("vehiculeRow")).at(1),
                              Qt::LeftButton);
        // In Browse mode nothing may close the screen, so the test lets pending events settle and
        // then checks that the screen still exists and is still on top.
        if (returned < 0) {
            QVERIFY(testing::settle());
            QVERIFY(f.screen && f.window.navigator().top() == f.screen);
            return;
        }
        QTRY_VERIFY(f.result->has_value());
        // A closed screen yields a value either way: an invalid QVariant after back, or a Vehicule
        // after a pick.
        QCOMPARE(f.result->value().isValid(), returned > 0);
        if (returned > 0) QCOMPARE(*f.result->value().value<Vehicule>().id, returned);
    }

    // Focus starts on the first header. Down goes to the second header because the first card is
    // collapsed, and Up comes back. Right opens the first card, the two Downs reach its first and
    // then its second vehicle row, and Return picks that row, vehicle 13.
    void keyboardWalksAndPicks() {
        Companies f(CompaniesScreen::Mode::Select);
        QTRY_COMPARE(QApplication::focusWidget(), f.cards().at(0)->header());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);  // the second company: rows stay hidden
        QCOMPARE(QApplication::focusWidget(), f.cards().at(1)->header());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(f.result->has_value());
        QCOMPARE(*f.result->value().value<Vehicule>().id, qint64(13));
    }

    void listStates_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << 200 << QByteArray(R"({"companies":[]})") << "companiesEmpty"
                               << "Aucune compagnie enregistrée.";
        QTest::newRow("error") << 500 << QByteArray("{}") << "companiesError"
                               << QStringLiteral("Erreur: ") + errors::kGeneric;
    }
    // Each row scripts a status and body for the companies route, reloads with F5, and expects the
    // matching state label to show its text.
    void listStates() {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, page);
        QFETCH(QString, text);
        Companies f(CompaniesScreen::Mode::Browse, false);
        f.window.server().setRoute("GET", "/api/companies/3", ScriptedAnswer::json(status, answer));
        QTest::keyClick(f.screen, Qt::Key_F5);
        QTRY_VERIFY(f.screen->findChild<QLabel*>(page)->isVisible());
        QCOMPARE(f.screen->findChild<QLabel*>(page)->text(), text);
        // A pull reloads, and the list comes back.
        f.window.server().setRoute("GET", "/api/companies/3", ScriptedAnswer::json(200, companiesAnswer()));
        QTest::keyClick(f.screen, Qt::Key_F5);
        // After the route answers with the list again, the two cards replace the state page and
        // the pull indicator has stopped refreshing.
        QTRY_COMPARE(f.cards().size(), 2);
        QVERIFY(!f.screen->findChild<PullToRefresh*>()->isRefreshing());
    }
};

MESTIVA_TEST_MAIN(TestCompaniesScreen)
}  // namespace tst_companies_screen
#include "tst_companies_screen.moc"
