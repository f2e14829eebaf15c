/*
 * Tests that the order forms keep what is typed as a per-restaurant, per-user draft file, and that
 * they offer it again, restore it, or delete it. The Drafts fixture signs in user 7 over a plain
 * root screen. Its open pushes a form and waits for its four menu chips, and onDisk waits until
 * every DraftKeeper is idle and every write has finished before it looks at the file. fillBus
 * drives the whole bus form through the interface, and listedBusOrder is the backend's JSON
 * listing of that same order. The other cases check how the outcome of a save and its
 * Idempotency-Key decide whether the draft stays.
 */
#include "test_registry.h"
#include "views/order_taking_harness.h"

#include "models/error_texts.h"
#include "platform/draft_store.h"
#include "support/settle.h"
#include "views/companies/companies_screen.h"
#include "views/components/draft_keeper.h"
#include "views/order_taking/bus_cmd_screen.h"
#include "views/order_taking/perso_cmd_screen.h"

#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QToolButton>

#include <algorithm>

namespace tst_order_drafts {

using namespace order_taking_test;

namespace {

// The order forms of user 7 in restaurant 3, each opened over a plain screen.
struct Drafts : Fixture {
    // User 7 matches DraftStore(3, 7) in path; the plain root gives replaceAll and leaving a form
    // somewhere to land.
    Drafts() {
        window.backend().setUserId(7);
        window.start(new QWidget);
    }

    template <typename Screen>
    Screen* open() {
        auto* screen = new Screen;
        window.navigator().push(screen);
        // The tests check what shows next: a form whose menus never came fails there.
        (void)QTest::qWaitFor([&] { return chips(screen)->isVisible() && chips(screen)->count() == 4; },
                              5000);
        return screen;
    }
    // Only user 7's file; the user-8 test builds its own DraftStore(3, 8) path.
    [[nodiscard]] QString path(const char* form) const {
        return DraftStore(3, 7).filePath(QLatin1String(form));
    }
    // What reached the disk once no draft is being offered and the changes and writes are over.
    [[nodiscard]] bool onDisk(const char* form) {
        (void)QTest::qWaitFor([this] {
            const QList<DraftKeeper*> keepers = window.window().findChildren<DraftKeeper*>();
            return std::none_of(keepers.cbegin(), keepers.cend(),
                                [](const DraftKeeper* keeper) { return keeper->busy(); });
        });
        // Idle keepers are not enough: a write they queued may still be in flight, so the disk is
        // waited on before the file is checked.
        DraftStore::waitForDisk();
        return QFile::exists(path(form));
    }
    // The file as it is now, once the writes asked for are done.
    [[nodiscard]] static QByteArray drafted(const QString& file) {
        DraftStore::waitForDisk();
        QFile opened(file);
        // Gives an empty array when the file is missing, so a contains check fails instead of
        // stopping the test.
        return opened.open(QIODevice::ReadOnly) ? opened.readAll() : QByteArray();
    }
    [[nodiscard]] QString dialogText() const {
        // Reads the dialog's message label by its object name; callers first wait for a dialog
        // with QTRY_VERIFY.
        return window.openDialog()->findChild<QLabel*>(QStringLiteral("choiceDialogText"))->text();
    }

