/*
 * QtTest cases for the account tab, the user information screen and the password change screen,
 * each run against a fresh ScreenWindow with a scripted fake server. signIn seeds a token, a
 * restaurant id and a stored user and answers /api/user; each test then scripts the endpoints it
 * needs. Widgets are found and driven by object name. Each test checks the navigator stack, the
 * snack bar text and colours, the recorded requests and the stored session. Data-driven slots read
 * their rows from the matching _data slot. Tests that use hang() keep a request pending, close its
 * screen, and only then answer it.
 */
#include "platform/diagnostics_log.h"
#include "support/fake_save_file_dialog.h"
#include "support/png_bytes.h"
#include "test_registry.h"
#include "views/account_screens_harness.h"

#include "api_config.h"
#include "app_version.h"
#include "models/error_texts.h"
#include "providers/user_provider.h"
#include "services/base_service.h"
#include "support/printers.h"
#include "support/settle.h"
#include "support/wait_for.h"
#include "third_party.h"
#include "views/account/about_screen.h"
#include "views/account/account_screen.h"
#include "views/account/change_password_screen.h"
#include "views/account/user_info_screen.h"
#include "views/auth/login_screen.h"
#include "views/components/diagnostics_save.h"
#include "views/components/menu_item.h"
#include "views/components/network_image.h"
#include "views/constants.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QtTest>

namespace tst_account_screen {

namespace {

// Wraps kUserJson in the {"user": ...} envelope, so reloading the holder brings back the same user
// that signIn stored.
const QByteArray kUserAnswer = R"({"user":)" + kUserJson + "}";
// Message carried by the successful logout answers; the snack bar is expected to show it verbatim.
const QString kGoodbye = QStringLiteral("Déconnexion réussie");

QByteArray pngBytes() {
    // A small decodable PNG served as the restaurant logo, so NetworkImage can reach its loaded
    // outcome.
    return testing::pngBytes(QSize(8, 8), Qt::blue);
}

// A signed-in session whose user the backend still knows.
void signIn(ScreenWindow& window) {
    // The logout tests expect this exact token back in an "Authorization: Bearer tok-42" header.
    window.backend().setToken(QStringLiteral("tok-42"));
    window.backend().setRestaurantId(3);
    window.backend().setUser(QString::fromUtf8(kUserJson));
    window.server().setRoute("GET", "/api/user", ScriptedAnswer::json(200, kUserAnswer));
}

bool sessionCleared(ScreenWindow& window) {
    // True only when the restaurantId preference reads as zero and the stored token is empty.
    // waitFor blocks on the asynchronous getToken; callers wrap this in QTRY_VERIFY because
    // clearing may finish after the navigation.
    return !window.backend().preferences().integer(QStringLiteral("restaurantId")) &&
           waitFor(base_service::getToken()).isEmpty();
}

void clickRow(const QWidget* screen, const char* name) {
    // Clicks the MenuItem whose object name is the given name.
    QTest::mouseClick(screen->findChild<MenuItem*>(QLatin1String(name)), Qt::LeftButton);
}

QString valueOf(const QWidget* screen, const char* name) {
    const auto* label = screen->findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<none>");
}

}  // namespace

// Slots grouped by screen; each _data slot supplies the rows of the test slot with the same name.
class TestAccountScreen : public QObject {
    Q_OBJECT

private slots:
    // The "Compte" tab.
    void headerFollowsTheUserHolder_data();
    void headerFollowsTheUserHolder();
    void rowsOpenTheirScreens();
    void aboutShowsIdentityAndEveryLicence();
    void diagnosticsSaveOneZip_data();
    void diagnosticsSaveOneZip();
    void tabSignOut_data();
    void tabSignOut();
    void signOutNeedsAYes();

    // User information.
    void informationShowsUserAndRestaurant();
    void failedReloadOffersReconnectOnlyForExpiredToken_data();
    void failedReloadOffersReconnectOnlyForExpiredToken();
    void noUserOffersReconnect();
    void informationSignOutNeverLeavesOnError_data();
    void informationSignOutNeverLeavesOnError();
    void deletionIsOnlyAcknowledged();

