/*
 * Builds the screen that lists transactions for one local day or for every day, under a card with
 * sales, purchases and difference totals. Everything shown comes from _redraw. It reads the
 * transaction provider's current state and _selectedDay, where empty means every day, and picks
 * one of four stacked pages: loading, error, empty or list. _redraw runs at construction, on each
 * provider change, after a filter choice, and when the day rolls over while the day that ended was
 * shown. The list model points into the provider's list rather than copying it, so every provider
 * change has to reach _redraw.
 */
#include "views/stock/transactions_screen.h"

#include "platform/clock.h"
#include "providers/transaction_provider.h"
#include "providers/user_provider.h"
#include "views/components/bar_buttons.h"
#include "views/components/card.h"
#include "views/components/csv_export.h"
#include "views/components/date_picker.h"
#include "views/components/day_change.h"
#include "views/components/day_filter.h"
#include "views/components/list_pages.h"
#include "views/components/popup_menu.h"
#include "views/components/pull_to_refresh.h"
#include "views/components/screen_frame.h"
#include "views/constants.h"
#include "views/stock/stock_texts.h"
#include "views/stock/transaction_list_model.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Puts `symbol` before the formatted amount, such as "+ " for sales, and sets the colour through a
// style sheet, which replaces any style sheet set earlier on that label.
void showAmount(QLabel* label, Money amount, const QString& symbol, const QColor& color) {
    label->setText(amount.toEnUs(symbol));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
}

}  // namespace

TransactionsScreen::TransactionsScreen(QWidget* parent)
    : QWidget(parent), _selectedDay(Clock::current().today()) {
    setObjectName(QStringLiteral("TransactionsScreen"));
    _buildTopBar();
    // This works only after _buildTopBar, which installs the screen's layout through
    // screen_frame::screenLayout. The cast takes that layout to be a QVBoxLayout.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());

    auto* body = new QVBoxLayout;
    body->setContentsMargins(constants::kPagePadding, 8, constants::kPagePadding, 0);
    body->setSpacing(10);
    layout->addLayout(body, 1);

    auto* cardRow = new QHBoxLayout;
    // The stretch factors 1, 100 and 1 keep the card centred. Once the card reaches its 760-pixel
    // maximum, the extra width goes to the side stretches.
    cardRow->addStretch(1);
    cardRow->addWidget(_buildTotalsCard(), 100);
    cardRow->addStretch(1);
    body->addLayout(cardRow);

    _dayLabel = new QLabel;
    _dayLabel->setObjectName(QStringLiteral("dayLabel"));
    _dayLabel->setAlignment(Qt::AlignCenter);
    _dayLabel->setFont(constants::font(15, QFont::Medium));
    body->addWidget(_dayLabel);

    _pages = new QStackedWidget;
    _loadingPage = loadingPage("listLoading");
    _errorPage = centredText("listError");
    _emptyPage = centredText("listEmpty", QStringLiteral("Aucune transaction trouvée"));

    _list = new QListView;
    _list->setObjectName(QStringLiteral("transactionList"));
    _list->setFrameShape(QFrame::NoFrame);
    _list->setUniformItemSizes(true);
    _list->setSelectionMode(QAbstractItemView::NoSelection);
    _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _model = new TransactionListModel(this);
    _list->setModel(_model);
    _list->setItemDelegate(new TransactionRowDelegate(_list));
    // The list sits inside the pull-to-refresh page, and a pull asks the provider for all
    // transactions again. The spinner stops in _redraw on `changed`, or just below on `unchanged`,
    // when the fetch left the data as it was.
    _listPage = new PullToRefresh(_list);
    _listPage->setShortcutScope(this);
    connect(_listPage, &PullToRefresh::refreshRequested, this,
            [] { transactionProvider().getAllTransactions(); });
    connect(&transactionProvider(), &Notifier::unchanged, _listPage,
            [this] { _listPage->setRefreshing(false); });

    for (QWidget* page : {_loadingPage, static_cast<QWidget*>(_errorPage), static_cast<QWidget*>(_emptyPage),
                          static_cast<QWidget*>(_listPage)})
        _pages->addWidget(page);
    _pages->setMaximumWidth(760);
    auto* listRow = new QHBoxLayout;
    listRow->addStretch(1);
    listRow->addWidget(_pages, 100);
    listRow->addStretch(1);
    body->addLayout(listRow, 1);
    setFocusProxy(_list);

    connect(&transactionProvider(), &Notifier::changed, this, &TransactionsScreen::_redraw);
    connect(&userProvider(), &Notifier::changed, this, &TransactionsScreen::_redrawFilterButton);
    // The screen follows the new day only when it was showing the day that just ended. A past day
    // the user chose stays, and so does the every-day view, because an empty _selectedDay never
    // equals `previous`.
    callOnEachNewDay(this, [this](QDate previous, QDate today) {
        if (_selectedDay != previous) return;
        _selectedDay = today;
        _redraw();
    });
    _redraw();
    _redrawFilterButton();
}

void TransactionsScreen::_buildTopBar() {
    QVBoxLayout* layout = screen_frame::screenLayout(this);
    QWidget* bar = screen_frame::addTopBar(this, layout,
                                           {.title = QStringLiteral("Les transactions"),
                                            .titleColor = constants::kBlack,
                                            .align = screen_frame::TitleAlign::Left,
                                            .back = true});
    _exportButton = barTextButton("exportButton", QStringLiteral("file_download"), QStringLiteral("Exporter"),
                                  QStringLiteral("Exporter la liste (CSV)"));
    connect(_exportButton, &QToolButton::clicked, this, [this] { _export(); });
    screen_frame::addTopBarAction(bar, _exportButton);
    _filterButton = barIconButton("filterButton", QStringLiteral("filter_list"),
                                  QStringLiteral("Filtrer par jour"), constants::kBrandOrange);
    connect(_filterButton, &QToolButton::clicked, this, [this] { _openFilterMenu(); });
    screen_frame::addTopBarAction(bar, _filterButton);
}

