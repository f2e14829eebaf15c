/*
 * Checks what the bus order details screen shows for one order taken from the order provider. That
 * covers header lines for a trip or a customer, a card per order line, the note, the print and
 * share actions, and a summary on wide windows. Fixture replaces the provider's notifier with one
 * fed by a ScriptedLoader. holdOrders answers the first list load with the test's orders, then
 * open() puts a new screen on the navigator and shows the window. The read-back helpers see only
 * visible widgets and return kHidden otherwise, so each comparison covers both text and
 * visibility.
 */
#include "test_registry.h"

#include "models/company.h"
#include "models/menu_categorie.h"
#include "models/order.h"
#include "order_metatypes.h"
#include "providers/order_provider.h"
#include "providers/provider_container.h"
#include "providers/scripted_loader.h"
#include "support/wait_for.h"
#include "views/constants.h"
#include "views/navigator.h"
#include "views/orders/commande_bus_detail_screen.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest/QtTest>

namespace tst_commande_detail_screen {

using Script = ScriptedLoader<Order>;

namespace {

// What shown() returns for a widget that is absent or not visible.
const QString kHidden = QStringLiteral("<hidden>");

// A bus with a fixed id and registration; model and company are optional so rows can drop them,
// and a missing company leaves the field unset.
Vehicule vehicule(std::optional<QString> model, std::optional<QString> company) {
    Vehicule vehicule{.id = 12,
                      .registrationNo = QStringLiteral("DK-2345-AB"),
                      .type = QStringLiteral("bus"),
                      .model = model};
    if (company) vehicule.company = Company{.id = 3, .name = company};
    return vehicule;
}

// Trip 88; a missing route name leaves the route unset, rather than making a route without a name.
Trip trip(SharedRecord<Vehicule> onVehicule, std::optional<QString> collector,
          std::optional<QString> routeName) {
    Trip trip{.id = 88, .collectorName = collector, .vehicule = onVehicule};
    if (routeName) trip.route = BusRoute{.id = 4, .name = routeName};
    return trip;
}

Trip fullTrip() {
    return trip(vehicule(QStringLiteral("Sprinter"), QStringLiteral("Transports Ndiaye")),
                QStringLiteral("Moussa Diop"), QStringLiteral("Dakar - Thiès"));
}

Customer customer(std::optional<QString> name, std::optional<QString> phone) {
    return Customer{.id = 9, .name = name, .phone = phone};
}

// Every built order starts as "waiting"; tests that check the status overwrite it.
Order order(qint64 id, const QString& type, QList<OrderItem> items = {}) {
    Order order;
    order.id = id;
    order.type = type;
    order.statut = QStringLiteral("waiting");
    order.orderItems = std::move(items);
    return order;
}

Order withTrip(Order order, Trip onTrip) {
    order.trip = std::move(onTrip);
    return order;
}

Order withCustomer(Order order, Customer forCustomer, std::optional<QString> place) {
    order.customer = std::move(forCustomer);
    order.deliveryAddress = std::move(place);
    return order;
}

// The menu (id 7) exists only when a name is given, and its category only when a category name is
// given, so rows can reach the "unknown" fallbacks.
OrderItem line(const QString& quantity, std::optional<QString> menuName, std::optional<QString> category) {
    OrderItem item;
    item.quantity = quantity;
    if (menuName) {
        Menu menu{.id = 7, .name = menuName};
        if (category) menu.menuCategorie = MenuCategorie{.id = 2, .name = category};
        item.menu = std::move(menu);
    }
    return item;
}

// seatNumbers is the text listed after "Sièges"; each pair adds a seat record with its own number
// and status, which the card reads for the "Non livrées" line.
OrderItem withSeats(OrderItem item, std::optional<QString> seatNumbers,
                    QList<std::pair<std::optional<QString>, QString>> seats) {
    item.seatNumbers = std::move(seatNumbers);
    for (const auto& [number, statut] : seats)
        item.orderItemSeats.append(OrderItemSeat{.seatNumber = number, .statut = statut});
    return item;
}

OrderItem withComment(OrderItem item, QString comment) {
    item.comment = std::move(comment);
    return item;
}

// A window whose order list holds what the test gives it, with the details screen on top.
class Fixture {
public:
    // The override is set here, before holdOrders first touches orderProvider(), so the notifier
    // the provider builds draws its loads from _script.
    Fixture() {
        _scope.container().overrideWith<OrderNotifier>(
            [this] { return std::make_unique<OrderNotifier>(_script.loader()); });
        _window.resize(480, 800);
        _navigator = new Navigator(&_window);
    }