    // Password change.
    void passwordRulesBlockTheDialog_data();
    void passwordRulesBlockTheDialog();
    void passwordChangeThenSignOut();
    void passwordChangeRefusedKeepsTexts();
    void signOutFailingAfterChangeStays();
    void closingPasswordChangeWhileItRunsIsSafe();
    void signOutOutlivesItsScreen_data();
    void signOutOutlivesItsScreen();
};

void TestAccountScreen::headerFollowsTheUserHolder_data() {
    // userStatus and userBody answer /api/user; logoStatus answers the logo route, and 0 marks
    // rows where no logo request is expected.
    QTest::addColumn<int>("userStatus");
    QTest::addColumn<QByteArray>("userBody");
    QTest::addColumn<int>("logoStatus");
    QTest::addColumn<bool>("restaurantLogoShown");
    QTest::addColumn<QString>("name");

    const QByteArray withLogo =
        R"({"user":{"id":7,"name":"Awa Diop","restaurant":{"id":3,"logo":"/storage/logo.png"}}})";
    QTest::newRow("logo fetched") << 200 << withLogo << 200 << true << "Awa Diop";
    // A logo that answers 404 falls back to the application logo, while the name still shows.
    QTest::newRow("logo not fetched") << 200 << withLogo << 404 << false << "Awa Diop";
    QTest::newRow("restaurant without logo")
        << 200 << QByteArray(R"({"user":{"id":7,"name":"Awa Diop","restaurant":{"id":3,"logo":null}}})") << 0
        << false << "Awa Diop";
    // With no "name", the header shows the username instead.
    QTest::newRow("user without name")
        << 200 << QByteArray(R"({"user":{"id":7,"username":"awa","restaurant":null}})") << 0 << false
        << "awa";
    // The holder settles on no user: the application logo and no name line.
    QTest::newRow("no user") << 500 << QByteArray("{}") << 0 << false << "";
}

void TestAccountScreen::headerFollowsTheUserHolder() {
    QFETCH(int, userStatus);
    QFETCH(QByteArray, userBody);
    QFETCH(int, logoStatus);
    QFETCH(bool, restaurantLogoShown);
    QFETCH(QString, name);

    ScreenWindow window;
    window.backend().setToken(QStringLiteral("tok-42"));
    window.server().setRoute("GET", "/api/user", ScriptedAnswer::json(userStatus, userBody));
    window.server().setRoute(
        "GET", "/storage/logo.png",
        ScriptedAnswer{logoStatus, "image/png", logoStatus == 200 ? pngBytes() : "", {}});
    auto* screen = window.start(new AccountScreen);
    // Both spies are made right after start, before the image can finish, so their summed count
    // catches the single outcome.
    QSignalSpy logoLoaded(screen->findChild<NetworkImage*>(), &NetworkImage::loaded);
    QSignalSpy logoFailed(screen->findChild<NetworkImage*>(), &NetworkImage::failed);
    auto* header = screen->findChild<QWidget*>(QStringLiteral("header"));
    QVERIFY(header->isHidden());  // nothing while the holder loads

    // Holds in every row, including the 500 one, where the holder ends with no user.
    QTRY_VERIFY(userProvider().state().hasData());
    QVERIFY(!header->isHidden());
    auto* picture = screen->findChild<QStackedWidget*>(QStringLiteral("picture"));
    // Rows with status 0 skip waiting, because no logo request is made; the others expect exactly
    // one request and exactly one outcome.
    if (logoStatus != 0) {
        QTRY_COMPARE(window.requestsTo("/storage/logo.png").size(), 1);
        QTRY_COMPARE(logoLoaded.count() + logoFailed.count(), 1);
    }
    QCOMPARE(picture->currentWidget()->objectName(),
             restaurantLogoShown ? QStringLiteral("restaurantLogo") : QStringLiteral("appLogo"));
    if (restaurantLogoShown)
        QCOMPARE(screen->findChild<NetworkImage*>()->url().toString(),
                 window.server().baseUrl() + "/storage/logo.png");
    auto* nameLabel = screen->findChild<QLabel*>(QStringLiteral("nameLabel"));
    // A hidden name label counts as an empty string, which lets the "no user" row compare with "".
    QCOMPARE(nameLabel->isHidden() ? QString() : nameLabel->text(), name);
}

void TestAccountScreen::rowsOpenTheirScreens() {
    ScreenWindow window;
    signIn(window);
    auto* screen = window.start(new AccountScreen);

    QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("userInfoButton")), Qt::LeftButton);
    // The user info button pushes a UserInfoScreen; popping it returns to the account tab before
    // the rows are tried.
    QTRY_VERIFY(qobject_cast<UserInfoScreen*>(window.navigator().top()));
    window.navigator().pop();
    // Each row must push exactly one screen on top of the tab (depth 2), and popping must bring
    // the tab back before the next row is clicked.
    for (const char* row : {"companiesRow", "productsRow", "addPurchaseRow", "transactionsRow"}) {
        clickRow(screen, row);
        QTRY_COMPARE(window.navigator().depth(), 2);
        QVERIFY(window.navigator().top() != screen);
        window.navigator().pop();
        QTRY_COMPARE(window.navigator().top(), screen);
    }
}

