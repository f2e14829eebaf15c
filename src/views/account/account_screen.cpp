#include "views/account/account_screen.h"

#include "providers/picture_download.h"
#include "providers/user_provider.h"
#include "views/account/about_screen.h"
#include "views/account/circle_logo.h"
#include "views/account/sign_out.h"
#include "views/account/user_info_screen.h"
#include "views/components/choice_dialog.h"
#include "views/components/diagnostics_save.h"
#include "views/components/icons.h"
#include "views/components/menu_item.h"
#include "views/components/network_image.h"
#include "views/components/screen_frame.h"
#include "views/components/shortcuts.h"
#include "views/components/shortcuts_sheet.h"
#include "views/components/snack_bar.h"
#include "views/constants.h"
#include "views/navigator.h"
#include "views/routes.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Section headings share one 16-point bold font.
QLabel* heading(const QString& text) {
    auto* label = new QLabel(text);
    label->setFont(constants::font(16, QFont::Bold));
    return label;
}

// A thin line in the middle of 30 of empty space.
QWidget* divider() {
    auto* box = new QWidget;
    box->setFixedHeight(30);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: #1F000000; border: none;"));
    layout->addWidget(line, 0, Qt::AlignVCenter);
    return box;
}

// Every menu row gets an object name from name, so each row can be told apart by objectName.
MenuItem* row(const char* name, const QString& icon, const QColor& color, const QString& title,
              std::function<void()> action) {
    auto* item = new MenuItem(materialIcon(icon, color), title, std::move(action));
    item->setObjectName(QLatin1String(name));
    return item;
}

// The name line: the user's name, else the username; nothing when neither is known.
QString nameLine(const std::optional<User>& user) {
    if (!user) return {};
    // value_or only acts on absence: a user whose name is present but empty gets an empty line,
    // not the username, and the label is then hidden.
    return user->name.value_or(user->username.value_or(QString()));
}

// Built outside the coroutines: GCC 12 cannot take a braced list of records inside one.
QList<DialogButton> logoutButtons() {
    // The "oui" value of the second button is the exact string _confirmLogout compares the answer
    // with.
    return {{QStringLiteral("Non"), constants::kGreen, QStringLiteral("non")},
            {QStringLiteral("Oui"), constants::kOrange, QStringLiteral("oui")}};
}

}  // namespace

AccountScreen::AccountScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AccountScreen"));
    QVBoxLayout* layout = screen_frame::screenLayout(this);
    QWidget* topBar = screen_frame::addTopBar(
        this, layout, {.title = QStringLiteral("Compte"), .titleColor = constants::kBrandOrange});
    auto* exit = new QToolButton;
    exit->setObjectName(QStringLiteral("logoutAction"));
    exit->setIcon(materialIcon(QStringLiteral("logout"), constants::kBrandOrange));
    exit->setIconSize(QSize(constants::kIconSize, constants::kIconSize));
    exit->setAutoRaise(true);
    exit->setFixedSize(48, 48);
    exit->setCursor(Qt::PointingHandCursor);
    exit->setAccessibleName(QStringLiteral("Déconnexion"));
    // The top-bar button and the "logoutRow" row below reach the same guarded _confirmLogout, so
    // either one is blocked while the other runs.
    connect(exit, &QToolButton::clicked, this, [this] { _confirmLogout(); });
    screen_frame::addTopBarAction(topBar, exit);

    QVBoxLayout* column =
        screen_frame::addScrollingColumn(layout, QMargins(16, 16, 16, 16), screen_frame::kFormMaxWidth);

    _header = new QWidget;
    _header->setObjectName(QStringLiteral("header"));
    auto* headerLayout = new QVBoxLayout(_header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(0);
    _picture = new QStackedWidget;
    _picture->setObjectName(QStringLiteral("picture"));
    _picture->addWidget(new CircleLogo(50));
    _restaurantLogo = new NetworkImage(NetworkImage::Shape::Circle);
    _restaurantLogo->setFitInside(true);
    _restaurantLogo->setObjectName(QStringLiteral("restaurantLogo"));
    _restaurantLogo->setFixedSize(120, 120);
    _picture->addWidget(_restaurantLogo);
    // Until the restaurant's logo has arrived, and when it cannot be fetched, the application logo stands in.
    connect(_restaurantLogo, &NetworkImage::loaded, this,
            [this] { _picture->setCurrentWidget(_restaurantLogo); });
    headerLayout->addWidget(_picture, 0, Qt::AlignHCenter);
    headerLayout->addSpacing(12);
    _name = new QLabel;
    _name->setObjectName(QStringLiteral("nameLabel"));
    _name->setAlignment(Qt::AlignCenter);
    _name->setWordWrap(true);
    _name->setFont(constants::font(18, QFont::Bold));
    headerLayout->addWidget(_name);
    column->addWidget(_header);

    screen_frame::addGap(column, 20);
    auto* info = new QPushButton(materialIcon(QStringLiteral("person"), constants::kBlack),
                                 QStringLiteral("Mes informations"));
    info->setObjectName(QStringLiteral("userInfoButton"));
    info->setFixedHeight(48);
    info->setIconSize(QSize(constants::kIconSize, constants::kIconSize));
    info->setFont(constants::font(16, 500));
    info->setCursor(Qt::PointingHandCursor);
    info->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: black; border: none; border-radius: 10px; }"
                       "QPushButton:hover { background: %2; }")
            .arg(constants::kLightGreen.name(), constants::kLightGreen.darker(108).name()));
    // openOnTop takes the new screen and either pushes it or deletes it.
    connect(info, &QPushButton::clicked, this, [this] { openOnTop(new UserInfoScreen); });
    column->addWidget(info);

    screen_frame::addGap(column, 30);
    column->addWidget(heading(QStringLiteral("Partenaires & Transport")));
    screen_frame::addGap(column, 10);
    column->addWidget(row("companiesRow", QStringLiteral("directions_bus"), constants::kGreen,
                          QStringLiteral("Partenaires (Bus)"),
                          [this] { openOnTop(routes::companiesScreen()); }));

    column->addWidget(divider());
    column->addWidget(heading(QStringLiteral("Autres")));
    screen_frame::addGap(column, 10);
    column->addWidget(row("productsRow", QStringLiteral("inventory_2"), constants::kGreen,
                          QStringLiteral("Produits"), [this] { openOnTop(routes::productsScreen()); }));
    MenuItem* purchase =
        row("addPurchaseRow", QStringLiteral("shopping_bag"), constants::kGreen,
            QStringLiteral("Ajouter des achats"), [this] { openOnTop(routes::addPurchaseScreen()); });
    purchase->setToolTip(shortcuts::tip(QStringLiteral("Ajouter des achats"), shortcuts::Id::NewPurchase));
    column->addWidget(purchase);
    column->addWidget(row("transactionsRow", QStringLiteral("bar_chart"), constants::kGreen,
                          QStringLiteral("Transactions"),
                          [this] { openOnTop(routes::transactionsScreen()); }));

    column->addWidget(divider());
    column->addWidget(heading(QStringLiteral("App")));
    screen_frame::addGap(column, 10);
    column->addWidget(row("aboutRow", QStringLiteral("info"), constants::kGreen,
                          QStringLiteral("À propos de Mestiva"), [this] { openOnTop(new AboutScreen); }));
    MenuItem* keys = row("shortcutsRow", QStringLiteral("keyboard"), constants::kGreen,
                         QStringLiteral("Raccourcis clavier"), [this] { showShortcutsSheet(this); });
    keys->setToolTip(shortcuts::tip(QStringLiteral("Raccourcis clavier"), shortcuts::Id::Help));
    column->addWidget(keys);
    column->addWidget(row("diagnosticsRow", QStringLiteral("bug_report"), constants::kGreen,
                          QStringLiteral("Enregistrer les informations de diagnostic…"),
                          [this] { saveDiagnostics(this); }));
    column->addWidget(row("logoutRow", QStringLiteral("logout"), constants::kBrandOrange,
                          QStringLiteral("Déconnexion"), [this] { _confirmLogout(); }));
    column->addStretch(1);

    // The connection is made before the first showUser call. Data already present is shown at
    // once, and every later change repaints the header.
    connect(&userProvider(), &Notifier::changed, this, &AccountScreen::showUser);
    showUser();
}