    // Fills a bus order the same way listedBusOrder describes it. The vehicle is 12, the collector
    // is Moussa and the route is the second destination. Yassa goes on seats 06 and 07 with a
    // comment, Mafé on seat 12, the note is Vite, and seat 14 is left typed but not added.
    void fillBus(BusCmdScreen* screen) {
        QTest::mouseClick(screen->findChild<QLineEdit*>(QStringLiteral("vehiculeField")), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<CompaniesScreen*>(window.navigator().top()));
        // The static_cast relies on the qobject_cast check just above it.
        auto* picker = static_cast<CompaniesScreen*>(window.navigator().top());
        QTRY_VERIFY(picker->findChild<CompanyCard*>());
        auto* card = picker->findChild<CompanyCard*>();
        QTest::mouseClick(card->header(), Qt::LeftButton);
        // The first vehicle row of the first company card; the next line expects id 12 from it.
        QTest::mouseClick(card->findChildren<QFrame*>(QStringLiteral("vehiculeRow")).at(0), Qt::LeftButton);
        QTRY_COMPARE(screen->selectedVehiculeId(), qint64(12));
        type(screen, "collectorField", QStringLiteral("Moussa"));
        auto* destination = screen->findChild<QComboBox*>(QStringLiteral("destinationBox"));
        QTRY_VERIFY(destination->isVisible());
        // Index 1 is the route that later shows as "Dakar - Mbour" and is sent as route 5.
        destination->setCurrentIndex(1);
        chip(screen, QStringLiteral("Menu Yassa"));
        type(screen, "seatsField", QStringLiteral("06, 07"));
        type(screen, "commentField", QStringLiteral("sans piment"));
        // Two seats make this a line of quantity 2, like the listed Yassa line.
        add(screen);
        chip(screen, QStringLiteral("Menu Mafé"));
        type(screen, "seatsField", QStringLiteral("12"));
        add(screen);
        QTest::keyClicks(screen->findChild<QPlainTextEdit*>(QStringLiteral("notesField")),
                         QStringLiteral("Vite"));
        // The next line, still being typed.
        type(screen, "seatsField", QStringLiteral("14"));
    }
};

// The order of fillBus as the backend lists it once recorded.
QByteArray listedBusOrder(int id = 40) {
    // One order item in the backend's shape; menu comes from the harness.
    const auto line = [](int id, int menuId, const char* price, int quantity, const char* seats) {
        return Json{{"id", id},
                    {"quantity", quantity},
                    {"unit_price", price},
                    {"seat_numbers", seats},
                    {"menu", menu(menuId, "Menu", price)}};
    };
    Json yassa = line(1, 7, "2500.00", 2, "06, 07");
    yassa["comment"] = "sans piment";
    // The total agrees with the lines: 2 × 2500.00 + 1 × 3000.50 = 8000.50.
    const Json order = {
        {"id", id},
        {"type", "bus"},
        {"note", "Vite"},
        {"total_amount", "8000.50"},
        {"created_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString()},
        {"trip",
         {{"id", 2}, {"collector_name", "Moussa"}, {"vehicule", {{"id", 12}}}, {"route", {{"id", 5}}}}},
        {"order_items", Json::array({yassa, line(2, 8, "3000.50", 1, "12")})}};
    // Wrapped under "orders", the same shape as the empty list routed in
    // saveOutcomeDecidesTheDraft.
    return QByteArray::fromStdString(Json{{"orders", Json::array({order})}}.dump());
}

}  // namespace

// The order forms keep what is typed until the backend confirms it or the user abandons it.
class TestOrderDrafts : public QObject {
    Q_OBJECT

private slots:
    void busDraftOutlivesTheFormAndComesBack_data() {
        QTest::addColumn<bool>("askedToKeep");
        QTest::newRow("kept on leaving") << true;
        QTest::newRow("form dropped without a question") << false;
    }
    void busDraftOutlivesTheFormAndComesBack() {
        QFETCH(bool, askedToKeep);
        Drafts f;
        QPointer<BusCmdScreen> screen = f.open<BusCmdScreen>();
        f.fillBus(screen);
        if (askedToKeep) {
            // Esc in the seats field makes the form ask about leaving, which is where keeping for
            // later is offered.
            QTest::keyClick(field(screen, "seatsField")->lineEdit(), Qt::Key_Escape);
            QTRY_VERIFY(f.window.openDialog());
            QVERIFY(f.window.answerDialog(QStringLiteral("Garder pour plus tard")));
        } else {
            // A sign-out replaces every screen; closing the window destroys them.
            f.window.navigator().replaceAll(new QWidget);
        }
        // The QPointer goes null once the form has been destroyed.
        QTRY_VERIFY(!screen);
        // Written at once when the form goes, not after the usual wait.
        DraftStore::waitForDisk();
        QVERIFY(QFile::exists(f.path("bus_order")));

        screen = f.open<BusCmdScreen>();
        QTRY_VERIFY(f.window.openDialog());
        // The summary's total is 8000.5, which is 2 × 2500 + 3000.50; the vehicle text comes from
        // the harness data.
        QCOMPARE(f.dialogText(), QStringLiteral("Reprendre la commande en cours ?\n\n"
                                                "Véhicule : Bus - DK-2345-AB - Sprinter\n"
                                                "Collecteur : Moussa\n"
                                                "2 lignes - Total : 8000.5 FCFA"));
        QVERIFY(f.window.answerDialog(QStringLiteral("Reprendre")));
        QTRY_COMPARE(Fixture::cardTitles(screen), (QStringList{"2 x Menu Yassa", "1 x Menu Mafé"}));
        QCOMPARE(screen->selectedVehiculeId(), qint64(12));
        QCOMPARE(field(screen, "collectorField")->text(), QStringLiteral("Moussa"));
        QCOMPARE(*screen->selectedRoute()->id, qint64(5));
        QCOMPARE(screen->findChild<QComboBox*>(QStringLiteral("destinationBox"))->currentText(),
                 QStringLiteral("Dakar - Mbour"));
        // The seat typed but never added comes back as the line still in progress.
        QCOMPARE(screen->seats(), QStringList{"14"});
        QCOMPARE(screen->findChild<QPlainTextEdit*>(QStringLiteral("notesField"))->toPlainText(),
                 QStringLiteral("Vite"));
        QCOMPARE(screen->commandes().at(0).comment, QStringLiteral("sans piment"));

        Fixture::save(screen);
        QTRY_COMPARE(f.window.snackBar(), QStringLiteral("Commande créée avec succès"));
        const Json sent = Fixture::body(f.posts().at(0));
        // The backend receives ids and the total as strings; the total loses its trailing zero,
        // giving 8000.5.
        QCOMPARE(sent["vehicule_id"], "12");
        QCOMPARE(sent["route_id"], "5");
        QCOMPARE(sent["total_amount"], "8000.5");
        QCOMPARE(sent["items"].size(), 2u);
        // Confirmed: the draft goes, and the vehicle and collector left for the next order make none.
        QVERIFY(!f.onDisk("bus_order"));
    }

