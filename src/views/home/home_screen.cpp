#include "views/home/home_screen.h"

#include "views/components/app_bar.h"
#include "views/components/card.h"
#include "views/components/icons.h"
#include "views/components/menu_item.h"
#include "views/components/shortcuts.h"
#include "views/constants.h"
#include "views/navigator.h"
#include "views/routes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <optional>

namespace {

constexpr int kStatsTab = 2;
constexpr int kMenusTab = 3;

}  // namespace

HomeScreen::HomeScreen(std::function<void(int)> changeTab, QWidget* parent)
    : QWidget(parent), _changeTab(std::move(changeTab)) {
    setObjectName(QStringLiteral("homeScreen"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new AppBar);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(constants::kPagePadding, 20, constants::kPagePadding, 20);
    body->setSpacing(0);
    outer->addLayout(body, 1);

    auto* title = new QLabel(QStringLiteral("Nouvelle commande"));
    title->setObjectName(QStringLiteral("homeTitle"));
    title->setFont(constants::font(20, 900));
    body->addWidget(title);
    body->addStretch(1);

    auto* cards = new QHBoxLayout;
    cards->setSpacing(0);
    const auto addOrderCard = [&](const QString& text, const QString& name, shortcuts::Id shortcut,
                                  QWidget* (*screen)()) {
        auto* card = new ActionCard(text, constants::kBrandOrange, Qt::white);
        card->setObjectName(name);
        card->setToolTip(shortcuts::tip(shortcuts::get(shortcut).action, shortcut));
        card->setFont(constants::font(16, 600));
        card->setFixedHeight(100);
        // Ignored width: both cards get exactly half of the row whatever their text.
        card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        connect(card, &ActionCard::clicked, this, [this, screen] { _open(screen()); });
        auto* margin = new QHBoxLayout;
        margin->setContentsMargins(5, 0, 5, 0);
        margin->addWidget(card);
        cards->addLayout(margin, 1);
    };
    addOrderCard(QStringLiteral("🚌 Bus"), QStringLiteral("busCard"), shortcuts::Id::NewBusOrder,
                 &routes::busCmdScreen);
    addOrderCard(QStringLiteral("👥 Individuelle"), QStringLiteral("persoCard"),
                 shortcuts::Id::NewPersonalOrder, &routes::persoCmdScreen);
    body->addLayout(cards);
    body->addStretch(1);

    auto* hint = new QLabel(QStringLiteral("Vous pouvez facilement"));
    hint->setFont(constants::font(14, 300));
    body->addWidget(hint);
    body->addSpacing(10);

    struct Row {
        const char* icon;
        QString title;
        const char* name;
        std::function<void()> action;
        std::optional<shortcuts::Id> shortcut;
    };
    const QList<Row> rows = {
        {"bar_chart", QStringLiteral("Voir les stats du jour"), "statsRow", [this] { _changeTab(kStatsTab); },
         shortcuts::Id::TabStats},
        {"fastfood", QStringLiteral("Voir les menus"), "menusRow", [this] { _changeTab(kMenusTab); },
         shortcuts::Id::TabMenus},
        {"shopping_bag", QStringLiteral("Ajouter un achat"), "purchaseRow",
         [this] { _open(routes::addPurchaseScreen()); }, shortcuts::Id::NewPurchase},
    };
    for (int i = 0; i < rows.size(); ++i) {
        auto* card = new Card(constants::kLightGrey);
        auto* cardLayout = new QVBoxLayout(card);
        cardLayout->setContentsMargins(0, 0, 0, 0);
        auto* item = new MenuItem(materialIcon(QLatin1String(rows[i].icon), constants::kGreen), rows[i].title,
                                  rows[i].action);
        item->setObjectName(QLatin1String(rows[i].name));
        if (rows[i].shortcut) item->setToolTip(shortcuts::tip(rows[i].title, *rows[i].shortcut));
        cardLayout->addWidget(item);
        if (i > 0) {
            body->addSpacing(5);
        }
        body->addWidget(card);
    }
}

void HomeScreen::_open(QWidget* screen) {
    if (Navigator* navigator = Navigator::of(this)) {
        navigator->push(screen);
    } else {
        delete screen;
    }
}
