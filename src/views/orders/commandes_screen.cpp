/*
 * Lists the orders held by the shared order provider, filtered by a day, a status chip and the
 * search text, in a list view whose model and card delegate live on this screen. _redraw is the
 * one place that turns the provider state and the three filters into rows: the provider's index
 * gives the rows for a status and day, the search narrows them, and the model is reset. Card
 * actions, whether from delegate clicks or from keyboard shortcuts on the current row, go through
 * _runAction, which asks for confirmation or opens the returned-seats sheet, then awaits a status
 * change from the provider and shows the outcome through _settle. The set of changes in flight
 * belongs to the provider; _showInFlight copies it into the delegate and into any open sheet. The
 * coroutines keep QPointer guards because the screen can close while a dialog is open.
 */
#include "views/orders/commandes_screen.h"

#include "models/order_status.h"
#include "platform/clock.h"
#include "providers/order_provider.h"
#include "providers/user_provider.h"
#include "views/components/bar_buttons.h"
#include "views/components/bottom_sheet.h"
#include "views/components/choice_chip.h"
#include "views/components/choice_dialog.h"
#include "views/components/date_picker.h"
#include "views/components/day_change.h"
#include "views/components/day_filter.h"
#include "views/components/icons.h"
#include "views/components/list_pages.h"
#include "views/components/popup_menu.h"
#include "views/components/progress_indicator.h"
#include "views/components/pull_to_refresh.h"
#include "views/components/screen_frame.h"
#include "views/components/shortcuts.h"
#include "views/components/snack_bar.h"
#include "views/constants.h"
#include "views/navigator.h"
#include "views/orders/order_list_model.h"
#include "views/orders/returned_seats_sheet.h"
#include "views/routes.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shown when a successful response carries no message of its own.
const QString kDefaultSuccess = QStringLiteral("Statut de la commande mis à jour.");

// Any label other than "Livré" and "Annulé" maps to Waiting, "En attente" included.
OrderIndex::Status statusOfChip(const QString& label) {
    if (label == u"Livré") return OrderIndex::Status::Delivered;
    if (label == u"Annulé") return OrderIndex::Status::Cancelled;
    return OrderIndex::Status::Waiting;
}

// Built outside the coroutines: GCC 12 cannot take a braced list of records inside one.
QList<DialogButton> yesNo() {
    // The third value of each button is what showChoiceDialog returns; the callers below proceed
    // only on "oui".
    return {{QStringLiteral("Non"), constants::kGreen, QStringLiteral("non")},
            {QStringLiteral("Oui"), constants::kOrange, QStringLiteral("oui")}};
}

}  // namespace