void TestAccountScreen::aboutShowsIdentityAndEveryLicence() {
    ScreenWindow window;
    signIn(window);
    auto* account = window.start(new AccountScreen);
    clickRow(account, "aboutRow");
    QTRY_VERIFY(qobject_cast<AboutScreen*>(window.navigator().top()));
    QWidget* about = window.navigator().top();

    // The version is compared with the build constant and also checked to have the shape of three
    // dot-separated numbers.
    QCOMPARE(valueOf(about, "versionValue"), QString::fromLatin1(mestiva::kVersion));
    QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$"))
                .match(valueOf(about, "versionValue"))
                .hasMatch());
    QCOMPARE(valueOf(about, "backendValue"), QString::fromUtf8(mestiva::kApiBaseUrl));
    QCOMPARE(valueOf(about, "qtValue"), QString::fromLatin1(qVersion()));

    // Every shipped component opens its licence text, found beside the program as in an install.
    for (const mestiva::ThirdParty& component : mestiva::kThirdParty) {
        // Every component has a row named "licence-" plus its id; opening it gives depth 3
        // (account, about, licence).
        const QByteArray row = QByteArray("licence-") + component.id;
        clickRow(about, row.constData());
        QTRY_COMPARE(window.navigator().depth(), 3);
        const auto* text =
            window.navigator().top()->findChild<QPlainTextEdit*>(QStringLiteral("licenceText"));
        // The match is case-insensitive, and a failure reports the component id.
        QVERIFY2(text->toPlainText().contains(QLatin1String("Copyright"), Qt::CaseInsensitive), component.id);
        window.navigator().pop();
        QTRY_COMPARE(window.navigator().top(), about);
    }
}

void TestAccountScreen::diagnosticsSaveOneZip_data() {
    // A click on the account row saves directly; after an abnormal end a question comes first,
    // where "Enregistrer…" saves and "Plus tard" does not.
    QTest::addColumn<bool>("fromAbnormalEnd");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("saved");
    QTest::newRow("account row") << false << QString() << true;
    QTest::newRow("after an abnormal end, saved") << true << u"Enregistrer…"_qs << true;
    QTest::newRow("after an abnormal end, later") << true << u"Plus tard"_qs << false;
}

void TestAccountScreen::diagnosticsSaveOneZip() {
    QFETCH(bool, fromAbnormalEnd);
    QFETCH(QString, answer);
    QFETCH(bool, saved);
    // The temporary directory holds both the log folder and the zip, and it is removed when the
    // test ends.
    QTemporaryDir dir;
    DiagnosticsLog log(dir.filePath(QStringLiteral("logs")));
    // Installed before the window exists, so the run writes the log that the zip is expected to
    // contain.
    log.install();
    ScreenWindow window;
    signIn(window);
    auto* account = window.start(new AccountScreen);
    const QString path = dir.filePath(QStringLiteral("support.zip"));
    // Answers save dialogs with `path` and records each suggested file name.
    FakeSaveFileDialog dialog(path);

    if (fromAbnormalEnd) {
        offerDiagnosticsAfterAbnormalEnd(&window.window());
        QTRY_VERIFY(window.openDialog());
        QVERIFY(window.answerDialog(answer));
    } else {
        clickRow(account, "diagnosticsRow");
    }
    if (!saved) {
        // Waits for the question to close, then processes queued events so that any late handler
        // could still offer a save dialog or write the file before the checks.
        QTRY_VERIFY(!window.openDialog());
        QCoreApplication::processEvents();
        QVERIFY(dialog.suggestedNames.isEmpty());
        QVERIFY(!QFileInfo::exists(path));
        return;
    }
    QTRY_VERIFY(QFileInfo::exists(path));
    // A failure prints every suggested name joined with '|'.
    QVERIFY2(dialog.suggestedNames.value(0).startsWith(u"mestiva-diagnostic-"_qs),
             qPrintable(dialog.suggestedNames.join(u'|')));
    QTRY_COMPARE(window.snackBar(),
                 u"Informations de diagnostic enregistrées dans "_qs + QDir::toNativeSeparators(path));
    QFile zip(path);
    QVERIFY(zip.open(QIODevice::ReadOnly));
    const QByteArray bytes = zip.readAll();
    // A ZIP holding the facts and the log, whatever reads it.
    QVERIFY(bytes.startsWith("PK\x03\x04"));
    QVERIFY(bytes.contains("informations.txt"));
    QVERIFY(bytes.contains("logs/mestiva.log"));
}

void TestAccountScreen::tabSignOut_data() {
    // fromTopBar picks the top-bar action or the row; success picks the snack bar colours;
    // signedOut says whether the session ends.
    QTest::addColumn<bool>("fromTopBar");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("success");
    QTest::addColumn<bool>("signedOut");

    QTest::newRow("200, top bar") << true << 200 << QByteArray(R"({"message":"Déconnexion réussie"})")
                                  << kGoodbye << true << true;
    QTest::newRow("200 without message, row")
        << false << 200 << QByteArray("{}") << QStringLiteral("Vous êtes déconnecté.") << true << true;
    // The backend no longer knows the token: the session here goes too.
    QTest::newRow("401 Unauthenticated.") << false << 401 << QByteArray(R"({"message":"Unauthenticated."})")
                                          << QStringLiteral("Unauthenticated.") << false << true;
    // Only the exact "Unauthenticated." message ends the session; another text on a 401 keeps it.
    QTest::newRow("401 other text") << false << 401 << QByteArray(R"({"message":"Session verrouillée"})")
                                    << QStringLiteral("Session verrouillée") << false << false;
    // A 500 without a message shows the generic error text.
    QTest::newRow("500") << true << 500 << QByteArray("{}") << errors::kGeneric << false << false;
}

