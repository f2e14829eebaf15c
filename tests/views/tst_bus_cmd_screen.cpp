/*
 * Drives the bus order form through its widgets against a scripted server. It checks how seats are
 * split, how routes and menus are listed and kept, and how lines add up to the total. It also
 * checks which adds and saves are refused, what the POST body holds, and what the form keeps or
 * clears after success, failure or no answer. BusForm pushes the form above a plain screen and
 * waits for the four menu chips and the destination box, so every test starts from loaded menus
 * and routes. Its helpers find widgets by object name and choose a vehicle through the companies
 * picker.
 */
#include "test_registry.h"
#include "views/order_taking_harness.h"

#include "models/error_texts.h"
#include "providers/order_provider.h"
#include "support/settle.h"
#include "views/companies/companies_screen.h"
#include "views/home/home_screen.h"
#include "views/order_taking/bus_cmd_screen.h"

#include <QComboBox>
#include <QPointer>
#include <QToolButton>

namespace tst_bus_cmd_screen {

using namespace order_taking_test;

namespace {

// The bus form over a plain screen, so that closing it has somewhere to go.
struct BusForm : Fixture {
    // Returns only once both loads have shown, so a test that reads the chips or the destinations
    // right away never sees an empty form.
    BusForm() {
        window.start(new QWidget);
        screen = new BusCmdScreen;
        window.navigator().push(screen);
        QTRY_VERIFY_WITH_TIMEOUT(chips(screen)->isVisible() && chips(screen)->count() == 4, 5000);
        QTRY_VERIFY(destination()->isVisible());
    }
    [[nodiscard]] QComboBox* destination() const {
        return screen->findChild<QComboBox*>(QStringLiteral("destinationBox"));
    }
    [[nodiscard]] QLineEdit* vehicule() const {
        return screen->findChild<QLineEdit*>(QStringLiteral("vehiculeField"));
    }
    [[nodiscard]] QString total() const {
        return screen->findChild<QLabel*>(QStringLiteral("totalLabel"))->text();
    }

    // Picks the first vehicle of the first company through the picker.
    void pickVehicule(int row = 0) {
        // Clicking the vehicle field opens the companies picker; the casts below run only once the
        // picker is the top screen.
        QTest::mouseClick(vehicule(), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<CompaniesScreen*>(window.navigator().top()));
        auto* picker = static_cast<CompaniesScreen*>(window.navigator().top());
        QTRY_VERIFY(picker->findChild<CompanyCard*>());
        auto* card = picker->findChild<CompanyCard*>();
        // The company header must be clicked to expand the card before its vehicle rows can be
        // clicked; `row` indexes those rows in order, so 1 is the company's second vehicle.
        QTest::mouseClick(card->header(), Qt::LeftButton);
        QTest::mouseClick(card->findChildren<QFrame*>(QStringLiteral("vehiculeRow")).at(row), Qt::LeftButton);
        // Choosing a row pops the picker, which leaves the form on top again.
        QTRY_COMPARE(window.navigator().top(), screen.data());
        QTRY_VERIFY(!vehicule()->text().isEmpty());  // the result comes after the picker is gone
    }
    // Adds one line: choose the chip, type the seats and, when one is given, the comment, then
    // press Ajouter. An empty `comment` skips the comment field entirely, so that field keeps
    // whatever it held.
    void line(const QString& menu, const QString& seats, const QString& comment = {}) {
        chip(screen, menu);
        type(screen, "seatsField", seats);
        if (!comment.isEmpty()) type(screen, "commentField", comment);
        add(screen);
    }
    // Everything a complete order needs, with two lines.
    void fill() {
        // Route index 1 is the route sent as id 5, and the two lines come to 2 × 2500 + 1 × 3000.5
        // = 8000.5, the figures savesTheOrderAndKeepsTheBus expects in the body.
        pickVehicule();
        type(screen, "collectorField", QStringLiteral("Moussa"));
        destination()->setCurrentIndex(1);
        line(QStringLiteral("Menu Yassa"), QStringLiteral("06, 07"), QStringLiteral("sans piment"));
        line(QStringLiteral("Menu Mafé"), QStringLiteral("12"));
        QTest::keyClicks(screen->findChild<QPlainTextEdit*>(QStringLiteral("notesField")),
                         QStringLiteral("Vite"));
    }

