/*
 * "Mon Compte" screen. One stack holds four pages: loading, error, no user and details.
 * `showState` picks a page every time the user provider notifies, and `fillInformation` rebuilds
 * the detail lines from the current user each time the details page is chosen. The action rows
 * push the password change, run a confirmed sign-out, or acknowledge a deletion request with a bar
 * only. `reconnect` and `_confirmLogout` share the `_busy` flag, so while one runs, further calls
 * of either return at once.
 */
#include "views/account/user_info_screen.h"

#include "models/error_texts.h"
#include "providers/user_provider.h"
#include "views/account/change_password_screen.h"
#include "views/account/sign_out.h"
#include "views/components/bar_buttons.h"
#include "views/components/choice_dialog.h"
#include "views/components/icons.h"
#include "views/components/list_pages.h"
#include "views/components/menu_item.h"
#include "views/components/progress_indicator.h"
#include "views/components/pull_to_refresh.h"
#include "views/components/screen_frame.h"
#include "views/components/snack_bar.h"
#include "views/components/user_refresh_failure.h"
#include "views/constants.h"
#include "views/navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Shown for any value that is empty (nullopt).
const QString kNotAvailable = QStringLiteral("N/A");

// Label at the left, value at the right, on one line.
QWidget* informationLine(const char* valueName, const QString& label, const std::optional<QString>& value,
                         int valueWeight) {
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* labelText = new QLabel(label);
    labelText->setFont(constants::font(14));
    auto* valueText = new QLabel(value.value_or(kNotAvailable));
    valueText->setObjectName(QLatin1String(valueName));
    valueText->setFont(constants::font(14, valueWeight));
    valueText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    valueText->setWordWrap(true);
    valueText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The label keeps to the top, so it stays on the first line when a long value wraps; stretch 1
    // gives the value all the remaining width.
    layout->addWidget(labelText, 0, Qt::AlignTop);
    layout->addWidget(valueText, 1);
    return line;
}

// Built outside the coroutines: GCC 12 cannot take a braced list of records inside one.
QList<DialogButton> logoutButtons() {
    // The third item of each button is the answer `showChoiceDialog` returns; `_confirmLogout`
    // compares it with "oui".
    return {{QStringLiteral("Non"), constants::kDarkGrey, QStringLiteral("non")},
            {QStringLiteral("Oui"), constants::kBrandOrange, QStringLiteral("oui")}};
}

QList<DialogButton> deletionButtons() {
    // `deleteAccount` acts only on "supprimer"; here the brand colour goes to the cancel button
    // and grey to the destructive one.
    return {{QStringLiteral("Annuler"), constants::kBrandOrange, QStringLiteral("annuler")},
            {QStringLiteral("Supprimer"), constants::kDarkGrey, QStringLiteral("supprimer")}};
}

}  // namespace

UserInfoScreen::UserInfoScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("UserInfoScreen"));
    QVBoxLayout* layout = screen_frame::screenLayout(this);
    screen_frame::addTopBar(
        this, layout,
        {.title = QStringLiteral("Mon Compte"), .align = screen_frame::TitleAlign::Centre, .back = true});

    _pages = new QStackedWidget;
    _pages->setObjectName(QStringLiteral("pages"));
    _loadingPage = loadingPage("loadingPage");
    _pages->addWidget(_loadingPage);
    _errorPage = buildErrorPage();
    _pages->addWidget(_errorPage);
    _noUserPage = buildNoUserPage();
    _pages->addWidget(_noUserPage);
    _infoPage = buildInfoPage();
    _pages->addWidget(_infoPage);
    layout->addWidget(_pages, 1);

    // Each change notification chooses the page again; the direct call below covers the state that
    // already exists before any notification.
    connect(&userProvider(), &Notifier::changed, this, &UserInfoScreen::showState);
    showState();
}