void TestAccountScreen::tabSignOut() {
    QFETCH(bool, fromTopBar);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, shown);
    QFETCH(bool, success);
    QFETCH(bool, signedOut);

    ScreenWindow window;
    signIn(window);
    // The logout route is set before start, so the first and only logout request gets the scripted
    // answer.
    window.server().setRoute("POST", "/api/logout", ScriptedAnswer::json(status, body));
    auto* screen = window.start(new AccountScreen);
    if (fromTopBar) {
        QTest::mouseClick(screen->findChild<QToolButton*>(QStringLiteral("logoutAction")), Qt::LeftButton);
    } else {
        clickRow(screen, "logoutRow");
    }
    QTRY_VERIFY(window.openDialog());
    QVERIFY(window.answerDialog(QStringLiteral("Oui")));

    QTRY_COMPARE(window.snackBar(), shown);
    // Success shows black on green and failure red on black.
    QCOMPARE(window.snackBarTextColor(), success ? constants::kBlack : constants::kRed);
    QCOMPARE(window.snackBarBackground(), success ? constants::kGreen : constants::kBlack);
    const QList<RecordedRequest> logouts = window.requestsTo("/api/logout");
    // Exactly one logout request, carrying the stored token.
    QCOMPARE(logouts.size(), 1);
    QCOMPARE(logouts[0].header("Authorization"), QByteArray("Bearer tok-42"));
    if (signedOut) {
        // The login screen replaces the whole stack (depth 1), then the token, restaurant id and
        // stored user are all gone.
        QTRY_VERIFY(qobject_cast<LoginScreen*>(window.navigator().top()));
        QCOMPARE(window.navigator().depth(), 1);
        QTRY_VERIFY(sessionCleared(window));
        QVERIFY(!waitFor(base_service::getUser()));
    } else {
        // settle lets pending work finish, so a late navigation or late clearing would show up
        // here.
        QVERIFY(testing::settle());
        QCOMPARE(window.navigator().top(), screen);
        QCOMPARE(waitFor(base_service::getToken()), QStringLiteral("tok-42"));
        // The user can try again.
        clickRow(screen, "logoutRow");
        QTRY_VERIFY(window.openDialog());
    }
}

void TestAccountScreen::signOutNeedsAYes() {
    ScreenWindow window;
    signIn(window);
    auto* screen = window.start(new AccountScreen);

    clickRow(screen, "logoutRow");
    QTRY_VERIFY(window.openDialog());
    // "Non" and then Escape on the dialog must both cancel without a request.
    QVERIFY(window.answerDialog(QStringLiteral("Non")));
    QTRY_VERIFY(!window.openDialog());
    QVERIFY(testing::settle());  // the answer reaches the screen once the dialog's handlers have returned

    clickRow(screen, "logoutRow");
    QTRY_VERIFY(window.openDialog());
    QTest::keyClick(window.openDialog(), Qt::Key_Escape);
    QTRY_VERIFY(!window.openDialog());

    QVERIFY(testing::settle());
    // Neither cancel sent a logout request, and the tab stays on top.
    QVERIFY(window.requestsTo("/api/logout").isEmpty());
    QCOMPARE(window.navigator().top(), screen);
}

void TestAccountScreen::informationShowsUserAndRestaurant() {
    ScreenWindow window;
    signIn(window);
    auto* screen = window.start(new UserInfoScreen);
    // The values come from kUserJson; fields it leaves out show "N/A".
    QTRY_COMPARE(valueOf(screen, "userName"), QStringLiteral("Awa Diop"));
    QCOMPARE(valueOf(screen, "userPhone"), QStringLiteral("N/A"));
    QCOMPARE(valueOf(screen, "userUsername"), QStringLiteral("awa"));
    QCOMPARE(valueOf(screen, "userRole"), QStringLiteral("admin"));
    QCOMPARE(valueOf(screen, "userService"), QStringLiteral("cuisine"));
    QCOMPARE(valueOf(screen, "restaurantName"), QStringLiteral("Chez Awa"));
    QCOMPARE(valueOf(screen, "restaurantEmail"), QStringLiteral("N/A"));
    QCOMPARE(valueOf(screen, "restaurantPhone"), QStringLiteral("770000000"));
    QCOMPARE(valueOf(screen, "restaurantAddress"), QStringLiteral("Dakar"));

    // A user without restaurant keeps the restaurant lines, each without a value.
    window.server().setRoute(
        "GET", "/api/user",
        ScriptedAnswer::json(200, R"({"user":{"id":7,"name":"Awa Diop","restaurant":null}})"));
    // F5 on the window reloads the user from the new route.
    QTest::keyClick(&window.window(), Qt::Key_F5);
    QTRY_COMPARE(valueOf(screen, "restaurantName"), QStringLiteral("N/A"));
    QCOMPARE(valueOf(screen, "restaurantAddress"), QStringLiteral("N/A"));
    // The role comes from the user, and this reply has none, so it shows "N/A" as well.
    QCOMPARE(valueOf(screen, "userRole"), QStringLiteral("N/A"));
}

