/*
 * Checks that text from the backend is shown literally in labels. Each row scripts one GET answer
 * whose names hold markup or a '<', and builds a fresh screen. The test waits until every expected
 * string shows in a visible label set to plain text. It then sweeps all visible labels for any
 * that is not plain text. showLabelsAsPlainText is applied to the application once, before any
 * screen exists.
 */
#include "test_registry.h"
#include "views/order_taking_harness.h"

#include "views/companies/companies_screen.h"
#include "views/components/plain_text_labels.h"
#include "views/menus/menus_screen.h"

#include <functional>

namespace tst_plain_texts {

using namespace order_taking_test;

// Texts from the backend read as written: a name with markup or a '<' is neither rendered as HTML
// nor cut where a tag seems to start.
class TestPlainTexts : public QObject {
    Q_OBJECT

private slots:
    // Applied once to the whole application before any row builds its screen.
    void initTestCase() { showLabelsAsPlainText(*QCoreApplication::instance()); }

    void backendTextsShowAsWritten_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("answer");
        // A factory rather than a widget, so each row's screen is built only after its route is
        // set.
        QTest::addColumn<std::function<QWidget*()>>("screen");
        QTest::addColumn<QStringList>("shown");

        const Json categories = Json::array(
            {{{"id", 1},
              {"name", "<b>Plats</b>"},
              {"menus", Json::array({menu(7, "Riz <5 kg>", "2500", {{"description", "<i>maison</i>"}})})}}});
        QTest::newRow("menus") << QByteArray("/api/menus/categories/3")
                               << QByteArray::fromStdString(Json{{"menu_categories", categories}}.dump())
                               << std::function<QWidget*()>([] { return new MenusScreen; })
                               << QStringList{"<b>Plats</b>", "Riz <5 kg>", "<i>maison</i>"};
        QTest::newRow("companies")
            << QByteArray("/api/companies/3")
            << QByteArray(
                   R"({"companies":[{"id":1,"name":"<h1>Dem Dikk</h1>","contact":"<a href='x'>77</a>",)"
                   R"("logo_url":null,"vehicules":[]}]})")
            << std::function<QWidget*()>([] {
                   return new CompaniesScreen(QStringLiteral("Compagnies"), CompaniesScreen::Mode::Browse);
               })
            << QStringList{"<h1>Dem Dikk</h1>", "<a href='x'>77</a>"};
    }

    void backendTextsShowAsWritten() {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, answer);
        QFETCH(std::function<QWidget*()>, screen);
        QFETCH(QStringList, shown);
        Fixture f;
        // The route is set before start, so the screen's first load gets the scripted answer.
        f.window.server().setRoute("GET", path, ScriptedAnswer::json(200, answer));
        f.window.start(screen());

        for (const QString& text : shown) {
            QLabel* found = nullptr;
            // The assignment inside the condition keeps the matched label for the format check. Up
            // to 5000 ms allows for the load.
            QTRY_VERIFY_WITH_TIMEOUT((found = labelShowing(f.window.window(), text)) != nullptr, 5000);
            QCOMPARE(found->textFormat(), Qt::PlainText);
        }
        // The sweep also covers labels not listed in `shown`, so any visible label left in rich or
        // automatic format fails with its text.
        for (QLabel* label : f.window.window().findChildren<QLabel*>()) {
            if (label->isVisible()) QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->text()));
        }
    }

private:
    // A visible label whose text contains `text`, as a card's line may add a prefix to it.
    static QLabel* labelShowing(const QWidget& window, const QString& text) {
        for (QLabel* label : window.findChildren<QLabel*>()) {
            if (label->isVisible() && label->text().contains(text)) return label;
        }
        return nullptr;
    }
};

MESTIVA_TEST_MAIN(TestPlainTexts)
}  // namespace tst_plain_texts
#include "tst_plain_texts.moc"