    // A QPointer, so tests can tell the form was destroyed on closing: it reads as null.
    QPointer<BusCmdScreen> screen;
};

}  // namespace

class TestBusCmdScreen : public QObject {
    Q_OBJECT

private slots:
    // Seats are split at commas only, each piece trimmed, empty pieces dropped and repeats kept;
    // spaces and semicolons inside a piece stay, so "A 1;B2" is a single seat.
    void seatsSplitAtCommas_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("seats");
        QTest::newRow("two") << "06, 07" << QStringList{"06", "07"};
        QTest::newRow("blanks and empty pieces") << "  06 ,, 07 , ," << QStringList{"06", "07"};
        QTest::newRow("lone comma") << "," << QStringList{};
        QTest::newRow("repeat counts twice") << "5,5" << QStringList{"5", "5"};
        QTest::newRow("any text") << "A 1;B2" << QStringList{"A 1;B2"};
    }
    void seatsSplitAtCommas() {
        QFETCH(QString, typed);
        QFETCH(QStringList, seats);
        BusForm f;
        Fixture::type(f.screen, "seatsField", typed);
        QCOMPARE(f.screen->seats(), seats);
    }

    // Routes sharing a name give a single entry, and the box starts with no current index so its
    // placeholder shows.
    void destinationsKeepOneEntryPerName() {
        BusForm f;
        QStringList items;
        for (int i = 0; i < f.destination()->count(); ++i) items << f.destination()->itemText(i);
        QCOMPARE(items, (QStringList{"Dakar - Thiès", "Dakar - Mbour", "Inconnu"}));
        QCOMPARE(f.destination()->currentIndex(), -1);
        QCOMPARE(f.destination()->placeholderText(), QStringLiteral("Direction"));
        f.destination()->setCurrentIndex(0);
        QCOMPARE(*f.screen->selectedRoute()->id, qint64(6));  // the later of the two
        f.destination()->setCurrentIndex(2);
        QCOMPARE(*f.screen->selectedRoute()->id, qint64(7));
    }

    // Worked totals: Yassa on 2 seats × 2500 = 5000.0; Thiéb has no price and adds 0; Mafé on 3
    // seats × 3000.5 = 9001.5, giving 14001.5. Deleting the first card leaves 9001.5. A line's
    // quantity is its seat count, and each add clears the chip, seats and comment for the next
    // line.
    void addingBuildsLinesAndTotal() {
        BusForm f;
        Fixture::chip(f.screen, QStringLiteral("Menu Yassa"));
        Fixture::chip(f.screen, QStringLiteral("Menu Yassa"));  // a chosen chip stays chosen
        QVERIFY(Fixture::chips(f.screen)->isChipSelected(0));
        Fixture::type(f.screen, "seatsField", QStringLiteral("06, 07"));
        Fixture::type(f.screen, "commentField", QStringLiteral("sans piment"));
        Fixture::add(f.screen);
        QCOMPARE(f.window.snackBar(), QStringLiteral("Commande ajoutée"));
        QCOMPARE(Fixture::cardTitles(f.screen), QStringList{"2 x Menu Yassa"});
        QCOMPARE(f.total(), QStringLiteral("5000.0 FCFA"));
        // Collects every label text on the form, so the card's seat, comment and category lines
        // are found wherever they sit.
        const auto texts = [&] {
            QStringList all;
            for (QLabel* label : f.screen->findChildren<QLabel*>()) all << label->text();
            return all;
        };
        QVERIFY(texts().contains(QStringLiteral("Sièges : 06, 07")));
        QVERIFY(texts().contains(QStringLiteral("Commentaire : sans piment")));
        QVERIFY(texts().contains(QStringLiteral("Plats")));
        QVERIFY(!Fixture::chips(f.screen)->selectedMenu());
        QVERIFY(field(f.screen, "seatsField")->text().isEmpty());
        QVERIFY(field(f.screen, "commentField")->text().isEmpty());

        f.line(QStringLiteral("Menu Thiéb"), QStringLiteral("1"));  // no price: counts 0
        QCOMPARE(f.total(), QStringLiteral("5000.0 FCFA"));
        f.line(QStringLiteral("Menu Mafé"), QStringLiteral("1,2,3"));
        QCOMPARE(f.total(), QStringLiteral("14001.5 FCFA"));
        QCOMPARE(Fixture::cardTitles(f.screen),
                 (QStringList{"2 x Menu Yassa", "1 x Menu Thiéb", "3 x Menu Mafé"}));
        // Each card carries its own delete button, found in card order, so index 0 removes the
        // Yassa line.
        QTest::mouseClick(f.screen->findChildren<QToolButton*>(QStringLiteral("deleteLineButton")).at(0),
                          Qt::LeftButton);
        QCOMPARE(Fixture::cardTitles(f.screen), (QStringList{"1 x Menu Thiéb", "3 x Menu Mafé"}));
        QCOMPARE(f.total(), QStringLiteral("9001.5 FCFA"));
    }