QWidget* UserInfoScreen::buildErrorPage() {
    QVBoxLayout* layout = nullptr;
    // `errorPage` hands back its text label and layout through the two out-parameters; the
    // reconnect button is then added under that text.
    QWidget* page = screen_frame::errorPage(&_errorText, &layout);
    QPushButton* reconnect = reconnectButton("reconnectRow");
    connect(reconnect, &QPushButton::clicked, this, [this] { this->reconnect(); });
    // Kept so that `showState` can show it only for an expired token.
    _reconnectRow = reconnect;
    layout->addWidget(reconnect, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return page;
}

// Chosen when the user state is neither loading nor failed but holds no user; its reconnect button
// is always visible.
QWidget* UserInfoScreen::buildNoUserPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("noUserPage"));
    auto* layout = new QVBoxLayout(page);
    layout->addStretch(1);
    auto* text = new QLabel(QStringLiteral("Aucun compte trouvé"));
    text->setAlignment(Qt::AlignCenter);
    text->setFont(constants::font(14));
    layout->addWidget(text);
    QPushButton* reconnect = reconnectButton("reconnectButton");
    connect(reconnect, &QPushButton::clicked, this, [this] { this->reconnect(); });
    layout->addWidget(reconnect, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return page;
}

// The details scroll inside the pull-to-refresh area. The three action rows are added below it,
// outside the scroll area, so they stay in view however long the details are.
QWidget* UserInfoScreen::buildInfoPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("infoPage"));
    // Labels sit at the left and values at the right of each line: on a wide window both keep to a
    // centred column so that a value stays close to its label.
    auto* layout = new QVBoxLayout(screen_frame::addCentredColumn(page, screen_frame::kFormMaxWidth));
    layout->setContentsMargins(0, 20, 0, 20);
    layout->setSpacing(0);

    _information = screen_frame::whitePage();
    _information->setObjectName(QStringLiteral("information"));
    // Holds only the lines that `fillInformation` empties and rebuilds.
    _informationLines = new QVBoxLayout(_information);
    _informationLines->setContentsMargins(15, 0, 15, 0);
    _informationLines->setSpacing(10);
    QScrollArea* scroll = screen_frame::pageScrollArea(QStringLiteral("informationArea"), _information,
                                                       QStringLiteral("Informations du compte"));

    _refresh = new PullToRefresh(scroll);
    _refresh->setObjectName(QStringLiteral("pullToRefresh"));
    // The holder redraws this screen when its answer comes; the pull itself ends at once.
    connect(_refresh, &PullToRefresh::refreshRequested, this, [this] {
        _refresh->setRefreshing(false);
        userProvider().fetchUser();
    });
    layout->addWidget(_refresh, 1);

    const auto action = [](const char* name, const QString& icon, const QColor& color, const QString& title,
                           std::function<void()> run) {
        auto* item = new MenuItem(materialIcon(icon, color), title, std::move(run));
        item->setObjectName(QLatin1String(name));
        return item;
    };
    layout->addWidget(action("changePasswordRow", QStringLiteral("password"), constants::kBrandOrange,
                             QStringLiteral("Changer le mot de passe"), [this] {
                                 // Nothing happens when the screen is not inside a navigator.
                                 if (auto* navigator = Navigator::of(this))
                                     navigator->push(new ChangePasswordScreen);
                             }));
    layout->addWidget(action("logoutRow", QStringLiteral("logout"), constants::kBlue,
                             QStringLiteral("Se Deconneter"), [this] { _confirmLogout(); }));
    layout->addWidget(action("deleteRow", QStringLiteral("delete"), constants::kRedAccent,
                             QStringLiteral("Supprimer mon compte"), [this] { deleteAccount(); }));
    return page;
}

// The checks run in a fixed order: loading first, then error, then data. A reload in progress
// therefore shows the loading page even while an older error or user is still held.
void UserInfoScreen::showState() {
    // A reload asked here is answered here, also when the user stays as it was.
    showUserRefreshFailure(this);
    const UserNotifier::State& state = userProvider().state();
    if (state.isLoading()) {
        _pages->setCurrentWidget(_loadingPage);
    } else if (state.hasError()) {
        // The error code is turned into the text shown to the user.
        _errorText->setText(errorText(state.error(), ErrorColon::Tight));
        // Only an expired token can be mended by signing in again.
        _reconnectRow->setVisible(state.error() == errors::kUnauthorized);
        _pages->setCurrentWidget(_errorPage);
    } else if (!state.data()) {
        _pages->setCurrentWidget(_noUserPage);
    } else {
        fillInformation();
        _pages->setCurrentWidget(_infoPage);
    }
}

