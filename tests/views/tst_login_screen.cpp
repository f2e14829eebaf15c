/*
 * Drives LoginScreen through the ScreenWindow harness, whose fake server answers /api/login with a
 * scripted reply and records each request. The tests cover checks that run only on press and
 * trimming of the texts sent. They also cover a keyboard sign-in that stores the session and
 * leaves only the main screen, and refusals shown in a red snack bar. Further cases are the busy
 * guard against a second request, a screen destroyed while its request is pending, an account
 * without a restaurant, and the two links. Stored values are read back through base_service with
 * waitFor.
 */
#include "test_registry.h"
#include "views/account_screens_harness.h"

#include "models/error_texts.h"
#include "providers/user_provider.h"
#include "services/base_service.h"
#include "support/settle.h"
#include "support/wait_for.h"
#include "views/auth/forgot_pass_screen.h"
#include "views/auth/login_screen.h"
#include "views/auth/register_screen.h"
#include "views/components/clickable_label.h"
#include "views/components/progress_indicator.h"
#include "views/constants.h"
#include "views/master_app.h"

#include <QToolButton>
#include <QtTest/QtTest>

namespace tst_login_screen {

namespace {

// Joins kUserJson into the sign-in reply; the keyboard test later expects user id 7, restaurant 3
// and the token "tok-42" from it.
const QByteArray kSignInAnswer = R"({"user":)" + kUserJson + R"(,"token":"tok-42"})";

// Reads the busy state of the BusyButton named "loginButton"; a refused or unsent request must
// leave it false.
bool isBusy(const LoginScreen* screen) {
    return screen->findChild<BusyButton*>(QStringLiteral("loginButton"))->isBusy();
}

}  // namespace

class TestLoginScreen : public QObject {
    Q_OBJECT

private slots:
    void validatesOnlyOnPressAndSendsTrimmedTexts_data();
    void validatesOnlyOnPressAndSendsTrimmedTexts();
    void keyboardSignInStoresSessionAndLeavesOnlyMainScreen();
    void refusalsShowTheirTextUnchanged_data();
    void refusalsShowTheirTextUnchanged();
    void secondPressWhileBusySendsNothingAndClosingMidRequestIsSafe();
    void userWithoutRestaurantStoresNothing();
    void linksOpenRegistrationAndRenewal();
};

// Columns are the typed texts, the error expected under each field after the press, whether a
// request goes out, and the texts it carries.
void TestLoginScreen::validatesOnlyOnPressAndSendsTrimmedTexts_data() {
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("usernameError");
    QTest::addColumn<QString>("passwordError");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("sentUsername");
    QTest::addColumn<QString>("sentPassword");

    const QString empty = QStringLiteral("Adresse e-mail invalide");
    const QString tooShort = QStringLiteral("Au moins 6 caractères exigé");
    // With both fields empty, each field shows its own error and nothing is sent.
    QTest::newRow("both empty") << ""
                                << "" << empty << tooShort << false << ""
                                << "";
    // Five password characters fail the six-character rule while the username passes.
    QTest::newRow("5 characters") << "awa"
                                  << "12345"
                                  << "" << tooShort << false << ""
                                  << "";
    // Six characters is the first length that passes, so the request goes out.
    QTest::newRow("6 characters") << "awa"
                                  << "123456"
                                  << ""
                                  << "" << true << "awa"
                                  << "123456";
    // Blanks count for the rule but do not travel.
    QTest::newRow("blanks counted, trimmed when sent") << " awa "
                                                       << "  1234"
                                                       << ""
                                                       << "" << true << "awa"
                                                       << "1234";
    // Three blanks pass the username check, unlike the empty row, yet after trimming an empty
    // username is what gets sent.
    QTest::newRow("username of blanks") << "   "
                                        << "secret1"
                                        << ""
                                        << "" << true << ""
                                        << "secret1";
}

void TestLoginScreen::validatesOnlyOnPressAndSendsTrimmedTexts() {
    QFETCH(QString, username);
    QFETCH(QString, password);
    QFETCH(QString, usernameError);
    QFETCH(QString, passwordError);
    QFETCH(bool, sent);
    QFETCH(QString, sentUsername);
    QFETCH(QString, sentPassword);

    ScreenWindow window;
    // Every request that goes out is refused with 401, so its text in the snack bar gives the test
    // a point to wait for.
    window.server().setRoute("POST", "/api/login",
                             ScriptedAnswer::json(401, R"({"error":"Identifiants invalides"})"));
    auto* screen = window.start(new LoginScreen);
    typeInto(screen, "usernameField", username);
    typeInto(screen, "passwordField", password);
    // Nothing is checked while typing.
    QCOMPARE(field(screen, "usernameField")->error(), QString());
    QCOMPARE(field(screen, "passwordField")->error(), QString());

    // Only the press runs the checks; the errors shown then must match the row.
    press(screen, "loginButton");
    QCOMPARE(field(screen, "usernameField")->error(), usernameError);
    QCOMPARE(field(screen, "passwordField")->error(), passwordError);
    if (sent) {
        // Waiting for the snack bar ensures the round trip has ended before the recorded requests
        // are read.
        QTRY_COMPARE(window.snackBar(), QStringLiteral("Identifiants invalides"));
        const QList<RecordedRequest> logins = window.requestsTo("/api/login");
        QCOMPARE(logins.size(), 1);
        QCOMPARE(formValue(logins[0].body, QStringLiteral("username")), sentUsername);
        QCOMPARE(formValue(logins[0].body, QStringLiteral("password")), sentPassword);
    } else {
        // settle lets pending events run, so the absence of a request and an idle button are
        // checked after anything the press could have queued.
        QVERIFY(testing::settle());
        QVERIFY(window.requestsTo("/api/login").isEmpty());
        QVERIFY(!isBusy(screen));
    }
}

void TestLoginScreen::keyboardSignInStoresSessionAndLeavesOnlyMainScreen() {
    ScreenWindow window;
    window.server().setRoute("POST", "/api/login", ScriptedAnswer::json(200, kSignInAnswer));
    // Something below the login screen, which the sign-in must remove too.
    window.start(new QWidget);
    auto* screen = new LoginScreen;
    window.navigator().push(screen);
    // Key clicks need an active window.
    QVERIFY(QTest::qWaitForWindowActive(&window.window()));

    // The username field's line edit must get focus on its own, without any click.
    QTRY_COMPARE(QApplication::focusWidget(), field(screen, "usernameField")->lineEdit());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("awa"));
    // Tab moves from the username to the password line edit, and Return there submits like the
    // button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), field(screen, "passwordField")->lineEdit());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("secret1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    QTRY_VERIFY(qobject_cast<MasterAppScreen*>(window.navigator().top()));
    QCOMPARE(window.navigator().depth(), 1);
    QCOMPARE(window.requestsTo("/api/login").size(), 1);
    // Success greets the user by name in green text on black.
    QCOMPARE(window.snackBar(), QStringLiteral("Welcome awa"));
    QCOMPARE(window.snackBarTextColor(), constants::kGreen);
    QCOMPARE(window.snackBarBackground(), constants::kBlack);