// A refused token ends the user and offers to sign in again; any other failure keeps the user on
// screen and says once that it could not be refreshed.
void TestAccountScreen::failedReloadOffersReconnectOnlyForExpiredToken_data() {
    QTest::addColumn<bool>("drop");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("reconnect");

    QTest::newRow("401") << false << QStringLiteral("Erreur: ") + errors::kUnauthorized << true;
    QTest::newRow("no network") << true
                                << QStringLiteral("Le compte n'a pas pu être actualisé : ") +
                                       errors::kConnection
                                << false;
}

void TestAccountScreen::failedReloadOffersReconnectOnlyForExpiredToken() {
    QFETCH(bool, drop);
    QFETCH(QString, shown);
    QFETCH(bool, reconnect);

    ScreenWindow window;
    signIn(window);
    auto* screen = window.start(new UserInfoScreen);
    QTRY_COMPARE(valueOf(screen, "userName"), QStringLiteral("Awa Diop"));
    // The first load must be counted before the route changes, so that later requests belong to
    // the reload.
    QTRY_COMPARE(window.requestsTo("/api/user").size(), 1);

    window.server().setRoute(
        "GET", "/api/user",
        drop ? ScriptedAnswer::drop() : ScriptedAnswer::json(401, R"({"message":"Unauthenticated."})"));
    QTest::keyClick(&window.window(), Qt::Key_F5);
    // The network layer may repeat a GET whose connection was dropped.
    QTRY_VERIFY(window.requestsTo("/api/user").size() >= 2);
    auto* error = screen->findChild<QLabel*>(QStringLiteral("errorText"));
    auto* row = screen->findChild<QPushButton*>(QStringLiteral("reconnectRow"));
    if (!reconnect) {
        // The network row shows the failure once in a red snack bar, keeps the user on screen,
        // hides the error text and leaves no refresh failure to report again.
        QTRY_COMPARE(window.snackBar(), shown);
        QCOMPARE(window.snackBarTextColor(), constants::kRed);
        QVERIFY(!error->isVisible());
        QCOMPARE(valueOf(screen, "userName"), QStringLiteral("Awa Diop"));
        QCOMPARE(userProvider().takeRefreshFailure(), std::nullopt);
        return;
    }
    // The 401 row shows the error text and the reconnect row in place of the user.
    QTRY_VERIFY(error->isVisible());
    QCOMPARE(error->text(), shown);
    QVERIFY(row->isVisible());

    if (reconnect) {
        // Reconnecting clears the session locally and opens the login screen.
        QTest::mouseClick(row, Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<LoginScreen*>(window.navigator().top()));
        QVERIFY(sessionCleared(window));
        // The backend is not asked: it no longer knows the token anyway.
        QVERIFY(window.requestsTo("/api/logout").isEmpty());
    }
}

void TestAccountScreen::noUserOffersReconnect() {
    ScreenWindow window;
    window.backend().setToken(QStringLiteral("tok-42"));
    // A 500 on the first load leaves no user, so the screen offers its reconnectButton, which is
    // distinct from the reconnectRow.
    window.server().setRoute("GET", "/api/user", ScriptedAnswer::json(500, "{}"));
    auto* screen = window.start(new UserInfoScreen);
    auto* button = screen->findChild<QPushButton*>(QStringLiteral("reconnectButton"));
    QTRY_VERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(qobject_cast<LoginScreen*>(window.navigator().top()));
    QVERIFY(sessionCleared(window));
}

void TestAccountScreen::informationSignOutNeverLeavesOnError_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("signedOut");

    // Only a 200 signs out from the information screen.
    QTest::newRow("200") << 200 << QByteArray(R"({"message":"Déconnexion réussie"})") << kGoodbye << true;
    // Unlike the account tab, an unknown token does not sign out from here.
    QTest::newRow("401 Unauthenticated.") << 401 << QByteArray(R"({"message":"Unauthenticated."})")
                                          << QStringLiteral("Unauthenticated.") << false;
    QTest::newRow("500") << 500 << QByteArray("{}") << errors::kGeneric << false;
}

void TestAccountScreen::informationSignOutNeverLeavesOnError() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, shown);
    QFETCH(bool, signedOut);

    ScreenWindow window;
    signIn(window);
    window.server().setRoute("POST", "/api/logout", ScriptedAnswer::json(status, body));
    // The account tab sits below the information screen, so depth 1 afterwards means the login
    // screen replaced the whole stack.
    window.start(new AccountScreen);
    auto* screen = new UserInfoScreen;
    window.navigator().push(screen);
    QTRY_COMPARE(valueOf(screen, "userName"), QStringLiteral("Awa Diop"));

    clickRow(screen, "logoutRow");
    QTRY_VERIFY(window.openDialog());
    QVERIFY(window.answerDialog(QStringLiteral("Oui")));
    QTRY_COMPARE(window.snackBar(), shown);
    // Only the text colour is checked here: black when signed out, red otherwise.
    QCOMPARE(window.snackBarTextColor(), signedOut ? constants::kBlack : constants::kRed);
    if (signedOut) {
        QTRY_VERIFY(qobject_cast<LoginScreen*>(window.navigator().top()));
        QCOMPARE(window.navigator().depth(), 1);
        QTRY_VERIFY(sessionCleared(window));
    } else {
        QVERIFY(testing::settle());
        QCOMPARE(window.navigator().top(), screen);
        QCOMPARE(waitFor(base_service::getToken()), QStringLiteral("tok-42"));
    }
}

