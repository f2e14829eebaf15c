/*
 * Builds the signed-in main screen as one body widget, holding only the selected tab's screen,
 * above the bottom bar. A bar button, a tab shortcut and the home screen's callback all lead to
 * _changeTab. _changeTab builds the new tab through _buildTab and swaps it into the layout in
 * place of the old one. Three more shortcuts push the new-order and purchase screens onto the
 * window's Navigator, which is looked up when the shortcut fires.
 */
#include "views/master_app.h"

#include "providers/user_provider.h"
#include "views/components/bottom_nav_bar.h"
#include "views/components/shortcuts.h"
#include "views/components/user_refresh_failure.h"
#include "views/home/home_screen.h"
#include "views/navigator.h"
#include "views/routes.h"

#include <QAbstractButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <array>

namespace {

// The tabs in the bar's order.
const std::array kTabs = {shortcuts::Id::TabHome, shortcuts::Id::TabOrders, shortcuts::Id::TabStats,
                          shortcuts::Id::TabMenus, shortcuts::Id::TabAccount};

}  // namespace

MasterAppScreen::MasterAppScreen(QWidget* parent)
    : QWidget(parent),
      _layout(new QVBoxLayout(this)),
      _bar(new BottomNavBar({
          {QStringLiteral("Accueil"), QStringLiteral("home")},
          {QStringLiteral("Cmdes"), QStringLiteral("restaurant_menu")},
          {QStringLiteral("Stats"), QStringLiteral("bar_chart"), false},
          {QStringLiteral("Menus"), QStringLiteral("fastfood")},
          {QStringLiteral("Compte"), QStringLiteral("account_circle")},
      })) {
    setObjectName(QStringLiteral("masterAppScreen"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    // _selectedIndex starts at 0, so the first body is the home screen. It gets stretch 1 so it
    // takes all the height the bar leaves.
    _body = _buildTab(_selectedIndex);
    _layout->addWidget(_body, 1);
    _layout->addWidget(_bar);
    connect(_bar, &BottomNavBar::tabTapped, this, &MasterAppScreen::_changeTab);
    // The loop index doubles as the bar's button index, so kTabs must list the tabs in the bar's
    // order or tooltips and shortcuts land on the wrong buttons.
    for (int tab = 0; tab < static_cast<int>(kTabs.size()); ++tab) {
        _bar->tabButton(tab)->setToolTip(shortcuts::tip(shortcuts::get(kTabs[tab]).action, kTabs[tab]));
        connect(shortcuts::add(kTabs[tab], this), &QShortcut::activated, this,
                [this, tab] { _changeTab(tab); });
    }
    // The Navigator is found each time the shortcut fires, not once here; if none is found,
    // nothing is pushed.
    const auto open = [this](shortcuts::Id id, QWidget* (*screen)()) {
        connect(shortcuts::add(id, this), &QShortcut::activated, this, [this, screen] {
            if (Navigator* navigator = Navigator::of(this)) navigator->push(screen());
        });
    };
    open(shortcuts::Id::NewBusOrder, &routes::busCmdScreen);
    open(shortcuts::Id::NewPersonalOrder, &routes::persoCmdScreen);
    open(shortcuts::Id::NewPurchase, &routes::addPurchaseScreen);
    // Whatever tab is open, the user hears that the account could not be refreshed.
    connect(&userProvider(), &Notifier::changed, this, [this] { showUserRefreshFailure(this); });
}

void MasterAppScreen::_changeTab(int index) {
    // Pressing the tab already open returns early, so its screen and its state are kept rather
    // than rebuilt. Values outside 0 to 4 are ignored the same way.
    if (index == _selectedIndex || index < 0 || index > 4) {
        return;
    }
    _selectedIndex = index;
    _bar->setCurrentIndex(index);
    QWidget* next = _buildTab(index);
    // For example, going from tab 0 to tab 2 makes _body the stats screen, while previous holds
    // the home screen until it is deleted.
    QWidget* previous = std::exchange(_body, next);
    // The layout hands back the old tab's item, which it no longer owns.
    delete _layout->replaceWidget(previous, next);
    previous->hide();
    // The old tab may be the one whose handler asked for the change.
    previous->deleteLater();
    next->show();
}

QWidget* MasterAppScreen::_buildTab(int index) {
    switch (index) {
        case 1:
            return routes::commandesScreen();
        case 2:
            return routes::statsScreen();
        case 3:
            return routes::menusScreen();
        case 4:
            return routes::accountScreen();
        default:
            // Index 0 and any unlisted value give the home screen. Its callback lets home cards
            // switch tabs through the same checks as the bar.
            return new HomeScreen([this](int tab) { _changeTab(tab); });
    }
}