    // The stored token and restaurant id come from the reply and its user; waitFor resolves the
    // values the base_service getters return.
    QCOMPARE(waitFor(base_service::getToken()), QStringLiteral("tok-42"));
    QCOMPARE(waitFor(base_service::getRestaurantId()), qint64(3));
    QCOMPARE(window.backend().preferences().integer(QStringLiteral("userId")), std::optional<qint64>(7));
    const std::optional<QString> storedUser = waitFor(base_service::getUser());
    QVERIFY(storedUser);
    // The stored user is JSON that starts with the id and then the username, in that order.
    QVERIFY(storedUser->startsWith(QStringLiteral(R"({"id":7,"username":"awa",)")));
    const UserNotifier::State& state = userProvider().state();
    // The user provider must hold data, and its username must be the one just signed in.
    QVERIFY(state.hasData() && state.data());
    QCOMPARE(state.data()->username, QStringLiteral("awa"));
}

// Each row pairs a refusal status and body with the exact text the snack bar must show.
void TestLoginScreen::refusalsShowTheirTextUnchanged_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("shown");

    QTest::newRow("401 error text") << 401
                                    << QByteArray(
                                           R"({"error":"Nom d'utilisateur ou mot de passe incorrect"})")
                                    << QStringLiteral("Nom d'utilisateur ou mot de passe incorrect");
    QTest::newRow("403 error text") << 403 << QByteArray(R"({"error":"Compte désactivé"})")
                                    << QStringLiteral("Compte désactivé");
    // For 422 the text shown is the first message of the first field listed under "errors".
    QTest::newRow("422 first message")
        << 422 << QByteArray(R"({"errors":{"username":["Le nom est requis."],"password":["Trop court."]}})")
        << QStringLiteral("Le nom est requis.");
    QTest::newRow("500") << 500 << QByteArray("{}") << errors::kGeneric;
    // A refusal without any text must still say something rather than greet nobody.
    QTest::newRow("401 without text") << 401 << QByteArray("{}") << errors::kGeneric;
}

// After any refusal the text is red on black, the button is idle, and the screen stays on top with
// both texts kept and no token stored.
void TestLoginScreen::refusalsShowTheirTextUnchanged() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, shown);

    ScreenWindow window;
    window.server().setRoute("POST", "/api/login", ScriptedAnswer::json(status, body));
    auto* screen = window.start(new LoginScreen);
    typeInto(screen, "usernameField", QStringLiteral("awa"));
    typeInto(screen, "passwordField", QStringLiteral("secret1"));
    press(screen, "loginButton");

    QTRY_COMPARE(window.snackBar(), shown);
    QCOMPARE(window.snackBarTextColor(), constants::kRed);
    QCOMPARE(window.snackBarBackground(), constants::kBlack);
    QVERIFY(!isBusy(screen));
    QCOMPARE(window.navigator().top(), screen);
    QCOMPARE(field(screen, "usernameField")->text(), QStringLiteral("awa"));
    QCOMPARE(field(screen, "passwordField")->text(), QStringLiteral("secret1"));
    QCOMPARE(waitFor(base_service::getToken()), QString());
}

