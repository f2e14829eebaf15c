// Every screen and dialog, signed in to the reference backend, read as a screen reader and walked with
// Tab: each control that takes the focus has a name, and Tab reaches every one of them.
#include "../devserver/devserver_process.h"
#include "e2e/signed_in_window.h"
#include "test_registry.h"
#include "views/account/about_screen.h"
#include "views/account/change_password_screen.h"
#include "views/account/user_info_screen.h"
#include "views/auth/forgot_pass_screen.h"
#include "views/auth/login_screen.h"
#include "views/auth/register_screen.h"
#include "views/components/bottom_sheet.h"
#include "views/components/choice_dialog.h"
#include "views/components/date_picker.h"
#include "views/components/progress_indicator.h"
#include "views/components/shortcuts_sheet.h"
#include "views/master_app.h"
#include "views/routes.h"
#include "views/stock/ajout_produit_service_screen.h"
#include "views/stock/category_product_screen.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QtTest>

#include <functional>

namespace {

// Opens a screen or a dialog in a signed-in window and returns the window to read: the main one, or
// the dialog's.
using Opener = std::function<QWidget*(SignedInWindow&, MasterAppScreen&)>;

// A widget is a Tab stop when it is shown and enabled, accepts Tab focus (TabFocus, StrongFocus
// and WheelFocus all carry that bit), and has no focus proxy, since focus given to it would move
// to the proxy.
bool isTabStop(const QWidget* widget) {
    return widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) &&
           !widget->focusProxy();
}

// An explicit accessible name wins; otherwise the name Qt's accessibility interface reports is
// used, such as a button's text. Blank names count as empty in both branches, so a name made only
// of spaces is reported as missing.
QString spokenName(QWidget* widget) {
    if (!widget->accessibleName().trimmed().isEmpty()) return widget->accessibleName();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name).trimmed() : QString();
}

// "QToolButton refreshButton in BusCmdScreen", enough to find it.
QString describe(const QWidget* widget) {
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty()) text += u' ' + widget->objectName();
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        // Only the nearest ancestor whose object name starts with an upper-case letter is added,
        // and then the walk stops. If there is no such ancestor, the text is the class and the
        // widget's own name.
        if (!up->objectName().isEmpty() && up->objectName().front().isUpper()) {
            text += QStringLiteral(" in ") + up->objectName();
            break;
        }
    }
    return text;
}

QList<QWidget*> tabStops(QWidget* window) {
    QList<QWidget*> stops;
    // findChildren searches the whole tree, including widgets of dialogs parented to this window;
    // the window() check keeps only those that belong to the window being read.
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (widget->window() == window && isTabStop(widget)) stops.append(widget);
    return stops;
}

// Presses Tab from the first stop until the focus comes round again; what it reached, and where the
// focus stuck.
QSet<QWidget*> walkWithTab(QWidget* window, QStringList& problems) {
    QSet<QWidget*> reached;
    QWidget* first = nullptr;
    // The walk starts at the first Tab stop in the window's focus chain. A window with none yields
    // an empty set and no problem.
    for (QWidget* widget = window->nextInFocusChain(); widget != window;
         widget = widget->nextInFocusChain()) {
        if (isTabStop(widget) && widget->window() == window) {
            first = widget;
            break;
        }
    }
    if (!first) return reached;
    first->setFocus(Qt::TabFocusReason);
    // The start is whichever widget actually holds the focus after setFocus, and the walk ends
    // when Tab brings the focus back to it.
    QWidget* start = QApplication::focusWidget();
    // At most 500 presses are made, so a chain that cycles without returning to the start cannot
    // hang the test; the loop also stops once no widget has the focus.
    for (int presses = 0; presses < 500 && QApplication::focusWidget(); ++presses) {
        QWidget* now = QApplication::focusWidget();
        reached.insert(now);
        QTest::keyClick(now, Qt::Key_Tab);
        // Focus that does not move on Tab is reported with the widget, and the walk ends there,
        // since further presses would only repeat it.
        if (QApplication::focusWidget() == now) {
            problems << QStringLiteral("Tab stays on ") + describe(now);
            break;
        }
        if (QApplication::focusWidget() == start) break;
    }
    return reached;
}

QStringList problemsOf(QWidget* window) {
    QStringList problems;
    const QSet<QWidget*> reached = walkWithTab(window, problems);
    // Each stop is checked on its own, so one widget can add both a missing-name and a not-reached
    // problem.
    for (QWidget* stop : tabStops(window)) {
        if (spokenName(stop).isEmpty()) problems << QStringLiteral("no name: ") + describe(stop);
        if (!reached.contains(stop)) problems << QStringLiteral("not reached by Tab: ") + describe(stop);
    }
    return problems;
}

// No spinner left on screen: what loads has come.
bool settled(const QWidget* window) {
    // There is no window filter here, so a spinner inside an open dialog also keeps the window
    // unsettled.
    for (const ProgressIndicator* spinner : window->findChildren<ProgressIndicator*>())
        if (spinner->isVisible()) return false;
    return true;
}

Opener tab(int index) {
    return [index](SignedInWindow& window, MasterAppScreen& master) {
        master.showTab(index);
        return &window.window();
    };
}

// The factory builds a new screen each time the opener runs, and the navigator puts it above the
// main screen; the main window is what gets read.
Opener onTop(QWidget* (*screen)()) {
    return [screen](SignedInWindow& window, MasterAppScreen&) {
        window.navigator->push(screen());
        return &window.window();
    };
}

template <typename Screen>
Opener onTop() {
    return onTop([]() -> QWidget* { return new Screen; });
}