    [[nodiscard]] Script& script() { return _script; }
    [[nodiscard]] QWidget& window() { return _window; }

    // Answers the first load of the list; false when it never became data.
    [[nodiscard]] bool holdOrders(QList<Order> orders) {
        (void)orderProvider();
        // Answer 0 is the first list load, started when the orderProvider() call above first built
        // the notifier; reloads later in a test are answered as 1, 2 and so on.
        _script.answer(0, Script::data(std::move(orders)));
        return QTest::qWaitFor([] { return orderProvider().state().hasData(); });
    }

    // Replaces every screen on the navigator with a new details screen for the id, and shows the
    // window so visibility checks work.
    CommandeBusDetailScreen* open(qint64 id) {
        auto* screen = new CommandeBusDetailScreen(id);
        _navigator->replaceAll(screen);
        _window.show();
        return screen;
    }

private:
    // In reverse destruction order the window, with its navigator, goes before the provider scope
    // and the script the notifier reads from.
    Script _script;
    ProviderScope _scope;
    QWidget _window;
    Navigator* _navigator = nullptr;
};

// A label gives its text and a push button its text; any other visible widget gives its object
// name. A tool button is not a QPushButton, so "printIcon" reads back as "printIcon".
QString shown(const QWidget* screen, const char* name) {
    const auto* widget = screen->findChild<QWidget*>(QLatin1String(name));
    if (!widget || !widget->isVisible()) return kHidden;
    if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (const auto* button = qobject_cast<const QPushButton*>(widget)) return button->text();
    return widget->objectName();
}

// The texts of the visible labels under `parent`, in order.
QStringList texts(const QWidget* parent) {
    QStringList found;
    for (const QLabel* label : parent->findChildren<QLabel*>())
        if (label->isVisible()) found << label->text();
    return found;
}

// A hidden header yields no lines, so an order with neither trip nor customer compares as an empty
// list.
QStringList headerLines(const QWidget* screen) {
    const auto* header = screen->findChild<QWidget*>(QStringLiteral("header"));
    return header->isVisible() ? texts(header) : QStringList();
}

// One entry per lineCard, each holding the visible label texts of that card in findChildren order.
QList<QStringList> cards(const QWidget* screen) {
    QList<QStringList> found;
    for (const QWidget* card : screen->findChildren<QWidget*>(QStringLiteral("lineCard")))
        found << texts(card);
    return found;
}

// What the empty order shows: no header, the heading, no cards, no note, every action.
void verifyEmptyOrder(const QWidget* screen) {
    QCOMPARE(headerLines(screen), QStringList());
    QCOMPARE(shown(screen, "heading"), QStringLiteral("📋 Commandes"));
    QCOMPARE(cards(screen), QList<QStringList>());
    QCOMPARE(shown(screen, "noteLine"), kHidden);
    QCOMPARE(shown(screen, "printIcon"), QStringLiteral("printIcon"));
    QCOMPARE(shown(screen, "printButton"), QStringLiteral("Imprimer"));
    QCOMPARE(shown(screen, "shareButton"), QStringLiteral("Partager"));
}

}  // namespace

class TestCommandeDetailScreen : public QObject {
    Q_OBJECT

private slots:
    void header_data();
    void header();
    void lineCards_data();
    void lineCards();
    void noteLine_data();
    void noteLine();
    void actionsFollowTheStatus_data();
    void actionsFollowTheStatus();
    void summaryOnWideWindowsOnly();
    void unknownIdShowsTheEmptyOrder();
    void followsReloads();
};

// A trip takes precedence. A bus order shows the company, the vehicle as "type - model -
// registration", the collector and the direction, with each missing part as N/A. A personal order
// shows the client as "name - phone" and the place. An order with both shows the trip lines; one
// with neither shows no header.
void TestCommandeDetailScreen::header_data() {
    QTest::addColumn<Order>("shownOrder");
    QTest::addColumn<QStringList>("lines");

    const QStringList bus = {
        QStringLiteral("🏬 Transports Ndiaye"), QStringLiteral("🚌 bus - Sprinter - DK-2345-AB"),
        QStringLiteral("👤 Collecteur : Moussa Diop"), QStringLiteral("🎯 Direction : Dakar - Thiès")};
    QTest::newRow("bus") << withTrip(order(1, "bus"), fullTrip()) << bus;
    QTest::newRow("vehicle without model")
        << withTrip(order(1, "bus"), trip(vehicule(std::nullopt, QStringLiteral("Transports Ndiaye")),
                                          QStringLiteral("Moussa Diop"), QStringLiteral("Dakar - Thiès")))
        << QStringList{bus[0], QStringLiteral("🚌 bus - N/A - DK-2345-AB"), bus[2], bus[3]};
    QTest::newRow("vehicle without company")
        << withTrip(order(1, "bus"), trip(vehicule(QStringLiteral("Sprinter"), std::nullopt),
                                          QStringLiteral("Moussa Diop"), QStringLiteral("Dakar - Thiès")))
        << QStringList{QStringLiteral("🏬 N/A"), bus[1], bus[2], bus[3]};
    QTest::newRow("bare trip") << withTrip(order(1, "bus"), trip(std::nullopt, std::nullopt, std::nullopt))
                               << QStringList{QStringLiteral("🏬 N/A"), QStringLiteral("🚌 N/A - N/A - N/A"),
                                              QStringLiteral("👤 Collecteur : N/A"),
                                              QStringLiteral("🎯 Direction : N/A")};

    const Order personal =
        withCustomer(order(2, "personal"), customer(QStringLiteral("Awa Diop"), QStringLiteral("770000000")),
                     QStringLiteral("Plateau, Dakar"));
    QTest::newRow("personal") << personal
                              << QStringList{QStringLiteral("👤 Client : Awa Diop - 770000000"),
                                             QStringLiteral("🎯 Lieu : Plateau, Dakar")};
    QTest::newRow("customer without phone or place")
        << withCustomer(order(2, "personal"), customer(QStringLiteral("Awa Diop"), std::nullopt),
                        std::nullopt)
        << QStringList{QStringLiteral("👤 Client : Awa Diop - N/A"), QStringLiteral("🎯 Lieu : N/A")};
    QTest::newRow("customer without anything")
        << withCustomer(order(2, "personal"), customer(std::nullopt, std::nullopt), std::nullopt)
        << QStringList{QStringLiteral("👤 Client : N/A - N/A"), QStringLiteral("🎯 Lieu : N/A")};
    QTest::newRow("trip and customer") << withTrip(personal, fullTrip()) << bus;
    QTest::newRow("neither") << order(3, "personal") << QStringList();
}

void TestCommandeDetailScreen::header() {
    QFETCH(Order, shownOrder);
    QFETCH(QStringList, lines);

    Fixture fixture;
    QVERIFY(fixture.holdOrders({shownOrder}));
    auto* screen = fixture.open(*shownOrder.id);

    QCOMPARE(headerLines(screen), lines);
    QCOMPARE(shown(screen, "heading"), QStringLiteral("📋 Commandes"));
    // Only the first header line is checked for its 16 px demi-bold font.
    if (!lines.isEmpty()) {
        const QFont first =
            screen->findChild<QWidget*>(QStringLiteral("header"))->findChild<QLabel*>()->font();
        QCOMPARE(first.pixelSize(), 16);
        QCOMPARE(first.weight(), QFont::DemiBold);
    }
}

// Seats show only on bus orders, even when empty ("Sièges : " for a line with no seat text). "Non
// livrées" lists the seat records whose status is "returned", in order, with a missing number
// shown as N/A. A missing menu or category falls back to the unknown texts, and a comment line
// shows whenever a comment is set, even an empty one.
void TestCommandeDetailScreen::lineCards_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<OrderItem>("item");
    QTest::addColumn<QStringList>("card");