void UserInfoScreen::fillInformation() {
    // Emptying the layout first keeps repeated calls from stacking copies. Items are taken from
    // the front until none is left, which also removes the titles, spacer and stretch of the last
    // fill. For spacer and stretch items `widget()` is null, and deleting null does nothing.
    while (QLayoutItem* item = _informationLines->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Relies on `showState` calling this only when `data()` holds a user.
    const User& user = *userProvider().state().data();
    // Without a restaurant its lines still show, each "N/A", so the page keeps its shape.
    const Restaurant restaurant = user.restaurant ? *user.restaurant : Restaurant{};

    _informationLines->addWidget(constants::buildSectionTitle(QStringLiteral("Mes Informations")), 0,
                                 Qt::AlignHCenter);
    _informationLines->addWidget(informationLine("userName", QStringLiteral("Nom : "), user.name, 600));
    _informationLines->addWidget(
        informationLine("userPhone", QStringLiteral("Téléphone : "), user.phone, 600));
    _informationLines->addWidget(
        informationLine("userUsername", QStringLiteral("Nom Utilisateur : "), user.username, 600));
    _informationLines->addWidget(informationLine("userRole", QStringLiteral("Rôle : "), user.role, 600));
    _informationLines->addWidget(
        informationLine("userService", QStringLiteral("Service : "), user.service, 600));
    // The spacer is sized against the layout's spacing: with the spacing at 10 it is 10, and it
    // follows any change made to `setSpacing` in `buildInfoPage`.
    _informationLines->addSpacing(20 - _informationLines->spacing());
    _informationLines->addWidget(
        constants::buildSectionTitle(QStringLiteral("Informations sur votre restaurant")), 0,
        Qt::AlignHCenter);
    _informationLines->addWidget(
        informationLine("restaurantName", QStringLiteral("Nom : "), restaurant.name, 500));
    _informationLines->addWidget(
        informationLine("restaurantEmail", QStringLiteral("email : "), restaurant.email, 500));
    _informationLines->addWidget(
        informationLine("restaurantPhone", QStringLiteral("Téléphone : "), restaurant.phone, 500));
    _informationLines->addWidget(
        informationLine("restaurantAddress", QStringLiteral("Adresse : "), restaurant.address, 500));
    // Keeps the lines at the top when they are shorter than the page.
    _informationLines->addStretch(1);
}

// `endSession` replaces every screen, which can destroy this one. `_busy` is cleared only if the
// screen still exists, and the flag also blocks `_confirmLogout` meanwhile.
QCoro::Task<> UserInfoScreen::reconnect() {
    if (_busy) co_return;
    _busy = true;
    QPointer<UserInfoScreen> self(this);
    co_await sign_out::Window(this).endSession();
    if (self) _busy = false;
}

QCoro::Task<> UserInfoScreen::_confirmLogout() {
    if (_busy) co_return;
    _busy = true;
    QPointer<UserInfoScreen> self(this);
    const std::optional<QString> answer = co_await showChoiceDialog(
        this, QStringLiteral("Se déconnecter"),
        QStringLiteral("Voulez-vous vraiment vous déconnecter de votre compte ??"), logoutButtons());
    // The screen may be destroyed while the dialog is open; nothing of it may be touched then.
    if (!self) co_return;
    // A dismissed dialog gives no answer, and an empty optional never equals "oui".
    if (answer == QStringLiteral("oui")) co_await _logoutUser();
    // Checked again because a successful sign-out replaces the whole stack.
    if (self) _busy = false;
}

QCoro::Task<> UserInfoScreen::_logoutUser() {
    // `false`: when the backend answers "Unauthenticated." here, the local session is kept.
    co_await sign_out::signOut(sign_out::Window(this), false);
}

QCoro::Task<> UserInfoScreen::deleteAccount() {
    QPointer<UserInfoScreen> self(this);
    const std::optional<QString> answer = co_await showChoiceDialog(
        this, QStringLiteral("Supprimer le compte"),
        QStringLiteral("Êtes-vous sûr de vouloir supprimer votre compte ? Cette action est irréversible."),
        deletionButtons());
    // Returns when the screen is gone, the dialog was dismissed, or any button other than
    // "supprimer" was chosen.
    if (!self || answer != QStringLiteral("supprimer")) co_return;
    // Acknowledged here only: the backend has no deletion request.
    showSnackBar(
        this, simpleSnackBarMethod(QStringLiteral("Votre demande de suppression de compte a bien été pris en "
                                                  "comopte. Votre comopte sera supprimé dans les 48h qui "
                                                  "suivront."),
                                   constants::kBlack, constants::kLightGrey));
}