    // Each row lacks one thing Ajouter needs: seats, seats that are more than commas (which split
    // to nothing), or a menu.
    void addRefusals_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("seats");
        QTest::newRow("no seat") << "Menu Yassa"
                                 << "";
        QTest::newRow("only commas") << "Menu Yassa"
                                     << " , ";
        QTest::newRow("no menu") << ""
                                 << "06";
    }
    // A refused add changes nothing: no line is added, the typed seats and comment stay, and a
    // chosen chip stays chosen.
    void addRefusals() {
        QFETCH(QString, menu);
        QFETCH(QString, seats);
        BusForm f;
        if (!menu.isEmpty()) Fixture::chip(f.screen, menu);
        Fixture::type(f.screen, "seatsField", seats);
        Fixture::type(f.screen, "commentField", QStringLiteral("x"));
        Fixture::add(f.screen);
        QCOMPARE(f.window.snackBar(), QStringLiteral("Veuillez remplir tous les champs"));
        QVERIFY(f.screen->commandes().isEmpty());
        QCOMPARE(field(f.screen, "seatsField")->text(), seats);
        QCOMPARE(field(f.screen, "commentField")->text(), QStringLiteral("x"));
        QCOMPARE(Fixture::chips(f.screen)->selectedMenu() != nullptr, !menu.isEmpty());
    }

    // Each row leaves out one thing a save needs; "route id" chooses a route whose id is null,
    // which must be refused like no route at all.
    void saveRefusals_data() {
        QTest::addColumn<QString>("missing");
        QTest::newRow("vehicle") << "vehicle";
        QTest::newRow("route") << "route";
        QTest::newRow("route without id") << "route id";
        QTest::newRow("collector") << "collector";
        QTest::newRow("lines") << "lines";
    }
    void saveRefusals() {
        QFETCH(QString, missing);
        BusForm f;
        // The routes answer is swapped for a single route without id, and the refresh button
        // reloads it. Waiting for its name ensures index 0 is that route before it is chosen.
        if (missing == u"route id")
            f.window.server().setRoute(
                "GET", "/api/routes/3",
                ScriptedAnswer::json(200, R"({"routes":[{"id":null,"name":"Sans id"}]})"));
        if (missing == u"route id") {
            f.screen->findChild<QToolButton*>(QStringLiteral("refreshButton"))->click();
            QTRY_COMPARE(f.destination()->itemText(0), QStringLiteral("Sans id"));
        }
        if (missing != u"vehicle") f.pickVehicule();
        if (missing != u"collector") Fixture::type(f.screen, "collectorField", QStringLiteral("Moussa"));
        if (missing != u"route") f.destination()->setCurrentIndex(0);
        if (missing != u"lines") f.line(QStringLiteral("Menu Yassa"), QStringLiteral("1"));
        // After the refusal, settle() gives any stray request time to run, so an unwanted POST
        // would show up in posts().
        Fixture::save(f.screen);
        QCOMPARE(f.window.snackBar(), QStringLiteral("Veuillez remplir tous les champs"));
        QVERIFY(testing::settle());
        QVERIFY(f.posts().isEmpty());
        // Lines added before a refused save stay; only the "lines" row added none.
        QCOMPARE(f.screen->commandes().size(), missing == u"lines" ? 0 : 1);
    }

    // Success sends one POST with string ids for restaurant, vehicle and route, numeric menu ids
    // and quantity as the seat count. The total is 2 × 2500 + 3000.5 = 8000.5. Seats travel on
    // each item while the order-level seat_numbers stays empty.
    void savesTheOrderAndKeepsTheBus() {
        BusForm f;
        f.fill();
        const QString vehiculeText = f.vehicule()->text();
        QCOMPARE(vehiculeText, QStringLiteral("Bus - DK-2345-AB - Sprinter"));
        f.holdOrderListReloads();
        // The number of list loads before saving lets the test see the reload that follows
        // success.
        const int ordersLoads = static_cast<int>(f.window.requestsTo("/api/orders/3").size());
        Fixture::save(f.screen);
        QTRY_COMPARE(f.window.snackBar(), QStringLiteral("Commande créée avec succès"));
        QCOMPARE(f.window.snackBarTextColor(), constants::kGreen);
        QCOMPARE(f.posts().size(), 1);
        const Json expected = {{"restaurant_id", "3"},
                               {"type", "bus"},
                               {"statut", "waiting"},
                               {"seat_numbers", ""},
                               {"note", "Vite"},
                               {"total_amount", "8000.5"},
                               {"items", Json::array({{{"menu_id", 7},
                                                       {"quantity", 2.0},
                                                       {"unit_price", 2500.0},
                                                       {"seat_numbers", "06, 07"},
                                                       {"comment", "sans piment"}},
                                                      {{"menu_id", 8},
                                                       {"quantity", 1.0},
                                                       {"unit_price", 3000.5},
                                                       {"seat_numbers", "12"},
                                                       {"comment", ""}}})},
                               {"vehicule_id", "12"},
                               {"route_id", "5"},
                               {"collector_name", "Moussa"}};
        QCOMPARE(Fixture::body(f.posts().at(0)).dump(), expected.dump());
        // The order list reloads behind the message and stays shown meanwhile.
        QTRY_VERIFY(f.window.requestsTo("/api/orders/3").size() > ordersLoads);
        QVERIFY(orderProvider().state().hasData());
        // Kept for the next order of the same bus; the rest is emptied.
        QCOMPARE(f.vehicule()->text(), vehiculeText);
        QCOMPARE(field(f.screen, "collectorField")->text(), QStringLiteral("Moussa"));
        QCOMPARE(f.screen->selectedVehiculeId(), qint64(12));
        QVERIFY(!f.screen->selectedRoute());
        QCOMPARE(f.destination()->currentIndex(), -1);
        QVERIFY(f.screen->commandes().isEmpty());
        QCOMPARE(f.total(), QStringLiteral("0.0 FCFA"));
        QVERIFY(f.screen->findChild<QPlainTextEdit*>(QStringLiteral("notesField"))->toPlainText().isEmpty());
        // Focus goes to the destination box, ready for the next order on the same bus.
        QVERIFY(f.destination()->hasFocus());
    }

    // A 422 answer ends in a red message. The lines, the route (id 5), the notes and an enabled
    // save button all stay, so the order can be sent again.
    void failureKeepsEverything() {
        BusForm f;
        f.window.server().setRoute("POST", "/api/orders",
                                   ScriptedAnswer::json(422, R"({"message":"La route est invalide."})"));
        f.fill();
        Fixture::save(f.screen);
        // The wait skips the "Commande ajoutée" message that fill() leaves showing, waiting for
        // the save's own message.
        QTRY_VERIFY(!f.window.snackBar().isEmpty() && f.window.snackBar() != u"Commande ajoutée");
        QCOMPARE(f.window.snackBarTextColor(), constants::kRed);
        QCOMPARE(f.screen->commandes().size(), 2);
        QCOMPARE(*f.screen->selectedRoute()->id, qint64(5));
        QCOMPARE(f.screen->findChild<QPlainTextEdit*>(QStringLiteral("notesField"))->toPlainText(),
                 QStringLiteral("Vite"));
        QVERIFY(f.screen->findChild<BusyButton*>(QStringLiteral("saveButton"))->button()->isEnabled());
    }

    // A backend that stopped answering: the form says the order may or may not be recorded and looks
    // for it in the order list, "Enregistrer" disabled meanwhile. A list that does not come either
    // leaves the outcome open and offers only another look; a list without the order offers
    // "Renvoyer", and that press sends the same order once.
    void unansweredSaveIsLookedForThenResentOnRequest() {
        // Short client timeouts turn the hanging POST and list loads into quick timeouts. They are
        // raised to 5000 ms before the resend, so that request waits for the scripted answer
        // instead.
        BusForm f;
        f.window.backend().client().setTimeouts(std::chrono::milliseconds(300),
                                                std::chrono::milliseconds(300));
        f.window.server().setRoute("POST", "/api/orders", ScriptedAnswer::hang());
        f.window.server().setRoute("GET", "/api/orders/3", ScriptedAnswer::hang());
        f.fill();
        auto* saveButton = f.screen->findChild<BusyButton*>(QStringLiteral("saveButton"))->button();
        auto* retry = f.screen->findChild<PrimaryButton*>(QStringLiteral("retryButton"));
        auto* panel = f.screen->findChild<QWidget*>(QStringLiteral("unsettledPanel"));
        Fixture::save(f.screen);
        QTRY_COMPARE(f.window.snackBar(), errors::kUnconfirmed);
        QCOMPARE(f.window.snackBarTextColor(), constants::kRed);
        // While the list is being searched, the panel shows without its retry button, and a second
        // save press must be ignored.
        QTRY_VERIFY(panel->isVisible());
        QVERIFY(!retry->isVisible());
        QVERIFY(!saveButton->isEnabled());
        Fixture::save(f.screen);

        QTRY_VERIFY(retry->isVisible());
        QCOMPARE(retry->text(), QStringLiteral("Vérifier à nouveau"));
        QVERIFY(!saveButton->isEnabled());
        // Ctrl+S from the collector field is the save shortcut; it also sends nothing while the
        // outcome is open, so there is still one POST and both lines remain.
        QTest::keyClick(field(f.screen, "collectorField")->lineEdit(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(f.posts().size(), 1);
        QCOMPARE(f.screen->commandes().size(), 2);

        // An empty list means the order was not found, so the panel's button becomes "Renvoyer";
        // answering the list alone sends nothing.
        f.window.server().setRoute("GET", "/api/orders/3", ScriptedAnswer::json(200, R"({"orders":[]})"));
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(retry->text(), QStringLiteral("Renvoyer"));
        QVERIFY(retry->isVisible());
        QCOMPARE(f.posts().size(), 1);
        QCOMPARE(f.screen->commandes().size(), 2);

        f.window.backend().client().setTimeouts(std::chrono::milliseconds(5000),
                                                std::chrono::milliseconds(5000));
        // Renvoyer sends once, and the save press right after adds no second request. Exactly one
        // request is held, two POSTs exist in all, and the second has the same body.
        QTest::mouseClick(retry, Qt::LeftButton);
        Fixture::save(f.screen);
        QTRY_COMPARE(f.window.server().pendingCount(), 1);
        QVERIFY(testing::settle());
        QCOMPARE(f.posts().size(), 2);
        QCOMPARE(Fixture::body(f.posts().at(1)), Fixture::body(f.posts().at(0)));
        // Answering the held resend completes the save: the lines are cleared and the panel
        // hidden.
        f.window.server().answerPending(0, ScriptedAnswer::json(200, kSaved));
        QTRY_COMPARE(f.window.snackBar(), QStringLiteral("Commande créée avec succès"));
        QVERIFY(f.screen->commandes().isEmpty());
        QVERIFY(!panel->isVisible());
    }

    // One press, one order; a line added while the request runs is not sent and survives the success.
    void oneOrderPerPressAndLateLinesSurvive() {
        // The POST hangs, so the save stays in flight while the test presses save twice more, adds
        // a Bissap line and types in the notes.
        BusForm f;
        f.window.server().setRoute("POST", "/api/orders", ScriptedAnswer::hang());
        f.fill();
        Fixture::save(f.screen);
        QTRY_COMPARE(f.window.server().pendingCount(), 1);
        Fixture::save(f.screen);
        QTest::keyClick(field(f.screen, "collectorField")->lineEdit(), Qt::Key_S, Qt::ControlModifier);
        f.line(QStringLiteral("Bissap"), QStringLiteral("3"));
        auto* notes = f.screen->findChild<QPlainTextEdit*>(QStringLiteral("notesField"));
        notes->setFocus();
        QTest::keyClicks(notes, QStringLiteral(" puis le car de 14 h"));
        const QString typedNotes = notes->toPlainText();
        QVERIFY(testing::settle());
        QCOMPARE(f.posts().size(), 1);
        // On success only the lines that were sent are removed. The Bissap card stays with its
        // 500.0 total, and notes typed after the press are not cleared.
        f.window.server().answerPending(0, ScriptedAnswer::json(200, kSaved));
        QTRY_COMPARE(f.window.snackBar(), QStringLiteral("Commande créée avec succès"));
        QCOMPARE(Fixture::cardTitles(f.screen), QStringList{"1 x Bissap"});
        QCOMPARE(f.total(), QStringLiteral("500.0 FCFA"));
        QCOMPARE(notes->toPlainText(), typedNotes);
    }

    // An empty form closes on Escape without asking. Once a line exists, Escape and the back
    // button both ask: "Non" keeps the form and "Oui" closes it, which the QPointer shows as null.
    void escapeAsksOnlyWhenThereIsWork() {
        {
            BusForm f;
            QTest::keyClick(f.vehicule(), Qt::Key_Escape);
            QTRY_VERIFY(!f.screen);
        }
        BusForm f;
        f.line(QStringLiteral("Menu Yassa"), QStringLiteral("1"));
        QTest::keyClick(field(f.screen, "seatsField")->lineEdit(), Qt::Key_Escape);
        QTRY_VERIFY(f.window.openDialog());
        QCOMPARE(f.window.openDialog()->findChild<QLabel*>(QStringLiteral("choiceDialogText"))->text(),
                 QStringLiteral("Abandonner la commande en cours ?"));
        QVERIFY(f.window.answerDialog(QStringLiteral("Non")));
        QTRY_VERIFY(!f.window.openDialog());
        QVERIFY(testing::settle());  // the answer reaches the form on the next turn of the event loop
        QVERIFY(f.screen);
        QTest::mouseClick(f.screen->findChild<QToolButton*>(QStringLiteral("backButton")), Qt::LeftButton);
        QTRY_VERIFY(f.window.openDialog());
        QVERIFY(f.window.answerDialog(QStringLiteral("Oui")));
        QTRY_VERIFY(!f.screen);
    }

    // Row 1 is an inactive vehicle with no type, registration or model; it can still be chosen and
    // shows a placeholder for each. Leaving the picker by its back button returns nothing and
    // keeps vehicle 13.
    void pickerReturnsAnyVehicleAndBackReturnsNone() {
        BusForm f;
        f.pickVehicule(1);  // inactive, no texts
        QCOMPARE(f.screen->selectedVehiculeId(), qint64(13));
        QCOMPARE(f.vehicule()->text(),
                 QStringLiteral("Type inconnu - Immatriculation inconnue - Modèle inconnu"));
        QTest::mouseClick(f.vehicule(), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<CompaniesScreen*>(f.window.navigator().top()));
        QTest::mouseClick(f.window.navigator().top()->findChild<QToolButton*>(QStringLiteral("backButton")),
                          Qt::LeftButton);
        QTRY_COMPARE(f.window.navigator().top(), f.screen.data());
        QCOMPARE(f.screen->selectedVehiculeId(), qint64(13));
    }

    // Both loads fail with 500 after a route and a menu are chosen; F5 reloads and each section
    // shows its error. Once the answers are restored, the refresh button reloads and both choices
    // come back by id: route 5 at index 1 and menu 8.
    void reloadKeepsTypedWorkAndSelections() {
        BusForm f;
        f.window.server().setRoute("GET", "/api/menus/categories/3", ScriptedAnswer::json(500, "{}"));
        f.window.server().setRoute("GET", "/api/routes/3", ScriptedAnswer::json(500, "{}"));
        f.destination()->setCurrentIndex(1);
        Fixture::chip(f.screen, QStringLiteral("Menu Mafé"));
        QTest::keyClick(field(f.screen, "seatsField")->lineEdit(), Qt::Key_F5);
        QTRY_VERIFY(f.screen->findChild<QLabel*>(QStringLiteral("routesError"))->isVisible());
        QCOMPARE(f.screen->findChild<QLabel*>(QStringLiteral("routesError"))->text(),
                 QStringLiteral("Erreur : ") + errors::kGeneric);
        QCOMPARE(f.screen->findChild<QLabel*>(QStringLiteral("menusError"))->text(),
                 QStringLiteral("Erreur : ") + errors::kGeneric);
        f.window.server().setRoute("GET", "/api/menus/categories/3",
                                   ScriptedAnswer::json(200, menusAnswer()));
        f.window.server().setRoute("GET", "/api/routes/3", ScriptedAnswer::json(200, routesAnswer()));
        QTest::mouseClick(f.screen->findChild<QToolButton*>(QStringLiteral("refreshButton")), Qt::LeftButton);
        QTRY_VERIFY(f.destination()->isVisible() && Fixture::chips(f.screen)->isVisible());
        QCOMPARE(*f.screen->selectedRoute()->id, qint64(5));
        QCOMPARE(f.destination()->currentIndex(), 1);
        QCOMPARE(*Fixture::chips(f.screen)->selectedMenu()->id, qint64(8));
    }

    // The whole order from the home tab with key presses alone.
    void keyboardOnlyBusOrder() {
        // Starts from the home screen rather than BusForm, so the form is reached through the bus
        // card.
        Fixture f;
        auto* home = new HomeScreen([](int) {});
        f.window.start(home);
        // Sends a key to whichever widget has focus, so each step also checks that focus moved to
        // where the next key needs it.
        const auto key = [](int code, Qt::KeyboardModifiers modifiers = {}) {
            QWidget* target = QApplication::focusWidget();
            QVERIFY(target);
            QTest::keyClick(target, Qt::Key(code), modifiers);
        };
        const auto keys = [](const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); };
        home->findChild<QWidget*>(QStringLiteral("busCard"))->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Return);
        QTRY_VERIFY(qobject_cast<BusCmdScreen*>(f.window.navigator().top()));
        auto* form = static_cast<BusCmdScreen*>(f.window.navigator().top());
        QTRY_VERIFY(Fixture::chips(form)->count() == 4 &&
                    form->findChild<QComboBox*>(QStringLiteral("destinationBox"))->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(),
                     form->findChild<QLineEdit*>(QStringLiteral("vehiculeField")));
        key(Qt::Key_Return);  // the picker
        QTRY_VERIFY(qobject_cast<CompaniesScreen*>(f.window.navigator().top()));
        QTRY_VERIFY(qobject_cast<CompanyCard*>(
            QApplication::focusWidget() ? QApplication::focusWidget()->parentWidget() : nullptr));
        key(Qt::Key_Return);  // expands the first company
        key(Qt::Key_Down);
        key(Qt::Key_Return);  // its first vehicle
        QTRY_COMPARE(f.window.navigator().top(), form);
        // After the picker closes, focus lands on the collector field.
        QTRY_COMPARE(QApplication::focusWidget(), field(form, "collectorField")->lineEdit());
        keys(QStringLiteral("Moussa"));
        key(Qt::Key_Return);        // on to the destination
        keys(QStringLiteral("D"));  // the first name that starts with D
        key(Qt::Key_Down);
        QCOMPARE(*form->selectedRoute()->id, qint64(5));
        key(Qt::Key_Tab);  // the chips
        QCOMPARE(QApplication::focusWidget(), Fixture::chips(form));
        // Return on a chip selects it and moves on to the seats field, so the typed seats land
        // there.
        key(Qt::Key_Return);  // the first chip: Yassa
        keys(QStringLiteral("06, 07"));
        key(Qt::Key_Return);  // "Ajouter", back to the chips
        QCOMPARE(QApplication::focusWidget(), Fixture::chips(form));
        // Right moves between chips, and Space selects one just as Return does.
        key(Qt::Key_Right);
        key(Qt::Key_Space);  // Mafé
        keys(QStringLiteral("12"));
        key(Qt::Key_Tab);
        keys(QStringLiteral("sans sel"));
        key(Qt::Key_Return);
        QCOMPARE(Fixture::cardTitles(form), (QStringList{"2 x Menu Yassa", "1 x Menu Mafé"}));
        // Ctrl+Return saves. The body's ids, collector and second-line comment are then compared
        // as one string of JSON dumps.
        key(Qt::Key_Return, Qt::ControlModifier);
        QTRY_COMPARE(f.posts().size(), 1);
        const Json body = Fixture::body(f.posts().at(0));
        QCOMPARE(QString::fromStdString(body["vehicule_id"].dump() + body["route_id"].dump() +
                                        body["collector_name"].dump() + body["items"][1]["comment"].dump()),
                 QStringLiteral(R"("12""5""Moussa""sans sel")"));
        QCOMPARE(body["items"].size(), size_t(2));
        QTRY_COMPARE(f.window.snackBar(), QStringLiteral("Commande créée avec succès"));
        // As after a mouse save, focus returns to the destination box.
        QCOMPARE(QApplication::focusWidget(), form->findChild<QComboBox*>(QStringLiteral("destinationBox")));
    }
};

MESTIVA_TEST_MAIN(TestBusCmdScreen)
}  // namespace tst_bus_cmd_screen
#include "tst_bus_cmd_screen.moc"
