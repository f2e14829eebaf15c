/*
 * Shows the statistics tab: three stacked pages for loading, error and stats. Changes from the
 * order and transaction providers go to _redraw, which picks the page and shows a spinner for any
 * list not loaded yet. _redrawFigures computes StatsFigures for _period and fills the cards. It
 * then redraws the charts at once, or marks them due until the charts emit shown. The filter menu,
 * the day-change hook and the user's role all change the period through setPeriod. _export writes
 * a CSV of the current period.
 */
#include "views/stats/stats_screen.h"

#include "platform/clock.h"
#include "providers/order_provider.h"
#include "providers/transaction_provider.h"
#include "providers/user_provider.h"
#include "views/components/card.h"
#include "views/components/csv_export.h"
#include "views/components/date_picker.h"
#include "views/components/day_change.h"
#include "views/components/day_filter.h"
#include "views/components/fcfa_text.h"
#include "views/components/icons.h"
#include "views/components/list_pages.h"
#include "views/components/popup_menu.h"
#include "views/components/progress_indicator.h"
#include "views/components/screen_frame.h"
#include "views/components/shortcuts.h"
#include "views/constants.h"
#include "views/stats/stats_charts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace {

constexpr int kColumnWidth = 960;

// With no text the button shows only its icon, is fixed at 48×48, and uses the tooltip as its
// accessible name.
QToolButton* barButton(const char* name, const QString& icon, const QString& text, const QString& tooltip) {
    auto* button = new QToolButton;
    button->setObjectName(QLatin1String(name));
    button->setIcon(materialIcon(icon, constants::kBrandOrange));
    button->setIconSize(QSize(constants::kIconSize, constants::kIconSize));
    button->setAutoRaise(true);
    button->setMinimumHeight(48);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(tooltip);
    button->setAccessibleName(text.isEmpty() ? tooltip : text);
    if (!text.isEmpty()) {
        button->setText(text);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setFont(constants::font(15, QFont::Medium));
        button->setStyleSheet(
            QStringLiteral("QToolButton { color: %1; }").arg(constants::kBrandOrange.name()));
    } else {
        button->setFixedSize(48, 48);
    }
    return button;
}

QLabel* sectionTitle(const QString& text) {
    auto* label = new QLabel(text);
    label->setFont(constants::font(18, QFont::Bold));
    label->setContentsMargins(0, 16, 0, 8);
    return label;
}

// Stand-ins for a list not in yet: its section is hidden, and the figures of the other one do not
// depend on it.
const OrderIndex& noOrders() {
    // Built once on the first call and shared by every later call.
    static const std::shared_ptr<const OrderIndex> empty = OrderIndex::build({});
    return *empty;
}

const TransactionIndex& noTransactions() {
    static const std::shared_ptr<const TransactionIndex> empty = TransactionIndex::build({});
    return *empty;
}

bool ordersIn() {
    // Needs both a data state and a non-null index, so a list still being indexed counts as not
    // in.
    return orderProvider().state().hasData() && orderProvider().index();
}

bool transactionsIn() {
    return transactionProvider().state().hasData() && transactionProvider().index();
}

// Built outside the coroutine: GCC 12 cannot take a braced list of records inside one.
QList<PopupMenuItem> filterEntries() {
    // Adds the range choice. Its key is never compared; _openFilterMenu treats any key other than
    // "all" and "pick" as a range.
    QList<PopupMenuItem> entries = dayFilterEntries();
    entries.append({QStringLiteral("Entre deux dates"), QStringLiteral("tow_date")});
    return entries;
}

}  // namespace