void TestLoginScreen::secondPressWhileBusySendsNothingAndClosingMidRequestIsSafe() {
    ScreenWindow window;
    // hang keeps the request pending until answerPending, so the screen stays busy.
    window.server().setRoute("POST", "/api/login", ScriptedAnswer::hang());
    QPointer<LoginScreen> screen = window.start(new LoginScreen);
    typeInto(screen, "usernameField", QStringLiteral("awa"));
    typeInto(screen, "passwordField", QStringLiteral("secret1"));
    press(screen, "loginButton");
    // Exactly one request is pending once the press has gone through.
    QTRY_COMPARE(window.server().pendingCount(), 1);

    // The indicator stands where the button was; neither a click nor Enter starts a second sign-in.
    auto* button = screen->findChild<BusyButton*>(QStringLiteral("loginButton"));
    QVERIFY(button->indicator()->isVisible());
    QVERIFY(!button->button()->isVisible());
    // A second press and a Return in the password field must both add no request, so the count
    // stays 1 after settle.
    press(screen, "loginButton");
    QTest::keyClick(field(screen, "passwordField")->lineEdit(), Qt::Key_Return);
    QVERIFY(testing::settle());
    QCOMPARE(window.requestsTo("/api/login").size(), 1);

    // The screen goes while the answer is on its way; the answer must then change nothing.
    auto* other = new QWidget;
    // replaceAll takes the login screen off the stack; the QPointer turns null once the screen is
    // deleted, which QTRY waits for.
    window.navigator().replaceAll(other);
    QTRY_VERIFY(screen.isNull());
    // Answering the pending request with success now must neither navigate nor store a token.
    window.server().answerPending(0, ScriptedAnswer::json(200, kSignInAnswer));
    QVERIFY(testing::settle());
    QCOMPARE(window.navigator().top(), other);
    QCOMPARE(waitFor(base_service::getToken()), QString());
}

void TestLoginScreen::userWithoutRestaurantStoresNothing() {
    ScreenWindow window;
    // A successful reply whose user has a null restaurant must still be turned down.
    window.server().setRoute(
        "POST", "/api/login",
        ScriptedAnswer::json(200,
                             R"({"user":{"id":7,"username":"awa","restaurant":null},"token":"tok-42"})"));
    auto* screen = window.start(new LoginScreen);
    typeInto(screen, "usernameField", QStringLiteral("awa"));
    typeInto(screen, "passwordField", QStringLiteral("secret1"));
    press(screen, "loginButton");

    QTRY_COMPARE(window.snackBar(),
                 QStringLiteral("Connexion impossible : ce compte n'est rattaché à aucun restaurant."));
    QCOMPARE(window.snackBarTextColor(), constants::kRed);
    QCOMPARE(window.navigator().top(), screen);
    QVERIFY(!isBusy(screen));
    QCOMPARE(waitFor(base_service::getToken()), QString());
    QVERIFY(!waitFor(base_service::getUser()));
}

void TestLoginScreen::linksOpenRegistrationAndRenewal() {
    ScreenWindow window;
    auto* screen = window.start(new LoginScreen);

    // The forgot-password button pushes ForgotPassScreen above the login screen, hence depth 2;
    // its back button pops it again.
    QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("forgotButton")), Qt::LeftButton);
    QTRY_VERIFY(qobject_cast<ForgotPassScreen*>(window.navigator().top()));
    QCOMPARE(window.navigator().depth(), 2);
    QTest::mouseClick(window.navigator().top()->findChild<QToolButton*>(QStringLiteral("backButton")),
                      Qt::LeftButton);
    QTRY_COMPARE(window.navigator().top(), screen);

    // The registration link is found by its text among all ClickableLabels; if several match, the
    // last one found wins.
    ClickableLabel* link = nullptr;
    for (auto* label : screen->findChildren<ClickableLabel*>())
        if (label->text() == QStringLiteral("Créez-en")) link = label;
    QVERIFY(link);
    QTest::mouseClick(link, Qt::LeftButton);
    QTRY_VERIFY(qobject_cast<RegisterScreen*>(window.navigator().top()));
    // Registration replaces the stack rather than pushing, which leaves a depth of 1.
    QCOMPARE(window.navigator().depth(), 1);
}

MESTIVA_TEST_MAIN(TestLoginScreen)
}  // namespace tst_login_screen
#include "tst_login_screen.moc"