    const OrderItem thieb =
        line(QStringLiteral("3"), QStringLiteral("Menu Thiéboudienne"), QStringLiteral("Plats locaux"));
    const QString returned = QStringLiteral("returned");
    const QString served = QStringLiteral("served");

    QTest::newRow("seats 3 and 5 returned, 4 not")
        << "bus"
        << withSeats(thieb, QStringLiteral("3, 4, 5"), {{"3", returned}, {"4", served}, {"5", returned}})
        << QStringList{"Plats locaux", "3 x Menu Thiéboudienne", "Sièges : 3, 4, 5", "Non livrées : 3, 5"};
    QTest::newRow("no returned seat")
        << "bus" << withSeats(thieb, QStringLiteral("3, 4"), {{"3", served}, {"4", served}})
        << QStringList{"Plats locaux", "3 x Menu Thiéboudienne", "Sièges : 3, 4"};
    QTest::newRow("returned seat without number")
        << "bus" << withSeats(thieb, QStringLiteral("7"), {{std::nullopt, returned}, {"7", returned}})
        << QStringList{"Plats locaux", "3 x Menu Thiéboudienne", "Sièges : 7", "Non livrées : N/A, 7"};
    QTest::newRow("bus line without seat numbers")
        << "bus" << thieb << QStringList{"Plats locaux", "3 x Menu Thiéboudienne", "Sièges : "};
    QTest::newRow("personal line carrying seats")
        << "personal" << withSeats(thieb, QStringLiteral("3"), {{"3", returned}})
        << QStringList{"Plats locaux", "3 x Menu Thiéboudienne"};
    QTest::newRow("no menu") << "personal" << line(QStringLiteral("1"), std::nullopt, std::nullopt)
                             << QStringList{"Catégorie inconnue", "1 x Menu inconnu"};
    QTest::newRow("menu without category")
        << "personal" << line(QStringLiteral("2"), QStringLiteral("Yassa"), std::nullopt)
        << QStringList{"Catégorie inconnue", "2 x Yassa"};
    QTest::newRow("comment") << "bus" << withComment(thieb, QStringLiteral("Sans piment"))
                             << QStringList{"Plats locaux", "3 x Menu Thiéboudienne",
                                            "Sièges : ", "Commentaire : Sans piment"};
    QTest::newRow("empty comment") << "personal" << withComment(thieb, QString())
                                   << QStringList{"Plats locaux", "3 x Menu Thiéboudienne", "Commentaire : "};
}