StatsScreen::StatsScreen(QWidget* parent)
    : QWidget(parent), _period(StatsPeriod::ofDay(Clock::current().today())) {
    setObjectName(QStringLiteral("StatsScreen"));
    QVBoxLayout* layout = screen_frame::screenLayout(this);
    _pages = new QStackedWidget;
    _loadingPage = loadingPage("loadingPage");
    _errorPage = _buildErrorPage();
    _statsPage = _buildStatsPage();
    for (QWidget* page : {_loadingPage, _errorPage, _statsPage}) _pages->addWidget(page);
    layout->addWidget(_pages, 1);

    // F5 also works on the error page, which has no title bar.
    auto* refresh = shortcuts::add(shortcuts::Id::Reload, this, Qt::WidgetWithChildrenShortcut);
    connect(refresh, &QShortcut::activated, this, &StatsScreen::_reload);

    // Either list arriving or failing redraws the whole screen; a user change only re-checks the
    // filter button and the agent lock.
    connect(&orderProvider(), &Notifier::changed, this, &StatsScreen::_redraw);
    connect(&transactionProvider(), &Notifier::changed, this, &StatsScreen::_redraw);
    connect(&userProvider(), &Notifier::changed, this, &StatsScreen::_redrawFilterButton);
    // Only a period that was exactly yesterday rolls over to the new day; a range or an older
    // picked day stays as it is.
    callOnEachNewDay(this, [this](QDate previous, QDate today) {
        if (_period == StatsPeriod::ofDay(previous)) setPeriod(StatsPeriod::ofDay(today));
    });
    _redrawFilterButton();
    // The first draw shows whatever the providers already hold when the screen is built.
    _redraw();
}

QWidget* StatsScreen::_buildErrorPage() {
    QVBoxLayout* layout = nullptr;
    // Sets _errorText and the page's layout through the two out-parameters.
    QWidget* page = screen_frame::errorPage(&_errorText, &layout);
    // Without it the page would be a dead end: it has no title bar and its refresh button.
    QPushButton* retry = screen_frame::retryButton(
        shortcuts::tip(QStringLiteral("Recharger les commandes et les transactions"), shortcuts::Id::Reload));
    connect(retry, &QPushButton::clicked, this, &StatsScreen::_reload);
    layout->addWidget(retry, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return page;
}

QWidget* StatsScreen::_buildStatsPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("statsPage"));
    QVBoxLayout* layout = screen_frame::screenLayout(page);
    QWidget* bar = screen_frame::addTopBar(page, layout, {.title = QStringLiteral("Statistiques")});
    auto* refresh = barButton("refreshButton", QStringLiteral("refresh"), {},
                              shortcuts::tip(QStringLiteral("Actualiser"), shortcuts::Id::Reload));
    connect(refresh, &QToolButton::clicked, this, &StatsScreen::_reload);
    screen_frame::addTopBarAction(bar, refresh);
    _exportButton = barButton("exportButton", QStringLiteral("file_download"), QStringLiteral("Exporter"),
                              QStringLiteral("Exporter la période en CSV"));
    // The lambda drops the returned task, so the export runs on its own after the click.
    connect(_exportButton, &QToolButton::clicked, this, [this] { _export(); });
    screen_frame::addTopBarAction(bar, _exportButton);
    _filterButton = barButton("filterButton", QStringLiteral("filter_list"), QStringLiteral("Filtrer"),
                              QStringLiteral("Choisir la période"));
    connect(_filterButton, &QToolButton::clicked, this, [this] { _openFilterMenu(); });
    screen_frame::addTopBarAction(bar, _filterButton);

    QVBoxLayout* column = screen_frame::addScrollingColumn(
        layout, QMargins(constants::kPagePadding, 8, constants::kPagePadding, 24), kColumnWidth);
    column->setSpacing(10);
    _heading = new QLabel;
    _heading->setObjectName(QStringLiteral("heading"));
    _heading->setFont(constants::font(16, QFont::DemiBold));
    column->addWidget(_heading);
    QVBoxLayout* sales = nullptr;
    // The section widget is kept so that _redraw can swap it for its spinner while its list is
    // missing.
    _salesFigures =
        _buildSection(column, QStringLiteral("Résumé des ventes"), "sales", &_salesSpinner, &sales);
    sales->addWidget(_buildStatCard(Orders, QStringLiteral("Commandes Totales")));

    _smallCardsRow = new QWidget;
    _smallCardsRow->setObjectName(QStringLiteral("smallCards"));
    auto* row = new QHBoxLayout(_smallCardsRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    const QColor lightRed(0xFF, 0xCD, 0xD2);
    // _smallCards keeps the three cards for the resize filter. Each card is followed by a stretch,
    // so four stretches share the space the cards leave.
    for (QWidget* card : {_buildSmallStatCard(Waiting, QStringLiteral("En attentes"), constants::kLightOrange,
                                              QStringLiteral("timer"), constants::kDarkGrey),
                          _buildSmallStatCard(Delivered, QStringLiteral("Livrées"), constants::kLightGreen,
                                              QStringLiteral("check_circle"), constants::kGreen),
                          _buildSmallStatCard(Cancelled, QStringLiteral("Annulées"), lightRed,
                                              QStringLiteral("cancel"), constants::kRed)}) {
        row->addWidget(card);
        row->addStretch(1);
        _smallCards.append(card);
    }
    // The row's resize events reach eventFilter, which sets the cards' widths.
    _smallCardsRow->installEventFilter(this);
    sales->addWidget(_smallCardsRow);

    sales->addWidget(_buildStatCard(Revenue, QStringLiteral("Revenu Total")));
    sales->addWidget(_buildStatCard(Menus, QStringLiteral("Menus Préparés")));
    QVBoxLayout* purchases = nullptr;
    _purchasesFigures = _buildSection(column, QStringLiteral("Résumé des achats"), "purchases",
                                      &_purchasesSpinner, &purchases);
    purchases->addWidget(_buildStatCard(Purchases, QStringLiteral("Total Achats")));
    purchases->addWidget(_buildStatCard(PurchasedLines, QStringLiteral("Produits Achetés")));
    column->addSpacing(16);
    _charts = new StatsCharts;
    connect(_charts, &StatsCharts::shown, this, [this] {
        // exchange clears the flag, so showing the charts again without new values does not redraw
        // them.
        if (std::exchange(_chartsDue, false)) _redrawCharts();
    });
    column->addWidget(_charts);
    column->addStretch(1);
    return page;
}

