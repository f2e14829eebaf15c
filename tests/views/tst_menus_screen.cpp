/*
 * Checks MenusScreen against a scripted categories reply from the order-taking harness. The Menus
 * fixture sets the route, starts the screen and waits for its first section. It then lists the
 * shown category titles and menu names by object name. One test checks tiles and the fallbacks for
 * missing or null fields; the other types into the search field opened with Ctrl+F and clears it
 * with Escape.
 */
#include "test_registry.h"
#include "views/order_taking_harness.h"

#include "views/menus/menus_screen.h"

#include <QLineEdit>

namespace tst_menus_screen {

using namespace order_taking_test;

namespace {

QByteArray browserAnswer() {
    // The full menu mixes good entries with a null accompaniment that has no quantity and a null
    // drink whose quantity is the string "1".
    const Json full =
        menu(1, "Menu Yassa", "2500",
             {{"description", "Poulet yassa"},
              {"plat", {{"id", 1}, {"name", "Yassa"}}},
              {"accompaniment_menus",
               Json::array({{{"id", 1}, {"accompaniment", {{"id", 1}, {"name", "Frites"}}}, {"quantity", 2}},
                            {{"id", 2}, {"accompaniment", nullptr}}})},
              {"drink_menus",
               Json::array({{{"id", 1}, {"drink", {{"id", 1}, {"name", "Bissap"}}}, {"quantity", 1}},
                            {{"id", 2}, {"drink", nullptr}, {"quantity", "1"}}})}});
    // A menu with a null name and price, used for the fallback texts.
    const Json bare = menu(2, nullptr, nullptr);
    // The middle category has no menus, so it must not show.
    const Json categories =
        Json::array({{{"id", 1}, {"name", "Plats"}, {"menus", Json::array({full, bare})}},
                     {{"id", 2}, {"name", "Vide"}, {"menus", Json::array()}},
                     {{"id", 3}, {"name", "Boissons"}, {"menus", Json::array({menu(3, "Bissap", "500")})}}});
    return QByteArray::fromStdString(Json{{"menu_categories", categories}}.dump());
}

struct Menus : Fixture {
    Menus() {
        // The route is set before the screen starts, so its first load gets this reply.
        window.server().setRoute("GET", "/api/menus/categories/3",
                                 ScriptedAnswer::json(200, browserAnswer()));
        screen = window.start(new MenusScreen);
        // Waits up to 5000 ms for the first section to appear.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->findChildren<QWidget*>(QStringLiteral("categorySection")).isEmpty(),
                                 5000);
    }
    [[nodiscard]] QStringList sections() const {
        QStringList titles;
        for (QLabel* title : screen->findChildren<QLabel*>(QStringLiteral("categoryTitle")))
            titles << title->text();
        return titles;
    }
    [[nodiscard]] QStringList names() const {
        QStringList found;
        for (QLabel* name : screen->findChildren<QLabel*>(QStringLiteral("menuName"))) found << name->text();
        return found;
    }
    MenusScreen* screen = nullptr;
};

// Collects the label texts under the tile's child named `row`; a missing row gives an empty list.
QStringList rowTexts(QWidget* tile, const char* row) {
    QStringList texts;
    if (QWidget* found = tile->findChild<QWidget*>(QLatin1String(row)))
        for (QLabel* label : found->findChildren<QLabel*>()) texts << label->text();
    return texts;
}

}  // namespace

class TestMenusScreen : public QObject {
    Q_OBJECT

private slots:
    void tilesAndTheirFallbacks() {
        Menus f;
        QCOMPARE(f.sections(), (QStringList{"Plats", "Boissons"}));  // an empty category shows nothing
        const QList<QWidget*> tiles = f.screen->findChildren<QWidget*>(QStringLiteral("menuTile"));
        QCOMPARE(tiles.size(), 3);
        QWidget* full = tiles[0];
        QCOMPARE(full->findChild<QLabel*>(QStringLiteral("menuDescription"))->text(),
                 QStringLiteral("Poulet yassa"));
        QCOMPARE(full->findChild<QLabel*>(QStringLiteral("menuDish"))->text(), QStringLiteral("Yassa"));
        // A null accompaniment reads "Inconnu" and its missing quantity "(null)", while the null
        // drink keeps its string quantity as "(1)".
        QCOMPARE(rowTexts(full, "sideDishes"), (QStringList{"+ Frites (2)", "+ Inconnu (null)"}));
        QCOMPARE(rowTexts(full, "drinks"), (QStringList{"Ou Bissap (1)", "Ou Inconnu (1)"}));
        QWidget* bare = tiles[1];
        // With no name the tile shows "Nom" and with no dish "Plat"; it has no description, side
        // or drink rows.
        QCOMPARE(bare->findChild<QLabel*>(QStringLiteral("menuName"))->text(), QStringLiteral("Nom"));
        QCOMPARE(bare->findChild<QLabel*>(QStringLiteral("menuDish"))->text(), QStringLiteral("Plat"));
        QVERIFY(!bare->findChild<QLabel*>(QStringLiteral("menuDescription")));
        QVERIFY(!bare->findChild<QWidget*>(QStringLiteral("sideDishes")) &&
                !bare->findChild<QWidget*>(QStringLiteral("drinks")));
        // Tiles keep a width-to-height ratio of 1.2, within 0.02.
        QVERIFY(qAbs(full->width() / double(full->height()) - 1.2) < 0.02);
    }

    void searchFiltersByName_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("sections");
        QTest::addColumn<QStringList>("names");
        // Matching ignores case, so "YASS" finds "Menu Yassa", and only sections with a match
        // remain.
        QTest::newRow("any case") << "YASS" << QStringList{"Plats"} << QStringList{"Menu Yassa"};
        QTest::newRow("two categories") << "b" << QStringList{"Boissons"} << QStringList{"Bissap"};
        // The bare menu shows "Nom" only as a fallback, so searching for it finds nothing.
        QTest::newRow("no name never passes") << "nom" << QStringList{} << QStringList{};
        QTest::newRow("menu in both") << "menu" << QStringList{"Plats"} << QStringList{"Menu Yassa"};
    }
    void searchFiltersByName() {
        QFETCH(QString, typed);
        QFETCH(QStringList, sections);
        QFETCH(QStringList, names);
        Menus f;
        // Ctrl+F must put focus in the search field.
        QTest::keyClick(f.screen, Qt::Key_F, Qt::ControlModifier);
        auto* search = f.screen->findChild<QLineEdit*>(QStringLiteral("searchField"));
        QVERIFY(search->hasFocus());
        QTest::keyClicks(search, typed);
        // The screen keeps the search text in lower case.
        QCOMPARE(f.screen->searchText(), typed.toLower());
        QCOMPARE(f.sections(), sections);
        QCOMPARE(f.names(), names);
        // Escape clears the field and brings both sections back.
        QTest::keyClick(search, Qt::Key_Escape);
        QVERIFY(search->text().isEmpty());
        QCOMPARE(f.sections(), (QStringList{"Plats", "Boissons"}));
    }
};

MESTIVA_TEST_MAIN(TestMenusScreen)
}  // namespace tst_menus_screen
#include "tst_menus_screen.moc"
