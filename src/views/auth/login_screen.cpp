/*
 * Sign-in screen. A press on the button or Enter in either field is validated and sent through
 * `session::login`. The answer is refused unless it carries a user with an id and a restaurant id.
 * An accepted answer has its token parked in `_token`, then handed with the user to the user
 * provider by a second coroutine, which replaces the whole stack with the main screen once the
 * store has answered.
 */
#include "views/auth/login_screen.h"

#include "models/error_texts.h"
#include "providers/session.h"
#include "providers/user_provider.h"
#include "views/auth/forgot_pass_screen.h"
#include "views/auth/register_screen.h"
#include "views/components/form_field.h"
#include "views/components/primary_button.h"
#include "views/components/screen_frame.h"
#include "views/components/snack_bar.h"
#include "views/constants.h"
#include "views/navigator.h"
#include "views/routes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The session needs the user's id and its restaurant's id; without them every later request
// would run against restaurant 0, so the sign-in stops here instead of storing half a session.
QString missingSessionPart(const User& user) {
    // Checked in this order, so an answer lacking both gets the account-id message.
    if (!user.id)
        return QStringLiteral("Connexion impossible : le serveur n'a pas renvoyé l'identifiant du compte.");
    if (!user.restaurant || !user.restaurant->id)
        return QStringLiteral("Connexion impossible : ce compte n'est rattaché à aucun restaurant.");
    return {};
}

QString greeting(const User& user) {
    // The username wins whenever it is present. For example, username "jdupont" gives "Welcome
    // jdupont", and no username with name "Jean" gives "Welcome Jean". A present but empty
    // username does not fall back to the name and gives plain "Welcome".
    const QString who = user.username.value_or(user.name.value_or(QString()));
    return who.isEmpty() ? QStringLiteral("Welcome") : QStringLiteral("Welcome ") + who;
}

}  // namespace

LoginScreen::LoginScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("LoginScreen"));
    QVBoxLayout* layout = screen_frame::screenLayout(this);
    screen_frame::addTopBar(this, layout, {});
    QVBoxLayout* column =
        screen_frame::addScrollingColumn(layout, QMargins(24, 50, 24, 50), screen_frame::kFormMaxWidth);

    auto* title = new QLabel(QStringLiteral("Connexion"));
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(constants::font(24, QFont::Bold));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(constants::kBrandOrange.name()));

    _username = new FormField(QStringLiteral("Nom d'utilisateur"));
    _username->setObjectName(QStringLiteral("usernameField"));
    _password = new FormField(QStringLiteral("Mot de passe"), true);
    _password->setObjectName(QStringLiteral("passwordField"));

    _loginButton = new BusyButton(new PrimaryButton(QStringLiteral("Se connecter")));
    _loginButton->setObjectName(QStringLiteral("loginButton"));

    // The register screen replaces the whole stack, so it has no way back to this one; the
    // forgotten-password screen below is pushed instead.
    QWidget* registerHint = constants::kLoginRegisterHint(QStringLiteral("Vous n'avez pas de compte? "),
                                                          QStringLiteral("Créez-en"), [this] {
                                                              if (auto* navigator = Navigator::of(this))
                                                                  navigator->replaceAll(new RegisterScreen);
                                                          });
    registerHint->setObjectName(QStringLiteral("registerHint"));

    auto* forgot = new QPushButton(QStringLiteral("Mot de passe oublié? cliquez ici"));
    forgot->setObjectName(QStringLiteral("forgotButton"));
    forgot->setFlat(true);
    forgot->setCursor(Qt::PointingHandCursor);
    forgot->setFont(constants::font(16));
    forgot->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: none; background: transparent; padding: 8px; }"
                       "QPushButton:hover { background: #14FF6D00; border-radius: 18px; }")
            .arg(constants::kBrandOrange.name()));
    connect(forgot, &QPushButton::clicked, this, [this] {
        if (auto* navigator = Navigator::of(this)) navigator->push(new ForgotPassScreen);
    });

    column->addWidget(title);
    screen_frame::addGap(column, 32);
    column->addWidget(_username);
    screen_frame::addGap(column, 16);
    column->addWidget(_password);
    screen_frame::addGap(column, 24);
    column->addWidget(_loginButton);
    screen_frame::addGap(column, 16);
    column->addWidget(registerHint);
    screen_frame::addGap(column, 10);
    column->addWidget(forgot, 0, Qt::AlignHCenter);
    column->addStretch(1);

    // All three triggers go through `onLoginPressed`, so the busy guard and validation apply to
    // each of them.
    connect(_loginButton, &BusyButton::clicked, this, &LoginScreen::onLoginPressed);
    connect(_username, &FormField::submitted, this, &LoginScreen::onLoginPressed);
    connect(_password, &FormField::submitted, this, &LoginScreen::onLoginPressed);
    setTabOrder(_username->lineEdit(), _password->lineEdit());
    setTabOrder(_password->lineEdit(), _loginButton->button());
    setFocusProxy(_username);
}

void LoginScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Focus is given on the first show only; coming back to the screen keeps whatever had focus.
    if (!_focusGiven) {
        _focusGiven = true;
        _username->setFocus(Qt::OtherFocusReason);
    }
}

bool LoginScreen::validate() {
    const bool usernameOk = !_username->text().isEmpty();
    // Counted on the untrimmed text, while `_loginUser` sends the trimmed one.
    const bool passwordOk = _password->text().size() >= 6;
    _username->setError(usernameOk ? QString() : QStringLiteral("Adresse e-mail invalide"));
    _password->setError(passwordOk ? QString() : QStringLiteral("Au moins 6 caractères exigé"));
    return usernameOk && passwordOk;
}

void LoginScreen::onLoginPressed() {
    // While a sign-in is running, presses are ignored without validating again.
    if (_busy || !validate()) return;
    _loginUser();
}

void LoginScreen::setBusy(bool busy) {
    _busy = busy;
    _loginButton->setBusy(busy);
}

QCoro::Task<> LoginScreen::_loginUser() {
    QPointer<LoginScreen> self(this);
    setBusy(true);
    const ApiResponse<User> response =
        co_await session::login(_username->text().trimmed(), _password->text().trimmed());
    // The screen may have been closed during the request.
    if (!self) co_return;

    // An answer with no error but no user is refused as well.
    if (response.error || !response.data) {
        setBusy(false);
        // A refusal without any text from the backend still has to tell the user something.
        const QString text = response.error.value_or(errors::kGeneric);
        showError(this, text);
        co_return;
    }

    const User user = *response.data;
    if (const QString missing = missingSessionPart(user); !missing.isEmpty()) {
        setBusy(false);
        showError(this, missing);
        co_return;
    }

    // A missing token is stored as an empty string.
    _token = response.token.value_or(QString());
    // Not awaited: the greeting and the release of the button do not wait for the store.
    _saveAndRedirectToHome(user);
    showSuccess(this, greeting(user));
    setBusy(false);
}

QCoro::Task<> LoginScreen::_saveAndRedirectToHome(User user) {
    QPointer<LoginScreen> self(this);
    // The member is emptied before the first suspension; the coroutine keeps its own copy.
    const QString token = std::exchange(_token, QString());
    // The storing goes on even if the screen is closed meanwhile: it only needs the values copied here.
    co_await userProvider().signIn(std::move(user), token);
    if (!self) co_return;
    // Runs only if the screen still exists after the store; the storing itself has finished either
    // way.
    if (auto* navigator = Navigator::of(this)) navigator->replaceAll(routes::masterAppScreen());
}
