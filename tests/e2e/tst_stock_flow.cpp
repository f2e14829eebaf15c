// Purchases, products and categories, and the day's transactions, against the reference backend.
#include "../devserver/devserver_process.h"
#include "e2e/signed_in_window.h"
#include "models/error_texts.h"
#include "platform/memory_secret_store.h"
#include "platform/settings_preferences.h"
#include "providers/order_provider.h"
#include "providers/product_provider.h"
#include "providers/provider_container.h"
#include "providers/transaction_provider.h"
#include "services/api_client.h"
#include "services/order_service.h"
#include "services/session_store.h"
#include "support/wait_for.h"
#include "test_registry.h"
#include "views/auth/login_screen.h"
#include "views/components/form_field.h"
#include "views/components/menu_item.h"
#include "views/components/primary_button.h"
#include "views/master_app.h"
#include "views/navigator.h"
#include "views/routes.h"
#include "views/stock/add_purchase_screen.h"
#include "views/stock/ajout_produit_service_screen.h"
#include "views/stock/category_product_screen.h"
#include "views/stock/product_grid.h"
#include "views/stock/stock_texts.h"
#include "views/stock/transaction_list_model.h"
#include "views/stock/transactions_screen.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QtTest>

namespace {

// A window signed in as the demo admin, wide enough for the purchase screen's two columns.
class SignedIn : public SignedInWindow {
public:
    // The reference is bound to the base class's window before the body runs; the body widens it
    // to 1100 by 800 so the purchase screen shows its two columns.
    explicit SignedIn(const QString& baseUrl)
        : SignedInWindow(baseUrl, QStringLiteral("admin")), window(SignedInWindow::window()) {
        window.resize(1100, 800);
    }
    // True once the admin sign-in has completed.
    bool ready() { return signedIn(); }
    // Returns the snack bar text only while its container is visible, and an empty string
    // otherwise. QTRY_COMPARE on it therefore waits until the message is actually shown, not
    // merely present in the window.
    [[nodiscard]] QString snackBar() const {
        const auto* text = window.findChild<QLabel*>(QStringLiteral("snackBarText"));
        return text && text->parentWidget()->isVisible() ? text->text() : QString();
    }
    // Returns null until the products have loaded, and null when no name matches; otherwise it
    // returns the first product with that exact name.
    [[nodiscard]] const Product* product(const QString& name) const {
        if (!productProvider().state().hasData()) return nullptr;
        for (const Product& each : productProvider().state().data())
            if (each.name == name) return &each;
        return nullptr;
    }

    // Refers to the base class's window, so tests can search it for sheets and snack bars.
    QWidget& window;
};

}  // namespace

