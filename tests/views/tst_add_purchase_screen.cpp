/*
 * Drives an AddPurchaseScreen inside a ScreenWindow whose scripted server answers the product
 * lists and purchase posts, then checks what the screen shows and the JSON body it posts. Each
 * test builds its own Fixture, which sets the routes before the screen starts and waits until the
 * grid holds four tiles. Its helpers tap tiles, retype fields through key events, press save and
 * read back the recorded requests. Several tests hang the post, shorten timeouts or swap routes
 * mid-test to stage lost answers, refusals and resends, comparing the Idempotency-Key header
 * across posts. Draft tests switch to user 7 and read or write the file under DraftStore(3, 7).
 */
#include "test_registry.h"
#include "views/stock_fixture.h"

#include "models/error_texts.h"
#include "platform/draft_store.h"
#include "providers/transaction_provider.h"
#include "support/settle.h"
#include "views/components/draft_keeper.h"
#include "views/components/primary_button.h"
#include "views/components/toggle_switch.h"
#include "views/components/unsettled_panel.h"
#include "views/constants.h"
#include "views/stock/add_purchase_screen.h"
#include "views/stock/product_grid.h"

#include <QFile>
#include <QPointer>
#include <QtTest/QtTest>

#include <algorithm>

namespace tst_add_purchase_screen {

using namespace stock_fixture;

namespace {

// Success answer for a purchase post; the tests that get it expect its message in the snack bar,
// while an answer without a message (savingReloadsAndFreezesOnce) shows the shorter "Achat
// enregistré.".
const QByteArray kSaved =
    R"({"message":"Achat enregistré avec succès","transaction":{"id":9,"type":"purchase"}})";

// Per-test setup: members are built in declaration order, so the fake clock exists before the
// window, and the window before the screen it starts.
class Fixture {
public:
    // Routes are set before start() so the screen's first product and transaction loads already
    // hit them; the grid fills asynchronously, hence the retrying wait for four rows.
    Fixture() {
        serveLists(window, kProducts, Json::array());
        window.server().setRoute("POST", "/api/transactions", ScriptedAnswer::json(200, kSaved));
        screen = window.start(new AddPurchaseScreen);
        QTRY_COMPARE(grid()->model()->rowCount(), 4);
    }