    // Each row names how the save ends and whether the draft file must still exist afterwards.
    void saveOutcomeDecidesTheDraft_data() {
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<bool>("kept");
        QTest::newRow("confirmed") << "confirmed" << false;
        QTest::newRow("refused") << "refused" << true;
        QTest::newRow("no answer") << "unknown" << true;
        QTest::newRow("no answer, then found in the list") << "found" << false;
        QTest::newRow("confirmed after the form closed") << "closed" << false;
    }
    void saveOutcomeDecidesTheDraft() {
        QFETCH(QString, outcome);
        QFETCH(bool, kept);
        Drafts f;
        // Short timeouts turn a hung POST into a missing answer within 300 ms.
        f.window.backend().client().setTimeouts(std::chrono::milliseconds(300),
                                                std::chrono::milliseconds(300));
        if (outcome == u"refused")
            f.window.server().setRoute("POST", "/api/orders",
                                       ScriptedAnswer::json(422, R"({"message":"La route est invalide."})"));
        if (outcome == u"unknown" || outcome == u"closed" || outcome == u"found")
            f.window.server().setRoute("POST", "/api/orders", ScriptedAnswer::hang());
        // The list the orders tab holds: an identical order in it would be an earlier one.
        f.holdOrderListReloads();
        f.window.server().setRoute("GET", "/api/orders/3", ScriptedAnswer::json(200, R"({"orders":[]})"));
        QPointer<BusCmdScreen> screen = f.open<BusCmdScreen>();
        f.fillBus(screen);
        Fixture::save(screen);
        if (outcome == u"closed") {
            QTRY_COMPARE(f.window.server().pendingCount(), 1);
            // The form is replaced while its save is still out; the late 200 must then remove the
            // draft even though no form is left.
            f.window.navigator().replaceAll(new QWidget);
            QTRY_VERIFY(!screen);
            f.window.server().answerPending(0, ScriptedAnswer::json(200, kSaved));
        }
        if (outcome == u"found") {
            // Recorded all the same: the list the form reloads after the lost answer holds it.
            f.window.server().setRoute("GET", "/api/orders/3", ScriptedAnswer::json(200, listedBusOrder()));
            QTRY_COMPARE(f.window.snackBar(), QStringLiteral("Commande déjà enregistrée"));
            QCOMPARE(f.window.snackBarTextColor(), constants::kGreen);
            QVERIFY(screen->commandes().isEmpty());
        }
        // Waits for the save's own message, not the "Commande ajoutée" shown each time a line is
        // added.
        QTRY_VERIFY(!f.window.snackBar().isEmpty() && f.window.snackBar() != u"Commande ajoutée");
        QCOMPARE(f.onDisk("bus_order"), kept);
        // A single POST in every row: a refusal or a missing answer never leads to a resend here.
        QCOMPARE(f.posts().size(), 1);
    }