class TestStockFlow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // One backend with the demo seed serves every test here except the one that starts its own
        // lossy backend.
        QVERIFY(m_server.start(m_dir.filePath(QStringLiteral("stock.sqlite")),
                               {QStringLiteral("--seed"), QStringLiteral("demo")}));
    }

    // From the home tab, with the keyboard: 2,5 kg of rice; then today's transactions and the stock.
    void purchaseWithAFractionalLine() {
        SignedIn app(m_server.baseUrl());
        QVERIFY(app.ready());
        // The top screen is taken to be the master screen; its current tab is the home tab with
        // the purchase row.
        auto* home = static_cast<MasterAppScreen*>(app.navigator->top())->currentTabScreen();
        QTRY_VERIFY(home->findChild<MenuItem*>(QStringLiteral("purchaseRow")));
        QTest::mouseClick(home->findChild<MenuItem*>(QStringLiteral("purchaseRow")), Qt::LeftButton);
        AddPurchaseScreen* purchase = nullptr;
        QTRY_VERIFY((purchase = qobject_cast<AddPurchaseScreen*>(app.navigator->top())) != nullptr);
        auto* grid = purchase->findChild<ProductGridView*>(QStringLiteral("productGrid"));
        // The grid fills once the products arrive; the rice stock is read only after that, because
        // product() returns null before then.
        QTRY_VERIFY_WITH_TIMEOUT(grid->model()->rowCount() > 0, 15000);
        const double stockBefore = app.product(QStringLiteral("Riz brisé"))->stock.toDouble();

        grid->setFocus();
        // Typing R on the grid moves the focus to a field that takes the rest of the search, "iz
        // b". Return adds the match as a single row, and focus moves on to the row's quantity.
        QTest::keyClick(grid, Qt::Key_R);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("iz b"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(purchase->rows().size(), 1);
        // The quantity is typed with a decimal comma; Ctrl+S then saves the purchase.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2,5"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(app.snackBar(), QStringLiteral("Achat enregistré avec succès"), 15000);

        // The stock must rise by exactly 2.5 once the products are reloaded; the wait allows 15 s.
        QTRY_VERIFY_WITH_TIMEOUT(
            app.product(QStringLiteral("Riz brisé")) &&
                app.product(QStringLiteral("Riz brisé"))->stock.toDouble() == stockBefore + 2.5,
            15000);
        // The purchase screen is popped, and the transactions screen is pushed on whatever lies
        // below it.
        app.navigator->pop();
        app.navigator->push(routes::transactionsScreen());
        auto* transactions = qobject_cast<TransactionsScreen*>(app.navigator->top());
        QVERIFY(transactions);
        auto* list = transactions->findChild<QListView*>(QStringLiteral("transactionList"));
        QTRY_VERIFY_WITH_TIMEOUT(list->model()->rowCount() > 0, 15000);
        const auto* model = qobject_cast<TransactionListModel*>(list->model());
        bool found = false;
        // Scans every loaded transaction for a rice purchase whose amount is Money{162500}; any
        // one match is enough.
        for (int row = 0; row < model->rowCount(); ++row) {
            const Transaction& each = model->transactionAt(row);
            if (stock_texts::title(each) == QStringLiteral("Riz brisé") &&
                stock_texts::amountOf(each) == Money{162500})
                found = true;
        }
        QVERIFY(found);
        // The purchases total is shown as a negative amount, beginning with "- ".
        QVERIFY(transactions->findChild<QLabel*>(QStringLiteral("purchasesTotal"))->text().startsWith(u"- "));
    }

    // The backend records a purchase and its answer never arrives (the connection closes, twice:
    // Qt sends a request once more by itself when its connection closes before any answer).
    // "Renvoyer", pressed twice, sends the same submission id once more: the backend replays its
    // first answer, so the stock is raised once.
    void lostPurchaseAnswerRaisesTheStockOnce() {
        // A second backend on its own database, started with --keep-answers 1 and --lose-answers
        // 2, so the lost answers never touch the stock of the shared backend.
        QTemporaryDir dir;
        DevServerProcess lossy;
        QVERIFY(
            lossy.start(dir.filePath(QStringLiteral("lossy.sqlite")),
                        {QStringLiteral("--seed"), QStringLiteral("demo"), QStringLiteral("--keep-answers"),
                         QStringLiteral("1"), QStringLiteral("--lose-answers"), QStringLiteral("2")}));
        SignedIn app(lossy.baseUrl());
        QVERIFY(app.ready());
        auto* purchase = new AddPurchaseScreen;
        app.navigator->push(purchase);
        auto* grid = purchase->findChild<ProductGridView*>(QStringLiteral("productGrid"));
        QTRY_VERIFY_WITH_TIMEOUT(grid->model()->rowCount() > 0, 15000);
        // Types the first letter on the grid, types the rest into whichever widget took the focus,
        // then presses Return to add the row and Ctrl+S to save. No quantity is typed, and the
        // stock check at the end expects a rise of one unit.
        const auto buy = [&](const QString& start, const QString& rest) {
            grid->setFocus();
            QTest::keyClicks(grid, start);
            QTest::keyClicks(QApplication::focusWidget(), rest);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        };
        // The first purchase is answered: the client learns that ids are honoured.
        buy(QStringLiteral("P"), QStringLiteral("oulet"));
        QTRY_COMPARE_WITH_TIMEOUT(app.snackBar(), QStringLiteral("Achat enregistré avec succès"), 15000);
        // After the answered purchase, the client must report that the backend honours submission
        // keys.
        QCOMPARE(app.client().honoursKeys(), std::optional<bool>(true));
        // The onion stock is read only once Oignons appears in the loaded products.
        QTRY_VERIFY_WITH_TIMEOUT(app.product(QStringLiteral("Oignons")), 15000);
        const double stockBefore = app.product(QStringLiteral("Oignons"))->stock.toDouble();

        buy(QStringLiteral("O"), QStringLiteral("ignons"));
        // The second save shows the unconfirmed-error text, and a "Renvoyer" button appears while
        // the save button stays disabled.
        QTRY_COMPARE_WITH_TIMEOUT(app.snackBar(), errors::kUnconfirmed, 15000);
        QPushButton* retry = nullptr;
        QTRY_VERIFY((retry = purchase->findChild<QPushButton*>(QStringLiteral("retryButton"))) &&
                    retry->isVisible());
        QCOMPARE(retry->text(), QStringLiteral("Renvoyer"));
        QVERIFY(!purchase->findChild<BusyButton*>(QStringLiteral("saveButton"))->button()->isEnabled());
        // Both clicks go to the same retry button; the stock check at the end shows that only one
        // purchase was applied.
        QTest::mouseClick(retry, Qt::LeftButton);
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(app.snackBar(), QStringLiteral("Achat enregistré avec succès"), 15000);
        // A confirmed resend empties the rows. The products are then reloaded explicitly, and the
        // stock must be exactly one above its earlier value.
        QTRY_VERIFY(purchase->rows().isEmpty());
        waitFor(productProvider().getAllProducts(), 15000);
        QCOMPARE(app.product(QStringLiteral("Oignons"))->stock.toDouble(), stockBefore + 1);
    }

    void categoryThenProductInIt() {
        SignedIn app(m_server.baseUrl());
        QVERIFY(app.ready());
        auto* form = new AjoutProduitServiceScreen;
        app.navigator->push(form);
        // The price is typed as "3 500", with a space between the groups; the unit price is
        // compared further down.
        QTest::keyClicks(form->findChild<FormField*>(QStringLiteral("nameField"))->lineEdit(),
                         QStringLiteral("Charbon"));
        QTest::keyClicks(form->findChild<FormField*>(QStringLiteral("stockField"))->lineEdit(),
                         QStringLiteral("4"));
        QTest::keyClicks(form->findChild<FormField*>(QStringLiteral("priceField"))->lineEdit(),
                         QStringLiteral("3 500"));
        // Clicking the category field opens the category list screen on top of the form.
        QTest::mouseClick(form->findChild<FormField*>(QStringLiteral("categoryField"))->lineEdit(),
                          Qt::LeftButton);
        CategoryProductScreen* categories = nullptr;
        QTRY_VERIFY((categories = qobject_cast<CategoryProductScreen*>(app.navigator->top())) != nullptr);
        // Adding a category opens a sheet in the window; its name field is searched from the
        // window, not from the list screen.
        QTest::mouseClick(categories->findChild<QToolButton*>(QStringLiteral("addCategoryButton")),
                          Qt::LeftButton);
        FormField* name = nullptr;
        QTRY_VERIFY((name = app.window.findChild<FormField*>(QStringLiteral("categoryNameField"))) !=
                    nullptr);
        QTest::keyClicks(name->lineEdit(), QStringLiteral("Combustibles"));
        QTest::mouseClick(app.window.findChild<BusyButton*>(QStringLiteral("saveCategoryButton"))->button(),
                          Qt::LeftButton);
        auto* list = categories->findChild<QListView*>(QStringLiteral("categoryList"));
        int row = -1;
        // The lambda is called inside the macro, so it runs again on every retry. It keeps the
        // last row whose text is "Combustibles" and also waits until the sheet's name field is
        // gone or hidden, so the click below is not blocked by the sheet.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (int i = 0; list->isVisible() && i < list->model()->rowCount(); ++i)
                    if (list->model()->index(i, 0).data().toString() == QStringLiteral("Combustibles"))
                        row = i;
                const auto* sheetName = app.window.findChild<FormField*>(QStringLiteral("categoryNameField"));
                return row >= 0 && (!sheetName || !sheetName->isVisible());
            }(),
            15000);
        // The new row is scrolled into view, then clicked at the centre of its rectangle in the
        // viewport. Picking it must bring the form back on top with the category filled in.
        list->scrollTo(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(row, 0)).center());
        QTRY_COMPARE(app.navigator->top(), form);
        QTRY_COMPARE(form->findChild<FormField*>(QStringLiteral("categoryField"))->text(),
                     QStringLiteral("Combustibles"));
        // Saving must create Charbon in the new category; its unit price parsed by Money::fromText
        // must equal Money{350000}.
        QTest::mouseClick(form->findChild<BusyButton*>(QStringLiteral("saveButton"))->button(),
                          Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(app.product(QStringLiteral("Charbon")) != nullptr, 15000);
        const Product* created = app.product(QStringLiteral("Charbon"));
        QVERIFY(created->category && created->category->name == QStringLiteral("Combustibles"));
        QCOMPARE(Money::fromText(created->unitPrice), std::optional<Money>(Money{350000}));
    }

    // A delivered order becomes a sale of the day.
    void deliveredOrderShowsItsSale() {
        SignedIn app(m_server.baseUrl());
        QVERIFY(app.ready());
        QTRY_VERIFY_WITH_TIMEOUT(orderProvider().state().hasData(), 15000);
        std::optional<Order> waiting;
        for (const Order& order : orderProvider().state().data())
            if (!waiting && order.statut == QStringLiteral("waiting") && order.orderRef) waiting = order;
        QVERIFY(waiting);
        // The status is changed through the order service directly, not through the screen, and it
        // must come back without an error.
        const auto response =
            waitFor(order_service::changeOrderStatut(*waiting->id, QStringLiteral("delivered")), 15000);
        QVERIFY(!response.error);
        app.navigator->push(routes::transactionsScreen());
        // The transactions are reloaded after the screen is pushed, so the list picks up the new
        // sale.
        transactionProvider().getAllTransactions();
        auto* list = app.navigator->top()->findChild<QListView*>(QStringLiteral("transactionList"));
        // The lambda runs again on every retry, until some row reads "Commande #" followed by the
        // order's reference or 15 s pass.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (int row = 0; row < list->model()->rowCount(); ++row)
                    if (list->model()->index(row, 0).data().toString() ==
                        QStringLiteral("Commande #") + *waiting->orderRef)
                        return true;
                return false;
            }(),
            15000);
    }

private:
    // Holds the shared backend's database, used by every test here except the lossy one.
    QTemporaryDir m_dir;
    DevServerProcess m_server;
};

MESTIVA_TEST_MAIN(TestStockFlow)
#include "tst_stock_flow.moc"
