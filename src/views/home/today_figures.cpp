/*
 * Shows four counts for today's orders on a stack of loading, error and figures pages, which
 * _redraw chooses from the order holder's state. The constructor builds each page, wires the
 * refresh button, the retry button and the reload shortcut to one refetch, and redraws on every
 * change of the holder and on each new day. Each tile's value label is kept in _values under its
 * Figure, so _redraw can fill them by index.
 */
#include "views/home/today_figures.h"

#include "core/day_window.h"
#include "platform/clock.h"
#include "providers/instant_runs.h"
#include "providers/order_provider.h"
#include "views/components/bar_buttons.h"
#include "views/components/card.h"
#include "views/components/day_change.h"
#include "views/components/fcfa_text.h"
#include "views/components/icons.h"
#include "views/components/list_pages.h"
#include "views/components/progress_indicator.h"
#include "views/components/screen_frame.h"
#include "views/components/shortcuts.h"
#include "views/constants.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Asks the order holder to fetch all orders; the figures only move once the holder signals a
// change.
void reload() {
    orderProvider().getAllOrders();
}

}  // namespace

TodayFigures::TodayFigures(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("todayFigures"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    auto* title = new QLabel(QStringLiteral("Aujourd'hui"));
    title->setFont(constants::font(20, 900));
    header->addWidget(title, 0, Qt::AlignBaseline);
    _date = new QLabel;
    _date->setObjectName(QStringLiteral("todayDate"));
    _date->setFont(constants::font(14));
    _date->setStyleSheet(QStringLiteral("color: %1;").arg(constants::kTextGrey.name()));
    header->addWidget(_date, 0, Qt::AlignBaseline);
    header->addStretch(1);
    QToolButton* refresh = barIconButton("todayRefresh", QStringLiteral("refresh"),
                                         shortcuts::tip(QStringLiteral("Actualiser"), shortcuts::Id::Reload),
                                         constants::kBrandOrange);
    connect(refresh, &QToolButton::clicked, this, &reload);
    header->addWidget(refresh);
    column->addLayout(header);

    _pages = new QStackedWidget;
    _loadingPage = loadingPage("loadingPage");

    QVBoxLayout* errorColumn = nullptr;
    // errorPage hands back its text label and its column through the pointers, so the retry button
    // can be added under the text.
    _errorPage = screen_frame::errorPage(&_errorText, &errorColumn);
    QPushButton* retry = screen_frame::retryButton(
        shortcuts::tip(QStringLiteral("Recharger les commandes"), shortcuts::Id::Reload));
    connect(retry, &QPushButton::clicked, this, &reload);
    errorColumn->addWidget(retry, 0, Qt::AlignHCenter);
    errorColumn->addStretch(1);

    _figuresPage = new QWidget;
    _figuresPage->setObjectName(QStringLiteral("todayTiles"));
    auto* grid = new QGridLayout(_figuresPage);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(10);
    const QColor lightRed(0xFF, 0xCD, 0xD2);
    grid->addWidget(_buildTile(Waiting, QStringLiteral("En attente"), QStringLiteral("timer"),
                               constants::kLightOrange, constants::kDarkGrey),
                    0, 0);
    grid->addWidget(_buildTile(Delivered, QStringLiteral("Livrées"), QStringLiteral("check_circle"),
                               constants::kLightGreen, constants::kGreen),
                    0, 1);
    grid->addWidget(_buildTile(Cancelled, QStringLiteral("Annulées"), QStringLiteral("cancel"), lightRed,
                               constants::kRed),
                    1, 0);
    grid->addWidget(_buildTile(Revenue, QStringLiteral("Revenu des livrées"), QStringLiteral("payments"),
                               constants::kLightGrey, constants::kGreen),
                    1, 1);

    // Added in this order, but _redraw switches by widget, not by index.
    for (QWidget* page : {_loadingPage, _errorPage, _figuresPage}) _pages->addWidget(page);
    column->addWidget(_pages);

    auto* shortcut = shortcuts::add(shortcuts::Id::Reload, this);
    connect(shortcut, &QShortcut::activated, this, &reload);
    // Every change signalled by the holder redraws the whole panel.
    connect(&orderProvider(), &Notifier::changed, this, &TodayFigures::_redraw);
    // At midnight the date line and the counts move to the new day even if no order changed.
    callOnEachNewDay(this, [this](QDate, QDate) { _redraw(); });
    // A first redraw fills the panel from whatever the holder already has.
    _redraw();
}

QWidget* TodayFigures::_buildTile(Figure figure, const QString& title, const QString& icon,
                                  const QColor& background, const QColor& iconColor) {
    // Each tile is a rounded card with a 32-pixel icon to the left of the value, which sits over
    // the title.
    auto* tile = new Card(background, constants::kCardRadius);
    auto* layout = new QHBoxLayout(tile);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(12);
    auto* picture = new QLabel;
    picture->setPixmap(materialIcon(icon, iconColor).pixmap(QSize(32, 32), devicePixelRatioF()));
    layout->addWidget(picture, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* value = new QLabel;
    // Indexed by Figure, so the names must stay in the enum's order.
    static const char* const kNames[FigureCount] = {"todayWaiting", "todayDelivered", "todayCancelled",
                                                    "todayRevenue"};
    value->setObjectName(QLatin1String(kNames[figure]));
    value->setFont(constants::font(20, QFont::Bold));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(value);
    auto* name = new QLabel(title);
    name->setFont(constants::font(14));
    name->setStyleSheet(QStringLiteral("color: %1;").arg(constants::kDarkGrey.name()));
    texts->addWidget(name);
    layout->addLayout(texts, 1);
    // The value label starts empty; _redraw sets its text.
    _values[figure] = value;
    return tile;
}

void TodayFigures::_redraw() {
    const QDate today = Clock::current().today();
    // The date reads in French: weekday name, day number and month name.
    _date->setText(QLocale(QLocale::French, QLocale::France).toString(today, QStringLiteral("dddd d MMMM")));
    const auto& state = orderProvider().state();
    const OrderIndex* index = orderProvider().index();
    // An error wins over any data the holder still has, and shows its message with the retry
    // button.
    if (state.hasError()) {
        _errorText->setText(errorText(state.error()));
        _pages->setCurrentWidget(_errorPage);
        return;
    }
    // Without data or without an index there is nothing to count yet, so the loading page shows.
    if (!state.hasData() || !index) {
        _pages->setCurrentWidget(_loadingPage);
        return;
    }
    // Counts over today's window taken as an instant span; the revenue is written as an FCFA
    // amount.
    const OrderIndex::Figures figures = index->figures(InstantSpan::of(DayWindow::ofDay(today)));
    _values[Waiting]->setText(QString::number(figures.waiting));
    _values[Delivered]->setText(QString::number(figures.delivered));
    _values[Cancelled]->setText(QString::number(figures.cancelled));
    _values[Revenue]->setText(fcfa::text(figures.revenue));
    _pages->setCurrentWidget(_figuresPage);
}
