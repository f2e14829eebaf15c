// Take a bus order and a personal order with the keyboard, against the reference backend.
#include "../devserver/devserver_process.h"
#include "core/submission.h"
#include "e2e/signed_in_window.h"
#include "models/error_texts.h"
#include "platform/memory_secret_store.h"
#include "platform/settings_preferences.h"
#include "providers/address_provider.h"
#include "providers/order_provider.h"
#include "providers/provider_container.h"
#include "services/api_client.h"
#include "services/order_service.h"
#include "services/session_store.h"
#include "support/screenshot.h"
#include "support/settle.h"
#include "support/wait_for.h"
#include "test_registry.h"
#include "views/auth/login_screen.h"
#include "views/companies/companies_screen.h"
#include "views/components/bottom_nav_bar.h"
#include "views/components/form_field.h"
#include "views/components/primary_button.h"
#include "views/master_app.h"
#include "views/navigator.h"
#include "views/order_taking/bus_cmd_screen.h"
#include "views/order_taking/menu_chip_group.h"
#include "views/order_taking/perso_cmd_screen.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <sys/types.h>

#include <csignal>
#endif

namespace {

// A signed-in window on the home tab.
class Counter : public SignedInWindow {
public:
    // Every Counter signs in as admin.
    explicit Counter(const QString& baseUrl) : SignedInWindow(baseUrl, QStringLiteral("admin")) {}

    // The key goes to whichever widget has the focus at that moment. When nothing has focus, the
    // QVERIFY fails and this helper returns without pressing.
    static void key(int code, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, Qt::Key(code), modifiers);
    }
    // Each character of the text is typed into the widget that has the focus now.
    static void keys(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    // Tabs through the home tab to the named order card, then opens it.
    template <typename Form>
    Form* openForm(const char* card) {
        QApplication::setActiveWindow(&window());  // back from a dialog
        // Tab is pressed up to 30 times until the focus lands on the card with that object name on
        // the top screen. With no focus widget, the window itself gets the key. After 30 presses,
        // Return is sent anyway, and the form check below fails instead.
        for (int i = 0; i < 30 && QApplication::focusWidget() !=
                                      navigator->top()->findChild<QWidget*>(QLatin1String(card));
             ++i)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window(),
                            Qt::Key_Tab);
        key(Qt::Key_Return);
        // Null when the form never reaches the top of the navigator.
        if (!QTest::qWaitFor([&] { return qobject_cast<Form*>(navigator->top()) != nullptr; }))
            return nullptr;
        auto* form = static_cast<Form*>(navigator->top());
        // The form counts as ready only once its menu chip group holds at least one entry, for up
        // to 15 s.
        if (!QTest::qWaitFor([&] { return form->template findChild<MenuChipGroup*>()->count() > 0; }, 15000))
            return nullptr;
        return form;
    }
    void snap(const char* name) { testing::screenshot(&window(), QLatin1String(name)); }
    // Opens the bus form and, from the keyboard, picks the first company's first vehicle, names the
    // collector and picks the first destination; the seats field is next. Null when a step fails.
    BusCmdScreen* startBusOrder(const QString& collector) {
        auto* bus = openForm<BusCmdScreen>("busCard");
        if (!bus) return nullptr;
        // The destination box shows only once the form has its data. The vehicle field must then
        // hold the focus, because the keys below assume it.
        if (!QTest::qWaitFor(
                [&] { return bus->findChild<QComboBox*>(QStringLiteral("destinationBox"))->isVisible(); },
                15000))
            return nullptr;
        if (!QTest::qWaitFor([&] {
                return QApplication::focusWidget() ==
                       bus->findChild<QLineEdit*>(QStringLiteral("vehiculeField"));
            }))
            return nullptr;
        // Return on the vehicle field opens the company picker.
        key(Qt::Key_Return);
        // The focus sits on a child of a CompanyCard, so the focused widget's parent is the one
        // tested.
        const auto companyFocused = [] {
            QWidget* focus = QApplication::focusWidget();
            return qobject_cast<CompanyCard*>(focus ? focus->parentWidget() : nullptr) != nullptr;
        };
        if (!QTest::qWaitFor(companyFocused, 15000)) return nullptr;
        // Return on the focused company shows its vehicles. Down then Return picks the one below
        // the current focus, taken here as the first vehicle.
        key(Qt::Key_Return);
        snap("vehicle-picker");
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        // Picking a vehicle closes the picker. The bus form must be on top again with a non-zero
        // vehicle id.
        if (!QTest::qWaitFor([&] { return navigator->top() == bus && bus->selectedVehiculeId() != 0; }))
            return nullptr;
        keys(collector);
        key(Qt::Key_Return);
        // Return after the collector's name moves on to the destination box, where Down selects
        // the first destination.
        key(Qt::Key_Down);  // the first destination
        // This is read at once, with no wait. An unset route makes the whole helper return null.
        if (!bus->selectedRoute()) return nullptr;
        key(Qt::Key_Tab);
        return bus;
    }
    // window() is not const, hence the cast. The text is returned only while the bar holding the
    // label is visible, so a hidden bar with an old text reads as empty.
    [[nodiscard]] QString snackBar() const {
        const auto* text =
            const_cast<Counter*>(this)->window().findChild<QLabel*>(QStringLiteral("snackBarText"));
        return text && text->parentWidget()->isVisible() ? text->text() : QString();
    }
    // Returns the first order in the provider's current state that passes the test. It is null
    // before any data has arrived or when nothing matches.
    [[nodiscard]] static const Order* find(const std::function<bool(const Order&)>& test) {
        if (!orderProvider().state().hasData()) return nullptr;
        for (const Order& order : orderProvider().state().data())
            if (test(order)) return &order;
        return nullptr;
    }
};

}  // namespace