// _buildTopBar must run first: it creates the screen layout that this->layout() returns, and the
// static_cast below relies on that. The selected day starts as today.
CommandesScreen::CommandesScreen(QWidget* parent) : QWidget(parent), _selectedDay(Clock::current().today()) {
    setObjectName(QStringLiteral("CommandesScreen"));
    _buildTopBar();
    auto* layout = static_cast<QVBoxLayout*>(this->layout());

    auto* body = new QVBoxLayout;
    body->setContentsMargins(constants::kPagePadding, 8, constants::kPagePadding, 0);
    body->setSpacing(10);
    layout->addLayout(body, 1);

    _heading = new QLabel;
    _heading->setObjectName(QStringLiteral("heading"));
    _heading->setAlignment(Qt::AlignCenter);
    _heading->setFont(constants::font(16, QFont::DemiBold));
    body->addWidget(_heading);

    // Three chips always fit on one line of the narrowest window.
    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    chips->addStretch(1);
    // A chip's text is also its status label. _redraw checks only the chip whose text equals
    // _selectedStatus, so clicking the chip that is already selected leaves it checked.
    for (const QString& label :
         {QStringLiteral("En attente"), QStringLiteral("Livré"), QStringLiteral("Annulé")}) {
        auto* chip = new ChoiceChip(label);
        chip->setObjectName(QStringLiteral("chip ") + label);
        chip->setCheckable(true);
        chip->setSelectedColor(constants::kGreen);
        connect(chip, &ChoiceChip::clicked, this, [this, label] { _selectStatus(label); });
        chips->addWidget(chip);
        _chips.append(chip);
    }
    chips->addStretch(1);
    body->addLayout(chips);

    _search = new QLineEdit;
    _search->setObjectName(QStringLiteral("searchField"));
    _search->setPlaceholderText(
        QStringLiteral("Rechercher : référence, client, téléphone, bus, compagnie, trajet"));
    _search->setClearButtonEnabled(true);
    _search->setAccessibleName(QStringLiteral("Rechercher une commande"));
    _search->setToolTip(shortcuts::tip(QStringLiteral("Rechercher"), shortcuts::Id::FindOrder) +
                        QStringLiteral(" ; Échap efface"));
    _search->setMaximumWidth(760);
    _search->setMinimumHeight(40);
    _search->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; border: none; border-radius: 10px; padding: 0 12px; }")
            .arg(constants::kLightGrey.name()));
    // The filter handles Escape and Down arrow in the search field; every keystroke redraws the
    // list through textChanged.
    _search->installEventFilter(this);
    connect(_search, &QLineEdit::textChanged, this, &CommandesScreen::_redraw);
    auto* searchRow = new QHBoxLayout;
    searchRow->addStretch(1);
    // Stretches of 1, 100 and 1 centre the field and let it grow up to its 760-pixel maximum.
    searchRow->addWidget(_search, 100);
    searchRow->addStretch(1);
    body->addLayout(searchRow);
    auto* find = shortcuts::add(shortcuts::Id::FindOrder, this);
    // Focuses the field and selects all its text, so typing replaces the previous search.
    connect(find, &QShortcut::activated, this, [this] {
        _search->setFocus(Qt::ShortcutFocusReason);
        _search->selectAll();
    });

    _pages = new QStackedWidget;
    _loadingPage = loadingPage("listLoading");
    _errorPage = centredText("listError");
    _emptyPage = centredText("listEmpty");
    _emptyPage->setText(QStringLiteral("Aucune commande."));

    _list = new QListView;
    _list->setObjectName(QStringLiteral("orderList"));
    _list->setAccessibleName(QStringLiteral("Commandes"));
    _list->setFrameShape(QFrame::NoFrame);
    // Every card has the same height, so the view can size rows without measuring each one.
    _list->setUniformItemSizes(true);
    _list->setSelectionMode(QAbstractItemView::NoSelection);
    _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Cards narrow with the list; nothing is ever to the side.
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setMouseTracking(true);
    // The filter turns Enter and Return on the list into opening the current order.
    _list->installEventFilter(this);
    _model = new OrderListModel(this);
    _delegate = new OrderCardDelegate(_list);
    _list->setModel(_model);
    _list->setItemDelegate(_delegate);
    connect(_delegate, &OrderCardDelegate::actionRequested, this, &CommandesScreen::_runAction);
    connect(_delegate, &OrderCardDelegate::openRequested, this, &CommandesScreen::_openDetails);
    _listPage = new PullToRefresh(_list);
    _listPage->setShortcutScope(this);
    // A pull asks for a reload. The spinner stops either in _redraw, on a change, or in the
    // connection below.
    connect(_listPage, &PullToRefresh::refreshRequested, this, [] { orderProvider().getAllOrders(); });
    // Only changed is connected to _redraw, so a reload that changes nothing would otherwise leave
    // the spinner running.
    connect(&orderProvider(), &Notifier::unchanged, _listPage, [this] { _listPage->setRefreshing(false); });

    for (QWidget* page : {_loadingPage, static_cast<QWidget*>(_errorPage), static_cast<QWidget*>(_emptyPage),
                          static_cast<QWidget*>(_listPage)})
        _pages->addWidget(page);
    body->addWidget(_pages, 1);

    // Each card action also has a shortcut, which acts on the list's current row.
    for (auto action : {OrderCardDelegate::Action::Deliver, OrderCardDelegate::Action::DeliverWithReturn,
                        OrderCardDelegate::Action::Cancel}) {
        auto* shortcut = shortcuts::add(OrderCardDelegate::shortcut(action), this);
        connect(shortcut, &QShortcut::activated, this, [this, action] { _runActionOnCurrent(action); });
    }

    connect(&orderProvider(), &Notifier::changed, this, &CommandesScreen::_redraw);
    // Kept by the holder, so that a change sent from an earlier visit of the tab still holds its card.
    connect(&orderProvider(), &OrderNotifier::statusChangesInFlightChanged, this,
            &CommandesScreen::_showInFlight);
    connect(&userProvider(), &Notifier::changed, this, &CommandesScreen::_redrawFilterButton);
    // A list showing the day that just ended moves on to the new one (an agent sees only today).
    callOnEachNewDay(this, [this](QDate previous, QDate today) {
        // "All days" (no day) and any day other than the one that ended are left as they are. A
        // list showing yesterday moves to today at midnight.
        if (_selectedDay != previous) return;
        _selectedDay = today;
        _redraw();
    });
    // Runs after every connection so the screen starts from the provider's current state.
    _showInFlight();
    _redraw();
    _redrawFilterButton();
}

void CommandesScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Arrows, Enter and the action shortcuts work on the list from the start.
    if (!std::exchange(_focusGiven, true)) _list->setFocus(Qt::OtherFocusReason);
}

