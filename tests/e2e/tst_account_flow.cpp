// Sign in, see the account tab, sign out — against the reference backend.
#include "platform/memory_secret_store.h"
#include "platform/settings_preferences.h"
#include "providers/provider_container.h"
#include "services/api_client.h"
#include "services/base_service.h"
#include "services/session_store.h"
#include "support/wait_for.h"
#include "test_registry.h"
#include "views/account/account_screen.h"
#include "views/auth/login_screen.h"
#include "views/components/bottom_nav_bar.h"
#include "views/components/choice_dialog.h"
#include "views/components/form_field.h"
#include "views/master_app.h"
#include "views/navigator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QtTest>

class TestAccountFlow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void signInSeeAccountSignOut();

private:
    QTemporaryDir _dir;
    QProcess _server;
    QString _baseUrl;
};

void TestAccountFlow::initTestCase() {
#ifndef MESTIVA_DEVSERVER_PATH
    QSKIP("the reference backend is not built");
#else
    QVERIFY(_dir.isValid());
    _server.setProgram(QStringLiteral(MESTIVA_DEVSERVER_PATH));
    _server.setArguments({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"),
                          _dir.filePath(QStringLiteral("e2e.sqlite")), QStringLiteral("--seed"),
                          QStringLiteral("demo")});
    _server.setProcessChannelMode(QProcess::SeparateChannels);
    _server.start();
    QVERIFY2(_server.waitForStarted(10000), qPrintable(_server.errorString()));
    // The backend tells its port on its first line of output.
    const QRegularExpression listening(QStringLiteral(R"(listening on (http://\S+))"));
    QByteArray output;
    QTRY_VERIFY_WITH_TIMEOUT(
        (output += _server.readAllStandardOutput(), listening.match(QString::fromUtf8(output)).hasMatch()),
        30000);
    _baseUrl = listening.match(QString::fromUtf8(output)).captured(1);
#endif
}

void TestAccountFlow::cleanupTestCase() {
    if (_server.state() == QProcess::NotRunning) return;
    _server.terminate();
    if (!_server.waitForFinished(5000)) _server.kill();
}

void TestAccountFlow::signInSeeAccountSignOut() {
    QTemporaryDir sessionDir;
    auto preferences =
        std::make_unique<SettingsPreferences>(sessionDir.filePath(QStringLiteral("session.ini")));
    SettingsPreferences* store = preferences.get();
    std::unique_ptr<ApiClient> client = ApiClient::create(
        _baseUrl,
        std::make_unique<SessionStore>(std::move(preferences), std::make_unique<MemorySecretStore>()));
    QVERIFY(client);
    ApiClient::setCurrent(client.get());
    // Goes after the window and the holders, before the client.
    struct ResetCurrent {
        ~ResetCurrent() { ApiClient::setCurrent(nullptr); }
    } resetCurrent;
    ProviderScope providers;

    QWidget window;
    window.resize(480, 800);
    auto* navigator = new Navigator(&window);
    auto* login = new LoginScreen;
    navigator->replaceAll(login);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QTest::keyClicks(login->findChild<FormField*>(QStringLiteral("usernameField"))->lineEdit(),
                     QStringLiteral("admin"));
    QLineEdit* password = login->findChild<FormField*>(QStringLiteral("passwordField"))->lineEdit();
    QTest::keyClicks(password, QStringLiteral("demo1234"));
    QTest::keyClick(password, Qt::Key_Return);

    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<MasterAppScreen*>(navigator->top()), 10000);
    auto* master = static_cast<MasterAppScreen*>(navigator->top());
    QCOMPARE(navigator->depth(), 1);
    QVERIFY(!waitFor(base_service::getToken()).isEmpty());
    QVERIFY(waitFor(base_service::getRestaurantId()) > 0);

    QTest::mouseClick(master->bottomBar()->tabButton(4), Qt::LeftButton);
    QTRY_VERIFY(qobject_cast<AccountScreen*>(master->currentTabScreen()));
    auto* account = master->currentTabScreen();
    auto* name = account->findChild<QLabel*>(QStringLiteral("nameLabel"));
    QTRY_VERIFY(name->isVisible());
    QCOMPARE(name->text(), QStringLiteral("Awa Diop"));

    QTest::mouseClick(account->findChild<QToolButton*>(QStringLiteral("logoutAction")), Qt::LeftButton);
    ChoiceDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = window.findChild<ChoiceDialog*>()) != nullptr && dialog->isVisible());
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Oui")) QTest::mouseClick(button, Qt::LeftButton);

    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<LoginScreen*>(navigator->top()), 10000);
    QCOMPARE(navigator->depth(), 1);
    QTRY_VERIFY(waitFor(base_service::getToken()).isEmpty());
    QCOMPARE(waitFor(base_service::getRestaurantId()), qint64(0));
    QVERIFY(!waitFor(base_service::getUser()));
    QVERIFY(!store->integer(QStringLiteral("userId")));
}

MESTIVA_TEST_MAIN(TestAccountFlow)
#include "tst_account_flow.moc"
