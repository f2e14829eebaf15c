/*
 * Every list endpoint of restaurant 3 and order creation answer with canned JSON, so the order
 * forms load real-looking data: menu prices as strings or null, routes and addresses with
 * repeated, null and differently cased entries, and companies with an inactive vehicle of null
 * fields and a nameless company without vehicles. Fixture's static helpers find widgets by object
 * name or type below a given screen, so they work on any screen the navigator shows.
 */
#pragma once
// A window over a fake backend that serves the lists the order forms read, and the moves a user
// makes on them: pick a chip, type, press, read the cart.
#include "views/account_screens_harness.h"

#include "providers/order_provider.h"
#include "views/components/form_field.h"
#include "views/components/primary_button.h"
#include "views/constants.h"
#include "views/order_taking/menu_chip_group.h"
#include "views/order_taking/order_form.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest/QtTest>

#include <nlohmann/json.hpp>

namespace order_taking_test {

using Json = nlohmann::ordered_json;

// Keys of `extra` are written after id, name and price and overwrite any of them with the same
// name; ordered_json keeps insertion order, so menu(7, "Menu Yassa", "2500.00") dumps as
// {"id":7,"name":"Menu Yassa","price":"2500.00"}.
inline Json menu(int id, Json name, Json price, Json extra = Json::object()) {
    Json menu = {{"id", id}, {"name", std::move(name)}, {"price", std::move(price)}};
    for (auto& [key, value] : extra.items()) menu[key] = value;
    return menu;
}

// Two categories: Plats (Yassa 2500, Mafé 3000.50, Thiéb without price) and Boissons (Bissap 500).
inline QByteArray menusAnswer() {
    // Each category holds its own "menus" array, and the whole list sits under "menu_categories".
    const Json categories = Json::array(
        {{{"id", 1},
          {"name", "Plats"},
          {"menus", Json::array({menu(7, "Menu Yassa", "2500.00"), menu(8, "Menu Mafé", "3000.50"),
                                 menu(9, "Menu Thiéb", nullptr)})}},
         {{"id", 2}, {"name", "Boissons"}, {"menus", Json::array({menu(10, "Bissap", "500")})}}});
    return QByteArray::fromStdString(Json{{"menu_categories", categories}}.dump());
}

inline QByteArray routesAnswer() {
    // Ids 4 and 6 share one name and id 7 has none.
    return R"({"routes":[{"id":4,"name":"Dakar - Thiès"},{"id":5,"name":"Dakar - Mbour"},)"
           R"({"id":6,"name":"Dakar - Thiès"},{"id":7,"name":null}]})";
}

inline QByteArray addressesAnswer() {
    // "Plateau" appears twice, "Gare" comes in two casings and id 4 has no address.
    return R"({"addresses":[{"id":1,"address":"Gare routière"},{"id":2,"address":"Rue de la GARE"},)"
           R"({"id":3,"address":"Plateau"},{"id":4,"address":null},{"id":5,"address":"Plateau"}]})";
}

inline QByteArray companiesAnswer() {
    // Vehicle 13 is inactive with every text field null, and company 2 has no name and no
    // vehicles.
    return R"({"companies":[{"id":1,"name":"Dem Dikk","contact":"77 000 00 00","logo_url":null,"vehicules":[)"
           R"({"id":12,"registration_no":"DK-2345-AB","type":"Bus","model":"Sprinter","is_active":1},)"
           R"({"id":13,"registration_no":null,"type":null,"model":null,"is_active":0}]},)"
           R"({"id":2,"name":null,"contact":null,"logo_url":null,"vehicules":[]}]})";
}

// The answer every order POST receives.
inline const QByteArray kSaved = R"({"message":"Commande créée avec succès","order":{"id":99}})";

class Fixture {
public:
    Fixture() {
        // The session is preset first; restaurant id 3 matches the suffix of each list route
        // below.
        window.backend().setToken(QStringLiteral("tok"));
        window.backend().setRestaurantId(3);
        FakeServer& server = window.server();
        server.setRoute("GET", "/api/menus/categories/3", ScriptedAnswer::json(200, menusAnswer()));
        server.setRoute("GET", "/api/routes/3", ScriptedAnswer::json(200, routesAnswer()));
        server.setRoute("GET", "/api/addresses/3", ScriptedAnswer::json(200, addressesAnswer()));
        server.setRoute("GET", "/api/companies/3", ScriptedAnswer::json(200, companiesAnswer()));
        server.setRoute("GET", "/api/orders/3", ScriptedAnswer::json(200, R"({"orders":[]})"));
        server.setRoute("POST", "/api/orders", ScriptedAnswer::json(200, kSaved));
    }

    static MenuChipGroup* chips(const QWidget* screen) { return screen->findChild<MenuChipGroup*>(); }
    // Clicks the chip of that menu name.
    static void chip(const QWidget* screen, const QString& menuName) {
        MenuChipGroup* group = chips(screen);
        for (int i = 0; i < group->count(); ++i) {
            // Only the text after the first newline is compared, so a chip reading "X\nMenu Yassa"
            // matches "Menu Yassa"; a chip without a newline gives an empty section and never
            // matches.
            if (group->chipText(i).section(u'\n', 1) == menuName) {
                // The click goes to the group at the centre of the chip's rectangle, since chips
                // are regions of that one widget.
                QTest::mouseClick(group, Qt::LeftButton, {}, group->chipRect(i).center());
                return;
            }
        }
        // Fails the running test when no chip carries that menu name.
        QFAIL("no such chip");
    }
    static void type(const QWidget* screen, const char* fieldName, const QString& text) {
        QTest::keyClicks(field(screen, fieldName)->lineEdit(), text);
    }
    static void add(const QWidget* screen) {
        // The add button is clicked directly, whereas saving goes through press() on the inner
        // button of a BusyButton.
        QTest::mouseClick(screen->findChild<PrimaryButton*>(QStringLiteral("addButton")), Qt::LeftButton);
    }
    static void save(const QWidget* screen) { press(screen, "saveButton"); }
    static QStringList cardTitles(const QWidget* screen) {
        QStringList titles;
        // Titles come in the order findChildren returns the labels.
        for (QLabel* label : screen->findChildren<QLabel*>(QStringLiteral("lineTitle")))
            titles << label->text();
        return titles;
    }
    [[nodiscard]] QList<RecordedRequest> posts() { return window.requestsTo("/api/orders"); }
    // The order list in hand, as the orders tab would hold it; then its reloads hang, so that what
    // the holder shows while one runs can be seen.
    void holdOrderListReloads() {
        (void)orderProvider();
        QTRY_VERIFY(orderProvider().state().hasData());
        window.server().setRoute("GET", "/api/orders/3", ScriptedAnswer::hang());
    }
    // Parses the recorded body as JSON; nlohmann throws when the body is not JSON.
    [[nodiscard]] static Json body(const RecordedRequest& request) {
        return Json::parse(request.body.toStdString());
    }

    // Owns the backend, the provider scope and the window the helpers act on.
    ScreenWindow window;
};

}  // namespace order_taking_test
