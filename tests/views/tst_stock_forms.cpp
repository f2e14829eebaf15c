/*
 * Drives the product and category forms of the stock screens through a fake server, a fake clock
 * and a navigator stack. Fixture serves restaurant 3's product and category lists and a successful
 * product save, then pushes the add-product form over a placeholder page. pickCategory walks the
 * round trip to the category screen and back. The tests type into fields and press buttons, then
 * read field errors, snack bar texts, and the bodies and headers of the requests the server
 * recorded. Drafts, lost answers resent under one idempotency key, and the product cards in the
 * grid are covered as well.
 */
#include "test_registry.h"
#include "views/stock_fixture.h"

#include "models/error_texts.h"
#include "platform/draft_store.h"
#include "providers/product_category_provider.h"
#include "support/settle.h"
#include "views/components/draft_keeper.h"
#include "views/stock/ajout_produit_service_screen.h"
#include "views/stock/category_product_screen.h"
#include "views/stock/product_grid.h"
#include "views/stock/products_screen.h"

#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QtTest/QtTest>

namespace tst_stock_forms {

using namespace stock_fixture;

namespace {

// Two categories: row 0 has a name, and row 1 has a null name and description, so the form labels
// it by id.
const QByteArray kCategories =
    R"({"categories":[{"id":1,"name":"Céréales","description":"Riz, mil"},{"id":2,"name":null,"description":null}]})";
// Answer to a saved product; its message is what the snack bar shows afterwards.
const QByteArray kProductSaved = R"({"message":"Produit ajouté","product":{"id":9,"name":"Riz"}})";

class Fixture {
public:
    Fixture() {
        serveLists(window, kProducts, Json::array());
        window.server().setRoute("GET", "/api/products/categories/3", ScriptedAnswer::json(200, kCategories));
        window.server().setRoute("POST", "/api/products", ScriptedAnswer::json(200, kProductSaved));
        // A plain page sits under the form, so the form is not alone on the stack and comes back
        // to the top when the category screen pops.
        window.navigator().replaceAll(new QWidget);
        form = new AjoutProduitServiceScreen;
        window.navigator().push(form);
        // Shown and made active so that clicks and key presses reach real, focused widgets.
        window.window().show();
        QApplication::setActiveWindow(&window.window());
    }
    // Picks the category at `row` on the category screen.
    void pickCategory(int row) {
        QTest::mouseClick(field(form, "categoryField")->lineEdit(), Qt::LeftButton);
        // Clicking the category field pushes the category screen; the list is clicked only once
        // both rows have loaded.
        QTRY_VERIFY(qobject_cast<CategoryProductScreen*>(window.navigator().top()));
        auto* list = window.navigator().top()->findChild<QListView*>(QStringLiteral("categoryList"));
        QTRY_COMPARE(list->model()->rowCount(), 2);
        // Clicks the centre of the row's visual rect. The pick must pop back to the form and fill
        // the category field.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(row, 0)).center());
        QTRY_COMPARE(window.navigator().top(), form.data());
        QTRY_VERIFY(!field(form, "categoryField")->text().isEmpty());
    }
    // Sets the kind by its shown text, "Produit" or "Service"; the tests rely on "Service" hiding
    // the stock field.
    void kind(const QString& choice) {
        form->findChild<QComboBox*>(QStringLiteral("kindBox"))->setCurrentText(choice);
    }
    // Every request the server recorded to the product save path.
    [[nodiscard]] QList<RecordedRequest> posts() { return window.requestsTo("/api/products"); }

