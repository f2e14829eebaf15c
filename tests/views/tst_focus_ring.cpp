/*
 * Checks the keyboard focus ring set up by focus_ring::install(). Each test puts its control into
 * a Window, then finds the ring as the descendant named "focusRing". It compares the ring's
 * geometry with the target's rectangle, in the ring's parent coordinates, widened by
 * focus_ring::kOutset on every side. One data-driven test tabs onto each kind of control and
 * samples a ring pixel, another switches between keyboard and mouse, and a third follows a card
 * through a scroll area.
 */
#include "test_registry.h"
#include "views/components/bar_buttons.h"
#include "views/components/card.h"
#include "views/components/choice_chip.h"
#include "views/components/focus_ring.h"
#include "views/components/form_field.h"
#include "views/components/menu_item.h"
#include "views/components/primary_button.h"
#include "views/components/toggle_switch.h"
#include "views/constants.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace tst_focus_ring {

namespace {

// Makes the control under test; returns it and what the ring must go around.
using Maker = std::function<std::pair<QWidget*, QWidget*>()>;

// A window with a plain button first, then `control`, on the application's style sheet-free white.
struct Window {
    // Declared first so it exists when `column` is built on it, since members are initialised in
    // declaration order; the layout made on `&window` becomes its layout, so every widget added to
    // it ends up owned by the window.
    QWidget window;
    QPushButton* before = new QPushButton(QStringLiteral("Avant"));
    QVBoxLayout* column = new QVBoxLayout(&window);

    Window() {
        focus_ring::install();
        window.resize(400, 500);
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(16);
        column->addWidget(before);
    }
    // Must run after the control is added, because the stretch goes last and keeps the controls at
    // their natural height at the top. The wait matters because key clicks and focus only reach an
    // active window.
    void show() {
        column->addStretch(1);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    // findChild searches all descendants, so this also finds a ring parented to a scroll area's
    // viewport; it returns null until a ring exists, which ringShown checks first.
    [[nodiscard]] QWidget* ring() const { return window.findChild<QWidget*>(QStringLiteral("focusRing")); }
    [[nodiscard]] bool ringShown() const { return ring() && ring()->isVisible(); }
    // Where the ring must be, in the window, for a ring around `target`.
    [[nodiscard]] QRect ringAround(const QWidget* target) const {
        const int out = focus_ring::kOutset;
        // mapTo gives the target's top-left in window coordinates even when it is nested, as the
        // form field's box is. With an outset of 3, a 100×40 target at (24, 60) gives QRect(21,
        // 57, 106, 46).
        return QRect(target->mapTo(&window, QPoint(0, 0)), target->size()).adjusted(-out, -out, out, out);
    }
    void clickOn(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(4, 4)); }
};

}  // namespace

}  // namespace tst_focus_ring

// Registers Maker so it can be a QTest data column; the macro must stand outside any namespace, so
// the namespace is closed and reopened around it.
Q_DECLARE_METATYPE(tst_focus_ring::Maker)

namespace tst_focus_ring {

class TestFocusRing : public QObject {
    Q_OBJECT

private slots:
    // Custom-painted, style-sheeted and plain controls all get the same ring, drawn over them.
    void tabDrawsTheRingAroundEveryKindOfControl_data() {
        // Each row holds a factory rather than a widget, so the control is built inside the test's
        // own Window, after the ring is installed.
        QTest::addColumn<Maker>("make");
        const auto alone = [](QWidget* widget) { return std::pair{widget, widget}; };
        QTest::newRow("primary button")
            << Maker([=] { return alone(new PrimaryButton(QStringLiteral("Ok"))); });
        QTest::newRow("action card") << Maker([=] {
            auto* card = new ActionCard(QStringLiteral("Commande"), constants::kBrandOrange, Qt::white);
            card->setFixedHeight(80);
            return alone(card);
        });
        QTest::newRow("chip") << Maker([=] { return alone(new ChoiceChip(QStringLiteral("Livrées"))); });
        QTest::newRow("icon button") << Maker([=] {
            return alone(barIconButton("refresh", QStringLiteral("refresh"), QStringLiteral("Actualiser"),
                                       constants::kBrandOrange));
        });
        QTest::newRow("menu row") << Maker(
            [=] { return alone(new MenuItem(QIcon(), QStringLiteral("Menus"), {})); });
        QTest::newRow("switch") << Maker([=] { return alone(new ToggleSwitch(constants::kGreen)); });
        QTest::newRow("drop-down") << Maker([=] {
            auto* box = new QComboBox;
            box->addItems({QStringLiteral("Dakar"), QStringLiteral("Thiès")});
            box->setStyleSheet(QStringLiteral("QComboBox { background: #E0E0E0; border: none; }"));
            return alone(box);
        });
        // The field's rounded box, not the bare line edit inside it.
        QTest::newRow("form field") << Maker([] {
            auto* field = new FormField(QStringLiteral("Nom"));
            return std::pair<QWidget*, QWidget*>{field, field->findChild<QWidget*>(QStringLiteral("box"))};
        });
    }

