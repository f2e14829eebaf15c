/*
 * Builds the home tab's widgets once and moves them between a single column and a two-column
 * desktop layout as the width crosses wide_window::kMinWidth. The constructor creates the title,
 * order cards, hint and link rows, then arranges them narrow; each resize picks the layout again
 * and, when wide, fixes both columns' width. The order cards and the purchase row push a new
 * screen through the navigator, while the stats and menus rows call the tab switcher.
 */
#include "views/home/home_screen.h"

#include "views/components/app_bar.h"
#include "views/components/card.h"
#include "views/components/icons.h"
#include "views/components/menu_item.h"
#include "views/components/shortcuts.h"
#include "views/components/wide_window.h"
#include "views/constants.h"
#include "views/home/today_figures.h"
#include "views/navigator.h"
#include "views/routes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <optional>

namespace {

// Tab indexes passed to changeTab by the stats and menus rows.
constexpr int kStatsTab = 2;
constexpr int kMenusTab = 3;
constexpr int kCardGap = 10;
constexpr int kColumnGap = 40;
constexpr int kMaxColumnWidth = 520;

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
    _body = new QWidget;
    // The columns' widths follow the page, not the other way round: they must not hold the window
    // wide when the user narrows it.
    _body->setMinimumWidth(1);
    // Stretch factor 1: the body takes all the height left under the app bar.
    outer->addWidget(_body, 1);

    _title = new QLabel(QStringLiteral("Nouvelle commande"), _body);
    _title->setObjectName(QStringLiteral("homeTitle"));
    _title->setFont(constants::font(20, 900));

    _cards = new QWidget(_body);
    auto* cards = new QHBoxLayout(_cards);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(kCardGap);
    // Each card gets its shortcut's tooltip and, on every click, opens a fresh screen built by the
    // given route function.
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
        cards->addWidget(card, 1);
    };
    addOrderCard(QStringLiteral("🚌 Bus"), QStringLiteral("busCard"), shortcuts::Id::NewBusOrder,
                 &routes::busCmdScreen);
    addOrderCard(QStringLiteral("👥 Individuelle"), QStringLiteral("persoCard"),
                 shortcuts::Id::NewPersonalOrder, &routes::persoCmdScreen);

    _hint = new QLabel(QStringLiteral("Vous pouvez facilement"), _body);
    _hint->setFont(constants::font(14, 300));

    _links = new QWidget(_body);
    auto* links = new QVBoxLayout(_links);
    links->setContentsMargins(0, 0, 0, 0);
    links->setSpacing(5);
    struct Row {
        const char* icon;
        QString title;
        const char* name;
        std::function<void()> action;
        std::optional<shortcuts::Id> shortcut;
    };
    // The two tab rows switch the tab in place; the purchase row pushes a screen instead.
    const QList<Row> rows = {
        {"bar_chart", QStringLiteral("Voir les stats du jour"), "statsRow", [this] { _changeTab(kStatsTab); },
         shortcuts::Id::TabStats},
        {"fastfood", QStringLiteral("Voir les menus"), "menusRow", [this] { _changeTab(kMenusTab); },
         shortcuts::Id::TabMenus},
        {"shopping_bag", QStringLiteral("Ajouter un achat"), "purchaseRow",
         [this] { _open(routes::addPurchaseScreen()); }, shortcuts::Id::NewPurchase},
    };
    for (const Row& row : rows) {
        auto* card = new Card(constants::kLightGrey);
        auto* cardLayout = new QVBoxLayout(card);
        cardLayout->setContentsMargins(0, 0, 0, 0);
        auto* item =
            new MenuItem(materialIcon(QLatin1String(row.icon), constants::kGreen), row.title, row.action);
        item->setObjectName(QLatin1String(row.name));
        if (row.shortcut) item->setToolTip(shortcuts::tip(row.title, *row.shortcut));
        cardLayout->addWidget(item);
        links->addWidget(card);
    }
    // Starts narrow; the first resize moves to the wide layout if the page is wide enough.
    _arrange(false);
}

void HomeScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The layout is rebuilt only when the width crosses the threshold, but the columns are
    // refitted on every wide resize, since their width follows the page's.
    const bool wide = wide_window::isWide(event->size().width());
    if (wide != _wide) _arrange(wide);
    if (wide) _fitColumns();
}

// The same widgets go from one layout to the other, so that focus, tab order and state survive a
// resize across the threshold.
void HomeScreen::_arrange(bool wide) {
    _wide = wide;
    // Deleting the old layout leaves its widgets alive as children of _body, ready for the new
    // one; a widget holds only one layout at a time.
    delete _body->layout();
    const QList<QWidget*> placed = {_title, _cards, _hint, _links};
    // Narrow: the fixed widths set by _fitColumns are undone so the column can stretch again.
    if (!wide) {
        for (QWidget* widget : placed) {
            widget->setMinimumWidth(0);
            widget->setMaximumWidth(QWIDGETSIZE_MAX);
        }
        auto* column = new QVBoxLayout(_body);
        column->setContentsMargins(constants::kPagePadding, 20, constants::kPagePadding, 20);
        column->setSpacing(0);
        column->addWidget(_title);
        // The two stretches keep the cards midway between the title and the hint.
        column->addStretch(1);
        // The cards sit a little inside the page's margins.
        _cards->setContentsMargins(kCardGap / 2, 0, kCardGap / 2, 0);
        column->addWidget(_cards);
        column->addStretch(1);
        column->addWidget(_hint);
        column->addSpacing(10);
        column->addWidget(_links);
        // The figures are only hidden, not deleted, so going wide again reuses them.
        if (_today) _today->hide();
        return;
    }
    if (!_today) _today = new TodayFigures(_body);
    _cards->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout(_body);
    row->setContentsMargins(constants::kPagePadding, 32, constants::kPagePadding, 20);
    row->setSpacing(kColumnGap);
    // Outer stretches on both sides of the two columns centre them in the page.
    row->addStretch(1);
    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    left->addWidget(_title);
    left->addSpacing(16);
    left->addWidget(_cards);
    left->addSpacing(28);
    left->addWidget(_hint);
    left->addSpacing(10);
    left->addWidget(_links);
    left->addStretch(1);
    row->addLayout(left);
    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    right->addWidget(_today);
    right->addStretch(1);
    row->addLayout(right);
    row->addStretch(1);
    // Shown explicitly because an earlier narrow layout may have hidden it.
    _today->show();
}

// Two columns of equal width, up to a width that still reads as cards and rows rather than bands.
void HomeScreen::_fitColumns() {
    // Example: at width 1200, (1200 - 32 - 40) / 2 = 564, capped to 520; at width 1000 the room is
    // 464, and that is used.
    const int room = (width() - 2 * constants::kPagePadding - kColumnGap) / 2;
    const int column = std::min(kMaxColumnWidth, room);
    // _today is never null here: _fitColumns only runs once _arrange(true) has created it.
    for (QWidget* widget : std::initializer_list<QWidget*>{_title, _cards, _hint, _links, _today})
        widget->setFixedWidth(column);
}

// Takes ownership of screen: it is pushed onto the navigator, or deleted when no navigator is
// found for this page.
void HomeScreen::_open(QWidget* screen) {
    if (Navigator* navigator = Navigator::of(this)) {
        navigator->push(screen);
    } else {
        delete screen;
    }
}