QWidget* StatsScreen::_buildSection(QVBoxLayout* column, const QString& title, const char* name,
                                    QWidget** spinner, QVBoxLayout** figures) {
    column->addWidget(sectionTitle(title));
    *spinner = new ProgressIndicator;
    (*spinner)->setObjectName(QLatin1String(name) + QStringLiteral("Spinner"));
    (*spinner)->hide();
    column->addWidget(*spinner, 0, Qt::AlignHCenter);
    auto* section = new QWidget;
    section->setObjectName(QLatin1String(name) + QStringLiteral("Figures"));
    *figures = new QVBoxLayout(section);
    (*figures)->setContentsMargins(0, 0, 0, 0);
    (*figures)->setSpacing(column->spacing());
    column->addWidget(section);
    return section;
}

QWidget* StatsScreen::_buildStatCard(Figure figure, const QString& title) {
    auto* card = new Card(constants::kLightGrey, constants::kCardRadius);
    card->setObjectName(QStringLiteral("card ") + title);
    auto* layout = new QHBoxLayout(card);
    layout->setContentsMargins(16, 14, 16, 14);
    auto* name = new QLabel(title);
    name->setFont(constants::font(15));
    layout->addWidget(name, 1);
    auto* value = new QLabel;
    value->setObjectName(QStringLiteral("figure ") + title);
    value->setFont(constants::font(16, QFont::Bold));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(value);
    // Every Figure gets its label here or in _buildSmallStatCard, and _redrawFigures writes to all
    // eight without checking.
    _figureLabels[figure] = value;
    return card;
}

QWidget* StatsScreen::_buildSmallStatCard(Figure figure, const QString& title, const QColor& background,
                                          const QString& icon, const QColor& iconColor) {
    auto* card = new Card(background, constants::kCardRadius);
    card->setObjectName(QStringLiteral("card ") + title);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(8, 14, 8, 14);
    layout->setSpacing(6);
    auto* picture = new QLabel;
    picture->setPixmap(materialIcon(icon, iconColor).pixmap(QSize(32, 32), devicePixelRatioF()));
    layout->addWidget(picture, 0, Qt::AlignHCenter);
    auto* value = new QLabel;
    value->setObjectName(QStringLiteral("figure ") + title);
    value->setFont(constants::font(16, QFont::Bold));
    layout->addWidget(value, 0, Qt::AlignHCenter);
    auto* name = new QLabel(title);
    name->setFont(constants::font(14));
    name->setStyleSheet(QStringLiteral("color: %1;").arg(constants::kDarkGrey.name()));
    layout->addWidget(name, 0, Qt::AlignHCenter);
    _figureLabels[figure] = value;
    return card;
}