    void tabDrawsTheRingAroundEveryKindOfControl() {
        QFETCH(Maker, make);
        Window w;
        const auto [control, target] = make();
        w.column->addWidget(control);
        w.show();
        // Focus first goes to `before` with a keyboard reason, and Tab then moves it to the
        // control, the next widget in the column.
        w.before->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.before, Qt::Key_Tab);
        // A control with a focus proxy hands focus to the proxy, so the expected focus widget is
        // the proxy when there is one.
        QCOMPARE(QApplication::focusWidget(), control->focusProxy() ? control->focusProxy() : control);
        QTRY_VERIFY(w.ringShown());
        QTRY_COMPARE(w.ring()->geometry(), w.ringAround(target));
        // On the ring's left side, halfway down: drawn, in the brand colour, over the control's siblings.
        const QImage shot = w.window.grab().toImage();
        const QRect ring = w.ring()->geometry();
        // One pixel inside the ring's left edge, at its vertical centre, must be exactly
        // kBrandOrange in a grab of the whole window.
        QCOMPARE(shot.pixelColor(ring.left() + 1, ring.center().y()), constants::kBrandOrange);
    }

    // From the keyboard the ring shows; after a click it goes, except on a field that takes typing.
    void ringFollowsTheWayOfWorking() {
        Window w;
        auto* button = new PrimaryButton(QStringLiteral("Enregistrer"));
        auto* field = new FormField(QStringLiteral("Nom"));
        w.column->addWidget(button);
        w.column->addWidget(field);
        w.show();

        // A mouse click focuses the button; once pending events have run, no ring may show.
        w.clickOn(button);
        QCOMPARE(QApplication::focusWidget(), button);
        QCoreApplication::processEvents();
        QVERIFY(!w.ringShown());

        QTest::keyClick(button, Qt::Key_Tab);
        QTRY_VERIFY(w.ringShown());
        // Shift+Tab from the field's line edit returns to the button, and the ring must move back
        // onto it.
        QTest::keyClick(field->lineEdit(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), button);
        QTRY_COMPARE(w.ring()->geometry(), w.ringAround(button));

        // Clicking the plain button hides the ring; clicking the line edit shows it again, around
        // the field's box rather than the line edit.
        w.clickOn(w.before);
        QTRY_VERIFY(!w.ringShown());
        w.clickOn(field->lineEdit());
        QTRY_VERIFY(w.ringShown());
        QCOMPARE(w.ring()->geometry(), w.ringAround(field->findChild<QWidget*>(QStringLiteral("box"))));
    }

    // Inside a scrolled page the ring moves with the control, clipped by the page's viewport.
    void ringStaysOnTheControlWhenThePageScrolls() {
        Window w;
        auto* area = new QScrollArea;
        // With 60 + 80 + 600 pixels of page content in a 200-pixel area, the page is taller than
        // the viewport and can scroll.
        area->setFixedHeight(200);
        area->setWidgetResizable(true);
        auto* page = new QWidget;
        auto* pageColumn = new QVBoxLayout(page);
        auto* card = new ActionCard(QStringLiteral("Commande"), constants::kBrandOrange, Qt::white);
        card->setFixedHeight(80);
        pageColumn->addSpacing(60);
        pageColumn->addWidget(card);
        pageColumn->addSpacing(600);
        area->setWidget(page);
        w.column->addWidget(area);
        w.show();

        // A Tab press with focus on `before` puts the ring into keyboard work; the card then gets
        // focus directly, so the test does not depend on where Tab lands around the scroll area.
        w.before->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(w.before, Qt::Key_Tab);  // keyboard work from here on
        card->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(w.ringShown());
        const auto inViewport = [&] {
            return QRect(card->mapTo(area->viewport(), QPoint(0, 0)), card->size())
                .adjusted(-focus_ring::kOutset, -focus_ring::kOutset, focus_ring::kOutset,
                          focus_ring::kOutset);
        };
        QTRY_COMPARE(w.ring()->geometry(), inViewport());

        // The ring is a child of the viewport, which clips it and makes its geometry
        // viewport-relative.
        QCOMPARE(w.ring()->parentWidget(), area->viewport());

        // Scrolling by 40 moves the card 40 pixels up in the viewport, and the recomputed
        // rectangle must match the ring again.
        area->verticalScrollBar()->setValue(40);
        QTRY_COMPARE(w.ring()->geometry(), inViewport());
    }
};

MESTIVA_TEST_MAIN(TestFocusRing)
}  // namespace tst_focus_ring
#include "tst_focus_ring.moc"