// initTestCase starts one demo-seeded backend for the slots that use m_server.
// lostAnswerIsResentOnce starts a backend of its own.
class TestOrderTakingFlow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_server.start(m_dir.filePath(QStringLiteral("taking.sqlite")),
                               {QStringLiteral("--seed"), QStringLiteral("demo")}));
    }

#ifdef Q_OS_UNIX
    // The backend freezes (SIGSTOP: the connection is taken, nothing answers) while a bus order is
    // saved: the form says within the time-out that the order could not be confirmed, and the look
    // in the order list finds nothing to read either, so "Enregistrer" stays disabled and only
    // another look is offered. The backend wakes and records the order it had received; the next
    // look finds it: the form closes it as saved and the backend holds it once.
    void frozenBackendDuringSave() {
        Counter counter(m_server.baseUrl());
        QVERIFY(counter.signedIn());
        BusCmdScreen* bus = counter.startBusOrder(QStringLiteral("Gel E2E"));
        QVERIFY(bus);
        // Return opens the seats entry, "05" is typed, and Return adds one pending line, which is
        // checked next.
        Counter::key(Qt::Key_Return);
        Counter::keys(QStringLiteral("05"));
        Counter::key(Qt::Key_Return);
        QCOMPARE(bus->commandes().size(), 1);
        // This counts the orders with this collector in the provider's current state, without
        // reloading them.
        const auto copies = [] {
            qsizetype found = 0;
            if (orderProvider().state().hasData())
                for (const Order& order : orderProvider().state().data())
                    if (order.trip && order.trip->collectorName == u"Gel E2E") ++found;
            return found;
        };
        QTRY_VERIFY_WITH_TIMEOUT(orderProvider().state().hasData(), 15000);
        QCOMPARE(copies(), 0);

        // Both client time-outs are cut to 2000 ms. The message is then awaited for 5 × 2000 =
        // 10000 ms, enough room for the time-out and the follow-up look.
        constexpr int kTimeoutMs = 2000;
        counter.client().setTimeouts(std::chrono::milliseconds(kTimeoutMs),
                                     std::chrono::milliseconds(kTimeoutMs));
        const auto pid = static_cast<pid_t>(m_server.processId());
        // SIGSTOP pauses the backend process.
        QCOMPARE(::kill(pid, SIGSTOP), 0);
        QElapsedTimer waited;
        waited.start();
        Counter::key(Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(counter.snackBar(), errors::kUnconfirmed, 5 * kTimeoutMs);
        // The measured time goes to the test log only. No check rests on it.
        qInfo("time-out message after %lld ms", static_cast<long long>(waited.elapsed()));
        auto* retry = bus->findChild<PrimaryButton*>(QStringLiteral("retryButton"));
        QTRY_VERIFY_WITH_TIMEOUT(retry->isVisible(), 5 * kTimeoutMs);
        // This text offers another look, not a resend. The save button stays disabled and the
        // pending line is kept, as the next checks show.
        QCOMPARE(retry->text(), QStringLiteral("Vérifier à nouveau"));
        counter.snap("frozen-backend");
        QVERIFY(!bus->findChild<BusyButton*>(QStringLiteral("saveButton"))->button()->isEnabled());
        QCOMPARE(bus->commandes().size(), 1);
        // SIGCONT resumes the backend. Left stopped, the shared server would leave every later
        // step and test waiting for answers.
        QCOMPARE(::kill(pid, SIGCONT), 0);

        // Awake again, it records the order it had received.
        // Only a reload tells: ask until the order shows.
        (void)QTest::qWaitFor(
            [&] {
                waitFor(orderProvider().getAllOrders(), 5000);
                return copies() != 0;
            },
            15000);
        QCOMPARE(copies(), qsizetype(1));
        QTest::mouseClick(retry, Qt::LeftButton);
        // The look finds the order already recorded, so the form reports it as saved and clears
        // its pending lines.
        QTRY_COMPARE_WITH_TIMEOUT(counter.snackBar(), QStringLiteral("Commande déjà enregistrée"), 15000);
        counter.snap("already-saved");
        QVERIFY(bus->commandes().isEmpty());
        QVERIFY(!retry->isVisible());
        // The orders are reloaded once more, so the count below reflects the backend and not a
        // stale list.
        waitFor(orderProvider().getAllOrders(), 5000);
        QCOMPARE(copies(), qsizetype(1));
    }
#endif

    // The backend records a bus order and the answer never arrives (it closes the connection, twice:
    // Qt's network access sends a request once more by itself when its connection closes before
    // any answer): the form offers "Renvoyer", which sends the same submission id again. The
    // backend answers with its first answer instead of recording it again: one order.
    void lostAnswerIsResentOnce() {
        QTemporaryDir dir;
        DevServerProcess lossy;
        // This backend is started with the answer-keeping and answer-losing options, so it records
        // the order but closes the connection instead of answering, as the comment above the test
        // says.
        QVERIFY(
            lossy.start(dir.filePath(QStringLiteral("lossy.sqlite")),
                        {QStringLiteral("--seed"), QStringLiteral("demo"), QStringLiteral("--keep-answers"),
                         QStringLiteral("1"), QStringLiteral("--lose-answers"), QStringLiteral("2")}));
        Counter counter(lossy.baseUrl());
        QVERIFY(counter.signedIn());
        QTRY_VERIFY_WITH_TIMEOUT(orderProvider().state().hasData(), 15000);
        // A first write tells the client that this backend honours submission ids.
        const Order* waiting =
            Counter::find([](const Order& order) { return order.statut == QStringLiteral("waiting"); });
        QVERIFY(waiting);
        // A status change sent with a fresh submission id is the first write. After it, the client
        // must report that this backend honours keys.
        const ApiResponse<Order> cancelled = waitFor(
            order_service::changeOrderStatut(*waiting->id, QStringLiteral("cancelled"), submission::newId()),
            15000);
        QVERIFY(!cancelled.error);
        QCOMPARE(counter.client().honoursKeys(), std::optional<bool>(true));

        BusCmdScreen* bus = counter.startBusOrder(QStringLiteral("Perdue E2E"));
        QVERIFY(bus);
        Counter::key(Qt::Key_Return);
        Counter::keys(QStringLiteral("05"));
        Counter::key(Qt::Key_Return);
        QCOMPARE(bus->commandes().size(), 1);
        Counter::key(Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(counter.snackBar(), errors::kUnconfirmed, 15000);
        auto* retry = bus->findChild<PrimaryButton*>(QStringLiteral("retryButton"));
        QTRY_VERIFY(retry->isVisible());
        QCOMPARE(retry->text(), QStringLiteral("Renvoyer"));
        QVERIFY(!bus->findChild<BusyButton*>(QStringLiteral("saveButton"))->button()->isEnabled());
        counter.snap("lost-answer");
        // Unlike in the frozen test, each call here reloads the orders first, then counts those
        // with this collector.
        const auto copies = [] {
            waitFor(orderProvider().getAllOrders(), 5000);
            return std::count_if(
                orderProvider().state().data().cbegin(), orderProvider().state().data().cend(),
                [](const Order& order) { return order.trip && order.trip->collectorName == u"Perdue E2E"; });
        };
        // The answer was lost, yet the backend has already recorded the order once.
        QCOMPARE(copies(), 1);

        // The button is clicked twice in a row. The checks below still expect a success message,
        // an empty form and a single order.
        QTest::mouseClick(retry, Qt::LeftButton);
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(counter.snackBar(), QStringLiteral("Commande enregistrée avec succès"),
                                  15000);
        QTRY_VERIFY(bus->commandes().isEmpty());
        QVERIFY(!retry->isVisible());
        QCOMPARE(copies(), 1);
    }

    void busAndPersonalOrdersWithTheKeyboard() {
        Counter counter(m_server.baseUrl());
        QVERIFY(counter.signedIn());

        BusCmdScreen* bus = counter.startBusOrder(QStringLiteral("Moussa E2E"));
        QVERIFY(bus);
        // The first line takes seats "01, 02". Right then leads to a second line with seat "03",
        // so two pending lines are expected.
        Counter::key(Qt::Key_Return);
        Counter::keys(QStringLiteral("01, 02"));
        Counter::key(Qt::Key_Return);
        Counter::key(Qt::Key_Right);
        Counter::key(Qt::Key_Return);
        Counter::keys(QStringLiteral("03"));
        Counter::key(Qt::Key_Return);
        QCOMPARE(bus->commandes().size(), 2);
        counter.snap("bus-order");
        Counter::key(Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(bus->commandes().isEmpty(), 15000);
        // The wait only tests that an order exists, so the pointer is fetched again just after to
        // read its items.
        QTRY_VERIFY_WITH_TIMEOUT(Counter::find([](const Order& order) {
                                     return order.trip && order.trip->collectorName == u"Moussa E2E";
                                 }),
                                 15000);
        const Order* busOrder = Counter::find(
            [](const Order& order) { return order.trip && order.trip->collectorName == u"Moussa E2E"; });
        // Each pending line became one order item of the same order.
        QCOMPARE(busOrder->orderItems->size(), qsizetype(2));

        Counter::key(Qt::Key_Escape);  // vehicle and collector stay: it asks first
        QTRY_VERIFY(QApplication::activeModalWidget() || counter.navigator->top() != bus);
        // When a confirmation dialog asks before leaving, every "Oui" button in it is clicked.
        // Otherwise the form has already closed.
        if (QApplication::activeModalWidget()) {
            for (QPushButton* button : QApplication::activeModalWidget()->findChildren<QPushButton*>())
                if (button->text() == u"Oui") QTest::mouseClick(button, Qt::LeftButton);
        }
        QTRY_VERIFY(qobject_cast<MasterAppScreen*>(counter.navigator->top()));

        const QString place = QStringLiteral("Villa E2E, Almadies");
        auto* perso = counter.openForm<PersoCmdScreen>("persoCard");
        QVERIFY(perso);
        QTRY_VERIFY_WITH_TIMEOUT(perso->findChild<QLineEdit*>(QStringLiteral("placeField"))->isVisible(),
                                 15000);
        // The personal form is expected to open with the focus on its name field.
        QTRY_COMPARE(QApplication::focusWidget(), field(perso));
        Counter::keys(QStringLiteral("Client E2E"));
        Counter::key(Qt::Key_Return);
        // Return after the name moves on to the phone field. Tab then leads to the place field,
        // and a further Tab to the chips.
        Counter::keys(QStringLiteral("77 000 11 22"));
        Counter::key(Qt::Key_Tab);
        Counter::keys(place);
        Counter::key(Qt::Key_Tab);
        Counter::key(Qt::Key_Return);  // the first chip, then its comment
        Counter::keys(QStringLiteral("bien chaud"));
        Counter::key(Qt::Key_Return);
        QCOMPARE(perso->commandes().size(), 1);
        counter.snap("personal-order");
        // The personal form is sent with Ctrl+Return, where the bus form uses Ctrl+S.
        Counter::key(Qt::Key_Return, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(perso->commandes().isEmpty(), 15000);
        // Confirmed at the answer; the lists reload behind it.
        QTRY_VERIFY_WITH_TIMEOUT(Counter::find([](const Order& order) {
                                     return order.customer && order.customer->name == u"Client E2E";
                                 }),
                                 15000);
        // The saved place must show up in the address provider's data, which is reloaded after the
        // order.
        QTRY_VERIFY_WITH_TIMEOUT(
            addressProvider().state().hasData() &&
                std::any_of(addressProvider().state().data().cbegin(),
                            addressProvider().state().data().cend(),
                            [&place](const Addresse& known) { return known.address == place; }),
            15000);

        // The typed place is now a known address.
        QLineEdit* placeField = perso->findChild<QLineEdit*>(QStringLiteral("placeField"));
        placeField->setFocus();
        // Typing the place in lower case still brings the saved address up first, as the
        // comparison expects.
        Counter::keys(QStringLiteral("villa e2e"));
        QListWidget* suggestions = perso->suggestions();
        QTRY_VERIFY(suggestions->isVisible());
        QCOMPARE(suggestions->item(0)->text(), place);
        counter.snap("place-suggestions");
    }

    void browsesMenusAndPartners() {
        Counter counter(m_server.baseUrl());
        QVERIFY(counter.signedIn());
        auto* master = static_cast<MasterAppScreen*>(counter.navigator->top());
        // Tab 3 shows the menus, whose category titles mark that they have loaded. Tab 4 shows the
        // partners row.
        QTest::mouseClick(master->bottomBar()->tabButton(3), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(
            !master->currentTabScreen()->findChildren<QLabel*>(QStringLiteral("categoryTitle")).isEmpty(),
            15000);
        counter.snap("menus");
        QTest::mouseClick(master->bottomBar()->tabButton(4), Qt::LeftButton);
        QWidget* partners = nullptr;
        QTRY_VERIFY((partners = master->currentTabScreen()->findChild<QWidget*>(
                         QStringLiteral("companiesRow"))) != nullptr);
        partners->setFocus();
        Counter::key(Qt::Key_Return);
        QTRY_VERIFY(qobject_cast<CompaniesScreen*>(counter.navigator->top()));
        auto* companies = static_cast<CompaniesScreen*>(counter.navigator->top());
        QCOMPARE(companies->mode(), CompaniesScreen::Mode::Browse);
        // The demo seed is expected to yield three company cards. The first one is expanded so
        // that a vehicle lies below the focus.
        QTRY_VERIFY_WITH_TIMEOUT(companies->findChildren<CompanyCard*>().size() == 3, 15000);
        companies->findChildren<CompanyCard*>().at(0)->setExpanded(true);
        counter.snap("companies");
        // Browsing: a vehicle picked with Enter leaves the screen open.
        Counter::key(Qt::Key_Down);
        Counter::key(Qt::Key_Return);
        // testing::settle() must return true before the top screen is compared. The comparison
        // then shows that the vehicle pick did not close the screen.
        QVERIFY(testing::settle());
        QCOMPARE(counter.navigator->top(), companies);
    }

private:
    // This returns the line edit inside the form's "nameField", the field that should hold the
    // focus when the personal form opens.
    static QWidget* field(const QWidget* form) {
        return form->findChild<FormField*>(QStringLiteral("nameField"))->lineEdit();
    }

    // Members are destroyed in reverse order. The shared server therefore stops before the folder
    // holding its database is removed.
    QTemporaryDir m_dir;
    DevServerProcess m_server;
};

MESTIVA_TEST_MAIN(TestOrderTakingFlow)
#include "tst_order_taking_flow.moc"