void AccountScreen::showUser() {
    const UserNotifier::State& state = userProvider().state();
    // With no data yet, the whole header is hidden rather than showing an empty picture and name.
    _header->setVisible(state.hasData());
    if (!state.hasData()) return;

    const std::optional<User>& user = state.data();
    const bool hasLogo = user && user->restaurant && user->restaurant->logo;
    const QUrl logoUrl = hasLogo ? pictureUrl(*user->restaurant->logo) : QUrl();
    if (!hasLogo) {
        // Clearing the URL matters for a later return of the same logo. After logo A, then no
        // logo, then A again, A differs from the empty URL, so it is fetched and shown anew.
        _restaurantLogo->setUrl(QUrl());
        _picture->setCurrentIndex(0);
    } else if (logoUrl != _restaurantLogo->url()) {
        // A new logo: the stand-in shows again until it has arrived.
        _picture->setCurrentIndex(0);
        _restaurantLogo->setUrl(logoUrl);
    }
    const QString name = nameLine(user);
    _name->setText(name);
    // An empty name hides the label so it leaves no blank line under the picture.
    _name->setVisible(!name.isEmpty());
}

void AccountScreen::openOnTop(QWidget* screen) {
    if (auto* navigator = Navigator::of(this)) {
        navigator->push(screen);
    } else {
        // Without a navigator the screen was never shown and has no parent, so it is deleted here
        // to be freed.
        delete screen;
    }
}

QCoro::Task<> AccountScreen::_confirmLogout() {
    // A second press while the dialog is open or the sign-out is running returns at once.
    if (_loggingOut) co_return;
    _loggingOut = true;
    // The screen may be destroyed while a dialog or sign-out is awaited; self becomes null then,
    // and no member is touched.
    QPointer<AccountScreen> self(this);
    const std::optional<QString> answer = co_await showChoiceDialog(
        this, QStringLiteral("Se déconnecter"),
        QStringLiteral("Voulez-vous vraiment vous déconnecter de votre compte ??"), logoutButtons());
    if (!self) co_return;
    // A dismissed dialog gives nullopt, which, like "non", skips the sign-out and only clears the
    // flag.
    if (answer == QStringLiteral("oui")) co_await _logoutUser();
    // self is checked again because the sign-out may have destroyed this screen.
    if (self) _loggingOut = false;
}

QCoro::Task<> AccountScreen::_logoutUser() {
    // Only this tab ends the session when the backend no longer knows the token.
    co_await sign_out::signOut(sign_out::Window(this), true);
}