void CommandesScreen::_buildTopBar() {
    QVBoxLayout* layout = screen_frame::screenLayout(this);
    QWidget* bar = screen_frame::addTopBar(this, layout,
                                           {.title = QStringLiteral("Liste des Commandes"),
                                            .titleColor = constants::kBlack,
                                            .align = screen_frame::TitleAlign::Centre});
    // Inserted at index 0, to the left of the centred title; the filter button goes to the action
    // side.
    auto* refresh = barIconButton("refreshButton", QStringLiteral("refresh"),
                                  shortcuts::tip(QStringLiteral("Actualiser"), shortcuts::Id::Reload),
                                  constants::kBrandOrange);
    // Reloads the list: after a while on screen, new orders are what the user wants to see.
    connect(refresh, &QToolButton::clicked, this, [] { orderProvider().getAllOrders(); });
    static_cast<QHBoxLayout*>(bar->layout())->insertWidget(0, refresh);
    _filterButton = barIconButton("filterButton", QStringLiteral("filter_list"),
                                  QStringLiteral("Filtrer par jour"), constants::kBrandOrange);
    connect(_filterButton, &QToolButton::clicked, this, [this] { _openFilterMenu(); });
    screen_frame::addTopBarAction(bar, _filterButton);
}

void CommandesScreen::_redraw() {
    // An empty _selectedDay means all days.
    _heading->setText(_selectedDay ? QStringLiteral("Commandes du : ") +
                                         _selectedDay->toString(QStringLiteral("dd/MM/yyyy"))
                                   : QStringLiteral("Toutes les commandes"));
    for (ChoiceChip* chip : _chips) chip->setChecked(chip->text() == _selectedStatus);

    const OrderNotifier& orders = orderProvider();
    const auto& state = orders.state();
    // Without data or an index, the model is cleared so no old cards remain behind the loading or
    // error page. An error wins over loading when choosing the page.
    if (!state.hasData() || !orders.index()) {
        _model->clear();
        if (state.hasError()) _errorPage->setText(errorText(state.error()));
        _pages->setCurrentWidget(state.hasError() ? static_cast<QWidget*>(_errorPage) : _loadingPage);
        _listPage->setRefreshing(false);
        return;
    }
    const OrderIndex& index = *orders.index();
    const OrderIndex::Status status = statusOfChip(_selectedStatus);
    // Days are compared as Julian day numbers; kNoDay asks the index for every day.
    const qint32 day = _selectedDay ? static_cast<qint32>(_selectedDay->toJulianDay()) : OrderIndex::kNoDay;
    QList<qsizetype> rows = index.search(index.rows(status, day), _search->text());
    // Only waiting orders show action buttons, matching the statut check in _runAction.
    _delegate->setWithActions(status == OrderIndex::Status::Waiting);
    const bool empty = rows.isEmpty();
    _model->reset(&state.data(), std::move(rows));
    // The first row becomes current so Enter and the action shortcuts work without a click.
    if (_model->rowCount() > 0) _list->setCurrentIndex(_model->index(0));
    _pages->setCurrentWidget(empty ? static_cast<QWidget*>(_emptyPage) : _listPage);
    _listPage->setRefreshing(false);
}

void CommandesScreen::_redrawFilterButton() {
    const auto& state = userProvider().state();
    // Shown only when a user is loaded and the role is not "agent"; with no user known, it stays
    // hidden.
    const bool shown = state.hasData() && state.data() && state.data()->role != QStringLiteral("agent");
    _filterButton->setVisible(shown);
}

void CommandesScreen::_selectStatus(const QString& label) {
    _selectedStatus = label;
    _redraw();
}

void CommandesScreen::_openDetails(const QModelIndex& index) {
    if (!index.isValid()) return;
    // An order without an id opens the detail screen with id 0.
    const qint64 id = _model->orderAt(index.row()).id.value_or(0);
    if (auto* navigator = Navigator::of(this)) navigator->push(routes::commandeBusDetailScreen(id));
}

void CommandesScreen::_runAction(const QModelIndex& index, OrderCardDelegate::Action action) {
    if (!index.isValid()) return;
    // A copy: the list may be replaced while a dialog is open.
    const Order order = _model->orderAt(index.row());
    // A second press while the first change is out would send a second change.
    if (order.statut != order_status::kWaiting ||
        orderProvider().isStatusChangeInFlight(order.id.value_or(0)))
        return;
    switch (action) {
        case OrderCardDelegate::Action::Deliver:
            _confirmDelivering(order);
            break;
        case OrderCardDelegate::Action::DeliverWithReturn:
            // Delivery with returned seats applies only to bus orders; on any other order this
            // action does nothing.
            if (order.type == order_type::kBus) _openBottomSheet(order);
            break;
        case OrderCardDelegate::Action::Cancel:
            _confirmCanceling(order);
            break;
    }
}

void CommandesScreen::_runActionOnCurrent(OrderCardDelegate::Action action) {
    // The shortcuts do nothing while the loading, error or empty page is showing.
    if (_pages->currentWidget() != _listPage) return;
    _runAction(_list->currentIndex(), action);
}