void TestAccountScreen::deletionIsOnlyAcknowledged() {
    ScreenWindow window;
    signIn(window);
    auto* screen = window.start(new UserInfoScreen);
    QTRY_COMPARE(valueOf(screen, "userName"), QStringLiteral("Awa Diop"));
    QTRY_COMPARE(window.requestsTo("/api/user").size(), 1);
    // Counts every request made so far, so that any request sent by the deletion would change the
    // total.
    const qsizetype before = window.server().requests().size();

    clickRow(screen, "deleteRow");
    QTRY_VERIFY(window.openDialog());
    // "Annuler" closes the question with no snack bar.
    QVERIFY(window.answerDialog(QStringLiteral("Annuler")));
    QTRY_VERIFY(!window.openDialog());
    QVERIFY(testing::settle());
    QCOMPARE(window.snackBar(), QString());

    clickRow(screen, "deleteRow");
    QTRY_VERIFY(window.openDialog());
    // "Supprimer" only shows an acknowledgement in black on light grey.
    QVERIFY(window.answerDialog(QStringLiteral("Supprimer")));
    QTRY_COMPARE(window.snackBar(),
                 QStringLiteral("Votre demande de suppression de compte a bien été pris en comopte. "
                                "Votre comopte sera supprimé dans les 48h qui suivront."));
    QCOMPARE(window.snackBarTextColor(), constants::kBlack);
    QCOMPARE(window.snackBarBackground(), constants::kLightGrey);
    QVERIFY(testing::settle());
    // No request at all is sent, the screen stays on top and the user is still shown.
    QCOMPARE(window.server().requests().size(), before);
    QCOMPARE(window.navigator().top(), screen);
    QCOMPARE(valueOf(screen, "userName"), QStringLiteral("Awa Diop"));
}

void TestAccountScreen::passwordRulesBlockTheDialog_data() {
    // errors lists one expected error per field, in field order, where an empty string means no
    // error.
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QStringList>("errors");

    const QString tooShort = QStringLiteral("Au moins 6 caractères exigé");
    const QString differs = QStringLiteral("Mot de passe ne correspond pas");
    // The six-character minimum applies to the current password too; five characters fail.
    QTest::newRow("current of 5") << "12345"
                                  << "nouveau1"
                                  << "nouveau1" << QStringList{tooShort, "", ""};
    QTest::newRow("new of 5") << "ancien1"
                              << "12345"
                              << "12345" << QStringList{"", tooShort, ""};
    // Compared as typed, although both would be trimmed when sent.
    QTest::newRow("confirmation with a trailing blank") << "ancien1"
                                                        << "nouveau1"
                                                        << "nouveau1 " << QStringList{"", "", differs};
}

void TestAccountScreen::passwordRulesBlockTheDialog() {
    QFETCH(QString, current);
    QFETCH(QString, newPassword);
    QFETCH(QString, confirmation);
    QFETCH(QStringList, errors);

    ScreenWindow window;
    signIn(window);
    auto* screen = window.start(new ChangePasswordScreen);
    typeInto(screen, "currentField", current);
    typeInto(screen, "newPasswordField", newPassword);
    typeInto(screen, "confirmationField", confirmation);
    press(screen, "saveButton");

    // Errors are compared right after the press, so validation is expected to run synchronously.
    QCOMPARE(field(screen, "currentField")->error(), errors[0]);
    QCOMPARE(field(screen, "newPasswordField")->error(), errors[1]);
    QCOMPARE(field(screen, "confirmationField")->error(), errors[2]);
    QVERIFY(testing::settle());
    // A failed validation opens no confirmation and sends no request.
    QVERIFY(!window.openDialog());
    QVERIFY(window.requestsTo("/api/user/change-password").isEmpty());
}