    // The draft is written at the press with the id the request carries. A form opened while that
    // save is out offers nothing; the confirmation then leaves nothing to offer, and a newer draft
    // typed meanwhile would have been left alone.
    void draftOfASaveOutIsNeverOfferedAsUnsent() {
        Drafts f;
        f.window.server().setRoute("POST", "/api/orders", ScriptedAnswer::hang());
        QPointer<BusCmdScreen> screen = f.open<BusCmdScreen>();
        f.fillBus(screen);
        Fixture::save(screen);
        QTRY_COMPARE(f.window.server().pendingCount(), 1);
        // The request carries a 36-character Idempotency-Key, and the draft written at the press
        // records the same value under sent.id.
        const QByteArray key = f.posts().at(0).header("Idempotency-Key");
        QCOMPARE(key.size(), 36);
        const Json draft = Json::parse(Drafts::drafted(f.path("bus_order")).toStdString());
        QCOMPARE(QByteArray::fromStdString(draft["sent"]["id"].get<std::string>()), key);

        QTest::keyClick(field(screen, "seatsField")->lineEdit(), Qt::Key_Escape);
        QTRY_VERIFY(f.window.openDialog());
        QVERIFY(f.window.answerDialog(QStringLiteral("Garder pour plus tard")));
        QTRY_VERIFY(!screen);
        screen = f.open<BusCmdScreen>();
        // The reopened form reports that the earlier order is still being sent and shows no offer
        // dialog.
        QTRY_VERIFY(
            f.window.snackBar().startsWith(QStringLiteral("La commande précédente est en cours d'envoi")));
        QVERIFY(!f.window.openDialog());

        // Answering the hung request is what settles it, with the form having been reopened in
        // between.
        f.window.server().answerPending(0, ScriptedAnswer::json(200, kSaved));
        QTRY_COMPARE(f.window.snackBar(), QStringLiteral("Commande créée avec succès"));
        QVERIFY(!f.onDisk("bus_order"));
        QVERIFY(!f.window.openDialog());
        QVERIFY(screen->commandes().isEmpty());
        QCOMPARE(f.posts().size(), 1);
    }