bool StatsScreen::eventFilter(QObject* watched, QEvent* event) {
    // A small card is the row's width divided by 3.5, the three spread over the row.
    if (watched == _smallCardsRow && event->type() == QEvent::Resize) {
        // A 700 px row gives each card 200 px; the stretches share what is left.
        const int width = static_cast<int>(_smallCardsRow->width() / 3.5);
        for (QWidget* card : _smallCards) card->setFixedWidth(width);
    }
    return QWidget::eventFilter(watched, event);
}

void StatsScreen::setPeriod(const StatsPeriod& period) {
    // Always redraws, even when the period has not changed.
    _period = period;
    _redraw();
}

void StatsScreen::_reload() {
    // Nothing changes here directly; the providers' changed signals bring the results back through
    // _redraw.
    orderProvider().getAllOrders();
    transactionProvider().getAllTransactions();
}

void StatsScreen::_redraw() {
    const OrderNotifier& orders = orderProvider();
    const TransactionNotifier& transactions = transactionProvider();
    // An error is told at once, without waiting for the other list.
    if (orders.state().hasError() || transactions.state().hasError()) {
        const QString error =
            orders.state().hasError() ? orders.state().error() : transactions.state().error();
        _errorText->setText(errorText(error));
        _pages->setCurrentWidget(_errorPage);
        return;
    }
    const bool sales = ordersIn();
    const bool purchases = transactionsIn();
    // The loading page shows only while neither list is in; once one arrives, the stats page shows
    // it and a spinner stands in for the other.
    if (!sales && !purchases) {
        _pages->setCurrentWidget(_loadingPage);
        return;
    }
    _salesFigures->setVisible(sales);
    _salesSpinner->setVisible(!sales);
    _charts->setVisible(sales);
    _purchasesFigures->setVisible(purchases);
    _purchasesSpinner->setVisible(!purchases);
    // The export needs both lists, and _export checks this again.
    _exportButton->setEnabled(sales && purchases);
    _pages->setCurrentWidget(_statsPage);
    _redrawFigures();
}

void StatsScreen::_redrawFigures() {
    // Does nothing unless the stats page is current, so the error and loading states leave the
    // cards and charts untouched.
    if (_pages->currentWidget() != _statsPage) return;
    const OrderIndex* orders = ordersIn() ? orderProvider().index() : &noOrders();
    const TransactionIndex* transactions =
        transactionsIn() ? transactionProvider().index() : &noTransactions();
    _heading->setText(_period.heading());
    // Kept in _figures, since _redrawCharts and _export reuse these totals instead of recomputing
    // them.
    _figures = StatsFigures::of(*orders, *transactions, _period.span());
    const auto& sales = _figures.orders;
    _figureLabels[Orders]->setText(QString::number(sales.orders));
    _figureLabels[Waiting]->setText(QString::number(sales.waiting));
    _figureLabels[Delivered]->setText(QString::number(sales.delivered));
    _figureLabels[Cancelled]->setText(QString::number(sales.cancelled));
    _figureLabels[Revenue]->setText(fcfa::text(sales.revenue));
    _figureLabels[Menus]->setText(stats::menus(sales.menus));
    _figureLabels[Purchases]->setText(fcfa::text(_figures.purchases.purchases));
    _figureLabels[PurchasedLines]->setText(QString::number(_figures.purchases.purchasedLines));
    // Hidden charts cost nothing: their values wait until they show.
    if (_charts->isVisible()) {
        _redrawCharts();
    } else {
        _chartsDue = true;
    }
}