void TestCommandeDetailScreen::lineCards() {
    QFETCH(QString, type);
    QFETCH(OrderItem, item);
    QFETCH(QStringList, card);

    Fixture fixture;
    // A second line follows, so the test also sees that cards stay separate and in order.
    const OrderItem other = line(QStringLiteral("1"), QStringLiteral("Bissap"), QStringLiteral("Boissons"));
    QVERIFY(fixture.holdOrders({order(5, type, {item, other})}));
    auto* screen = fixture.open(5);

    const QList<QStringList> shownCards = cards(screen);
    QCOMPARE(shownCards.size(), 2);
    QCOMPARE(shownCards[0], card);
    QCOMPARE(shownCards[1].mid(0, 2), (QStringList{"Boissons", "1 x Bissap"}));

    const auto colour = [screen](const char* name) {
        return screen->findChild<QLabel*>(QLatin1String(name))->palette().color(QPalette::WindowText);
    };
    // Colours: seats and comment are grey, undelivered seats red.
    if (card.size() > 2 && card[2].startsWith("Sièges")) QCOMPARE(colour("lineSeats"), constants::kTextGrey);
    if (card.last().startsWith("Non livrées")) QCOMPARE(colour("lineReturned"), constants::kRed);
    if (card.last().startsWith("Commentaire")) QCOMPARE(colour("lineComment"), constants::kTextGrey);
}

