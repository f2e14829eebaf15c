/*
 * Checks how menu records are built from JSON. It reads a fixture file through json::readList,
 * runs tables that turn quantities and prices into text, and runs a table of malformed inputs that
 * must make Record::fromJson fail with json::ReadError. Each case parses its JSON into a
 * JsonSnippet that lives through the reads, since records are read from elements of that parse.
 * readsAs maps a record name from a data row to the matching reads<Record>() call, so one table
 * covers all seven record types.
 */
#include "models/menu_categorie.h"
#include "test_registry.h"

#include "models/json_snippet.h"

#include <QTest>

namespace {

// Compares the name as written in the data row. A name that matches none of them throws instead of
// returning false, so a misspelled row cannot pass as an expected failure.
bool readsAs(const QString& record, const QByteArray& json) {
    const JsonSnippet snippet(json);
    if (record == u"MenuCategorie") return snippet.reads<MenuCategorie>();
    if (record == u"Menu") return snippet.reads<Menu>();
    if (record == u"Plat") return snippet.reads<Plat>();
    if (record == u"Drink") return snippet.reads<Drink>();
    if (record == u"DrinkMenu") return snippet.reads<DrinkMenu>();
    if (record == u"Accompaniment") return snippet.reads<Accompaniment>();
    if (record == u"AccompanimentMenu") return snippet.reads<AccompanimentMenu>();
    throw std::logic_error("unknown record");
}

}  // namespace

class TestMenuRecords : public QObject {
    Q_OBJECT

private slots:
    // The fixture holds three categories, and only the first has menus. Its second menu carries
    // none of the optional fields, so the full nesting and the empty defaults are both checked
    // from one file.
    void categoriesFixture() {
        const auto snippet = JsonSnippet::fromFixture(QStringLiteral("menu_categories.json"));
        const QList<MenuCategorie> categories = json::readList<MenuCategorie>(snippet.root());
        QCOMPARE(categories.size(), 3);
        QCOMPARE(categories[0].menus.size(), 2);
        QVERIFY(categories[1].menus.isEmpty());
        QVERIFY(categories[2].menus.isEmpty());

        const Menu& menu = categories[0].menus[0];
        QCOMPARE(menu.name, u"Menu Thiéboudienne"_qs);
        QCOMPARE(menu.price, u"2500.00"_qs);
        QCOMPARE(menu.plat->name, u"Thiéboudienne"_qs);
        // A category nested in a menu is a record of its own, with its own menus.
        QCOMPARE(menu.menuCategorie->name, u"Plats locaux"_qs);
        QCOMPARE(menu.menuCategorie->menus.size(), 1);
        QCOMPARE(menu.menuCategorie->menus[0].name, u"Menu Yassa"_qs);
        QCOMPARE(menu.accompanimentMenus.size(), 1);
        QCOMPARE(menu.accompanimentMenus[0].accompaniment->name, u"Alloco"_qs);
        QCOMPARE(menu.drinkMenus.size(), 2);
        QCOMPARE(menu.drinkMenus[0].quantity, u"2"_qs);
        // A null drink quantity comes back as the four-letter text "null", not as an empty string.
        // The quantities table below checks the same rule.
        QCOMPARE(menu.drinkMenus[1].quantity, u"null"_qs);
        QCOMPARE(menu.drinkMenus[1].drink->name, u"Eau minérale"_qs);

        // The second menu lacks the optional keys. Its plat and category test false, its
        // description is std::nullopt, and both of its lists are empty rather than absent.
        const Menu& bare = categories[0].menus[1];
        QVERIFY(!bare.plat);
        QVERIFY(!bare.menuCategorie);
        QCOMPARE(bare.description, std::nullopt);
        QVERIFY(bare.accompanimentMenus.isEmpty());
        QVERIFY(bare.drinkMenus.isEmpty());
    }