    // A draft whose save was sent without an answer is checked before anything else: resent under
    // its id where the backend honours ids, else looked for in the list.
    void restoredSentDraftIsCheckedFirst_data() {
        QTest::addColumn<bool>("honoured");
        QTest::addColumn<bool>("listed");
        QTest::newRow("backend honours ids: resent under the same id") << true << false;
        QTest::newRow("identical order listed: the user tells") << false << true;
        QTest::newRow("not listed: resent under the same id") << false << false;
    }
    void restoredSentDraftIsCheckedFirst() {
        QFETCH(bool, honoured);
        QFETCH(bool, listed);
        Drafts f;
        // Shortened so the check runs quickly; the default is put back at the end because the
        // setting is static and would carry into later tests.
        OrderForm::setSecondLookDelay(std::chrono::milliseconds(50));
        const QString key = QStringLiteral("7d3f1c9e-2b4a-4c1e-9f00-0123456789ab");
        OrderItem yassa{.quantity = QStringLiteral("2"),
                        .unitPrice = QStringLiteral("2500.00"),
                        .seatNumbers = QStringLiteral("06, 07"),
                        .comment = QStringLiteral("sans piment"),
                        .menu = Menu{.id = 7, .name = QStringLiteral("Menu Yassa")}};
        OrderItem mafe{.quantity = QStringLiteral("1"),
                       .unitPrice = QStringLiteral("3000.50"),
                       .seatNumbers = QStringLiteral("12"),
                       .menu = Menu{.id = 8, .name = QStringLiteral("Menu Mafé")}};
        // The same order that fillBus types, built directly so the test can write it as an
        // already-sent draft.
        OrderDraft sent{.vehiculeId = 12,
                        .vehiculeText = QStringLiteral("DK-2345-AB"),
                        .collector = QStringLiteral("Moussa"),
                        .routeId = 5,
                        .routeName = QStringLiteral("Dakar - Mbour"),
                        .notes = QStringLiteral("Vite"),
                        .lines = {yassa, mafe}};
        OrderDraft stored = sent;
        // Marked as sent a minute ago under key, with honoured telling whether the backend accepts
        // ids.
        stored.sent =
            OrderDraft::Sent{key, QDateTime::currentDateTimeUtc().addSecs(-60), sent.toJson(), honoured};
        // Written straight to user 7's store, so the form finds it as though an earlier session
        // had left it.
        DraftStore(3, 7).write(QStringLiteral("bus_order"), stored.toJson());
        if (listed)
            f.window.server().setRoute("GET", "/api/orders/3", ScriptedAnswer::json(200, listedBusOrder(41)));
        ScriptedAnswer replay = ScriptedAnswer::json(200, kSaved);
        // The answer echoes the key back, which is the case where the backend honours ids.
        replay.headers = {{"Idempotency-Key", key.toLatin1()}};
        f.window.server().setRoute("POST", "/api/orders",
                                   honoured ? replay : ScriptedAnswer::json(200, kSaved));

        QPointer<BusCmdScreen> screen = f.open<BusCmdScreen>();
        QTRY_VERIFY(f.window.openDialog());
        QVERIFY(f.window.answerDialog(QStringLiteral("Reprendre")));
        auto* retry = screen->findChild<PrimaryButton*>(QStringLiteral("retryButton"));
        if (!honoured) {
            // Without honoured ids the form sends nothing by itself: it shows a retry button and
            // waits for the user.
            QTRY_VERIFY(retry->isVisible());
            QVERIFY(f.posts().isEmpty());
            if (listed) {
                QVERIFY(screen->findChild<QLabel*>(QStringLiteral("unsettledText"))
                            ->text()
                            .startsWith(QStringLiteral("Une commande identique a été enregistrée à ")));
                // Telling the form that the listed order is this one settles the draft without any
                // POST.
                QTest::mouseClick(screen->findChild<PrimaryButton*>(QStringLiteral("mineButton")),
                                  Qt::LeftButton);
                QTRY_COMPARE(f.window.snackBar(), QStringLiteral("Commande déjà enregistrée"));
            } else {
                QTest::mouseClick(retry, Qt::LeftButton);
            }
        }
        if (!listed) {
            QTRY_COMPARE(f.window.snackBar(), QStringLiteral("Commande créée avec succès"));
            QCOMPARE(f.posts().size(), 1);
            // Resent under the original key, so a backend that honours ids can recognise a repeat.
            QCOMPARE(f.posts().at(0).header("Idempotency-Key"), key.toLatin1());
        }
        QTRY_VERIFY(screen->commandes().isEmpty());
        QVERIFY(!f.onDisk("bus_order"));
        OrderForm::setSecondLookDelay(OrderForm::kSecondLookDelay);
    }