// The note line shows only for a non-empty note; both the empty note and the missing note leave it
// hidden.
void TestCommandeDetailScreen::noteLine_data() {
    QTest::addColumn<std::optional<QString>>("note");
    QTest::addColumn<QString>("line");

    QTest::newRow("note") << std::optional<QString>(QStringLiteral("Livrer avant le départ"))
                          << QStringLiteral("📝 Notes : Livrer avant le départ");
    QTest::newRow("empty note") << std::optional<QString>(QString()) << kHidden;
    QTest::newRow("no note") << std::optional<QString>() << kHidden;
}

void TestCommandeDetailScreen::noteLine() {
    QFETCH(std::optional<QString>, note);
    QFETCH(QString, line);

    Order noted = order(5, "bus");
    noted.note = note;
    Fixture fixture;
    QVERIFY(fixture.holdOrders({noted}));
    auto* screen = fixture.open(5);

    QCOMPARE(shown(screen, "noteLine"), line);
    // The label exists even when hidden, and it is italic in every row.
    QVERIFY(screen->findChild<QLabel*>(QStringLiteral("noteLine"))->font().italic());
}

// Only the exact lowercase "cancelled" hides print and share; another letter case or a missing
// status keeps them.
void TestCommandeDetailScreen::actionsFollowTheStatus_data() {
    QTest::addColumn<std::optional<QString>>("statut");
    QTest::addColumn<bool>("actions");

    QTest::newRow("waiting") << std::optional<QString>(QStringLiteral("waiting")) << true;
    QTest::newRow("delivered") << std::optional<QString>(QStringLiteral("delivered")) << true;
    QTest::newRow("no status") << std::optional<QString>() << true;
    QTest::newRow("Cancelled, other case") << std::optional<QString>(QStringLiteral("Cancelled")) << true;
    QTest::newRow("cancelled") << std::optional<QString>(QStringLiteral("cancelled")) << false;
}

void TestCommandeDetailScreen::actionsFollowTheStatus() {
    QFETCH(std::optional<QString>, statut);
    QFETCH(bool, actions);

    Order shownOrder = withTrip(order(5, "bus"), fullTrip());
    shownOrder.statut = statut;
    shownOrder.note = QStringLiteral("Vite");
    Fixture fixture;
    QVERIFY(fixture.holdOrders({shownOrder}));
    auto* screen = fixture.open(5);

    QCOMPARE(shown(screen, "printIcon") != kHidden, actions);
    QCOMPARE(shown(screen, "printButton") != kHidden, actions);
    QCOMPARE(shown(screen, "shareButton") != kHidden, actions);
    // The rest of the order shows whatever the status.
    QCOMPARE(headerLines(screen).size(), 4);
    QCOMPARE(shown(screen, "noteLine"), QStringLiteral("📝 Notes : Vite"));
    if (!actions) return;

    QVERIFY(!screen->findChild<QToolButton*>(QStringLiteral("printIcon"))->toolTip().isEmpty());
    // One button at each end of the row, each the row's width divided by 2.5; on a wide window the
    // column keeps its comfortable width.
    for (const int width : {480, 1280}) {
        fixture.window().resize(width, 800);
        // Processing events lets the layout apply the new size before the geometry is read.
        QApplication::processEvents();
        const auto* row = screen->findChild<QWidget*>(QStringLiteral("actions"));
        const auto* print = screen->findChild<QPushButton*>(QStringLiteral("printButton"));
        const auto* share = screen->findChild<QPushButton*>(QStringLiteral("shareButton"));
        // For a row 400 px wide, each button must be within 1 px of 400 / 2.5 = 160 px.
        QVERIFY(row->width() <= 560);
        QCOMPARE(print->x(), 0);
        QCOMPARE(share->geometry().right(), row->width() - 1);
        QVERIFY(qAbs(print->width() - row->width() / 2.5) <= 1);
        QVERIFY(qAbs(share->width() - row->width() / 2.5) <= 1);
    }
}