void StatsScreen::_redrawCharts() {
    // The donut is always drawn from the order totals, even while transactions are still loading.
    _charts->setStatuses(_figures.orders);
    // The bars put revenue and purchases on one scale: they wait for both lists.
    if (!ordersIn() || !transactionsIn()) {
        _charts->setBuckets({}, stats::Grouping::Day);
        return;
    }
    const OrderIndex* orders = orderProvider().index();
    const TransactionIndex* transactions = transactionProvider().index();
    // All time has no range of its own; allTimeBuckets finds one in the data and reports the
    // grouping it used.
    if (_period.mode == StatsPeriod::Mode::All) {
        stats::Grouping grouping = stats::Grouping::Day;
        const QList<StatsBucket> bars = stats::allTimeBuckets(*orders, *transactions, &grouping);
        _charts->setBuckets(bars, grouping);
        return;
    }
    // A single picked day gets no bars, so only a range reaches the bucketing below.
    const auto days = _period.mode == StatsPeriod::Mode::Pick ? std::nullopt : stats::daysOf(_period);
    if (!days) {
        _charts->setBuckets({}, stats::Grouping::Day);
        return;
    }
    const stats::Grouping grouping = stats::groupingFor(*days);
    _charts->setBuckets(stats::buckets(*orders, *transactions, *days, grouping), grouping);
}

void StatsScreen::_redrawFilterButton() {
    const auto& state = userProvider().state();
    // The role is compared as the exact string "agent". While the user is not loaded, the button
    // is hidden and no lock applies.
    const bool agent = state.hasData() && state.data() && state.data()->role == QStringLiteral("agent");
    _filterButton->setVisible(state.hasData() && state.data() && !agent);
    // An agent only ever sees the current day, also after a user reload changed the role.
    const StatsPeriod today = StatsPeriod::ofDay(Clock::current().today());
    // Only resets when the period differs, so a user change does not redraw an agent's screen for
    // nothing.
    if (agent && _period != today) setPeriod(today);
}

QCoro::Task<> StatsScreen::_openFilterMenu() {
    QPointer<StatsScreen> self(this);
    // An empty choice means the menu was dismissed.
    const auto choice = co_await showPopupMenu(_filterButton, filterEntries());
    // The screen can be destroyed while the menu is open, so self is checked after every co_await.
    if (!self || !choice) co_return;
    const QDate today = Clock::current().today();
    if (*choice == QStringLiteral("all")) {
        setPeriod(StatsPeriod::allTime());
    } else if (*choice == QStringLiteral("pick")) {
        // The picker opens on today and is bounded by kFirstFilterDay and today.
        const auto picked = co_await showDatePickerDialog(this, today, kFirstFilterDay, today);
        if (!self || !picked) co_return;
        setPeriod(StatsPeriod::ofDay(*picked));
    } else {
        // The range picker opens with the current range selected, if there is one.
        const auto picked = co_await showDateRangePickerDialog(this, kFirstFilterDay, today, _period.range);
        if (!self || !picked) co_return;
        setPeriod(StatsPeriod::ofRange(*picked));
    }
}

QCoro::Task<> StatsScreen::_export() {
    if (!ordersIn() || !transactionsIn()) co_return;
    const OrderIndex* orders = orderProvider().index();
    const TransactionIndex* transactions = transactionProvider().index();
    // Every day of a chosen period, whatever the charts' grouping: a spreadsheet sums weeks by itself.
    // All time has a row per day that has data, so that a stray old stamp adds one row, not thousands.
    QList<StatsBucket> table;
    if (_period.mode == StatsPeriod::Mode::All) {
        // daysWithData supplies the rows, so an all-time export has no rows for empty days.
        table = stats::dayBuckets(*orders, *transactions, stats::daysWithData(*orders, *transactions));
    } else if (const auto days = stats::daysOf(_period)) {
        table = stats::buckets(*orders, *transactions, *days, stats::Grouping::Day);
    }
    // The totals are the _figures of the last _redrawFigures, not recomputed here.
    const QByteArray csv = stats::csv(_period, _figures, table);
    co_await exportCsvFile(this, _period.fileName(), csv);
}