void TestAccountScreen::passwordChangeThenSignOut() {
    ScreenWindow window;
    signIn(window);
    window.server().setRoute("POST", "/api/user/change-password",
                             ScriptedAnswer::json(200, R"({"message":"Mot de passe modifié"})"));
    window.server().setRoute("POST", "/api/logout",
                             ScriptedAnswer::json(200, R"({"message":"Déconnexion réussie"})"));
    window.start(new AccountScreen);
    auto* screen = new ChangePasswordScreen;
    window.navigator().push(screen);
    // Leading and trailing blanks are typed on purpose; the request is expected to carry the
    // trimmed values.
    typeInto(screen, "currentField", QStringLiteral(" ancien1"));
    typeInto(screen, "newPasswordField", QStringLiteral("nouveau1 "));
    typeInto(screen, "confirmationField", QStringLiteral("nouveau1 "));

    // "Non" first: nothing leaves.
    press(screen, "saveButton");
    QTRY_VERIFY(window.openDialog());
    // "Non" keeps the typed text, including its leading blank.
    QVERIFY(window.answerDialog(QStringLiteral("Non")));
    QVERIFY(testing::settle());
    QVERIFY(window.requestsTo("/api/user/change-password").isEmpty());
    QCOMPARE(field(screen, "currentField")->text(), QStringLiteral(" ancien1"));

    // Enter in a field asks the same question.
    QTest::keyClick(field(screen, "confirmationField")->lineEdit(), Qt::Key_Return);
    QTRY_VERIFY(window.openDialog());
    QVERIFY(window.answerDialog(QStringLiteral("Oui")));

    // A successful change is followed by a logout, which ends on the login screen as the only
    // page.
    QTRY_VERIFY(qobject_cast<LoginScreen*>(window.navigator().top()));
    QCOMPARE(window.navigator().depth(), 1);
    const QList<RecordedRequest> changes = window.requestsTo("/api/user/change-password");
    QCOMPARE(changes.size(), 1);
    QCOMPARE(formValue(changes[0].body, QStringLiteral("current_password")), QStringLiteral("ancien1"));
    QCOMPARE(formValue(changes[0].body, QStringLiteral("new_password")), QStringLiteral("nouveau1"));
    // The confirmation key contains a space, not an underscore, and is matched exactly as written.
    QCOMPARE(formValue(changes[0].body, QStringLiteral("new_password confirmation")),
             QStringLiteral("nouveau1"));
    QCOMPARE(window.requestsTo("/api/logout").size(), 1);
    // The snack bar shows the logout message, not the password change message.
    QCOMPARE(window.snackBar(), kGoodbye);
    QCOMPARE(window.snackBarBackground(), constants::kGreen);
    QTRY_VERIFY(sessionCleared(window));
}

void TestAccountScreen::passwordChangeRefusedKeepsTexts() {
    ScreenWindow window;
    signIn(window);
    // A 422 with per-field errors; the snack bar is expected to show the current_password message.
    window.server().setRoute(
        "POST", "/api/user/change-password",
        ScriptedAnswer::json(422,
                             R"({"errors":{"current_password":["Le mot de passe actuel est incorrect."]}})"));
    auto* screen = window.start(new ChangePasswordScreen);
    typeInto(screen, "currentField", QStringLiteral("ancien1"));
    typeInto(screen, "newPasswordField", QStringLiteral("nouveau1"));
    typeInto(screen, "confirmationField", QStringLiteral("nouveau1"));
    press(screen, "saveButton");
    QTRY_VERIFY(window.openDialog());
    QVERIFY(window.answerDialog(QStringLiteral("Oui")));

    QTRY_COMPARE(window.snackBar(), QStringLiteral("Le mot de passe actuel est incorrect."));
    QCOMPARE(window.snackBarTextColor(), constants::kRed);
    // A refused change keeps the typed texts, releases the busy save button and sends no logout.
    QCOMPARE(field(screen, "currentField")->text(), QStringLiteral("ancien1"));
    QCOMPARE(field(screen, "confirmationField")->text(), QStringLiteral("nouveau1"));
    QVERIFY(!screen->findChild<BusyButton*>(QStringLiteral("saveButton"))->isBusy());
    QVERIFY(window.requestsTo("/api/logout").isEmpty());
}

void TestAccountScreen::signOutFailingAfterChangeStays() {
    ScreenWindow window;
    signIn(window);
    window.server().setRoute("POST", "/api/user/change-password",
                             ScriptedAnswer::json(200, R"({"message":"Mot de passe modifié"})"));
    window.server().setRoute("POST", "/api/logout", ScriptedAnswer::json(500, "{}"));
    auto* screen = window.start(new ChangePasswordScreen);
    typeInto(screen, "currentField", QStringLiteral("ancien1"));
    typeInto(screen, "newPasswordField", QStringLiteral("nouveau1"));
    typeInto(screen, "confirmationField", QStringLiteral("nouveau1"));
    press(screen, "saveButton");
    QTRY_VERIFY(window.openDialog());
    QVERIFY(window.answerDialog(QStringLiteral("Oui")));

    // The change succeeded but the logout failed: the generic error shows and the screen stays.
    QTRY_COMPARE(window.snackBar(), errors::kGeneric);
    QCOMPARE(window.snackBarTextColor(), constants::kRed);
    QCOMPARE(window.navigator().top(), screen);
    // All three fields are emptied even though the session stays.
    for (const char* name : {"currentField", "newPasswordField", "confirmationField"})
        QCOMPARE(field(screen, name)->text(), QString());
    // A cleared password cannot come back with undo.
    QVERIFY(!field(screen, "currentField")->lineEdit()->isUndoAvailable());
    // The token survives because the logout was refused.
    QCOMPARE(waitFor(base_service::getToken()), QStringLiteral("tok-42"));
}

