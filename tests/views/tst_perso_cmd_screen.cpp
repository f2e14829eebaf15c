/*
 * Drives the personal-order form through a scripted backend and checks what it sends and shows.
 * PersoForm opens PersoCmdScreen in the fixture's window and waits until the chips and the place
 * field are up. It then offers helpers to read or click suggestions, fill the customer and add a
 * line. Tests type into the place field and check the suggestion list's content and geometry. They
 * then save and inspect the JSON body posted to the server. Routes set to hang let a test choose
 * when an answer arrives, through pendingCount and answerPending, so the form can be observed
 * mid-save, after success, after failure and after being closed.
 */
#include "test_registry.h"
#include "views/order_taking_harness.h"

#include "support/settle.h"
#include "views/order_taking/perso_cmd_screen.h"

#include <QListWidget>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

namespace tst_perso_cmd_screen {

using namespace order_taking_test;

namespace {

// The constructor starts the window on a blank widget, then pushes the screen. It waits for the
// screen's widgets, so every test begins on a loaded, visible form.
struct PersoForm : Fixture {
    PersoForm() {
        window.start(new QWidget);
        screen = new PersoCmdScreen;
        window.navigator().push(screen);
        // Waits up to 5000 ms for the chip row to be visible with four chips. Typing before that
        // would act on a form still loading.
        QTRY_VERIFY_WITH_TIMEOUT(chips(screen)->isVisible() && chips(screen)->count() == 4, 5000);
        QTRY_VERIFY(place()->isVisible());
    }
    [[nodiscard]] QLineEdit* place() const {
        return screen->findChild<QLineEdit*>(QStringLiteral("placeField"));
    }
    // Returns an empty list whenever the suggestion widget is hidden, so items left in a hidden
    // list never count as offered.
    [[nodiscard]] QStringList offered() const {
        QStringList texts;
        if (screen->suggestions()->isVisible())
            for (int i = 0; i < screen->suggestions()->count(); ++i)
                texts << screen->suggestions()->item(i)->text();
        return texts;
    }
    // Clicks the centre of the row's rectangle in viewport coordinates, as a user would. The row
    // must exist.
    void clickSuggestion(int row) {
        QListWidget* list = screen->suggestions();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
    // Just under the place field, as wide as it.
    [[nodiscard]] QRect underThePlace() const {
        const QPoint below = place()->mapTo(screen.data(), QPoint(0, place()->height() + 2));
        return {below, QSize(place()->width(), screen->suggestions()->height())};
    }
    void customer() {
        type(screen, "nameField", QStringLiteral("Fatou"));
        type(screen, "phoneField", QStringLiteral("77 123 45 67"));
    }
    // A line is a chip choice followed by the add button. Without a chosen menu the add is
    // refused.
    void line(const QString& menu) {
        chip(screen, menu);
        add(screen);
    }

    // A QPointer becomes null when the screen is deleted, which closedWhileSaving relies on to see
    // the screen go.
    QPointer<PersoCmdScreen> screen;
};

}  // namespace

class TestPersoCmdScreen : public QObject {
    Q_OBJECT

private slots:
    // Matching ignores case and accepts any substring. "ATE" finds "Plateau" mid-word, and two
    // addresses with the same text are both listed.
    void suggestionsContainTheTextInAnyCase_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("gare") << "gare" << QStringList{"Gare routière", "Rue de la GARE"};
        QTest::newRow("middle of a word") << "ATE" << QStringList{"Plateau", "Plateau"};
        QTest::newRow("none") << "Yoff" << QStringList{};
    }
    void suggestionsContainTheTextInAnyCase() {
        QFETCH(QString, typed);
        QFETCH(QStringList, offered);
        PersoForm f;
        QTest::keyClicks(f.place(), typed);
        QCOMPARE(f.offered(), offered);
        // Selecting all and deleting empties the field, and an empty field must hide the list.
        f.place()->selectAll();
        QTest::keyClick(f.place(), Qt::Key_Backspace);
        QCOMPARE(f.offered(), QStringList{});
    }