    // Looked up by object name on every call, because reopenAsUser and leavingWithRowsAsksFirst
    // replace the screen the fixture points at.
    [[nodiscard]] ProductGridView* grid() const {
        return screen->findChild<ProductGridView*>(QStringLiteral("productGrid"));
    }
    // Clicks the centre of the tile whose product name matches; each tap adds one unit, so tapping
    // the same tile three times gives one row with quantity 3.
    void tap(const QString& name) {
        auto* model = static_cast<ProductGridModel*>(grid()->model());
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->productAt(row).name == name) {
                QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                                  grid()->visualRect(model->index(row)).center());
                return;
            }
        }
        // Reached only when no tile carries the name, for example while the search filter hides
        // it.
        QFAIL("no such tile");
    }
    // Rows are indexed in the order their products were first tapped: after Sucre then Riz brisé,
    // row 0 is Sucre and row 1 is Riz brisé.
    [[nodiscard]] QLineEdit* quantityOf(int row) const { return screen->rows().at(row).quantityField; }
    [[nodiscard]] QLineEdit* priceOf(int row) const { return screen->rows().at(row).priceField; }
    [[nodiscard]] QLineEdit* line(const char* name) const {
        return screen->findChild<QLineEdit*>(QLatin1String(name));
    }
    // Select-all, Backspace, then typing, so the screen sees real key edits; an empty text leaves
    // the field cleared.
    void retype(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    void save() { press(screen, "saveButton"); }
    [[nodiscard]] QList<RecordedRequest> posts() { return window.requestsTo("/api/transactions"); }
    // The purchase body as sent, once it has arrived.
    [[nodiscard]] Json sentBody() {
        // QTRY_COMPARE returns on failure, which a function returning Json cannot do, so the wait
        // for exactly one post runs inside a void lambda.
        [&] { QTRY_COMPARE(posts().size(), 1); }();
        return Json::parse(posts().constFirst().body.toStdString());
    }

    // A new purchase screen over a plain one, for user 7, whose drafts it keeps.
    void reopenAsUser() {
        // The user id is set before the new screen is built, so the screen reads and writes user
        // 7's drafts.
        window.backend().setUserId(7);
        // Replacing the stack with a plain widget closes the old screen; the QPointer nulls once
        // it is deleted, and the wait makes sure it is gone before the new one is pushed.
        window.navigator().replaceAll(new QWidget);
        QTRY_VERIFY(!screen);
        screen = new AddPurchaseScreen;
        // Pushed over the plain widget so that leaving the screen has somewhere to go back to.
        window.navigator().push(screen);
        QTRY_COMPARE(grid()->model()->rowCount(), 4);
    }
    [[nodiscard]] QString dialogText() const {
        return window.openDialog()->findChild<QLabel*>(QStringLiteral("choiceDialogText"))->text();
    }
    // Waits for pending draft writes, then returns the file's bytes, or an empty array when it
    // cannot be opened.
    [[nodiscard]] static QByteArray drafted() {
        DraftStore::waitForDisk();
        QFile file(DraftStore(3, 7).filePath(QStringLiteral("purchase")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Whether a draft is on disk once no draft is being offered and the changes and writes are over.
    [[nodiscard]] bool onDisk() {
        (void)QTest::qWaitFor([this] {
            const QList<DraftKeeper*> keepers = window.window().findChildren<DraftKeeper*>();
            return std::none_of(keepers.cbegin(), keepers.cend(),
                                [](const DraftKeeper* keeper) { return keeper->busy(); });
        });
        DraftStore::waitForDisk();
        return QFile::exists(DraftStore(3, 7).filePath(QStringLiteral("purchase")));
    }

    // The key each post carried, in order.
    [[nodiscard]] QList<QByteArray> keys() {
        QList<QByteArray> sent;
        // One entry per post, in the same order as posts(), so keys().at(i) belongs to
        // posts().at(i).
        for (const RecordedRequest& post : posts()) sent.append(post.header("Idempotency-Key"));
        return sent;
    }
    // Sucre at 2 000 sent, its answer lost: the panel offers what is known. `listedAfter`: the
    // purchases the backend lists once it has the request.
    void loseTheAnswer(const QByteArray& listedAfter = {}) {
        // The list known at the press must be loaded first, since a later list is compared against
        // it.
        QTRY_VERIFY(transactionProvider().state().hasData());
        // 300 ms timeouts let the hanging post fail quickly instead of holding the test for
        // seconds.
        window.backend().client().setTimeouts(std::chrono::milliseconds(300), std::chrono::milliseconds(300));
        window.server().setRoute("POST", "/api/transactions", ScriptedAnswer::hang());
        tap(QStringLiteral("Sucre"));
        save();
        // A purchase found in the list closes at once, its green bar over the red one.
        if (!listedAfter.isEmpty())
            serveTransactions(listedAfter);
        else
            QTRY_COMPARE(window.snackBar(), errors::kUnconfirmed);
        // Restored to 5000 ms so the later look, resend and held answers are not cut off by the
        // short timeout.
        window.backend().client().setTimeouts(std::chrono::milliseconds(5000),
                                              std::chrono::milliseconds(5000));
    }
    void serveTransactions(const QByteArray& transactions) {
        // The backend wraps the list in an object under "transactions"; the caller passes only the
        // array.
        window.server().setRoute("GET", "/api/transactions/3",
                                 ScriptedAnswer::json(200, R"({"transactions":)" + transactions + '}'));
    }
    [[nodiscard]] QPushButton* retry() const {
        return screen->findChild<QPushButton*>(QStringLiteral("retryButton"));
    }
    [[nodiscard]] UnsettledPanel* panel() const { return screen->findChild<UnsettledPanel*>(); }
    [[nodiscard]] QPushButton* saveButton() const {
        // The inner QPushButton of the BusyButton, whose enabled state says whether another save
        // may be pressed.
        return screen->findChild<BusyButton*>(QStringLiteral("saveButton"))->button();
    }
    // Answers the held resend as an echoing backend does.
    void answerResend(int index) {
        // Exactly one request must be held, and the post at index must already be recorded before
        // its key is echoed.
        QTRY_COMPARE(window.server().pendingCount(), 1);
        QCOMPARE_GT(posts().size(), index);
        ScriptedAnswer saved = ScriptedAnswer::json(200, kSaved);
        // Echoing the post's own Idempotency-Key is what marks this backend as one that replays
        // keyed requests.
        saved.headers.append({"Idempotency-Key", posts().at(index).header("Idempotency-Key")});
        window.server().answerPending(0, saved);
    }

    // Fixed time for the screen; recordedSucre's created_at is compared against it.
    FakeClock clock{QDateTime(QDate(2024, 5, 2), QTime(20, 0))};
    ScreenWindow window;
    // Guarded pointer: it nulls itself when the navigator deletes the screen, which reopenAsUser
    // and the draft tests wait for.
    QPointer<AddPurchaseScreen> screen;
};

// Sucre at 2 000, paid, as the backend lists it after the press.
QByteArray recordedSucre(const char* createdAt) {
    // Amounts are strings as the backend lists them; one Sucre line at 2000 with product id 4, the
    // same id the screen posts for Sucre.
    const Json purchase = {{"id", 9},
                           {"type", "purchase"},
                           {"total_amount", "2000.00"},
                           {"paid_amount", "2000.00"},
                           {"discount", "0.00"},
                           {"created_at", createdAt},
                           {"order", nullptr},
                           {"transaction_items", Json::array({{{"id", 1},
                                                               {"product_id", 4},
                                                               {"quantity", 1},
                                                               {"unit_price", "2000.00"},
                                                               {"product", product(4, "Sucre", "2000")}}})}};
    // Dumped as a one-element array, ready for serveTransactions to wrap.
    return QByteArray::fromStdString(Json::array({purchase}).dump());
}

}  // namespace

class TestAddPurchaseScreen : public QObject {
    Q_OBJECT

private slots:
    // Set once before every test, so the created_at stamps below are read in that zone: 19:00:03Z
    // is 20:00:03 at UTC+1, three seconds after the fixture clock.
    void initTestCase() { useLagosTime(); }

    // Amounts are exact to the hundredth; what was typed goes out as typed.
    void amountsAndBody_data() {
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("quantity");  // empty: left as created
        QTest::addColumn<QString>("toPay");     // empty: left as computed
        QTest::addColumn<QString>("total");
        // Three strings joined with single spaces, compared as one string in amountsAndBody.
        QTest::addColumn<std::string>("sent");  // total, paid, discount
        QTest::addColumn<std::string>("details");
        QTest::newRow("1.1 x 650") << "Riz brisé"
                                   << "1.1"
                                   << ""
                                   << "715.0" << std::string("715.0 715.0 0.0")
                                   << std::string(R"([{"product_id":1,"quantity":1.1,"unit_price":650.0}])");
        // 1/3 is read as a fraction: the quantity goes out unrounded as 0.3333333333333333, and
        // only the total is rounded to the hundredth, 333.33.
        QTest::newRow("1/3 x 1000")
            << "Huile"
            << "1/3"
            << ""
            << "333.33" << std::string("333.33 333.33 0.0")
            << std::string(R"([{"product_id":2,"quantity":0.3333333333333333,"unit_price":1000.0}])");
        // Discount is total minus paid: 5000.3 - 4500.1 = 500.2, with "4500,1" read as a decimal
        // comma.
        QTest::newRow("discount 5000.3 - 4500.1")
            << "Oignons"
            << ""
            << "4500,1"
            << "5000.3" << std::string("5000.3 4500.1 500.2")
            << std::string(R"([{"product_id":3,"quantity":1,"unit_price":5000.3}])");
        // "6 000" reads the space as a thousands separator; paying more than 5000.3 leaves the
        // discount at 0.0 instead of going negative.
        QTest::newRow("more than the total: no discount")
            << "Oignons"
            << ""
            << "6 000"
            << "5000.3" << std::string("5000.3 6000.0 0.0")
            << std::string(R"([{"product_id":3,"quantity":1,"unit_price":5000.3}])");
        QTest::newRow("typed 2 goes as 2.0")
            << "Sucre"
            << "2"
            << ""
            << "4000.0" << std::string("4000.0 4000.0 0.0")
            << std::string(R"([{"product_id":4,"quantity":2.0,"unit_price":2000.0}])");
        // 2,5 x 650 = 1625.0, the comma read as a decimal point in a quantity.
        QTest::newRow("decimal comma")
            << "Riz brisé"
            << "2,5"
            << ""
            << "1625.0" << std::string("1625.0 1625.0 0.0")
            << std::string(R"([{"product_id":1,"quantity":2.5,"unit_price":650.0}])");
    }
    // Details are compared by their dump, so key order and number format must match exactly.
    void amountsAndBody() {
        QFETCH(QString, product);
        QFETCH(QString, quantity);
        QFETCH(QString, toPay);
        QFETCH(QString, total);
        QFETCH(std::string, sent);
        QFETCH(std::string, details);
        Fixture f;
        f.tap(product);
        // Row 0 is the only row, since one tile was tapped.
        if (!quantity.isEmpty()) f.retype(f.quantityOf(0), quantity);
        if (!toPay.isEmpty()) f.retype(f.line("toPayField"), toPay);
        QCOMPARE(f.line("totalField")->text(), total);
        f.save();
        const Json body = f.sentBody();
        QCOMPARE(body["type"].get<std::string>(), std::string("purchase"));
        const std::string amounts = body["total_amount"].get<std::string>() + " " +
                                    body["paid_amount"].get<std::string>() + " " +
                                    body["discount"].get<std::string>();
        QCOMPARE(amounts, sent);
        QCOMPARE(body["details"].dump(), details);
    }

    // Live: the line total; on save: sent or refused with a message naming the field.
    void typedQuantities_data() {
        QTest::addColumn<QString>("typed");
        // Sucre is priced at 2000, so each line total is quantity x 2000: 1/4 gives 500.0 and 2,5
        // gives 5000.0.
        QTest::addColumn<QString>("lineTotal");
        QTest::addColumn<bool>("refused");
        QTest::newRow("1/4") << "1/4"
                             << "500.0" << false;
        QTest::newRow("2,5") << "2,5"
                             << "5000.0" << false;
        QTest::newRow("empty counts 1") << ""
                                        << "2000.0" << false;
        // 0 and negative quantities are refused on save; meanwhile the label keeps the total of
        // the last valid quantity, 1 x 2000.
        QTest::newRow("0 keeps the previous") << "0"
                                              << "2000.0" << true;
        QTest::newRow("-2 keeps the previous") << "-2"
                                               << "2000.0" << true;
        // An unfinished fraction shows as quantity 1 while typing but is still refused when
        // saving.
        QTest::newRow("1/ counts 1 until refused") << "1/"
                                                   << "2000.0" << true;
        QTest::newRow("NaN") << "NaN"
                             << "2000.0" << true;
    }
    void typedQuantities() {
        QFETCH(QString, typed);
        QFETCH(QString, lineTotal);
        QFETCH(bool, refused);
        Fixture f;
        f.tap(QStringLiteral("Sucre"));
        f.retype(f.quantityOf(0), typed);
        QCOMPARE(f.screen->rows().at(0).totalLabel->text(),
                 QStringLiteral("Prix total : ") + lineTotal + QStringLiteral(" FCFA"));
        f.save();
        if (refused) {
            // The refusal message names the product; settle() lets any late post through, none
            // must arrive, and focus goes back to the field at fault.
            QTRY_VERIFY(f.window.snackBar().startsWith(QStringLiteral("Quantité de « Sucre » invalide")));
            QVERIFY(testing::settle());
            QCOMPARE(f.posts().size(), 0);
            QCOMPARE(QApplication::focusWidget(), f.quantityOf(0));
        } else {
            QVERIFY(!f.sentBody().empty());
        }
    }

    void refusesUnreadablePricesAndAmounts() {
        Fixture f;
        f.tap(QStringLiteral("Sucre"));
        // Two points cannot be read as one number, so the price is refused before anything is
        // posted.
        f.retype(f.priceOf(0), QStringLiteral("12.5.3"));
        f.save();
        QTRY_VERIFY(f.window.snackBar().startsWith(QStringLiteral("Prix unitaire de « Sucre » invalide")));
        // The price is made readable first so the next save gets as far as the amount to pay.
        f.retype(f.priceOf(0), QStringLiteral("1 500"));
        f.retype(f.line("toPayField"), QStringLiteral("beaucoup"));
        f.save();
        QTRY_VERIFY(f.window.snackBar().startsWith(QStringLiteral("Montant « T. à Payé » invalide")));
        QCOMPARE(f.posts().size(), 0);
    }

    // A point or comma before exactly three digits reads two ways in an amount: asked, never guessed.
    void refusesAmbiguousAmounts() {
        Fixture f;
        f.tap(QStringLiteral("Sucre"));
        // In a price, "1.500" could be fifteen hundred or one and a half, so the save stops, the
        // message offers both readings and focus goes to the price field.
        f.retype(f.priceOf(0), QStringLiteral("1.500"));
        f.save();
        QTRY_COMPARE(f.window.snackBar(),
                     QStringLiteral("Prix unitaire de « Sucre » ambigu : 1 500 ou 1,5 ?"));
        QCOMPARE(QApplication::focusWidget(), f.priceOf(0));
        f.retype(f.priceOf(0), QStringLiteral("1500"));
        // "1,000" in the amount to pay is refused the same way, offering 1 000 or 1.
        f.retype(f.line("toPayField"), QStringLiteral("1,000"));
        f.save();
        QTRY_COMPARE(f.window.snackBar(), QStringLiteral("Montant « T. à Payé » ambigu : 1 000 ou 1 ?"));
        QVERIFY(testing::settle());
        QCOMPARE(f.posts().size(), 0);
        // Quantities keep their decimal reading.
        f.retype(f.line("toPayField"), QString());
        // The same three-digit pattern in a quantity is read as a decimal, 2,500 giving 2.5, and
        // the purchase is sent.
        f.retype(f.quantityOf(0), QStringLiteral("2,500"));
        f.save();
        QCOMPARE(f.sentBody()["details"][0]["quantity"].get<double>(), 2.5);
    }

    // The typed price is multiplied exactly and the line rounded once: the total sent is the lines'.
    void lineTotalRoundsOnce() {
        Fixture f;
        f.tap(QStringLiteral("Sucre"));
        // 0,125 x 4000 = 500 exactly; the label, total field and body all show 500.0.
        f.retype(f.priceOf(0), QStringLiteral("0,125"));
        f.retype(f.quantityOf(0), QStringLiteral("4000"));
        QCOMPARE(f.screen->rows().at(0).totalLabel->text(), QStringLiteral("Prix total : 500.0 FCFA"));
        QCOMPARE(f.line("totalField")->text(), QStringLiteral("500.0"));
        f.save();
        QCOMPARE(f.sentBody()["total_amount"].get<std::string>(), std::string("500.0"));
    }

    // Paid is decided when saving, from the switch as it is then.
    void paidSwitch_data() {
        QTest::addColumn<bool>("switchOff");
        // The second tap comes after the switch is turned off, checking that adding a product does
        // not turn paid back on.
        QTest::addColumn<bool>("addAfter");
        QTest::addColumn<std::string>("paid");
        // Riz brisé costs 650, so a paid purchase sends 650.0 and an unpaid one 0.0.
        QTest::newRow("on") << false << false << std::string("650.0");
        QTest::newRow("off") << true << false << std::string("0.0");
        QTest::newRow("off, then a product added") << true << true << std::string("0.0");
    }
    void paidSwitch() {
        QFETCH(bool, switchOff);
        QFETCH(bool, addAfter);
        QFETCH(std::string, paid);
        Fixture f;
        f.tap(QStringLiteral("Riz brisé"));
        if (switchOff)
            QTest::mouseClick(f.screen->findChild<ToggleSwitch*>(QStringLiteral("paidSwitch")),
                              Qt::LeftButton);
        if (addAfter) f.tap(QStringLiteral("Riz brisé"));
        f.save();
        QCOMPARE(f.sentBody()["paid_amount"].get<std::string>(), paid);
    }

    void tilesAddAndTheBinRemovesOneUnit() {
        Fixture f;
        // Huile costs 1000: three taps give one row with quantity 3 and a total of 3000.0.
        for (int i = 0; i < 3; ++i) f.tap(QStringLiteral("Huile"));
        QCOMPARE(f.screen->rows().size(), 1);
        QCOMPARE(f.quantityOf(0)->text(), QStringLiteral("3"));
        QCOMPARE(f.line("totalField")->text(), QStringLiteral("3000.0"));
        auto* bin = f.screen->rows().at(0).widget->findChild<QToolButton*>(QStringLiteral("removeButton"));
        // Each bin click removes one unit; the third click takes the row away entirely.
        QTest::mouseClick(bin, Qt::LeftButton);
        QCOMPARE(f.quantityOf(0)->text(), QStringLiteral("2"));
        QTest::mouseClick(bin, Qt::LeftButton);
        QTest::mouseClick(bin, Qt::LeftButton);
        QVERIFY(f.screen->rows().isEmpty());
        QVERIFY(f.screen->findChild<QLabel*>(QStringLiteral("noSelection"))->isVisible());
        QCOMPARE(f.line("totalField")->text(), QStringLiteral("0.0"));
        // Saving with no rows is refused with a message and no post.
        f.save();
        QTRY_COMPARE(f.window.snackBar(), QStringLiteral("Veuillez ajouter des produits à l'achat."));
        QCOMPARE(f.posts().size(), 0);
    }

    // A whole purchase without the mouse.
    void keyboardEntry() {
        Fixture f;
        f.grid()->setFocus();
        // Typing while the grid has focus opens the search field with those letters and filters
        // the grid to one tile.
        QTest::keyClicks(f.grid(), QStringLiteral("hui"));
        auto* search = f.line("searchField");
        QVERIFY(search->isVisible());
        QCOMPARE(search->text(), QStringLiteral("hui"));
        QCOMPARE(f.grid()->model()->rowCount(), 1);
        // Return adds the only tile and moves focus to its quantity with "1" selected, so the next
        // keys replace it.
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(f.screen->rows().size(), 1);
        QCOMPARE(QApplication::focusWidget(), f.quantityOf(0));
        QCOMPARE(f.quantityOf(0)->selectedText(), QStringLiteral("1"));
        QTest::keyClicks(f.quantityOf(0), QStringLiteral("2,5"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.priceOf(0));
        // Return in the price field sends focus back to the search, ready for the next product.
        QTest::keyClick(f.priceOf(0), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), search);
        QTest::keyClicks(search, QStringLiteral("riz"));
        QTest::keyClick(search, Qt::Key_Enter);
        QCOMPARE(f.screen->rows().size(), 2);
        // Ctrl+S saves from whichever widget has focus; Huile was added first, so it comes first
        // in details, and Riz brisé keeps its untouched quantity as 1.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(
            f.sentBody()["details"].dump(),
            std::string(
                R"([{"product_id":2,"quantity":2.5,"unit_price":1000.0},{"product_id":1,"quantity":1,"unit_price":650.0}])"));
        QTRY_COMPARE(f.window.snackBar(), QStringLiteral("Achat enregistré avec succès"));
        // After a successful save the rows and the amount to pay are cleared for the next
        // purchase.
        QVERIFY(f.screen->rows().isEmpty());
        QCOMPARE(f.line("toPayField")->text(), QString());
        // Esc closes the search first.
        search->setFocus();
        // Escape in an open search only hides it; the screen stays on top of the navigator.
        QTest::keyClick(search, Qt::Key_Escape);
        QVERIFY(!search->isVisible());
        QCOMPARE(f.window.navigator().top(), f.screen.data());
    }

    void savingReloadsAndFreezesOnce() {
        Fixture f;
        // The post is held so that the screen stays busy during the repeated presses.
        f.window.server().setRoute("POST", "/api/transactions", ScriptedAnswer::hang());
        f.tap(QStringLiteral("Sucre"));
        // Product loads before the save, so the reload after success can be counted as exactly one
        // more.
        const int productLoads = static_cast<int>(f.window.requestsTo("/api/products/3").size());
        f.save();
        // Button, Ctrl+S, button: three presses while busy must still give one held post.
        QTest::keyClick(f.quantityOf(0), Qt::Key_S, Qt::ControlModifier);
        f.save();
        QTRY_COMPARE(f.window.server().pendingCount(), 1);
        QVERIFY(f.screen->findChild<BusyButton*>(QStringLiteral("saveButton"))->isBusy());
        QVERIFY(!f.quantityOf(0)->isEnabled());
        QVERIFY(testing::settle());
        QCOMPARE(f.posts().size(), 1);
        f.window.server().answerPending(0, ScriptedAnswer::json(200, R"({"transaction":{"id":9}})"));
        QTRY_COMPARE(f.window.snackBar(), QStringLiteral("Achat enregistré."));
        // A success reloads the products once and requests the transaction list.
        QTRY_COMPARE(f.window.requestsTo("/api/products/3").size(), productLoads + 1);
        QTRY_VERIFY(!f.window.requestsTo("/api/transactions/3").isEmpty());
        QVERIFY(f.screen->rows().isEmpty());
    }

    void failureKeepsTheForm() {
        Fixture f;
        // A 500 answer counts as a plain failure: the generic message, the typed quantity kept and
        // the form re-enabled.
        f.window.server().setRoute("POST", "/api/transactions", ScriptedAnswer::json(500, "{}"));
        f.tap(QStringLiteral("Sucre"));
        f.retype(f.quantityOf(0), QStringLiteral("3"));
        f.save();
        QTRY_COMPARE(f.window.snackBar(), QString(errors::kGeneric));
        QCOMPARE(f.quantityOf(0)->text(), QStringLiteral("3"));
        QVERIFY(f.quantityOf(0)->isEnabled());
        // 3 x 2000, still computed from the kept form.
        QCOMPARE(f.line("totalField")->text(), QStringLiteral("6000.0"));
    }

    // An answer lost on a backend that says nothing of ids: "Enregistrer" stays disabled and the
    // purchases are looked at. Found once after the press, the purchase is saved; not found,
    // "Renvoyer" sends it again under the same key; without a list, only another look is offered.
    void lostAnswerIsLookedFor_data() {
        // "[]" means the list comes back without the purchase; an empty array means the list
        // request fails.
        QTest::addColumn<QByteArray>("reloaded");  // empty: the list does not come
        QTest::addColumn<bool>("recorded");
        // The stamp falls after the press, so the purchase counts as recorded.
        QTest::newRow("recorded after all") << recordedSucre("2024-05-02T19:00:03.000000Z") << true;
        QTest::newRow("not recorded") << QByteArray("[]") << false;
        QTest::newRow("no list") << QByteArray() << false;
    }
    void lostAnswerIsLookedFor() {
        QFETCH(QByteArray, reloaded);
        QFETCH(bool, recorded);
        Fixture f;
        // The purchases as the transactions screen left them: the list at the press.
        f.serveTransactions("[]");
        QTRY_VERIFY(transactionProvider().state().hasData());
        // The failing list route stands for a backend whose list cannot be reached.
        if (reloaded.isEmpty())
            f.window.server().setRoute("GET", "/api/transactions/3", ScriptedAnswer::json(500, "{}"));
        f.loseTheAnswer(reloaded);
        if (recorded) {
            // A found purchase ends as saved with a green message, an emptied form, the panel
            // hidden and save enabled again.
            QTRY_COMPARE(f.window.snackBar(), QStringLiteral("Achat déjà enregistré"));
            QCOMPARE(f.window.snackBarTextColor(), constants::kGreen);
            QVERIFY(f.screen->rows().isEmpty());
            QVERIFY(!f.panel()->isVisible());
            QVERIFY(f.saveButton()->isEnabled());
            return;
        }
        QTRY_VERIFY(f.retry()->isVisible());
        // Until the outcome is known, save and the rows stay disabled so the purchase cannot go
        // twice under a new key.
        QVERIFY(!f.saveButton()->isEnabled());
        QVERIFY(!f.quantityOf(0)->isEnabled());
        // Neither the button nor Ctrl+S posts again: still one post.
        f.save();
        QTest::keyClick(f.screen, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(testing::settle());
        QCOMPARE(f.posts().size(), 1);
        if (reloaded.isEmpty()) {
            // Without a list only another look is offered; serving an empty list lets that look
            // conclude the purchase is missing.
            QCOMPARE(f.retry()->text(), QStringLiteral("Vérifier à nouveau"));
            f.serveTransactions("[]");
            QTest::mouseClick(f.retry(), Qt::LeftButton);
        }
        QTRY_COMPARE(f.retry()->text(), QStringLiteral("Renvoyer"));
        // Held so the resend can be answered by answerResend with its echoed key.
        f.window.server().setRoute("POST", "/api/transactions", ScriptedAnswer::hang());
        QTest::mouseClick(f.retry(), Qt::LeftButton);
        QTRY_COMPARE(f.posts().size(), 2);
        // The resend carries the same body and the same key as the lost post.
        QCOMPARE(f.posts().at(1).body, f.posts().at(0).body);
        QVERIFY(!f.keys().at(0).isEmpty());
        QCOMPARE(f.keys().at(1), f.keys().at(0));
        f.answerResend(1);
        QTRY_COMPARE(f.window.snackBar(), QStringLiteral("Achat enregistré avec succès"));
        QVERIFY(f.screen->rows().isEmpty());
        QVERIFY(!f.panel()->isVisible());
    }

    // A backend that echoed a key replays a resend: "Renvoyer" is offered at once, under the same key,
    // and the replayed answer closes the purchase as saved.
    void echoingBackendReplaysTheResend() {
        Fixture f;
        // The first post is held and answered with its echoed key, which shows the screen that
        // this backend echoes keys.
        f.window.server().setRoute("POST", "/api/transactions", ScriptedAnswer::hang());
        f.tap(QStringLiteral("Riz brisé"));
        f.save();
        f.answerResend(0);
        QTRY_COMPARE(f.window.snackBar(), QStringLiteral("Achat enregistré avec succès"));
        // The second purchase, Sucre, loses its answer; with an echoing backend no list is
        // consulted and "Renvoyer" is offered at once.
        f.loseTheAnswer();
        QTRY_VERIFY(f.retry()->isVisible());
        QCOMPARE(f.retry()->text(), QStringLiteral("Renvoyer"));
        QVERIFY(!f.saveButton()->isEnabled());
        f.window.server().setRoute("POST", "/api/transactions", ScriptedAnswer::hang());
        QTest::mouseClick(f.retry(), Qt::LeftButton);
        // Post 0 is Riz brisé, post 1 the lost Sucre, post 2 its resend under post 1's key; the
        // earlier purchase had a different key.
        QTRY_COMPARE(f.posts().size(), 3);
        QCOMPARE(f.keys().at(2), f.keys().at(1));
        QVERIFY(f.keys().at(1) != f.keys().at(0));
        f.answerResend(2);
        QTRY_COMPARE(f.window.snackBar(), QStringLiteral("Achat enregistré avec succès"));
        QVERIFY(f.screen->rows().isEmpty());
        QVERIFY(f.saveButton()->isEnabled());
    }

    // A refusal is an answer: the purchase corrected after it is a new one, under a new key.
    void correctedAfterARefusalIsANewKey() {
        Fixture f;
        // A 422 is a definite answer, so the panel stays hidden and save is enabled again for a
        // corrected purchase.
        f.window.server().setRoute("POST", "/api/transactions",
                                   ScriptedAnswer::json(422, R"({"message":"Stock invalide."})"));
        f.tap(QStringLiteral("Sucre"));
        f.save();
        QTRY_COMPARE(f.posts().size(), 1);
        QTRY_VERIFY(f.saveButton()->isEnabled() && !f.window.snackBar().isEmpty());
        QVERIFY(!f.panel()->isVisible());
        f.retype(f.quantityOf(0), QStringLiteral("2"));
        f.save();
        QTRY_COMPARE(f.posts().size(), 2);
        QVERIFY(!f.keys().at(0).isEmpty() && !f.keys().at(1).isEmpty());
        // The corrected purchase is a new request, so its key differs from the refused one.
        QVERIFY(f.keys().at(1) != f.keys().at(0));
    }

    // What is picked and typed comes back when the screen is opened again, until the backend confirms it.
    void purchaseDraftComesBackUntilConfirmed_data() {
        QTest::addColumn<bool>("refused");
        QTest::newRow("confirmed") << false;
        QTest::newRow("refused") << true;
    }
    void purchaseDraftComesBackUntilConfirmed() {
        QFETCH(bool, refused);
        Fixture f;
        // On the refused path the post gets a 422, so the draft must stay on disk afterwards.
        if (refused)
            f.window.server().setRoute("POST", "/api/transactions",
                                       ScriptedAnswer::json(422, R"({"message":"Stock invalide."})"));
        // Drafts are kept only for the user set here; the fixture's first screen is replaced.
        f.reopenAsUser();
        f.tap(QStringLiteral("Sucre"));
        f.tap(QStringLiteral("Riz brisé"));
        f.retype(f.priceOf(0), QStringLiteral("2100"));
        f.retype(f.quantityOf(1), QStringLiteral("2,5"));
        f.retype(f.line("toPayField"), QStringLiteral("3500"));
        // Switches paid off, so the sent paid amount is 0.0 even though 3500 was typed to pay.
        QTest::mouseClick(f.screen->findChild<ToggleSwitch*>(QStringLiteral("paidSwitch")), Qt::LeftButton);
        // Escape with rows asks before leaving; keeping for later stores the draft and closes the
        // screen.
        QTest::keyClick(f.quantityOf(1), Qt::Key_Escape);
        QTRY_VERIFY(f.window.openDialog());
        QVERIFY(f.window.answerDialog(QStringLiteral("Garder pour plus tard")));
        QTRY_VERIFY(!f.screen);

        f.reopenAsUser();
        QTRY_VERIFY(f.window.openDialog());
        // The offered total is 2100 + 2.5 x 650 = 2100 + 1625 = 3725.0.
        QCOMPARE(f.dialogText(), QStringLiteral("Reprendre l'achat en cours ?\n\n"
                                                "Produits : Sucre, Riz brisé\n"
                                                "2 produits - Total : 3725.0 FCFA"));
        QVERIFY(f.window.answerDialog(QStringLiteral("Reprendre")));
        QTRY_COMPARE(f.screen->rows().size(), 2);
        // Fields come back as typed, "2100" and "2,5", not as reformatted numbers.
        QCOMPARE(f.priceOf(0)->text(), QStringLiteral("2100"));
        QCOMPARE(f.quantityOf(1)->text(), QStringLiteral("2,5"));
        QCOMPARE(f.line("totalField")->text(), QStringLiteral("3725.0"));
        QCOMPARE(f.line("toPayField")->text(), QStringLiteral("3500"));
        QVERIFY(!f.screen->findChild<ToggleSwitch*>(QStringLiteral("paidSwitch"))->isChecked());

        f.save();
        const Json body = f.sentBody();
        QCOMPARE(
            body["details"].dump(),
            R"([{"product_id":4,"quantity":1,"unit_price":2100.0},{"product_id":1,"quantity":2.5,"unit_price":650.0}])");
        QCOMPARE(body["paid_amount"].get<std::string>(), std::string("0.0"));
        // The discount is still derived from the amount typed to pay: 3725 - 3500 = 225.0, while
        // paid goes out as 0.0 with the switch off.
        QCOMPARE(body["discount"].get<std::string>(), std::string("225.0"));
        QTRY_VERIFY(!f.window.snackBar().isEmpty());
        // A confirmed purchase removes its draft; a refused one keeps it.
        QCOMPARE(f.onDisk(), refused);
    }

    void abandonDeletesThePurchaseDraft_data() {
        QTest::addColumn<QString>("where");
        QTest::newRow("on leaving the screen") << "leaving";
        QTest::newRow("when it is offered") << "offer";
    }
    void abandonDeletesThePurchaseDraft() {
        QFETCH(QString, where);
        Fixture f;
        f.reopenAsUser();
        f.tap(QStringLiteral("Sucre"));
        QTest::keyClick(f.quantityOf(0), Qt::Key_Escape);
        QTRY_VERIFY(f.window.openDialog());
        // "leaving" abandons at the question on leaving; "offer" keeps the draft and abandons when
        // the reopened screen offers it.
        QVERIFY(f.window.answerDialog(where == u"leaving" ? QStringLiteral("Abandonner")
                                                          : QStringLiteral("Garder pour plus tard")));
        QTRY_VERIFY(!f.screen);
        f.reopenAsUser();
        if (where == u"offer") {
            QTRY_VERIFY(f.window.openDialog());
            QVERIFY(f.window.answerDialog(QStringLiteral("Abandonner")));
        }
        // Either way the next opening offers nothing, leaves no file and starts empty.
        QTRY_VERIFY(!f.window.openDialog());
        QVERIFY(!f.onDisk());
        QVERIFY(f.screen->rows().isEmpty());
    }

    void productGoneComesBackWithoutItsRow() {
        Fixture f;
        f.window.backend().setUserId(7);
        // A row for a product the screen reports as gone on resume; it is dropped with a message
        // naming it.
        const Json gone = {{"product_id", 99},     {"name", "Mil (sac)"},  {"quantity_count", 3},
                           {"quantity_text", "3"}, {"unit_price", "1200"}, {"price_text", "1200"}};
        const Json kept = {{"product_id", 4},        {"name", "Sucre"},      {"quantity", "1.5"},
                           {"quantity_text", "1,5"}, {"unit_price", "2000"}, {"price_text", "2000"}};
        // Written straight to the file the screen reads, with rows, amount to pay and paid switch
        // in the draft's JSON form.
        const Json draft = {
            {"version", 1}, {"rows", Json::array({gone, kept})}, {"to_pay", "3000"}, {"paid", true}};
        const QString path = DraftStore(3, 7).filePath(QStringLiteral("purchase"));
        // The draft directory may not exist yet, so it is created before the file is written.
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        {
            // Scoped so the file is closed and flushed before the screen reads it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray::fromStdString(draft.dump()));
        }
        f.reopenAsUser();
        QTRY_VERIFY(f.window.openDialog());
        QVERIFY(f.window.answerDialog(QStringLiteral("Reprendre")));
        QTRY_COMPARE(f.window.snackBar(),
                     QStringLiteral("Ligne retirée : le produit Mil (sac) n'existe plus"));
        QCOMPARE(f.screen->rows().size(), 1);
        QCOMPARE(f.quantityOf(0)->text(), QStringLiteral("1,5"));
        // Only the kept row counts: 1.5 x 2000 = 3000.0.
        QCOMPARE(f.line("totalField")->text(), QStringLiteral("3000.0"));
        // The draft on disk follows.
        QTRY_VERIFY(!f.drafted().contains("Mil (sac)"));
        QVERIFY(f.drafted().contains("Sucre"));
    }

    void leavingWithRowsAsksFirst() {
        Fixture f;
        // A widget below the screen, so that abandoning has a page to return to.
        auto* below = new QWidget;
        f.window.navigator().replaceAll(below);
        auto* screen = new AddPurchaseScreen;
        f.window.navigator().push(screen);
        // Pointed at the new screen so the fixture's helpers find its grid and rows.
        f.screen = screen;
        QTRY_COMPARE(f.grid()->model()->rowCount(), 4);
        f.tap(QStringLiteral("Sucre"));
        QTest::mouseClick(screen->findChild<QToolButton*>(QStringLiteral("backButton")), Qt::LeftButton);
        QTRY_VERIFY(f.window.openDialog());
        // Staying closes the dialog and keeps the screen on top with its row.
        QVERIFY(f.window.answerDialog(QStringLiteral("Rester")));
        QTRY_VERIFY(!f.window.openDialog());
        QCOMPARE(f.window.navigator().top(), screen);
        QVERIFY(testing::settle());  // the answer reaches the question on the next turn of the loop
        QTest::keyClick(f.quantityOf(0), Qt::Key_Escape);
        QTRY_VERIFY(f.window.openDialog());
        QVERIFY(f.window.answerDialog(QStringLiteral("Abandonner")));
        // Abandoning pops the screen and leaves the widget below on top.
        QTRY_COMPARE(f.window.navigator().top(), below);
    }
};

MESTIVA_TEST_MAIN(TestAddPurchaseScreen)
}  // namespace tst_add_purchase_screen
#include "tst_add_purchase_screen.moc"