// The summary shows only at a window width of 1000 or more: 999 hides it and 1000 shows it. It
// gives the status in French, the date in French long form and the total with French grouping.
void TestCommandeDetailScreen::summaryOnWideWindowsOnly() {
    Order shownOrder = withTrip(order(5, "bus"), fullTrip());
    shownOrder.orderRef = QStringLiteral("CMD-0042");
    shownOrder.statut = QStringLiteral("delivered");
    shownOrder.totalAmount = QStringLiteral("12500.50");
    shownOrder.createdAt = QStringLiteral("2024-05-02 09:15:00");
    Fixture fixture;
    QVERIFY(fixture.holdOrders({shownOrder}));
    auto* screen = fixture.open(5);

    const auto summary = [screen] {
        QStringList found;
        for (const char* name : {"summaryRef", "summaryStatus", "summaryDate", "summaryTotal"})
            found << shown(screen, name).replace(QChar(0x202F), u' ').replace(QChar(0xA0), u' ');
        return found;
    };
    const QStringList hidden{kHidden, kHidden, kHidden, kHidden};
    const QStringList wide{"Commande #CMD-0042", "Livré", "Créée le 2 mai 2024 09:15",
                           "Total : 12 500,50 FCFA"};
    // Below the width the narrow layout stays as it was; the summary comes and goes with the window.
    for (const auto& [width, expected] :
         {std::pair{480, hidden}, {1280, wide}, {999, hidden}, {1000, wide}}) {
        fixture.window().resize(width, 800);
        QTRY_COMPARE(summary(), expected);
    }
    // The header stays on wide windows too.
    QCOMPARE(headerLines(screen).size(), 4);
}

// An id absent from the list shows the app bar with its back button over the empty order, the same
// view as during a reload or after a failed one.
void TestCommandeDetailScreen::unknownIdShowsTheEmptyOrder() {
    Fixture fixture;
    QVERIFY(fixture.holdOrders({withTrip(order(5, "bus", {line("1", "Yassa", "Plats")}), fullTrip())}));
    auto* screen = fixture.open(99);

    QCOMPARE(shown(screen, "appBarTitle"), QStringLiteral("Détails Commande"));
    QVERIFY(screen->findChild<QToolButton*>(QStringLiteral("backButton"))->isVisible());
    verifyEmptyOrder(screen);
}

// getAllOrders starts load 1 while the screen is open, and until it is answered the screen shows
// the empty order. The answer changes the customer, the lines and the status to cancelled, and the
// screen follows all three.
void TestCommandeDetailScreen::followsReloads() {
    Order before = withCustomer(order(5, "personal", {line("1", "Yassa", "Plats")}),
                                customer(QStringLiteral("Awa Diop"), QStringLiteral("770000000")),
                                QStringLiteral("Dakar"));
    Fixture fixture;
    QVERIFY(fixture.holdOrders({before}));
    auto* screen = fixture.open(5);
    QCOMPARE(cards(screen).size(), 1);

    // While the list reloads, the screen shows the empty order.
    auto reload = orderProvider().getAllOrders();
    verifyEmptyOrder(screen);

    Order after =
        withCustomer(order(5, "personal", {line("2", "Thiou", "Plats"), line("1", "Bissap", "Boissons")}),
                     customer(QStringLiteral("Binta Sarr"), std::nullopt), QStringLiteral("Thiès"));
    after.statut = QStringLiteral("cancelled");
    fixture.script().answer(1, Script::data({after}));
    waitFor(std::move(reload));

    QCOMPARE(headerLines(screen),
             (QStringList{QStringLiteral("👤 Client : Binta Sarr - N/A"), QStringLiteral("🎯 Lieu : Thiès")}));
    // Widgets added to a shown screen show from the event loop.
    QTRY_COMPARE(cards(screen), (QList<QStringList>{{"Plats", "2 x Thiou"}, {"Boissons", "1 x Bissap"}}));
    QCOMPARE(shown(screen, "printIcon"), kHidden);
    QCOMPARE(shown(screen, "printButton"), kHidden);

    // A failed reload leaves the empty order, not an error.
    auto failing = orderProvider().getAllOrders();
    fixture.script().answer(2,
                            Script::error(QStringLiteral("Erreur de connexion/communication avec server")));
    waitFor(std::move(failing));
    verifyEmptyOrder(screen);
}

MESTIVA_TEST_MAIN(TestCommandeDetailScreen)
}  // namespace tst_commande_detail_screen
#include "tst_commande_detail_screen.moc"