    // An open list stays under the field while the window is resized and the form scrolled.
    void suggestionsFollowTheField() {
        PersoForm f;
        // Resizing goes through the window manager, so the size is awaited with QTRY before any
        // geometry is measured.
        f.window.window().resize(1280, 800);
        QTRY_COMPARE(f.window.window().size(), QSize(1280, 800));
        QTest::keyClicks(f.place(), QStringLiteral("gare"));
        QCOMPARE(f.offered().size(), 2);
        QCOMPARE(f.screen->suggestions()->geometry(), f.underThePlace());
        // After each resize the list must sit under the field again and stay inside the screen's
        // own rectangle.
        for (const QSize size : {QSize(800, 600), QSize(1280, 800), QSize(800, 600)}) {
            f.window.window().resize(size);
            QTRY_COMPARE(f.window.window().size(), size);
            QTRY_COMPARE(f.screen->suggestions()->geometry(), f.underThePlace());
            QVERIFY(f.screen->rect().contains(f.screen->suggestions()->geometry()));
        }
        // Scrolling by 40 needs a range above 40. The list must then move up by exactly 40 pixels
        // and stay aligned with the field.
        QScrollBar* scroll = f.screen->findChild<QScrollArea*>()->verticalScrollBar();
        QVERIFY(scroll->maximum() > 40);
        const QRect before = f.screen->suggestions()->geometry();
        scroll->setValue(40);
        QTRY_COMPARE(f.screen->suggestions()->geometry(), before.translated(0, -40));
        QCOMPARE(f.screen->suggestions()->geometry(), f.underThePlace());
    }

    // What the order is sent with after each way of filling the place.
    void addressIdFollowsThePickedText_data() {
        QTest::addColumn<QString>("moves");
        QTest::addColumn<QString>("sentText");
        QTest::addColumn<int>("sentId");  // 0: null
        QTest::newRow("pick") << "pick"
                              << "Rue de la GARE" << 2;
        QTest::newRow("pick then edit") << "pick edit"
                                        << "Rue de la GARE2" << 0;
        QTest::newRow("pick then Enter") << "pick enter"
                                         << "Rue de la GARE" << 0;
        QTest::newRow("pick A then paste B") << "pick paste"
                                             << "Plateau" << 0;
        QTest::newRow("pick by keys") << "keys"
                                      << "Rue de la GARE" << 2;
        // Typing "plat" lists two "Plateau" rows, and clicking row 1 sends id 5. The id comes from
        // the row picked, not from the text.
        QTest::newRow("second of two alike") << "second"
                                             << "Plateau" << 5;
        QTest::newRow("typed, never picked") << "typed"
                                             << "plateau" << 0;
    }
    void addressIdFollowsThePickedText() {
        QFETCH(QString, moves);
        QFETCH(QString, sentText);
        QFETCH(int, sentId);
        PersoForm f;
        f.customer();
        if (moves == u"second") {
            QTest::keyClicks(f.place(), QStringLiteral("plat"));
            f.clickSuggestion(1);
        } else if (moves == u"typed") {
            QTest::keyClicks(f.place(), QStringLiteral("plateau"));
        } else if (moves == u"keys") {
            QTest::keyClicks(f.place(), QStringLiteral("gare"));
            QTest::keyClick(f.place(), Qt::Key_Down);
            QTest::keyClick(f.place(), Qt::Key_Down);
            QTest::keyClick(f.place(), Qt::Key_Return);
        } else {
            QTest::keyClicks(f.place(), QStringLiteral("gare"));
            f.clickSuggestion(1);
        }
        // Any pick closes the list. Typing alone leaves it open.
        QCOMPARE(f.screen->suggestions()->isVisible(), moves == u"typed");
        if (moves == u"pick edit") QTest::keyClicks(f.place(), QStringLiteral("2"));
        if (moves == u"pick enter") QTest::keyClick(f.place(), Qt::Key_Return);
        if (moves == u"pick paste") {
            f.place()->selectAll();
            f.place()->insert(QStringLiteral("Plateau"));
        }
        f.line(QStringLiteral("Menu Yassa"));
        Fixture::save(f.screen);
        QTRY_COMPARE(f.posts().size(), 1);
        const Json body = Fixture::body(f.posts().at(0));
        // The id is sent as a JSON string of the number, "2" rather than 2, or as JSON null when
        // sentId is 0.
        QCOMPARE(QString::fromStdString(body["delivery_address"].get<std::string>()), sentText);
        QCOMPARE(body["address_id"].dump(),
                 sentId ? Json(std::to_string(sentId)).dump() : Json(nullptr).dump());
    }