void TestAccountScreen::closingPasswordChangeWhileItRunsIsSafe() {
    ScreenWindow window;
    signIn(window);
    // hang() keeps the change request pending until answerPending is called.
    window.server().setRoute("POST", "/api/user/change-password", ScriptedAnswer::hang());
    auto* below = window.start(new QWidget);
    // QPointer becomes null once the screen is deleted, which lets the test wait for its removal.
    QPointer<ChangePasswordScreen> screen = new ChangePasswordScreen;
    window.navigator().push(screen);
    typeInto(screen, "currentField", QStringLiteral("ancien1"));
    typeInto(screen, "newPasswordField", QStringLiteral("nouveau1"));
    typeInto(screen, "confirmationField", QStringLiteral("nouveau1"));
    press(screen, "saveButton");
    QTRY_VERIFY(window.openDialog());
    QVERIFY(window.answerDialog(QStringLiteral("Oui")));
    // The request must be pending before the screen closes, so the answer arrives with no screen
    // left.
    QTRY_COMPARE(window.server().pendingCount(), 1);

    QTest::keyClick(&window.window(), Qt::Key_Escape);
    QTRY_VERIFY(screen.isNull());
    // A late success answer after the close neither navigates nor starts a logout.
    window.server().answerPending(0, ScriptedAnswer::json(200, R"({"message":"Mot de passe modifié"})"));
    QVERIFY(testing::settle());
    QCOMPARE(window.navigator().top(), below);
    QVERIFY(window.requestsTo("/api/logout").isEmpty());
}

// The backend has answered a sign-out whose screen the user closed meanwhile: the session part of
// the flow still happens, through the window.
void TestAccountScreen::signOutOutlivesItsScreen_data() {
    QTest::addColumn<QString>("screenName");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("signedOut");
    const QByteArray goodbye = R"({"message":"Déconnexion réussie"})";
    const QByteArray unknown = R"({"message":"Unauthenticated."})";
    QTest::newRow("account tab") << "account" << 200 << goodbye << kGoodbye << true;
    QTest::newRow("account tab, Unauthenticated.")
        << "account" << 401 << unknown << "Unauthenticated." << true;
    QTest::newRow("user information") << "information" << 200 << goodbye << kGoodbye << true;
    QTest::newRow("user information, refused")
        << "information" << 500 << QByteArray("{}") << errors::kGeneric << false;
    QTest::newRow("after a password change") << "password" << 200 << goodbye << kGoodbye << true;
}

void TestAccountScreen::signOutOutlivesItsScreen() {
    QFETCH(QString, screenName);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, shown);
    QFETCH(bool, signedOut);

    ScreenWindow window;
    signIn(window);
    // The logout hangs, while a password change is answered at once, so in every row the single
    // pending request is the logout.
    window.server().setRoute("POST", "/api/logout", ScriptedAnswer::hang());
    window.server().setRoute("POST", "/api/user/change-password",
                             ScriptedAnswer::json(200, R"({"message":"Mot de passe modifié"})"));
    auto* below = window.start(new QWidget);
    QPointer<QWidget> screen;
    // The password screen reaches the logout through a successful change; the other two screens
    // use their logout row.
    if (screenName == QLatin1String("password")) {
        screen = new ChangePasswordScreen;
        window.navigator().push(screen);
        typeInto(screen, "currentField", QStringLiteral("ancien1"));
        typeInto(screen, "newPasswordField", QStringLiteral("nouveau1"));
        typeInto(screen, "confirmationField", QStringLiteral("nouveau1"));
        press(screen, "saveButton");
    } else {
        screen = screenName == QLatin1String("account") ? static_cast<QWidget*>(new AccountScreen)
                                                        : new UserInfoScreen;
        window.navigator().push(screen);
        clickRow(screen, "logoutRow");
    }
    QTRY_VERIFY(window.openDialog());
    QVERIFY(window.answerDialog(QStringLiteral("Oui")));
    QTRY_COMPARE(window.server().pendingCount(), 1);

    QTest::keyClick(&window.window(), Qt::Key_Escape);
    QTRY_VERIFY(screen.isNull());
    // Answering only after the screen is gone checks that the window itself finishes the flow.
    window.server().answerPending(0, ScriptedAnswer::json(status, body));

    QTRY_COMPARE(window.snackBar(), shown);
    if (signedOut) {
        QTRY_VERIFY(qobject_cast<LoginScreen*>(window.navigator().top()));
        QCOMPARE(window.navigator().depth(), 1);
        QTRY_VERIFY(sessionCleared(window));
    } else {
        QVERIFY(testing::settle());
        // A refused sign-out leaves the stack as it was after the close, with the plain widget on
        // top and the token kept.
        QCOMPARE(window.navigator().top(), below);
        QCOMPARE(waitFor(base_service::getToken()), QStringLiteral("tok-42"));
    }
}

MESTIVA_TEST_MAIN(TestAccountScreen)
}  // namespace tst_account_screen
#include "tst_account_screen.moc"
