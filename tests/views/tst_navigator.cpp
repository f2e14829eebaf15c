/*
 * Tests the navigator's stack of screens, where push hands its caller a coroutine result that
 * arrives only when that screen leaves the stack. Before each test, init builds a fresh 400×300
 * window whose navigator holds a single root screen, and cleanup destroys that window. awaitPush
 * starts a push without waiting for it and writes into a shared Outcome once the push completes.
 * The cases cover the value given to pop, the empty result of the back button, Esc or a bare pop,
 * and replaceAll. They also cover the lookup of a navigator from any widget and the release of
 * waiting pushers when the window closes.
 */
#include "test_registry.h"
#include "views/components/app_bar.h"
#include "views/navigator.h"

#include <QAbstractButton>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <optional>

namespace tst_navigator {

namespace {

// Builds an unparented screen that tests pick out by its object name; with withBackButton it gets
// an AppBar in a layout, and the back-button test clicks that bar's button.
QWidget* screenNamed(const QString& name, bool withBackButton = false) {
    auto* screen = new QWidget;
    screen->setObjectName(name);
    if (withBackButton) {
        auto* layout = new QVBoxLayout(screen);
        layout->addWidget(new AppBar(name, true));
    }
    return screen;
}

// Records when the push completes, and whether the pusher was already gone by then.
struct Outcome {
    std::optional<QVariant> result;
    bool pusherAlive = false;
};

// Runs up to the co_await and then returns to the caller; the rest runs when push's task
// completes. The Outcome is shared so it lives as long as whichever of the test and the coroutine
// ends last.
QCoro::Task<> awaitPush(Navigator* navigator, QWidget* screen, QPointer<QWidget> pusher,
                        std::shared_ptr<Outcome> outcome) {
    const QVariant result = co_await navigator->push(screen);
    // Set before result: tests wait for result to have a value, so by then pusherAlive is already
    // filled in.
    outcome->pusherAlive = !pusher.isNull();
    outcome->result = result;
}

}  // namespace

class TestNavigator : public QObject {
    Q_OBJECT

private:
    // Owns the top-level window; resetting it destroys the navigator and every screen, so
    // _navigator is only valid between init and cleanup.
    std::unique_ptr<QWidget> _window;
    Navigator* _navigator = nullptr;
    // Held as a QPointer so tests can tell when replaceAll or closing the window has destroyed the
    // root.
    QPointer<QWidget> _root;

private slots:
    void init() {
        _window = std::make_unique<QWidget>();
        _window->resize(400, 300);
        _navigator = new Navigator(_window.get());
        _root = screenNamed(QStringLiteral("root"));
        _navigator->replaceAll(_root);
        _window->show();
        // Waits for the window to be exposed, so the isVisible checks and simulated keys and
        // clicks meet a window that is really shown.
        QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
    }

    void cleanup() { _window.reset(); }

    void pushCompletesWithThePopResult() {
        auto outcome = std::make_shared<Outcome>();
        QPointer<QWidget> pushed = screenNamed(QStringLiteral("pushed"));
        // The push takes effect before awaitPush returns: depth is 2 and the screen is shown at
        // once, while the result stays empty until a pop.
        awaitPush(_navigator, pushed, _root, outcome);
        QCOMPARE(_navigator->depth(), 2);
        QCOMPARE(_navigator->top(), pushed.data());
        QVERIFY(pushed->isVisible());
        QVERIFY(!outcome->result);

        _navigator->pop(QStringLiteral("choisi"));
        QCOMPARE(_navigator->depth(), 1);
        QCOMPARE(_navigator->top(), _root.data());
        QVERIFY(_root->isVisible());
        // The result arrives once the closing handler has returned, never inside it.
        QVERIFY(!outcome->result);
        QTRY_VERIFY(outcome->result.has_value());
        QCOMPARE(outcome->result->toString(), QStringLiteral("choisi"));
        QVERIFY(outcome->pusherAlive);
        // Checked with QTRY_VERIFY because the popped screen may be destroyed only on a later turn
        // of the event loop.
        QTRY_VERIFY(pushed.isNull());
    }