    // After "Ajouter" the chip selection clears but the comment stays for the next line. Two
    // identical lines stay as two separate cards.
    void sendsTheWholeOrder() {
        PersoForm f;
        f.customer();
        QTest::keyClicks(f.place(), QStringLiteral("Ouakam"));
        Fixture::type(f.screen, "commentField", QStringLiteral("bien chaud"));
        f.line(QStringLiteral("Menu Mafé"));
        QVERIFY(!Fixture::chips(f.screen)->selectedMenu());
        QCOMPARE(field(f.screen, "commentField")->text(),
                 QStringLiteral("bien chaud"));  // kept after "Ajouter"
        f.line(QStringLiteral("Menu Mafé"));
        QCOMPARE(Fixture::cardTitles(f.screen), (QStringList{"1 x Menu Mafé", "1 x Menu Mafé"}));
        QTest::keyClicks(f.screen->findChild<QPlainTextEdit*>(QStringLiteral("notesField")),
                         QStringLiteral("Portail bleu"));
        // Ctrl+S saves from inside the place field, with no button press.
        QTest::keyClick(f.place(), Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE(f.posts().size(), 1);
        const Json line = {{"menu_id", 8},
                           {"quantity", 1.0},
                           {"unit_price", 3000.5},
                           {"seat_numbers", ""},
                           {"comment", "bien chaud"}};
        // Comparing dumps checks every key and each value's JSON type. For example, quantity is
        // the number 1.0 while total_amount is the string "6001.0", which is 2 × 3000.5.
        const Json expected = {{"restaurant_id", "3"},         {"type", "personal"},
                               {"delivery_type", "delivery"},  {"statut", "waiting"},
                               {"delivery_address", "Ouakam"}, {"address_id", nullptr},
                               {"seat_numbers", ""},           {"note", "Portail bleu"},
                               {"total_amount", "6001.0"},     {"items", Json::array({line, line})},
                               {"customer_name", "Fatou"},     {"customer_phone", "77 123 45 67"}};
        QCOMPARE(Fixture::body(f.posts().at(0)).dump(), expected.dump());
    }

    // Each row leaves out one required piece. Save must then be refused with the same message.
    void refusals_data() {
        QTest::addColumn<QString>("missing");
        QTest::newRow("name") << "name";
        QTest::newRow("phone") << "phone";
        QTest::newRow("place") << "place";
        QTest::newRow("lines") << "lines";
    }
    void refusals() {
        QFETCH(QString, missing);
        PersoForm f;
        // Adding with no menu chosen shows the refusal message and creates no line.
        Fixture::add(f.screen);  // no menu chosen
        QCOMPARE(f.window.snackBar(), QStringLiteral("Veuillez remplir tous les champs"));
        QVERIFY(f.screen->commandes().isEmpty());
        if (missing != u"name") Fixture::type(f.screen, "nameField", QStringLiteral("Fatou"));
        if (missing != u"phone") Fixture::type(f.screen, "phoneField", QStringLiteral("77"));
        if (missing != u"place") QTest::keyClicks(f.place(), QStringLiteral("Ouakam"));
        if (missing != u"lines") f.line(QStringLiteral("Bissap"));
        Fixture::save(f.screen);
        QCOMPARE(f.window.snackBar(), QStringLiteral("Veuillez remplir tous les champs"));
        // Settling lets queued events and requests run, so a post sent late would be caught by the
        // emptiness check below.
        QVERIFY(testing::settle());
        QVERIFY(f.posts().isEmpty());
        // The line added before saving stays in the list. Only the row that skips the line ends
        // with none.
        QCOMPARE(f.screen->commandes().size(), missing == u"lines" ? 0 : 1);
    }

    // The customer's fields stay as sent while the order is out; the message and the empty form come
    // with the backend's answer, while the lists reload behind and the order list stays shown.
    void successAtTheAnswerWithFieldsFrozenMeanwhile() {
        PersoForm f;
        f.customer();
        QTest::keyClicks(f.place(), QStringLiteral("gare"));
        f.clickSuggestion(0);
        Fixture::type(f.screen, "commentField", QStringLiteral("sans sel"));
        f.line(QStringLiteral("Bissap"));
        // Order-list reloads and the address GET are held too, so both reloads are still pending
        // when the form is checked.
        f.holdOrderListReloads();
        f.window.server().setRoute("POST", "/api/orders", ScriptedAnswer::hang());
        f.window.server().setRoute("GET", "/api/addresses/3", ScriptedAnswer::hang());
        // Clearing here means that later requestsTo calls see only requests made after the save.
        f.window.server().clearRequests();
        Fixture::save(f.screen);
        // One pending request means the post is out. The save button is then hidden, and a key
        // typed in the phone field leaves its text unchanged.
        QTRY_COMPARE(f.window.server().pendingCount(), 1);
        QVERIFY(!f.screen->findChild<BusyButton*>(QStringLiteral("saveButton"))->button()->isVisible());
        QTest::keyClicks(field(f.screen, "phoneField")->lineEdit(), QStringLiteral("8"));
        QCOMPARE(field(f.screen, "phoneField")->text(), QStringLiteral("77 123 45 67"));

        f.window.server().answerPending(0, ScriptedAnswer::json(200, kSaved));
        QTRY_COMPARE(f.window.snackBar(), QStringLiteral("Commande créée avec succès"));
        // Both reloads were asked for and are still out.
        QTRY_VERIFY(!f.window.requestsTo("/api/orders/3").isEmpty() &&
                    !f.window.requestsTo("/api/addresses/3").isEmpty());
        // The two reloads plus nothing answered yet give at least 2 pending requests.
        QVERIFY(f.window.server().pendingCount() >= 2);
        // The order list stays on screen while its reload runs.
        QVERIFY(orderProvider().state().hasData());
        // The success empties the lines, customer fields, place and picked address id, but keeps
        // the comment. Focus goes to the name field so the next order can be typed at once.
        QVERIFY(f.screen->commandes().isEmpty());
        for (const char* name : {"nameField", "phoneField"}) QVERIFY(field(f.screen, name)->text().isEmpty());
        QVERIFY(f.place()->text().isEmpty());
        QCOMPARE(f.screen->selectedAddressId(), qint64(0));
        QCOMPARE(field(f.screen, "commentField")->text(), QStringLiteral("sans sel"));
        QVERIFY(field(f.screen, "nameField")->lineEdit()->hasFocus());
        QTest::keyClicks(field(f.screen, "nameField")->lineEdit(), QStringLiteral("Awa"));
        QCOMPARE(field(f.screen, "nameField")->text(), QStringLiteral("Awa"));
    }

    // A 500 answer shows the red message and keeps every entry, so the user can retry.
    void failureKeepsEverything() {
        PersoForm f;
        f.window.server().setRoute("POST", "/api/orders", ScriptedAnswer::json(500, "{}"));
        f.customer();
        QTest::keyClicks(f.place(), QStringLiteral("Ouakam"));
        f.line(QStringLiteral("Bissap"));
        Fixture::save(f.screen);
        QTRY_COMPARE(f.window.snackBarTextColor(), constants::kRed);
        QCOMPARE(f.screen->commandes().size(), 1);
        QCOMPARE(field(f.screen, "nameField")->text(), QStringLiteral("Fatou"));
        QCOMPARE(f.place()->text(), QStringLiteral("Ouakam"));
    }

    // Closed while its save runs: the reloads still run and the message still shows.
    void closedWhileSaving() {
        PersoForm f;
        f.window.server().setRoute("POST", "/api/orders", ScriptedAnswer::hang());
        f.customer();
        QTest::keyClicks(f.place(), QStringLiteral("Ouakam"));
        f.line(QStringLiteral("Bissap"));
        Fixture::save(f.screen);
        QTRY_COMPARE(f.window.server().pendingCount(), 1);
        QTest::keyClick(f.place(), Qt::Key_Escape);
        QTRY_VERIFY(f.window.openDialog());
        QVERIFY(f.window.answerDialog(QStringLiteral("Oui")));
        QTRY_VERIFY(!f.screen);
        // Requests are cleared before answering, so the reload checks below count only what
        // follows the answer.
        f.window.server().clearRequests();
        f.window.server().answerPending(0, ScriptedAnswer::json(200, kSaved));
        QTRY_COMPARE(f.window.snackBar(), QStringLiteral("Commande créée avec succès"));
        // The reloads start behind the message.
        QTRY_VERIFY(!f.window.requestsTo("/api/orders/3").isEmpty());
        QTRY_VERIFY(!f.window.requestsTo("/api/addresses/3").isEmpty());
    }
};

MESTIVA_TEST_MAIN(TestPersoCmdScreen)
}  // namespace tst_perso_cmd_screen
#include "tst_perso_cmd_screen.moc"