    void abandonDeletesTheDraft_data() {
        QTest::addColumn<QString>("where");
        QTest::newRow("on leaving the form") << "leaving";
        QTest::newRow("when it is offered") << "offer";
    }
    void abandonDeletesTheDraft() {
        QFETCH(QString, where);
        Drafts f;
        QPointer<BusCmdScreen> screen = f.open<BusCmdScreen>();
        f.fillBus(screen);
        QTest::keyClick(field(screen, "seatsField")->lineEdit(), Qt::Key_Escape);
        QTRY_VERIFY(f.window.openDialog());
        // "Oui" abandons the order when leaving; otherwise the draft is kept and then abandoned
        // when it is offered again.
        QVERIFY(f.window.answerDialog(where == u"leaving" ? QStringLiteral("Oui")
                                                          : QStringLiteral("Garder pour plus tard")));
        QTRY_VERIFY(!screen);
        screen = f.open<BusCmdScreen>();
        if (where == u"offer") {
            QTRY_VERIFY(f.window.openDialog());
            QVERIFY(f.window.answerDialog(QStringLiteral("Abandonner")));
        }
        QTRY_VERIFY(!f.window.openDialog());
        QVERIFY(!f.onDisk("bus_order"));
        QVERIFY(screen->commandes().isEmpty());
        // Vehicle id 0: nothing from the abandoned draft was restored.
        QCOMPARE(screen->selectedVehiculeId(), qint64(0));
        QVERIFY(f.window.openDialog() == nullptr);
    }

    // Keys can reach a form before it has looked for a draft to offer (a busy start, keys typed ahead).
    void typingBeforeTheFormAsksIsKept() {
        Drafts f;
        // Pushed directly instead of through open, so the typing comes before the menus load and
        // before any draft is offered.
        auto* screen = new BusCmdScreen;
        f.window.navigator().push(screen);
        Fixture::type(screen, "collectorField", QStringLiteral("Awa"));
        // QTRY_VERIFY because the draft is written after the change, not during the keystrokes.
        QTRY_VERIFY(Drafts::drafted(f.path("bus_order")).contains("Awa"));
    }

    void anotherUserIsNeverOffered() {
        Drafts f;
        QPointer<BusCmdScreen> screen = f.open<BusCmdScreen>();
        f.fillBus(screen);
        f.window.navigator().replaceAll(new QWidget);
        QTRY_VERIFY(!screen);
        // Switching the user makes the next form look for a draft under DraftStore(3, 8).
        f.window.backend().setUserId(8);
        screen = f.open<BusCmdScreen>();
        // Lets pending work finish, so the absence of a dialog is not just an offer that has not
        // appeared yet.
        QVERIFY(testing::settle());
        QVERIFY(!f.window.openDialog());
        QVERIFY(screen->commandes().isEmpty());
        // Typing as user 8 makes a draft of user 8 and leaves user 7's as it was.
        const QByteArray before = Drafts::drafted(f.path("bus_order"));
        QVERIFY(before.contains("Moussa"));
        Fixture::type(screen, "collectorField", QStringLiteral("Awa"));
        QTRY_VERIFY(Drafts::drafted(DraftStore(3, 8).filePath(QStringLiteral("bus_order"))).contains("Awa"));
        QCOMPARE(Drafts::drafted(f.path("bus_order")), before);
    }