QCoro::Task<> CommandesScreen::_openFilterMenu() {
    QPointer<CommandesScreen> self(this);
    const auto choice = co_await askDayFilter(_filterButton, _selectedDay);
    // A null choice means the menu was dismissed. A choice whose day is empty selects all days.
    if (!self || !choice) co_return;
    _selectedDay = choice->day;
    _redraw();
}

// The order is taken by value, so the coroutine keeps its own copy across the dialog.
QCoro::Task<> CommandesScreen::_confirmDelivering(Order order) {
    QPointer<CommandesScreen> self(this);
    const auto answer = co_await showChoiceDialog(
        this, QStringLiteral("Livraison"),
        QStringLiteral("Voulez-vous vraiment valider la livraison de cette commande ??"), yesNo());
    // Any answer other than "oui", including closing the dialog, leaves the order as it is.
    if (!self || answer != QStringLiteral("oui")) co_return;
    co_await updateOrderStatut(QString(order_status::kDelivered), std::move(order));
}

QCoro::Task<> CommandesScreen::_confirmCanceling(Order order) {
    QPointer<CommandesScreen> self(this);
    const auto answer =
        co_await showChoiceDialog(this, QStringLiteral("Annulation"),
                                  QStringLiteral("Voulez-vous vraiment annuler cette commande ??"), yesNo());
    if (!self || answer != QStringLiteral("oui")) co_return;
    co_await updateOrderStatut(QString(order_status::kCancelled), std::move(order));
}

QCoro::Task<> CommandesScreen::_openBottomSheet(Order order) {
    // _returnedSeatsText belongs to the screen, not the sheet: text typed in one sheet appears
    // again in the next one, for whichever order it is opened. _sheet is set before _showInFlight
    // so the new sheet shows the busy state at once.
    auto* sheet = new ReturnedSeatsSheet(order, _returnedSeatsText);
    _sheet = sheet;
    _showInFlight();
    connect(sheet, &ReturnedSeatsSheet::seatsTextChanged, this,
            [this](const QString& text) { _returnedSeatsText = text; });
    connect(sheet, &ReturnedSeatsSheet::saveRequested, this,
            [this, order] { updateOrderStatutWithReturn(order); });
    co_await showModalBottomSheet(this, sheet);
}

void CommandesScreen::_showInFlight() {
    const OrderNotifier& orders = orderProvider();
    // The in-flight set lives in the delegate, not the model, so the viewport is repainted
    // explicitly for the cards to change.
    _delegate->setInFlight(orders.statusChangesInFlight());
    _list->viewport()->update();
    if (_sheet) _sheet->setBusy(orders.isStatusChangeInFlight(_sheet->orderId()));
}

// After a status change: the holder has moved the card already and reloads the list behind it; here
// the green or red bar. It goes on when the screen is closed meanwhile (tab change, Esc): the bars
// show through the window. Returns whether it succeeded.
bool CommandesScreen::_settle(const ApiResponse<Order>& response, QPointer<QWidget> window) {
    // The window is tracked through a QPointer: if it has gone, the outcome is only returned and
    // no bar is shown.
    if (response.error) {
        if (window) showError(window, *response.error);
        return false;
    }
    if (window) showSuccess(window, response.message.value_or(kDefaultSuccess));
    return true;
}

QCoro::Task<> CommandesScreen::updateOrderStatut(QString statut, Order order) {
    // The window is captured before the await, while this screen surely still exists.
    const QPointer<QWidget> window = this->window();
    const auto response = co_await orderProvider().changeStatut(std::move(order), statut);
    _settle(response, window);
}

QCoro::Task<> CommandesScreen::updateOrderStatutWithReturn(Order order) {
    const QPointer<QWidget> window = this->window();
    const QPointer<ReturnedSeatsSheet> sheet = _sheet;
    // The seats are parsed from the latest text at the moment of saving, not when the sheet
    // opened.
    const QStringList seats = ReturnedSeatsSheet::returnedSeats(_returnedSeatsText);
    const auto response = co_await orderProvider().changeStatutWithReturn(std::move(order), seats);
    const bool done = _settle(response, window);
    // The sheet closes only on success; after an error it stays open with its text, so the user
    // can try again.
    if (done && sheet) closeBottomSheet(sheet);
}

bool CommandesScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Escape clears a non-empty search and is consumed; with an empty search it is passed on.
    if (watched == _search && key->key() == Qt::Key_Escape && !_search->text().isEmpty()) {
        _search->clear();
        return true;
    }
    // Down arrow moves from the search field to the list only when there are rows to move to.
    if (watched == _search && key->key() == Qt::Key_Down && _model->rowCount() > 0) {
        _list->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (watched == _list && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        _openDetails(_list->currentIndex());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