QWidget* TransactionsScreen::_buildTotalsCard() {
    auto* card = new Card(constants::kLightGrey, constants::kCardRadius);
    card->setObjectName(QStringLiteral("totalsCard"));
    card->setMaximumWidth(760);
    auto* grid = new QGridLayout(card);
    grid->setContentsMargins(16, 14, 16, 14);
    grid->setVerticalSpacing(10);
    // Adds one label-and-value line to the grid and returns the right-aligned value label for
    // _redraw to fill. The value can be selected with the mouse, so an amount can be copied.
    const auto addLine = [grid](int row, const QString& label, const char* valueName) {
        auto* name = new QLabel(label);
        name->setFont(constants::font(15, QFont::Bold));
        auto* value = new QLabel;
        value->setObjectName(QLatin1String(valueName));
        value->setFont(constants::font(15, QFont::Bold));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(name, row, 0);
        grid->addWidget(value, row, 1);
        return value;
    };
    _salesValue = addLine(0, QStringLiteral("Total Ventes"), "salesTotal");
    _purchasesValue = addLine(1, QStringLiteral("Total Achats"), "purchasesTotal");
    _differenceValue = addLine(2, QStringLiteral("Différence"), "differenceTotal");
    return card;
}

// An empty _selectedDay means every day, so there is no window. Otherwise the window spans the
// selected local day, from its midnight up to, but not including, the next midnight.
std::optional<DayWindow> TransactionsScreen::_window() const {
    if (!_selectedDay) return std::nullopt;
    return DayWindow::ofDay(*_selectedDay);
}

void TransactionsScreen::_redraw() {
    const auto window = _window();
    _dayLabel->setText(window ? stock_texts::enUsDateTime(window->start) : QString());
    _dayLabel->setVisible(window.has_value());

    const auto& state = transactionProvider().state();
    // Without data the totals stay at zero, so the card shows zero amounts while loading and after
    // an error.
    const stock_texts::Totals totals =
        state.hasData() ? stock_texts::totals(state.data(), window) : stock_texts::Totals{};
    showAmount(_salesValue, totals.sales, QStringLiteral("+ "), constants::kGreen);
    showAmount(_purchasesValue, totals.purchases, QStringLiteral("- "), constants::kRed);
    // A difference of exactly zero is shown in green: 0 cents takes the >= 0 branch, while -1 cent
    // is shown in red.
    showAmount(_differenceValue, totals.difference(), QString(),
               totals.difference().cents >= 0 ? constants::kGreen : constants::kRed);

    // Any redraw ends a pending pull-to-refresh, whether the new state holds data or an error.
    _listPage->setRefreshing(false);
    if (!state.hasData()) {
        // The model is cleared because without data there is no list for it to point into. The
        // error page shows the error text if there is one; otherwise the loading page stays, and
        // export is disabled.
        _model->clear();
        if (state.hasError()) _errorPage->setText(errorText(state.error(), ErrorColon::Tight));
        _pages->setCurrentWidget(state.hasError() ? static_cast<QWidget*>(_errorPage) : _loadingPage);
        _exportButton->setEnabled(false);
        return;
    }
    // `listed` gives the positions in state.data() that the model shows, in display order. `empty`
    // is read before those positions are moved into the model.
    QList<qsizetype> rows = stock_texts::listed(state.data(), window);
    const bool empty = rows.isEmpty();
    // The model keeps a pointer to the provider's list. That pointer stays in use until the next
    // `changed`, which runs _redraw again and resets the model.
    _model->reset(&state.data(), std::move(rows));
    _pages->setCurrentWidget(empty ? static_cast<QWidget*>(_emptyPage) : _listPage);
    _exportButton->setEnabled(!empty);
}

void TransactionsScreen::_redrawFilterButton() {
    const auto& state = userProvider().state();
    // The button is hidden while the user is not loaded, when there is no user, and for the
    // "agent" role. Agents therefore stay on the today view, which the day rollover keeps current.
    _filterButton->setVisible(state.hasData() && state.data() &&
                              state.data()->role != QStringLiteral("agent"));
}

QCoro::Task<> TransactionsScreen::_openFilterMenu() {
    QPointer<TransactionsScreen> self(this);
    const auto choice = co_await askDayFilter(_filterButton, _selectedDay);
    // `self` is empty if the screen was destroyed while the menu was open. A menu closed without a
    // choice leaves the selected day as it was.
    if (!self || !choice) co_return;
    _selectedDay = choice->day;
    _redraw();
}

QCoro::Task<> TransactionsScreen::_export() {
    const auto& state = transactionProvider().state();
    if (!state.hasData()) co_return;
    // The rows as listed now: a reload during the dialog does not change what is saved.
    const QByteArray csv = stock_texts::transactionsCsv(state.data(), _model->rows());
    // The file name carries the selected day, as in transactions_2024-05-02.csv, or "toutes" when
    // every day is listed.
    const QString name =
        QStringLiteral("transactions_") +
        (_selectedDay ? _selectedDay->toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("toutes")) +
        QStringLiteral(".csv");
    co_await exportCsvFile(this, name, csv);
}
