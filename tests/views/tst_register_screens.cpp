/*
 * Tests the registration and password-renewal screens through a ScreenWindow harness that holds a
 * scripted server, a navigator and a snack bar. Each test starts a screen, types into named fields
 * with the helpers below, presses named buttons, and then checks field errors, the snack bar's
 * text and colours, the requests recorded for /api/sent-register-info, and navigation. Both
 * screens post to that same route, with a "message" form value built from their fields under a
 * shared header. A form that fails its own rules must send nothing. A server failure must keep the
 * typed text and leave no button busy.
 */
#include "test_registry.h"
#include "views/account_screens_harness.h"

#include "models/error_texts.h"
#include "support/settle.h"
#include "views/auth/forgot_pass_screen.h"
#include "views/auth/login_screen.h"
#include "views/auth/register_screen.h"
#include "views/components/clickable_label.h"
#include "views/constants.h"

#include <QToolButton>
#include <QtTest/QtTest>

namespace tst_register_screens {

namespace {

// Error text that each required field must show when it is left empty; it is compared with error()
// on every required field.
const QString kRequired = QStringLiteral("Champ requis");
// First part of every message that both screens send; its leading spaces and trailing newline are
// part of the exact comparison with formValue.
const QString kHeader = QStringLiteral("        Nouvelle demande d\u2019inscription \U0001F4CB\n");

// Fills the four required fields with fixed values and takes both passwords from the caller, so
// data rows can vary only those two. The restaurant name's trailing blank is deliberate: a later
// check expects it to reach the server unchanged.
void fillRegistration(const QWidget* screen, const QString& password, const QString& confirmation) {
    typeInto(screen, "restaurantField", QStringLiteral("Chez Awa "));
    typeInto(screen, "nameField", QStringLiteral("Awa Diop"));
    typeInto(screen, "phoneField", QStringLiteral("770000000"));
    typeInto(screen, "usernameField", QStringLiteral("awa"));
    typeInto(screen, "passwordField", password);
    typeInto(screen, "confirmationField", confirmation);
}

// The renewal screen has no phone or password fields. The name's leading blank is expected to show
// in the message as "Nom:  Awa Diop", with two spaces, so this screen sends its fields untrimmed.
void fillRenewal(const QWidget* screen) {
    typeInto(screen, "restaurantField", QStringLiteral("Chez Awa "));
    typeInto(screen, "nameField", QStringLiteral(" Awa Diop"));
    typeInto(screen, "usernameField", QStringLiteral("awa"));
}

}  // namespace

// Every slot builds its own ScreenWindow, so no screen, server route or recorded request carries
// over from one test to the next.
class TestRegisterScreens : public QObject {
    Q_OBJECT

private slots:
    void registrationRulesBlockTheRequest_data();
    void registrationRulesBlockTheRequest();
    void registrationSendsItsTextThenEmptiesTheForm();
    void eachEyeShowsOnlyItsOwnField();
    void renewalSendsItsTextThenEmptiesTheForm();
    void failuresKeepTheTexts_data();
    void failuresKeepTheTexts();
    void closingRenewalWhileItsRequestRunsIsSafe();
};

// Each row gives whether the required fields are filled, the two passwords, and the error each
// password field must show. In "all empty", the empty password fails the length rule. The empty
// confirmation equals it, so it shows no mismatch error.
void TestRegisterScreens::registrationRulesBlockTheRequest_data() {
    QTest::addColumn<bool>("fillRequired");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("passwordError");
    QTest::addColumn<QString>("confirmationError");

    QTest::newRow("all empty") << false << ""
                               << ""
                               << "Min 6 caractères"
                               << "";
    QTest::newRow("password of 5") << true << "12345"
                                   << "12345"
                                   << "Min 6 caractères"
                                   << "";
    QTest::newRow("confirmation differs") << true << "secret1"
                                          << "secret2"
                                          << ""
                                          << "Mots de passe différents";
    // A single trailing blank counts as a mismatch, so the two passwords are compared without
    // trimming.
    QTest::newRow("confirmation with a blank more") << true << "secret1"
                                                    << "secret1 "
                                                    << ""
                                                    << "Mots de passe différents";
}

// Whatever row fails, the press must leave each field's error as the row expects and must never
// reach the server.
void TestRegisterScreens::registrationRulesBlockTheRequest() {
    QFETCH(bool, fillRequired);
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(QString, passwordError);
    QFETCH(QString, confirmationError);

    ScreenWindow window;
    auto* screen = window.start(new RegisterScreen);
    // In the unfilled row only the two password fields receive text, and both are empty, so the
    // other four fields stay blank and must each show kRequired.
    if (fillRequired) {
        fillRegistration(screen, password, confirmation);
    } else {
        typeInto(screen, "passwordField", password);
        typeInto(screen, "confirmationField", confirmation);
    }
    press(screen, "registerButton");

    for (const char* name : {"restaurantField", "nameField", "phoneField", "usernameField"})
        QCOMPARE(field(screen, name)->error(), fillRequired ? QString() : kRequired);
    QCOMPARE(field(screen, "passwordField")->error(), passwordError);
    QCOMPARE(field(screen, "confirmationField")->error(), confirmationError);
    // settle runs pending events first, so a request queued after the press would already be
    // recorded when the empty check runs.
    QVERIFY(testing::settle());
    QVERIFY(window.server().requests().isEmpty());
}

// A successful registration shows a green notice, sends one unauthenticated message, empties every
// field, keeps the screen on top, and still validates afterwards.
void TestRegisterScreens::registrationSendsItsTextThenEmptiesTheForm() {
    ScreenWindow window;
    // The route is scripted before the screen starts, so the answer is ready the moment the press
    // sends.
    window.server().setRoute("POST", "/api/sent-register-info",
                             ScriptedAnswer::json(200, R"({"message":"ok"})"));
    auto* screen = window.start(new RegisterScreen);
    fillRegistration(screen, QStringLiteral("secret1"), QStringLiteral("secret1"));
    press(screen, "registerButton");

    // QTRY waits because the reply and the snack bar arrive asynchronously after the press.
    QTRY_COMPARE(window.snackBar(),
                 QStringLiteral("Enregistrement pris en compte. Votre compte sera activé après étude."));
    QCOMPARE(window.snackBarTextColor(), constants::kGreen);
    QCOMPARE(window.snackBarBackground(), constants::kBlack);
    const QList<RecordedRequest> sent = window.requestsTo("/api/sent-register-info");
    QCOMPARE(sent.size(), 1);
    QVERIFY(!sent[0].hasHeader("Authorization"));
    // The restaurant's trailing blank travels; the confirmation does not.
    QCOMPARE(formValue(sent[0].body, QStringLiteral("message")),
             kHeader + QStringLiteral("        Restaurant: Chez Awa \n"
                                      "        Nom: Awa Diop\n"
                                      "        Téléphone: 770000000\n"
                                      "        Nom utilisateur: awa\n"
                                      "        Mot de passe: secret1\n"
                                      "            "));

    // After success all six fields, passwords included, are empty, and the screen stays on top of
    // the navigator instead of leaving.
    for (const char* name : {"restaurantField", "nameField", "phoneField", "usernameField", "passwordField",
                             "confirmationField"})
        QCOMPARE(field(screen, name)->text(), QString());
    QCOMPARE(window.navigator().top(), screen);
    // Pressing again on the emptied form shows the required errors and sends no second request, so
    // the count stays at 1.
    press(screen, "registerButton");
    for (const char* name : {"restaurantField", "nameField", "phoneField", "usernameField"})
        QCOMPARE(field(screen, name)->error(), kRequired);
    QCOMPARE(window.requestsTo("/api/sent-register-info").size(), 1);

    // The login link is found by its text because it is not looked up by object name; if several
    // labels carried that text, the last one would be taken.
    ClickableLabel* link = nullptr;
    for (auto* label : screen->findChildren<ClickableLabel*>())
        if (label->text() == QStringLiteral("Se connecter")) link = label;
    QVERIFY(link);
    QTest::mouseClick(link, Qt::LeftButton);
    // Following the link leaves a stack of depth 1, so the login screen replaces the register
    // screen rather than being pushed above it.
    QTRY_VERIFY(qobject_cast<LoginScreen*>(window.navigator().top()));
    QCOMPARE(window.navigator().depth(), 1);
}

// Both password fields start hidden. Toggling one eye changes only that field, and a second click
// hides it again. The username field has no eye button at all.
void TestRegisterScreens::eachEyeShowsOnlyItsOwnField() {
    ScreenWindow window;
    auto* screen = window.start(new RegisterScreen);
    FormField* password = field(screen, "passwordField");
    FormField* confirmation = field(screen, "confirmationField");
    QCOMPARE(password->lineEdit()->echoMode(), QLineEdit::Password);
    QCOMPARE(confirmation->lineEdit()->echoMode(), QLineEdit::Password);

    QTest::mouseClick(password->eyeButton(), Qt::LeftButton);
    QCOMPARE(password->lineEdit()->echoMode(), QLineEdit::Normal);
    QCOMPARE(confirmation->lineEdit()->echoMode(), QLineEdit::Password);
    QTest::mouseClick(password->eyeButton(), Qt::LeftButton);
    QCOMPARE(password->lineEdit()->echoMode(), QLineEdit::Password);
    QVERIFY(!field(screen, "usernameField")->eyeButton());
}

// An empty renewal press marks all three required fields and sends nothing. A filled form sent
// with Enter gets a green notice and an untrimmed message, and then both the texts and the errors
// are cleared.
void TestRegisterScreens::renewalSendsItsTextThenEmptiesTheForm() {
    ScreenWindow window;
    window.server().setRoute("POST", "/api/sent-register-info",
                             ScriptedAnswer::json(200, R"({"message":"ok"})"));
    auto* screen = window.start(new ForgotPassScreen);
    press(screen, "requestButton");
    for (const char* name : {"restaurantField", "nameField", "usernameField"})
        QCOMPARE(field(screen, name)->error(), kRequired);
    QVERIFY(testing::settle());
    QVERIFY(window.server().requests().isEmpty());

    fillRenewal(screen);
    // Enter in a field sends as the button does.
    QTest::keyClick(field(screen, "usernameField")->lineEdit(), Qt::Key_Return);
    QTRY_COMPARE(window.snackBar(),
                 QStringLiteral("Demande prise en compte. Votre renouvellement du mot de passe "
                                "sera activé après étude."));
    QCOMPARE(window.snackBarTextColor(), constants::kGreen);
    const QList<RecordedRequest> sent = window.requestsTo("/api/sent-register-info");
    QCOMPARE(sent.size(), 1);
    QCOMPARE(formValue(sent[0].body, QStringLiteral("message")),
             kHeader + QStringLiteral("        Restaurant: Chez Awa \n"
                                      "        Nom:  Awa Diop\n"
                                      "        Nom utilisateur: awa\n"
                                      "            "));
    for (const char* name : {"restaurantField", "nameField", "usernameField"}) {
        QCOMPARE(field(screen, name)->text(), QString());
        QCOMPARE(field(screen, name)->error(), QString());
    }
}

// Each row gives the screen used, the status, the body, and the snack bar text. 401 shows the
// top-level "message"; 422 shows the first entry under errors.message; 500 with an empty object
// falls back to errors::kGeneric.
void TestRegisterScreens::failuresKeepTheTexts_data() {
    QTest::addColumn<bool>("renewal");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("shown");

    QTest::newRow("registration 401")
        << false << 401 << QByteArray(R"({"message":"Service fermé"})") << QStringLiteral("Service fermé");
    QTest::newRow("registration 422")
        << false << 422 << QByteArray(R"({"errors":{"message":["Le message est trop long."]}})")
        << QStringLiteral("Le message est trop long.");
    QTest::newRow("renewal 500") << true << 500 << QByteArray("{}") << errors::kGeneric;
}

// On any failure the snack bar is red on black, the typed texts stay in place for a retry, and no
// BusyButton is left spinning.
void TestRegisterScreens::failuresKeepTheTexts() {
    QFETCH(bool, renewal);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, shown);