    // Each row names one way to close the pushed screen without giving a value.
    void backButtonEscAndPopWithoutResultGiveNothing_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("back button") << QStringLiteral("back");
        QTest::newRow("Esc") << QStringLiteral("esc");
        QTest::newRow("pop()") << QStringLiteral("pop");
    }

    void backButtonEscAndPopWithoutResultGiveNothing() {
        QFETCH(QString, how);
        auto outcome = std::make_shared<Outcome>();
        QWidget* pushed = screenNamed(QStringLiteral("pushed"), true);
        awaitPush(_navigator, pushed, _root, outcome);
        if (how == QLatin1String("back")) {
            QTest::mouseClick(pushed->findChild<QAbstractButton*>(QStringLiteral("backButton")),
                              Qt::LeftButton);
        } else if (how == QLatin1String("esc")) {
            QTest::keyClick(pushed, Qt::Key_Escape);
        } else {
            _navigator->pop();
        }
        QCOMPARE(_navigator->depth(), 1);
        QTRY_VERIFY(outcome->result.has_value());
        // An invalid QVariant, which is different from an empty optional, meaning the push did
        // finish.
        QVERIFY(!outcome->result->isValid());
    }

    // With only the root left, neither Esc on the window nor a pop with a value removes it.
    void escAndPopLeaveTheLastScreen() {
        QTest::keyClick(_window.get(), Qt::Key_Escape);
        _navigator->pop(1);
        QCOMPARE(_navigator->depth(), 1);
        QCOMPARE(_navigator->top(), _root.data());
    }

    void replaceAllLeavesNothingBelow() {
        auto first = std::make_shared<Outcome>();
        auto second = std::make_shared<Outcome>();
        QPointer<QWidget> a = screenNamed(QStringLiteral("a"));
        QPointer<QWidget> b = screenNamed(QStringLiteral("b"));
        awaitPush(_navigator, a, _root, first);
        awaitPush(_navigator, b, a, second);
        QCOMPARE(_navigator->depth(), 3);

        QPointer<QWidget> fresh = screenNamed(QStringLiteral("fresh"));
        _navigator->replaceAll(fresh);
        QCOMPARE(_navigator->depth(), 1);
        QCOMPARE(_navigator->top(), fresh.data());
        // The stacked widget's count shows that the removed screens were also taken out of the
        // QStackedWidget.
        QCOMPARE(_navigator->stack()->count(), 1);

        QTRY_VERIFY(first->result.has_value() && second->result.has_value());
        QVERIFY(!first->result->isValid());
        QVERIFY(!second->result->isValid());
        // Removed screens are gone before their pushers resume, so a QPointer guard sees it.
        QVERIFY(_root.isNull() && a.isNull() && b.isNull());
        // Both pushers, the root for a and a for b, were destroyed before their coroutines
        // resumed.
        QVERIFY(!first->pusherAlive);
        QVERIFY(!second->pusherAlive);

        // Esc has nothing to go back to.
        QTest::keyClick(fresh, Qt::Key_Escape);
        QCOMPARE(_navigator->top(), fresh.data());
    }

    void ofFindsTheNavigatorFromAnyWidgetOfTheWindow() {
        QWidget* pushed = screenNamed(QStringLiteral("pushed"), true);
        // The returned task is dropped; only the pushed screen's place in the window matters here.
        _navigator->push(pushed);
        QCOMPARE(Navigator::of(pushed->findChild<QAbstractButton*>()), _navigator);
        QCOMPARE(Navigator::of(_window.get()), _navigator);
        QWidget elsewhere;
        // A widget outside any navigator's window gives nullptr.
        QCOMPARE(Navigator::of(&elsewhere), nullptr);
    }

    void closingTheWindowReleasesWaitingPushers() {
        auto outcome = std::make_shared<Outcome>();
        awaitPush(_navigator, screenNamed(QStringLiteral("pushed")), _root, outcome);
        // No QTRY here: destroying the window resumes the waiting pusher during the reset itself,
        // after the root is already gone.
        _window.reset();
        QVERIFY(outcome->result.has_value());
        QVERIFY(!outcome->pusherAlive);
    }
};

MESTIVA_TEST_MAIN(TestNavigator)
}  // namespace tst_navigator
#include "tst_navigator.moc"
