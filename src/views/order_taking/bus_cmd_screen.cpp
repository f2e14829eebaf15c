/*
 * Order form for a group or bus order built on OrderForm, with vehicle, collector, destination
 * route, and menus with their seat numbers, followed by the cart and closing sections. The
 * read-only vehicle field opens a picker screen through the window's Navigator. The destination
 * box is redrawn from routeProvider's state and keeps the chosen route by id across reloads. Each
 * edit calls draftChanged, and fillDraft and applyDraft move this form's fields into and out of an
 * OrderDraft. Adding a line needs a menu and at least one seat; saving needs lines, a vehicle, a
 * route with an id and a collector.
 */
#include "views/order_taking/bus_cmd_screen.h"

#include "models/error_texts.h"
#include "models/order_status.h"
#include "providers/menu_categorie_provider.h"
#include "providers/order_provider.h"
#include "providers/route_provider.h"
#include "views/components/form_field.h"
#include "views/components/icons.h"
#include "views/components/list_pages.h"
#include "views/components/progress_indicator.h"
#include "views/components/screen_frame.h"
#include "views/components/vehicule_text.h"
#include "views/components/wheel_guard.h"
#include "views/constants.h"
#include "views/navigator.h"
#include "views/order_taking/menu_chip_group.h"
#include "views/order_taking/order_lines.h"
#include "views/routes.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>

namespace {

const QString kPickerTitle = QStringLiteral("Seléctionnez le vehicule");

// Returns its argument, so it can wrap a new QLineEdit in a single expression.
QLineEdit* fieldLook(QLineEdit* edit) {
    edit->setMinimumHeight(48);
    edit->setFont(constants::font(15));
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: none; border-radius: 8px; "
                                       "padding: 0 12px; }")
                            .arg(constants::kFieldGrey.name()));
    return edit;
}

}  // namespace

BusCmdScreen::BusCmdScreen(QWidget* parent)
    : OrderForm(QStringLiteral("BusCmdScreen"), QStringLiteral("Commande - Groupée/Bus"),
                QStringLiteral("bus_order"), true, parent) {
    column()->addWidget(constants::buildSectionTitle(QStringLiteral("Infos du Bus")));

    auto* vehiculeLabel = new QLabel(QStringLiteral("Vehicule"));
    vehiculeLabel->setFont(constants::font(13, 500));
    column()->addWidget(vehiculeLabel);
    _vehicule = fieldLook(new QLineEdit);
    _vehicule->setObjectName(QStringLiteral("vehiculeField"));
    _vehicule->setAccessibleName(QStringLiteral("Véhicule"));
    // The text comes only from the picker or from a draft; eventFilter turns clicks and Enter or
    // Space into opening the picker.
    _vehicule->setReadOnly(true);
    _vehicule->setPlaceholderText(QStringLiteral("Choisir le véhicule (Entrée)"));
    _vehicule->setToolTip(QStringLiteral("Choisir le véhicule (Entrée)"));
    _vehicule->setCursor(Qt::PointingHandCursor);
    _vehicule->addAction(materialIcon(QStringLiteral("directions_car"), constants::kDarkGrey),
                         QLineEdit::TrailingPosition);
    _vehicule->installEventFilter(this);
    column()->addWidget(_vehicule);
    screen_frame::addGap(column(), 12);

    _collector = new FormField(QStringLiteral("Collecteur"));
    _collector->setObjectName(QStringLiteral("collectorField"));
    connect(_collector->lineEdit(), &QLineEdit::textChanged, this, &BusCmdScreen::draftChanged);
    column()->addWidget(_collector);
    screen_frame::addGap(column(), 12);

    _buildDestination();
    addMenuSection();

    screen_frame::addGap(column(), 12);
    _seatsField = new FormField(QStringLiteral("Sièges (ex: 06, 07)"));
    _seatsField->setObjectName(QStringLiteral("seatsField"));
    _seatsField->lineEdit()->setAccessibleName(QStringLiteral("Sièges"));
    connect(_seatsField->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        // The seats are parsed on every edit, so onAddPressed uses the list as it was typed at
        // that moment.
        _seats = order_lines::splitSeats(text);
        draftChanged();
    });
    // Enter in the seats field adds the line, like pressing the add button.
    connect(_seatsField, &FormField::submitted, this, [this] { onAddPressed(); });
    column()->addWidget(_seatsField);
    addLineButtons();
    addCartSection(true);
    addClosingSection();

    // A chosen menu is followed by its seats.
    connect(chips(), &MenuChipGroup::chosen, this, [this] {
        // Focus moves only if the chips had it; choosing a menu any other way leaves focus where
        // it is.
        if (chips()->hasFocus()) _seatsField->lineEdit()->setFocus(Qt::TabFocusReason);
    });
    connect(_collector, &FormField::submitted, this, [this] { _destination->setFocus(Qt::TabFocusReason); });
    // The tab order follows the form from top to bottom, ending at the comment field.
    setTabOrder(_vehicule, _collector->lineEdit());
    setTabOrder(_collector->lineEdit(), _destination);
    setTabOrder(_destination, chips());
    setTabOrder(chips(), _seatsField->lineEdit());
    setTabOrder(_seatsField->lineEdit(), comment()->lineEdit());
    connect(&routeProvider(), &Notifier::changed, this, &BusCmdScreen::_redrawDestination);
    // Drawn once now, so routes that are already loaded appear without waiting for a change.
    _redrawDestination();
}