    // Declared before window so the fixed time holds while the window is built.
    FakeClock clock{QDateTime(QDate(2024, 5, 2), QTime(20, 0))};
    ScreenWindow window;
    // A QPointer, so tests can see the form become null once the navigator drops it.
    QPointer<AjoutProduitServiceScreen> form;
};

// True when no category name field exists or it is hidden, so it covers a sheet that is deleted on
// close as well as one that is only hidden.
[[nodiscard]] bool sheetClosed(ScreenWindow& window) {
    const FormField* name = field(&window.window(), "categoryNameField");
    return !name || !name->isVisible();
}

}  // namespace

class TestStockForms : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useLagosTime(); }

    // What the kind, stock and price fields send, or the message that stops the save.
    void productForm_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("stock");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("sentType");  // empty: refused
        QTest::addColumn<QString>("sentStock");
        QTest::addColumn<QString>("sentPrice");
        QTest::addColumn<QString>("message");
        // Each row gives the kind in the combo box, the stock and price typed, and then either the
        // type, stock and price sent or the one error that stops the save. Numbers go out with at
        // least one decimal, so 12 is sent as 12.0. A decimal comma and space groups are read: 1
        // 250,5 gives 1250.5.
        QTest::newRow("product") << "Produit"
                                 << "12"
                                 << "1500"
                                 << "product"
                                 << "12.0"
                                 << "1500.0"
                                 << "";
        QTest::newRow("decimal comma and groups") << "Produit"
                                                  << "2,5"
                                                  << "1 250,5"
                                                  << "product"
                                                  << "2.5"
                                                  << "1250.5"
                                                  << "";
        QTest::newRow("empty price") << "Produit"
                                     << "3"
                                     << ""
                                     << "product"
                                     << "3.0"
                                     << "0.0"
                                     << "";
        // A product with an empty stock is refused, while an empty price goes out as 0.0.
        QTest::newRow("product without stock") << "Produit"
                                               << ""
                                               << "10"
                                               << ""
                                               << ""
                                               << ""
                                               << "La quantité en stock est requise.";
        QTest::newRow("unreadable price")
            << "Produit"
            << "3"
            << "12.5.1"
            << ""
            << ""
            << ""
            << "Prix d'achat invalide : saisissez un nombre, par exemple 1500 ou 12,5.";
        // 1.500 could be a grouped thousand or a decimal, so the form refuses it and asks which
        // one is meant.
        QTest::newRow("ambiguous price") << "Produit"
                                         << "3"
                                         << "1.500"
                                         << ""
                                         << ""
                                         << ""
                                         << "Prix d'achat ambigu : 1 500 ou 1,5 ?";
        QTest::newRow("unreadable stock")
            << "Produit"
            << "NaN"
            << "10"
            << ""
            << ""
            << ""
            << "Quantité en stock invalide : saisissez un nombre, par exemple 1500 ou 12,5.";
        // A service always sends stock 0.0, whatever was typed in the hidden field, and saves
        // without any stock.
        QTest::newRow("service keeps no stock") << "Service"
                                                << "7"
                                                << "800"
                                                << "service"
                                                << "0.0"
                                                << "800.0"
                                                << "";
        QTest::newRow("service, stock never typed") << "Service"
                                                    << ""
                                                    << "800"
                                                    << "service"
                                                    << "0.0"
                                                    << "800.0"
                                                    << "";
    }
    void productForm() {
        QFETCH(QString, kind);
        QFETCH(QString, stock);
        QFETCH(QString, price);
        QFETCH(QString, sentType);
        QFETCH(QString, sentStock);
        QFETCH(QString, sentPrice);
        QFETCH(QString, message);
        Fixture f;
        // The spaces around the name are trimmed before sending.
        typeInto(f.form, "nameField", QStringLiteral("  Riz blanc "));
        typeInto(f.form, "stockField", stock);
        typeInto(f.form, "priceField", price);
        f.kind(kind);
        f.pickCategory(0);
        press(f.form, "saveButton");
        // In a refused row only one of the two fields holds an error, so joining both gives that
        // message. Nothing reaches the server once events have settled.
        if (sentType.isEmpty()) {
            const QString shown = field(f.form, "stockField")->error() + field(f.form, "priceField")->error();
            QCOMPARE(shown, message);
            QVERIFY(testing::settle());
            QCOMPARE(f.posts().size(), 0);
            return;
        }
        // The category picked at row 0 is sent by its id, 1.
        QTRY_COMPARE(f.posts().size(), 1);
        const QByteArray body = f.posts().constFirst().body;
        QCOMPARE(formValue(body, "product_category_id"), QStringLiteral("1"));
        QCOMPARE(formValue(body, "name"), QStringLiteral("Riz blanc"));
        QCOMPARE(formValue(body, "type"), sentType);
        QCOMPARE(formValue(body, "stock"), sentStock);
        QCOMPARE(formValue(body, "price"), sentPrice);
        QTRY_COMPARE(f.window.snackBar(), QStringLiteral("Produit ajouté"));
        // Ready for the next entry, as a product again.
        QCOMPARE(f.form->findChild<QComboBox*>(QStringLiteral("kindBox"))->currentText(),
                 QStringLiteral("Produit"));
        // After the save the name and category are cleared and the stock field shows again.
        QVERIFY(field(f.form, "nameField")->text().isEmpty() &&
                field(f.form, "categoryField")->text().isEmpty());
        QVERIFY(field(f.form, "stockField")->isVisible());
    }

    // What is typed on the product form comes back when the form is opened again, until a confirmed save.
    void productDraftComesBackUntilSaved() {
        Fixture f;
        // Drafts are kept per restaurant and user; DraftStore(3, 7) below names this pair's file.
        f.window.backend().setUserId(7);
        // Dropping every page destroys the form, which the QPointer shows as null. A fresh form is
        // then pushed in its place and looks for a draft.
        const auto reopen = [&f] {
            f.window.navigator().replaceAll(new QWidget);
            QTRY_VERIFY(!f.form);
            f.form = new AjoutProduitServiceScreen;
            f.window.navigator().push(f.form);
        };
        reopen();
        typeInto(f.form, "nameField", QStringLiteral("Livraison"));
        f.kind(QStringLiteral("Service"));
        f.pickCategory(0);
        // The second reopen finds the typed service, name and category kept as a draft.
        reopen();
        // The reopened form asks whether to resume, summing up the draft's kind, name and
        // category.
        QTRY_VERIFY(f.window.openDialog());
        QCOMPARE(
            f.window.openDialog()->findChild<QLabel*>(QStringLiteral("choiceDialogText"))->text(),
            QStringLiteral("Reprendre la saisie en cours ?\n\nService : Livraison\nCatégorie : Céréales"));
        QVERIFY(f.window.answerDialog(QStringLiteral("Reprendre")));
        QTRY_COMPARE(field(f.form, "nameField")->text(), QStringLiteral("Livraison"));
        QCOMPARE(field(f.form, "categoryField")->text(), QStringLiteral("Céréales"));
        // The restored kind is Service, so the stock field stays hidden.
        QVERIFY(!field(f.form, "stockField")->isVisible());
        press(f.form, "saveButton");
        QTRY_COMPARE(f.posts().size(), 1);
        QCOMPARE(formValue(f.posts().constFirst().body, "product_category_id"), QStringLiteral("1"));
        QCOMPARE(formValue(f.posts().constFirst().body, "type"), QStringLiteral("service"));
        QTRY_COMPARE(f.window.snackBar(), QStringLiteral("Produit ajouté"));
        // Once the keeper has nothing left to write, the emptied form has written nothing back.
        QVERIFY(testing::settle());
        QTRY_VERIFY(!f.form->findChild<DraftKeeper*>()->busy());
        // Waits for pending draft writes to reach the disk before checking that no product draft
        // file is left.
        DraftStore::waitForDisk();
        QVERIFY(!QFile::exists(DraftStore(3, 7).filePath(QStringLiteral("product"))));
    }

    // A name of only spaces is refused, and the message names the chosen kind. Switching to
    // Service hides the stock field but keeps its text, so switching back shows 4 again.
    void requiredFieldsAndHiddenStock() {
        Fixture f;
        typeInto(f.form, "nameField", QStringLiteral("   "));
        typeInto(f.form, "stockField", QStringLiteral("4"));
        f.kind(QStringLiteral("Service"));
        QVERIFY(!field(f.form, "stockField")->isVisible());
        press(f.form, "saveButton");
        QCOMPARE(field(f.form, "nameField")->error(), QStringLiteral("Le nom du Service est requis."));
        QCOMPARE(field(f.form, "categoryField")->error(), QStringLiteral("Sélectionnez une catégorie"));
        f.kind(QStringLiteral("Produit"));
        QCOMPARE(field(f.form, "stockField")->text(), QStringLiteral("4"));
        // Back from the category screen without a choice keeps the previous one; a nameless one is told by
        // id.
        f.pickCategory(1);
        QCOMPARE(field(f.form, "categoryField")->text(), QStringLiteral("Catégorie sans nom #2"));
        QTest::mouseClick(field(f.form, "categoryField")->lineEdit(), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<CategoryProductScreen*>(f.window.navigator().top()));
        QTest::mouseClick(f.window.navigator().top()->findChild<QToolButton*>(QStringLiteral("backButton")),
                          Qt::LeftButton);
        QTRY_COMPARE(f.window.navigator().top(), f.form.data());
        // No request may have gone out: the refused save and the category round trips send
        // nothing.
        QVERIFY(testing::settle());
        QCOMPARE(field(f.form, "categoryField")->text(), QStringLiteral("Catégorie sans nom #2"));
        QVERIFY(testing::settle());
        QCOMPARE(f.posts().size(), 0);
    }

    // Where the platform activates an item on a single click, the click reports twice: one pick only.
    void categoryPickedOnce() {
        Fixture f;
        typeInto(f.form, "nameField", QStringLiteral("Riz"));
        const int depth = f.window.navigator().depth();
        QTest::mouseClick(field(f.form, "categoryField")->lineEdit(), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<CategoryProductScreen*>(f.window.navigator().top()));
        auto* list = f.window.navigator().top()->findChild<QListView*>(QStringLiteral("categoryList"));
        QTRY_COMPARE(list->model()->rowCount(), 2);
        const QModelIndex first = list->model()->index(0, 0);
        // Emits both signals for one index by hand. The screen must pop only once, leaving the
        // stack depth as before and the typed name in place.
        emit list->clicked(first);
        emit list->activated(first);
        QTRY_COMPARE(f.window.navigator().top(), f.form.data());
        QVERIFY(testing::settle());
        QCOMPARE(f.window.navigator().depth(), depth);
        QCOMPARE(field(f.form, "nameField")->text(), QStringLiteral("Riz"));
        QCOMPARE(field(f.form, "categoryField")->text(), QStringLiteral("Céréales"));
    }

    // The sheet stays open with its text on a refusal; the backend's own text is shown.
    void categorySheetFailures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        // The shown text comes from the body's "error" or "errors" key when one is present; a 500
        // with an empty object falls back to the generic text.
        QTest::newRow("404 error") << 404 << QByteArray(R"({"error":"Restaurant introuvable"})")
                                   << "Restaurant introuvable";
        QTest::newRow("422 errors") << 422 << QByteArray(R"({"errors":"Ce nom existe déjà"})")
                                    << "Ce nom existe déjà";
        QTest::newRow("500") << 500 << QByteArray("{}") << QString(errors::kGeneric);
    }
    void categorySheetFailures() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        Fixture f;
        f.window.server().setRoute("POST", "/api/products/categories", ScriptedAnswer::json(status, body));
        auto* screen = new CategoryProductScreen(QStringLiteral("Catégories"));
        f.window.navigator().push(screen);
        QTest::mouseClick(screen->findChild<QToolButton*>(QStringLiteral("addCategoryButton")),
                          Qt::LeftButton);
        // Waits for the sheet opened by the add button.
        QTRY_VERIFY(field(&f.window.window(), "categoryNameField"));
        typeInto(&f.window.window(), "categoryNameField", QStringLiteral("Boissons"));
        press(&f.window.window(), "saveCategoryButton");
        QTRY_COMPARE(f.window.snackBar(), shown);
        QVERIFY(field(&f.window.window(), "categoryNameField")->isVisible());
        QCOMPARE(field(&f.window.window(), "categoryNameField")->text(), QStringLiteral("Boissons"));
        // One request only, since a failure is not resent by itself.
        QCOMPARE(f.window.requestsTo("/api/products/categories").size(), 1);
    }

    // An answer lost: "Enregistrer" stays disabled, and "Renvoyer" sends the same content under the
    // same key.
    static QPushButton* visibleRetry(const QWidget* window) {
        // Several retry buttons can exist at once, one per panel; this returns the first visible
        // one, or null.
        for (QPushButton* button : window->findChildren<QPushButton*>(QStringLiteral("retryButton")))
            if (button->isVisible()) return button;
        return nullptr;
    }
    void lostAnswerIsResentUnderTheSameKey_data() {
        QTest::addColumn<bool>("category");
        QTest::newRow("product") << false;
        QTest::newRow("category") << true;
    }
    void lostAnswerIsResentUnderTheSameKey() {
        QFETCH(bool, category);
        Fixture f;
        // One case per form, the product form or the category sheet, each with its own path and
        // save button.
        const QByteArray path = category ? "/api/products/categories" : "/api/products";
        const char* saveName = category ? "saveCategoryButton" : "saveButton";
        QWidget* window = &f.window.window();
        // Short timeouts turn the hanging POST into a lost answer quickly.
        f.window.backend().client().setTimeouts(std::chrono::milliseconds(300),
                                                std::chrono::milliseconds(300));
        f.window.server().setRoute("POST", path, ScriptedAnswer::hang());
        if (category) {
            auto* screen = new CategoryProductScreen(QStringLiteral("Catégories"));
            f.window.navigator().push(screen);
            QTest::mouseClick(screen->findChild<QToolButton*>(QStringLiteral("addCategoryButton")),
                              Qt::LeftButton);
            QTRY_VERIFY(field(window, "categoryNameField"));
            typeInto(window, "categoryNameField", QStringLiteral("Boissons"));
        } else {
            typeInto(f.form, "nameField", QStringLiteral("Riz blanc"));
            typeInto(f.form, "stockField", QStringLiteral("5"));
            f.pickCategory(0);
        }
        press(window, saveName);
        // This text shows once the short timeout runs out with no answer.
        QTRY_COMPARE(f.window.snackBar(), errors::kUnconfirmed);
        f.window.backend().client().setTimeouts(std::chrono::milliseconds(5000),
                                                std::chrono::milliseconds(5000));
        // The sheet's own panel: the screen under it has one too.
        QPushButton* retry = nullptr;
        QTRY_VERIFY((retry = visibleRetry(window)) != nullptr);
        QCOMPARE(retry->text(), QStringLiteral("Renvoyer"));
        // While the outcome is unknown, save stays disabled and pressing it sends nothing, so the
        // count is still 1.
        QVERIFY(!window->findChild<BusyButton*>(QLatin1String(saveName))->button()->isEnabled());
        press(window, saveName);
        QVERIFY(testing::settle());
        QCOMPARE(f.window.requestsTo(path).size(), 1);
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(f.window.requestsTo(path).size(), 2);
        const QList<RecordedRequest> posts = f.window.requestsTo(path);
        // The resend carries the same body and the same non-empty Idempotency-Key header as the
        // first request.
        QCOMPARE(posts.at(1).body, posts.at(0).body);
        QVERIFY(!posts.at(0).header("Idempotency-Key").isEmpty());
        QCOMPARE(posts.at(1).header("Idempotency-Key"), posts.at(0).header("Idempotency-Key"));
    }

    // Escape closes the sheet but keeps its text for the next opening. A null message in the
    // answer gives the default confirmation, and the sheet closes on success.
    void categorySheetKeepsItsTextsAndReturnsTheNewOne() {
        Fixture f;
        f.window.server().setRoute(
            "POST", "/api/products/categories",
            ScriptedAnswer::json(
                200, R"({"message":null,"category":{"id":3,"name":"Boissons","description":"Jus"}})"));
        auto* screen = new CategoryProductScreen(QStringLiteral("Catégories"));
        f.window.navigator().push(screen);
        auto* add = screen->findChild<QToolButton*>(QStringLiteral("addCategoryButton"));
        QTest::mouseClick(add, Qt::LeftButton);
        QTRY_VERIFY(field(&f.window.window(), "categoryNameField"));
        typeInto(&f.window.window(), "categoryNameField", QStringLiteral("Boissons"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(sheetClosed(f.window));
        QTest::mouseClick(add, Qt::LeftButton);
        QTRY_VERIFY(field(&f.window.window(), "categoryNameField"));
        QCOMPARE(field(&f.window.window(), "categoryNameField")->text(), QStringLiteral("Boissons"));
        press(&f.window.window(), "saveCategoryButton");
        QTRY_COMPARE(f.window.snackBar(), QStringLiteral("Catégorie enregistrée."));
        QTRY_VERIFY(sheetClosed(f.window));
        QCOMPARE(formValue(f.window.requestsTo("/api/products/categories").constFirst().body, "name"),
                 QStringLiteral("Boissons"));
    }

    // Only a 401 on the category list offers the reconnect row; a 500 shows the list error without
    // it.
    void reconnectOnlyForAnExpiredToken_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("offered");
        QTest::newRow("401") << 401 << true;
        QTest::newRow("500") << 500 << false;
    }
    void reconnectOnlyForAnExpiredToken() {
        QFETCH(int, status);
        QFETCH(bool, offered);
        Fixture f;
        f.window.server().setRoute("GET", "/api/products/categories/3", ScriptedAnswer::json(status, "{}"));
        // Starts the category load on the shared provider before the screen exists, so the screen
        // meets a load already under way.
        productCategoryProvider().getAllCategories();
        auto* screen = new CategoryProductScreen(QStringLiteral("Catégories"));
        f.window.navigator().push(screen);
        QTRY_VERIFY(screen->findChild<QWidget*>(QStringLiteral("listError"))->isVisible());
        QCOMPARE(screen->findChild<QPushButton*>(QStringLiteral("reconnectRow"))->isVisible(), offered);
    }

    // Product cards: the name or "Sans nom", the category line only with a category, the stock line.
    void productCards() {
        ScreenWindow window;
        serveLists(window,
                   Json::array({product(1, "Riz", "650", "12", "kg"),
                                product(2, nullptr, "1", "12", nullptr, nullptr),
                                product(3, "Gaz", "1", nullptr, "kg", Json{{"id", 2}, {"name", nullptr}})}),
                   Json::array());
        // The screen loads the three products; the grid is measured only once its model holds
        // them.
        auto* screen = window.start(new ProductsScreen);
        auto* grid = screen->findChild<ProductGridView*>(QStringLiteral("productGrid"));
        QTRY_COMPARE(grid->model()->rowCount(), 3);
        auto* model = static_cast<ProductGridModel*>(grid->model());
        // In the accessible texts a null name becomes "Sans nom", and a null unit leaves only the
        // space after the stock.
        QCOMPARE(model->data(model->index(0), Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Riz, Stock : 12 kg"));
        QCOMPARE(model->data(model->index(1), Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Sans nom, Stock : 12 "));
        QCOMPARE(model->data(model->index(2), Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Gaz, Stock : null kg"));
        // 480 wide: two cards of 4:3 per line.
        const QRect first = grid->visualRect(model->index(0));
        QCOMPARE(grid->visualRect(model->index(1)).top(), first.top());
        QVERIFY(grid->visualRect(model->index(2)).top() >= first.bottom());
        QVERIFY(first.width() > 200 && first.width() <= 250);
        // The height is three quarters of the width within 4 for rounding: a card 224 wide is 168
        // high, and 224 * 3 - 168 * 4 = 0.
        QVERIFY(qAbs(first.width() * 3 - first.height() * 4) <= 4);
    }
};

MESTIVA_TEST_MAIN(TestStockForms)
}  // namespace tst_stock_forms
#include "tst_stock_forms.moc"