// The dialog the opener left open, once shown.
Opener dialog(std::function<void(QWidget* screen)> open) {
    return [open](SignedInWindow& window, MasterAppScreen& master) -> QWidget* {
        open(master.currentTabScreen());
        QDialog* shown = nullptr;
        // Polls with qWaitFor's default timeout; if several dialogs are visible, the last one
        // listed wins. On timeout the opener returns null, which fails QVERIFY(read).
        const bool opened = QTest::qWaitFor([&] {
            for (QDialog* each : window.window().findChildren<QDialog*>())
                if (each->isVisible()) shown = each;
            return shown != nullptr;
        });
        return opened ? shown : nullptr;
    };
}

}  // namespace

// Declaring Opener as a metatype lets addColumn and QFETCH carry the std::function through the
// test data.
Q_DECLARE_METATYPE(Opener)

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // One reference backend, seeded with the demo data in a temporary folder, serves every
        // row.
        QVERIFY(m_dir.isValid());
        QVERIFY(m_server.start(m_dir.filePath(QStringLiteral("a11y.sqlite")),
                               {QStringLiteral("--seed"), QStringLiteral("demo")}));
    }

    void everyControlIsNamedAndReachable_data() {
        QTest::addColumn<Opener>("open");
        QTest::newRow("login") << onTop<LoginScreen>();
        QTest::newRow("register") << onTop<RegisterScreen>();
        QTest::newRow("forgot password") << onTop<ForgotPassScreen>();
        QTest::newRow("home tab") << tab(0);
        QTest::newRow("orders tab") << tab(1);
        QTest::newRow("stats tab") << tab(2);
        QTest::newRow("menus tab") << tab(3);
        QTest::newRow("account tab") << tab(4);
        QTest::newRow("order details") << onTop([]() { return routes::commandeBusDetailScreen(1); });
        QTest::newRow("bus form") << onTop(&routes::busCmdScreen);
        QTest::newRow("personal form") << onTop(&routes::persoCmdScreen);
        QTest::newRow("companies") << onTop(&routes::companiesScreen);
        QTest::newRow("purchase") << onTop(&routes::addPurchaseScreen);
        QTest::newRow("products") << onTop(&routes::productsScreen);
        QTest::newRow("product form") << onTop<AjoutProduitServiceScreen>();
        QTest::newRow("categories") << onTop(
            []() -> QWidget* { return new CategoryProductScreen(QStringLiteral("Catégories")); });
        QTest::newRow("transactions") << onTop(&routes::transactionsScreen);
        QTest::newRow("user info") << onTop<UserInfoScreen>();
        QTest::newRow("change password") << onTop<ChangePasswordScreen>();
        QTest::newRow("about") << onTop<AboutScreen>();
        QTest::newRow("shortcuts sheet") << Opener([](SignedInWindow& window, MasterAppScreen&) {
            showShortcutsSheet(&window.window());
            return &window.window();
        });
        // The add-category button opens a bottom sheet inside the main window, so the sheet's
        // controls are read together with the screen under it.
        QTest::newRow("category sheet") << Opener([](SignedInWindow& window, MasterAppScreen&) -> QWidget* {
            auto* screen = new CategoryProductScreen(QStringLiteral("Catégories"));
            window.navigator->push(screen);
            QTest::mouseClick(screen->findChild<QToolButton*>(QStringLiteral("addCategoryButton")),
                              Qt::LeftButton);
            return &window.window();
        });
        QTest::newRow("choice dialog") << dialog([](QWidget* screen) {
            showChoiceDialog(screen, QStringLiteral("Déconnexion"), QStringLiteral("Voulez-vous partir ?"),
                             {{QStringLiteral("Non"), constants::kDarkGrey, QStringLiteral("non")},
                              {QStringLiteral("Oui"), constants::kOrange, QStringLiteral("oui")}});
        });
        QTest::newRow("date picker") << dialog([](QWidget* screen) {
            const QDate today = QDate::currentDate();
            showDatePickerDialog(screen, today, today.addYears(-1), today);
        });
    }

    void everyControlIsNamedAndReachable() {
        QFETCH(Opener, open);
        // Each row builds and signs in its own window, so no row inherits another row's focus,
        // screens or dialogs.
        SignedInWindow window(m_server.baseUrl(), QStringLiteral("admin"));
        QVERIFY(window.signedIn());
        // The cast holds because signedIn() waited for a MasterAppScreen on top.
        auto* master = static_cast<MasterAppScreen*>(window.navigator->top());
        QWidget* read = open(window, *master);
        QVERIFY(read);
        // Waits up to 15 seconds for every spinner to hide, so controls built after a load are
        // counted too.
        QVERIFY(QTest::qWaitFor([&] { return settled(&window.window()); }, 15000));
        // A dialog is its own top-level window; it is made active so that focus and Tab presses go
        // to it rather than to the main window.
        if (read->isWindow() && read != &window.window()) {
            read->activateWindow();
            QApplication::setActiveWindow(read);
        }
        const QStringList problems = problemsOf(read);
        // Closed before the window goes, so that no opener resumes into a screen already gone.
        if (read != &window.window()) {
            // Any read other than the main window came from dialog(), so it is a QDialog.
            static_cast<QDialog*>(read)->reject();
            // The answer reaches the opener through a queued call: delivered now, so that the opener
            // ends here rather than never (the last row's would otherwise outlive the test).
            QCoreApplication::sendPostedEvents();
        }
        // A bottom sheet left open is closed, and its removal awaited, before the window is
        // destroyed.
        if (QWidget* sheet = window.window().findChild<QWidget*>(QStringLiteral("bottomSheet"))) {
            closeBottomSheet(sheet);
            QTRY_VERIFY(!window.window().findChild<QWidget*>(QStringLiteral("bottomSheet")));
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

private:
    QTemporaryDir m_dir;
    DevServerProcess m_server;
};

MESTIVA_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