    // A JSON number keeps its written kind as text. An integer gives "2" and a real gives "1.5". A
    // whole real keeps its ".0", and 1e3 is a real, so it becomes "1000.0". Text passes through
    // unchanged, and both null and a missing key become "null".
    void quantities_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("quantity");
        QTest::newRow("integer") << QByteArray(R"({"quantity":2})") << "2";
        QTest::newRow("real") << QByteArray(R"({"quantity":1.5})") << "1.5";
        QTest::newRow("whole real") << QByteArray(R"({"quantity":2.0})") << "2.0";
        QTest::newRow("exponent") << QByteArray(R"({"quantity":1e3})") << "1000.0";
        QTest::newRow("text") << QByteArray(R"({"quantity":"2"})") << "2";
        QTest::newRow("null") << QByteArray(R"({"quantity":null})") << "null";
        QTest::newRow("absent") << QByteArray(R"({})") << "null";
    }
    // Both records are read from the same root, so one table checks that drink and side-dish
    // quantities follow the same rule.
    void quantities() {
        QFETCH(QByteArray, json);
        QFETCH(QString, quantity);
        const JsonSnippet snippet(json);
        QCOMPARE(DrinkMenu::fromJson(snippet.root()).quantity, quantity);
        QCOMPARE(AccompanimentMenu::fromJson(snippet.root()).quantity, quantity);
    }

    // A menu price is kept only as given text, unlike a quantity. "2500" and "2500.00" are not
    // normalised to each other, and null gives std::nullopt. A number fails the read, as the
    // "price as number" row in the wrong-types table shows.
    void prices_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<std::optional<QString>>("price");
        QTest::newRow("whole text") << QByteArray(R"({"price":"2500"})")
                                    << std::optional<QString>(u"2500"_qs);
        QTest::newRow("decimal text")
            << QByteArray(R"({"price":"2500.00"})") << std::optional<QString>(u"2500.00"_qs);
        QTest::newRow("null") << QByteArray(R"({"price":null})") << std::optional<QString>();
    }
    void prices() {
        QFETCH(QByteArray, json);
        QFETCH(std::optional<QString>, price);
        const JsonSnippet snippet(json);
        QCOMPARE(Menu::fromJson(snippet.root()).price, price);
    }

    // Each row names a record, its JSON, and whether fromJson succeeds. Ids and flags must be
    // integers, so a bool or 0.0 fails. Nested objects and lists are checked at every depth, and
    // one bad element fails the whole record. A few fields take anything: a dish's name may be
    // missing, and drink size, drink price and side-dish price accept lists, objects or bools.
    void wrongTypes_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("reads");
        QTest::newRow("category id as text") << "MenuCategorie" << QByteArray(R"({"id":"2"})") << false;
        QTest::newRow("category description as number")
            << "MenuCategorie" << QByteArray(R"({"description":1})") << false;
        QTest::newRow("menus not a list") << "MenuCategorie" << QByteArray(R"({"menus":{}})") << false;
        QTest::newRow("menu element not an object")
            << "MenuCategorie" << QByteArray(R"({"menus":[7]})") << false;
        QTest::newRow("one bad menu fails all")
            << "MenuCategorie" << QByteArray(R"({"menus":[{"id":1},{"id":"2"}]})") << false;
        QTest::newRow("price as number") << "Menu" << QByteArray(R"({"price":2500})") << false;
        QTest::newRow("image_url as number") << "Menu" << QByteArray(R"({"image_url":1})") << false;
        QTest::newRow("is_active as bool") << "Menu" << QByteArray(R"({"is_active":true})") << false;
        QTest::newRow("is_customizable as real")
            << "Menu" << QByteArray(R"({"is_customizable":0.0})") << false;
        QTest::newRow("plat as text") << "Menu" << QByteArray(R"({"plat":"Yassa"})") << false;
        QTest::newRow("drink_menus not a list")
            << "Menu" << QByteArray(R"({"drink_menus":"Bissap"})") << false;
        QTest::newRow("nested category malformed")
            << "Menu" << QByteArray(R"({"menu_categorie":{"menus":3}})") << false;
        QTest::newRow("origine as number") << "Plat" << QByteArray(R"({"origine":221})") << false;
        QTest::newRow("dish without name") << "Plat" << QByteArray(R"({"id":1})") << true;
        QTest::newRow("drink size and price any value")
            << "Drink" << QByteArray(R"({"size":[1],"price":{"a":1}})") << true;
        QTest::newRow("drink description as number")
            << "Drink" << QByteArray(R"({"description":1})") << false;
        QTest::newRow("drink as list") << "DrinkMenu" << QByteArray(R"({"drink":[]})") << false;
        QTest::newRow("side dish price any value")
            << "Accompaniment" << QByteArray(R"({"price":true})") << true;
        QTest::newRow("side dish name as number") << "Accompaniment" << QByteArray(R"({"name":5})") << false;
        QTest::newRow("side dish malformed")
            << "AccompanimentMenu" << QByteArray(R"({"accompaniment":{"id":1.5}})") << false;
    }
    // readsAs builds its own snippet, so the parse stays alive for the whole read and is dropped
    // once the result is known.
    void wrongTypes() {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(bool, reads);
        QCOMPARE(readsAs(record, json), reads);
    }
};

MESTIVA_TEST_APPLESS_MAIN(TestMenuRecords)
#include "tst_menu_records.moc"