BusCmdScreen::~BusCmdScreen() {
    endDraft();
}

void BusCmdScreen::showEvent(QShowEvent* event) {
    OrderForm::showEvent(event);
    // std::exchange makes this run on the first show only, so later shows keep the focus they had.
    if (!std::exchange(_focusGiven, true)) _vehicule->setFocus(Qt::OtherFocusReason);
}

void BusCmdScreen::_buildDestination() {
    _destinationPages = new QStackedWidget;
    _destinationPages->setObjectName(QStringLiteral("destinationSection"));
    QWidget* loading = loadingPage("routesLoading");
    _destinationError = new QLabel;
    _destinationError->setObjectName(QStringLiteral("routesError"));
    _destinationError->setWordWrap(true);
    _destination = new QComboBox;
    takeWheelOnlyWhenFocused(_destination);
    _destination->setObjectName(QStringLiteral("destinationBox"));
    _destination->setAccessibleName(QStringLiteral("Direction"));
    _destination->setPlaceholderText(QStringLiteral("Direction"));
    _destination->setMinimumHeight(48);
    _destination->setStyleSheet(
        QStringLiteral("QComboBox { background: %1; border: none; border-radius: 8px; "
                       "padding: 0 12px; } QComboBox::drop-down { border: none; width: 32px; } "
                       // A style sheet drops the platform's arrow.
                       "QComboBox::down-arrow { image: url(:/assets/icons/arrow-drop-down.svg); "
                       "width: 12px; height: 8px; }")
            .arg(constants::kFieldGrey.name()));
    _destination->setFont(constants::font(15));
    _destination->setToolTip(
        QStringLiteral("Direction : tapez les premières lettres ou utilisez les flèches"));
    connect(_destination, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index -1, meaning no choice, leaves _selectedRoute as it was, but the draft is still
        // marked as changed.
        if (index >= 0 && index < _destinations.size()) _selectedRoute = _destinations[index];
        draftChanged();
    });
    _destinationPages->addWidget(loading);
    _destinationPages->addWidget(_destinationError);
    _destinationPages->addWidget(_destination);
    // The fixed height stops the form from shifting when the section switches between loading,
    // error and the box.
    _destinationPages->setFixedHeight(52);
    column()->addWidget(_destinationPages);
}

void BusCmdScreen::_redrawDestination() {
    const auto& state = routeProvider().state();
    if (state.hasError()) {
        _destinationError->setText(errorText(state.error()));
        _destinationPages->setCurrentWidget(_destinationError);
        return;
    }
    if (!state.hasData()) {
        _destinationPages->setCurrentIndex(0);
        return;
    }
    // A reload keeps the chosen route while a route with its id is still offered.
    const std::optional<qint64> keptId = _selectedRoute ? _selectedRoute->id : std::nullopt;
    const bool hadFocus = _destination->hasFocus();
    _destinations = order_lines::destinationItems(state.data());
    _selectedRoute.reset();
    // Blocking signals stops clearing and refilling from firing currentIndexChanged, which would
    // overwrite _selectedRoute and mark the draft changed.
    const QSignalBlocker blocker(_destination);
    _destination->clear();
    int keep = -1;
    for (int i = 0; i < _destinations.size(); ++i) {
        _destination->addItem(_destinations[i].name.value_or(QStringLiteral("Inconnu")));
        // keep < 0 keeps the first match should ids repeat.
        if (keptId && _destinations[i].id == keptId && keep < 0) keep = i;
    }
    _destination->setCurrentIndex(keep);
    if (keep >= 0) _selectedRoute = _destinations[keep];
    _destinationPages->setCurrentWidget(_destination);
    if (hadFocus) _destination->setFocus();
}

bool BusCmdScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _vehicule) {
        if (event->type() == QEvent::MouseButtonRelease) {
            _selectVehicule();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Return, Enter and Space open the picker; every other key reaches the field as usual.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space) {
                _selectVehicule();
                return true;
            }
        }
    }
    return OrderForm::eventFilter(watched, event);
}

