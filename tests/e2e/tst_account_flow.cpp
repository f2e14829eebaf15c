// Sign in, see the account tab, sign out — against the reference backend.
#include "../devserver/devserver_process.h"
#include "e2e/signed_in_window.h"
#include "services/base_service.h"
#include "support/wait_for.h"
#include "test_registry.h"
#include "views/account/account_screen.h"
#include "views/components/bottom_nav_bar.h"
#include "views/components/choice_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QtTest>

class TestAccountFlow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_server.start(m_dir.filePath(QStringLiteral("e2e.sqlite")),
                               {QStringLiteral("--seed"), QStringLiteral("demo")}));
    }
    void signInSeeAccountSignOut();

private:
    QTemporaryDir m_dir;
    DevServerProcess m_server;
};

void TestAccountFlow::signInSeeAccountSignOut() {
    // Signs in as the seeded admin through the login screen, the way a user does.
    SignedInWindow app(m_server.baseUrl(), QStringLiteral("admin"));
    QWidget& window = app.window();
    Navigator* navigator = app.navigator;
    QVERIFY(app.signedIn());
    auto* master = static_cast<MasterAppScreen*>(navigator->top());
    // Depth 1 means the main screen replaced the login screen instead of being pushed above it.
    QCOMPARE(navigator->depth(), 1);
    QVERIFY(!waitFor(base_service::getToken()).isEmpty());
    QVERIFY(waitFor(base_service::getRestaurantId()) > 0);

    // Button 4 of the bottom bar is the account tab, the one whose screen shows the seeded admin's
    // full name.
    QTest::mouseClick(master->bottomBar()->tabButton(4), Qt::LeftButton);
    QTRY_VERIFY(qobject_cast<AccountScreen*>(master->currentTabScreen()));
    auto* account = master->currentTabScreen();
    auto* name = account->findChild<QLabel*>(QStringLiteral("nameLabel"));
    QTRY_VERIFY(name->isVisible());
    QCOMPARE(name->text(), QStringLiteral("Awa Diop"));

    QTest::mouseClick(account->findChild<QToolButton*>(QStringLiteral("logoutAction")), Qt::LeftButton);
    ChoiceDialog* dialog = nullptr;
    // The assignment sits inside the retried condition, so each try looks the dialog up again
    // until one exists and is shown.
    QTRY_VERIFY((dialog = window.findChild<ChoiceDialog*>()) != nullptr && dialog->isVisible());
    // Only the button labelled "Oui" is clicked, which confirms the sign-out.
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Oui")) QTest::mouseClick(button, Qt::LeftButton);

    // Sign-out gets up to 10 seconds to land back on the login screen, which must then be alone on
    // the navigator.
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<LoginScreen*>(navigator->top()), 10000);
    QCOMPARE(navigator->depth(), 1);
    // Signing out must clear the whole stored session: the token, the restaurant id, the user, and
    // the userId kept in the window's own preferences.
    QTRY_VERIFY(waitFor(base_service::getToken()).isEmpty());
    QCOMPARE(waitFor(base_service::getRestaurantId()), qint64(0));
    QVERIFY(!waitFor(base_service::getUser()));
    QVERIFY(!app.preferences().integer(QStringLiteral("userId")));
}

MESTIVA_TEST_MAIN(TestAccountFlow)
#include "tst_account_flow.moc"