    void linesOfMenusGoneComeBackWithoutThem() {
        Drafts f;
        // Drafts store each line by menu id and name; menu 42 is not among the harness menus,
        // while 7 is.
        const Json line = {{"menu_id", 7},      {"menu_name", "Menu Yassa"}, {"category_name", "Plats"},
                           {"quantity", "1"},   {"unit_price", "2500.00"},   {"seat_numbers", "3"},
                           {"comment", nullptr}};
        Json gone = line;
        gone["menu_id"] = 42;
        gone["menu_name"] = "Menu Ghost";
        const Json draft = {{"version", 1}, {"collector", "Moussa"}, {"lines", Json::array({gone, line})}};
        // The store's folder may not exist yet, since no form has written a draft in this test.
        QVERIFY(QDir().mkpath(QFileInfo(f.path("bus_order")).absolutePath()));
        {
            // The inner scope closes the file, so its contents are complete before the form reads
            // them.
            QFile file(f.path("bus_order"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray::fromStdString(draft.dump()));
        }
        QPointer<BusCmdScreen> screen = f.open<BusCmdScreen>();
        QTRY_VERIFY(f.window.openDialog());
        // The offered total still counts both lines, 2 × 2500.00; once the missing menu's line is
        // dropped it becomes 2500.0.
        QVERIFY(f.dialogText().endsWith(QStringLiteral("2 lignes - Total : 5000.0 FCFA")));
        QVERIFY(f.window.answerDialog(QStringLiteral("Reprendre")));
        QTRY_COMPARE(f.window.snackBar(), QStringLiteral("Ligne retirée : le menu Menu Ghost n'existe plus"));
        QCOMPARE(Fixture::cardTitles(screen), QStringList{"1 x Menu Yassa"});
        QCOMPARE(screen->findChild<QLabel*>(QStringLiteral("totalLabel"))->text(),
                 QStringLiteral("2500.0 FCFA"));
        // The draft on disk follows.
        QTRY_VERIFY(!Drafts::drafted(f.path("bus_order")).contains("Menu Ghost"));
        QVERIFY(Drafts::drafted(f.path("bus_order")).contains("Menu Yassa"));
    }

    void personalDraftComesBackWithItsPickedAddress() {
        Drafts f;
        QPointer<PersoCmdScreen> screen = f.open<PersoCmdScreen>();
        auto* place = screen->findChild<QLineEdit*>(QStringLiteral("placeField"));
        QTRY_VERIFY(place->isVisible());
        Fixture::type(screen, "nameField", QStringLiteral("Fatou"));
        Fixture::type(screen, "phoneField", QStringLiteral("77 123 45 67"));
        // Typing "plat" brings up address suggestions; the first one is address 3, which is sent
        // later as "Plateau".
        QTest::keyClicks(place, QStringLiteral("plat"));
        QTRY_VERIFY(screen->suggestions()->isVisible());
        QListWidget* list = screen->suggestions();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QCOMPARE(screen->selectedAddressId(), qint64(3));
        Fixture::chip(screen, QStringLiteral("Bissap"));
        Fixture::add(screen);
        // Choosing the same chip twice makes two separate lines, which the restored cards show as
        // two "1 x Bissap".
        Fixture::chip(screen, QStringLiteral("Bissap"));
        Fixture::add(screen);
        f.window.navigator().replaceAll(new QWidget);
        QTRY_VERIFY(!screen);

        screen = f.open<PersoCmdScreen>();
        QTRY_VERIFY(f.window.openDialog());
        QCOMPARE(f.dialogText(), QStringLiteral("Reprendre la commande en cours ?\n\n"
                                                "Client : Fatou - 77 123 45 67\n"
                                                "2 lignes - Total : 1000.0 FCFA"));
        QVERIFY(f.window.answerDialog(QStringLiteral("Reprendre")));
        QTRY_COMPARE(Fixture::cardTitles(screen), (QStringList{"1 x Bissap", "1 x Bissap"}));
        QCOMPARE(screen->selectedAddressId(), qint64(3));
        Fixture::save(screen);
        QTRY_COMPARE(f.window.snackBar(), QStringLiteral("Commande créée avec succès"));
        const Json sent = Fixture::body(f.posts().at(0));
        // The address id goes out as the string "3", so the dump is compared with a JSON string.
        QCOMPARE(sent["address_id"].dump(), Json("3").dump());
        QCOMPARE(sent["delivery_address"], "Plateau");
        QCOMPARE(sent["customer_name"], "Fatou");
        QVERIFY(!f.onDisk("personal_order"));
    }
};

MESTIVA_TEST_MAIN(TestOrderDrafts)
}  // namespace tst_order_drafts
#include "tst_order_drafts.moc"