QCoro::Task<> BusCmdScreen::_selectVehicule() {
    Navigator* navigator = Navigator::of(this);
    // _picking blocks a second picker while one is open, as a double click would otherwise open
    // one.
    if (!navigator || _picking) co_return;
    _picking = true;
    QPointer<BusCmdScreen> self(this);
    const QVariant result = co_await navigator->push(routes::vehiculePickerScreen(kPickerTitle));
    // The form may be destroyed while the picker is open; self then reads null, and no member is
    // touched.
    if (!self) co_return;
    _picking = false;
    // A picker closed without a choice, or a vehicle without an id, leaves the previous choice in
    // place and returns focus to the field.
    if (result.canConvert<Vehicule>()) {
        const auto vehicule = result.value<Vehicule>();
        if (vehicule.id) {
            _selectedVehiculeId = *vehicule.id;
            _vehicule->setText(vehicule_text::vehiculeText(vehicule));
            draftChanged();
            _collector->lineEdit()->setFocus(Qt::OtherFocusReason);
            co_return;
        }
    }
    _vehicule->setFocus(Qt::OtherFocusReason);
}

bool BusCmdScreen::hasWork() const {
    // Any typed or chosen field of this form counts as work, on top of what the base class checks.
    return OrderForm::hasWork() || !_seatsField->text().isEmpty() || !_collector->text().isEmpty() ||
           _selectedVehiculeId != 0 || _selectedRoute.has_value();
}

void BusCmdScreen::reloadLists() {
    // Both lists this form depends on are requested again.
    menuCategorieProvider().getAllMenuCategories();
    routeProvider().getAllRoutes();
}

void BusCmdScreen::onAddPressed() {
    const Menu* menu = chips()->selectedMenu();
    // The add is refused while no menu is selected or no seat has been typed.
    if (!menu || _seats.isEmpty()) {
        showRefusal();
        return;
    }
    OrderItem line;
    line.menu = *menu;
    // The quantity is the number of seats; for example, two seats give "2".
    line.quantity = QString::number(_seats.size());
    line.unitPrice = menu->price.value_or(QStringLiteral("null"));
    line.seatNumbers = _seats.join(QStringLiteral(", "));
    line.comment = comment()->text();
    line.categoryName = chips()->selectedCategoryName();
    appendLine(std::move(line));
    showAdded();
    // The menu, seats and comment are reset so the next line starts empty, with focus back on the
    // chips.
    chips()->clearSelection();
    _seatsField->setText(QString());
    comment()->setText(QString());
    chips()->setFocus(Qt::OtherFocusReason);
}

void BusCmdScreen::onSavePressed() {
    // Further presses are ignored while a save is already under way.
    if (isSaving()) return;
    const bool complete = !commandes().isEmpty() && _selectedVehiculeId != 0 && _selectedRoute &&
                          _selectedRoute->id && !_collector->text().isEmpty();
    if (!complete) {
        showRefusal();
        return;
    }
    save();
}

QString BusCmdScreen::orderType() const {
    return order_type::kBus;
}

QCoro::Task<ApiResponse<Order>> BusCmdScreen::send(OrderDraft content, QString submissionId) {
    // The total is computed from the lines in the sent draft, not from the form, so lines added
    // afterwards are not counted.
    const double total = order_lines::moneyValue(order_lines::total(content.lines));
    return orderProvider().saveBusOrder(content.notes, content.lines, content.vehiculeId,
                                        content.routeId.value_or(0), content.collector, total,
                                        std::move(submissionId));
}

void BusCmdScreen::clearSaved(const SentSave& sent) {
    _selectedRoute.reset();
    // The vehicle and collector stay for the bus's next order. Setting index -1 fires
    // currentIndexChanged, which finds no route and only marks the draft changed.
    _destination->setCurrentIndex(-1);
    // Notes typed while the order was on its way belong to the next order.
    if (notes()->toPlainText() == sent.content.notes) notes()->clear();
    // The next order of the same bus starts at its destination.
    _destination->setFocus(Qt::OtherFocusReason);
}

void BusCmdScreen::fillDraft(OrderDraft& draft) const {
    draft.vehiculeId = _selectedVehiculeId;
    draft.vehiculeText = _vehicule->text();
    draft.collector = _collector->text();
    if (_selectedRoute) {
        draft.routeId = _selectedRoute->id;
        draft.routeName = _selectedRoute->name.value_or(QString());
    }
    // The seats are kept as raw text; applyDraft sets it back, and textChanged parses it again.
    draft.seats = _seatsField->text();
}

void BusCmdScreen::applyDraft(const OrderDraft& draft) {
    _selectedVehiculeId = draft.vehiculeId;
    _vehicule->setText(draft.vehiculeText);
    _collector->setText(draft.collector);
    _seatsField->setText(draft.seats);
    if (draft.routeId) {
        // Chosen again once the routes are there, if the route is still offered.
        _selectedRoute = BusRoute{.id = draft.routeId, .name = draft.routeName};
        _redrawDestination();
    }
}