    ScreenWindow window;
    window.server().setRoute("POST", "/api/sent-register-info", ScriptedAnswer::json(status, body));
    // Held as QWidget because the two screen classes are used here only through that common base.
    QWidget* screen = nullptr;
    if (renewal) {
        screen = window.start(new ForgotPassScreen);
        fillRenewal(screen);
        press(screen, "requestButton");
    } else {
        screen = window.start(new RegisterScreen);
        fillRegistration(screen, QStringLiteral("secret1"), QStringLiteral("secret1"));
        press(screen, "registerButton");
    }
    QTRY_COMPARE(window.snackBar(), shown);
    QCOMPARE(window.snackBarTextColor(), constants::kRed);
    QCOMPARE(window.snackBarBackground(), constants::kBlack);
    QCOMPARE(field(screen, "restaurantField")->text(), QStringLiteral("Chez Awa "));
    QCOMPARE(field(screen, "usernameField")->text(), QStringLiteral("awa"));
    for (BusyButton* button : screen->findChildren<BusyButton*>()) QVERIFY(!button->isBusy());
}

// hang keeps the request unanswered until answerPending is called. The screen is held in a
// QPointer, so its deletion can be seen while the request is still open.
void TestRegisterScreens::closingRenewalWhileItsRequestRunsIsSafe() {
    ScreenWindow window;
    window.server().setRoute("POST", "/api/sent-register-info", ScriptedAnswer::hang());
    auto* login = window.start(new LoginScreen);
    QPointer<ForgotPassScreen> screen = new ForgotPassScreen;
    window.navigator().push(screen);
    fillRenewal(screen);
    press(screen, "requestButton");
    // Waits until the server actually holds the request, then checks that the button shows its
    // busy state.
    QTRY_COMPARE(window.server().pendingCount(), 1);
    QVERIFY(screen->findChild<BusyButton*>(QStringLiteral("requestButton"))->isBusy());

    // Pressing back closes the screen. QTRY waits because the deletion happens later in the event
    // loop.
    QTest::mouseClick(screen->findChild<QToolButton*>(QStringLiteral("backButton")), Qt::LeftButton);
    QTRY_VERIFY(screen.isNull());
    // Answering after the screen is gone must not show a snack bar or change navigation: the login
    // screen stays on top and the bar stays empty.
    window.server().answerPending(0, ScriptedAnswer::json(200, R"({"message":"ok"})"));
    QVERIFY(testing::settle());
    QCOMPARE(window.navigator().top(), login);
    QCOMPARE(window.snackBar(), QString());
}

MESTIVA_TEST_MAIN(TestRegisterScreens)
}  // namespace tst_register_screens
#include "tst_register_screens.moc"
