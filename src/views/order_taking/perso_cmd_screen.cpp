/*
 * Builds the personal-order form on the shared order-form base: customer name and phone, a
 * delivery-place field backed by the address list, then the base's menu, line, cart and closing
 * sections. Typing in the place field opens a floating suggestion list, driven from the field's
 * event filter. Picking a suggestion sets `_picked`, which stays only while the field shows that
 * address's text. Saves go through a free function that builds the request from the draft content
 * alone. The base freezes, clears and fills the customer fields through the overrides here.
 */
#include "views/order_taking/perso_cmd_screen.h"

#include "models/error_texts.h"
#include "models/order_status.h"
#include "providers/address_provider.h"
#include "providers/menu_categorie_provider.h"
#include "providers/order_provider.h"
#include "views/components/form_field.h"
#include "views/components/list_pages.h"
#include "views/components/progress_indicator.h"
#include "views/components/screen_frame.h"
#include "views/constants.h"
#include "views/order_taking/menu_chip_group.h"
#include "views/order_taking/order_lines.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStackedWidget>

namespace {

// The most rows the list is sized for; any further matches scroll inside it.
constexpr int kMaxShownSuggestions = 6;

}  // namespace

PersoCmdScreen::PersoCmdScreen(QWidget* parent)
    : OrderForm(QStringLiteral("PersoCmdScreen"), QStringLiteral("Commande - Personnelle"),
                QStringLiteral("personal_order"), false, parent) {
    column()->addWidget(constants::buildSectionTitle(QStringLiteral("Infos du Client")));
    _name = new FormField(QStringLiteral("Nom (Ex: Kerdane)"));
    _name->setObjectName(QStringLiteral("nameField"));
    _name->lineEdit()->setAccessibleName(QStringLiteral("Nom du client"));
    _phone = new FormField(QStringLiteral("Téléphone"));
    _phone->setObjectName(QStringLiteral("phoneField"));
    column()->addWidget(_name);
    screen_frame::addGap(column(), 12);
    column()->addWidget(_phone);
    screen_frame::addGap(column(), 12);
    connect(_name, &FormField::submitted, this, [this] { _phone->lineEdit()->setFocus(Qt::TabFocusReason); });
    for (FormField* typed : {_name, _phone})
        connect(typed->lineEdit(), &QLineEdit::textChanged, this, &PersoCmdScreen::draftChanged);

    _placePages = new QStackedWidget;
    _placePages->setObjectName(QStringLiteral("placeSection"));
    // The loading page must be added first: `_redrawAddresses` selects it by index 0.
    QWidget* loading = loadingPage("addressesLoading");
    _placeError = new QLabel;
    _placeError->setObjectName(QStringLiteral("addressesError"));
    _placeError->setWordWrap(true);
    _placeBox = new QWidget;
    auto* placeLayout = new QVBoxLayout(_placeBox);
    placeLayout->setContentsMargins(0, 0, 0, 0);
    placeLayout->setSpacing(4);
    auto* placeLabel = new QLabel(QStringLiteral("Lieu de livraison"));
    placeLabel->setFont(constants::font(13, 500));
    placeLayout->addWidget(placeLabel);
    _place = new QLineEdit;
    _place->setObjectName(QStringLiteral("placeField"));
    _place->setMinimumHeight(48);
    _place->setFont(constants::font(15));
    _place->setToolTip(QStringLiteral("Suggestions : ↑/↓ pour parcourir, Entrée pour choisir"));
    _place->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: none; border-radius: 8px; "
                                         "padding: 0 12px; }")
                              .arg(constants::kFieldGrey.name()));
    // The form watches the field for arrow keys, Enter, Esc, focus loss and moves, to drive the
    // floating list.
    _place->installEventFilter(this);
    placeLabel->setBuddy(_place);
    placeLayout->addWidget(_place);
    // textChanged also fires when the text is set from code (a pick, a draft, a clear), so the
    // pick check and the draft record run for those too.
    connect(_place, &QLineEdit::textChanged, this, &PersoCmdScreen::_placeEdited);
    // textEdited fires only for the user's typing, so a pick or a restored draft does not reopen
    // the list.
    connect(_place, &QLineEdit::textEdited, this, [this] { _showSuggestions(); });
    _placePages->addWidget(loading);
    _placePages->addWidget(_placeError);
    _placePages->addWidget(_placeBox);
    column()->addWidget(_placePages);

    // Floats over the form under the field; it never takes the focus from the field.
    _suggestions = new QListWidget(this);
    _suggestions->setObjectName(QStringLiteral("suggestions"));
    _suggestions->setFocusPolicy(Qt::NoFocus);
    _suggestions->setFont(constants::font(14));
    _suggestions->setStyleSheet(
        QStringLiteral("QListWidget { background: white; border: 1px solid %1; "
                       "border-radius: 6px; } QListWidget::item { padding: 6px 10px; } "
                       "QListWidget::item:selected { background: %2; color: black; }")
            .arg(constants::kFieldGrey.name(), constants::kLightGreen.name()));
    _suggestions->hide();
    connect(_suggestions, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { pickSuggestion(_suggestions->row(item)); });

    addMenuSection();
    addLineButtons();
    addCartSection(false);
    addClosingSection();

    // Focus moves on to the comment only when the chips had the keyboard focus.
    connect(chips(), &MenuChipGroup::chosen, this, [this] {
        if (chips()->hasFocus()) comment()->lineEdit()->setFocus(Qt::TabFocusReason);
    });
    setTabOrder(_name->lineEdit(), _phone->lineEdit());
    setTabOrder(_phone->lineEdit(), _place);
    setTabOrder(_place, chips());
    setTabOrder(chips(), comment()->lineEdit());
    // Called once now as well, so the place section matches whatever state the provider already
    // holds.
    connect(&addressProvider(), &Notifier::changed, this, &PersoCmdScreen::_redrawAddresses);
    _redrawAddresses();
}

PersoCmdScreen::~PersoCmdScreen() {
    endDraft();
}

void PersoCmdScreen::showEvent(QShowEvent* event) {
    OrderForm::showEvent(event);
    // std::exchange makes this true after the first show, so the name field gets the focus only on
    // that first show.
    if (!std::exchange(_focusGiven, true)) _name->lineEdit()->setFocus(Qt::OtherFocusReason);
}

void PersoCmdScreen::_redrawAddresses() {
    const auto& state = addressProvider().state();
    // With data, the list is replaced and the field shown; on error or while loading, `_addresses`
    // keeps its last content.
    if (state.hasData()) {
        _addresses = state.data();
        _placePages->setCurrentWidget(_placeBox);
        return;
    }
    // The field is about to be hidden, so its list must not stay floating.
    _hideSuggestions();
    if (state.hasError()) {
        _placeError->setText(errorText(state.error()));
        _placePages->setCurrentWidget(_placeError);
    } else {
        _placePages->setCurrentIndex(0);
    }
}

qint64 PersoCmdScreen::selectedAddressId() const {
    return _picked && _picked->id ? *_picked->id : 0;
}

void PersoCmdScreen::_placeEdited(const QString& text) {
    // The picked id goes with the picked text only: any other text, even that of another known
    // address pasted at once, is a place of its own.
    if (_picked && text.compare(_picked->address.value_or(QString()), Qt::CaseInsensitive) != 0)
        _picked.reset();
    if (text.isEmpty()) _hideSuggestions();
    draftChanged();
}

void PersoCmdScreen::_showSuggestions() {
    _offered = order_lines::addressSuggestions(_addresses, _place->text());
    _suggestions->clear();
    // A hidden field (its page not shown) gets no list even when there are matches.
    if (_offered.isEmpty() || !_place->isVisible()) {
        _hideSuggestions();
        return;
    }
    for (const Addresse& address : _offered) _suggestions->addItem(address.address.value_or(QString()));
    // The field moves when anything between it and the form is resized or scrolled.
    for (QWidget* widget = _place->parentWidget(); widget && widget != this; widget = widget->parentWidget())
        widget->installEventFilter(this);
    _placeSuggestions();
    _suggestions->show();
    _suggestions->raise();
}

void PersoCmdScreen::_placeSuggestions() {
    // Read after the items are added, so row 0 exists; with 10 matches and 30-pixel rows the
    // height is 6 × 30 + 6 = 186.
    const int rowHeight = _suggestions->sizeHintForRow(0);
    const int shown = std::min<int>(static_cast<int>(_offered.size()), kMaxShownSuggestions);
    // A point 2 pixels below the field, mapped into the form's coordinates, where the list lives.
    const QPoint below = _place->mapTo(this, QPoint(0, _place->height() + 2));
    _suggestions->setGeometry(below.x(), below.y(), _place->width(), shown * rowHeight + 6);
}

void PersoCmdScreen::_hideSuggestions() {
    _suggestions->hide();
    // With no current row, the first Down goes to row 0 and Enter picks nothing.
    _suggestions->setCurrentRow(-1);
}

void PersoCmdScreen::pickSuggestion(int row) {
    if (row < 0 || row >= _offered.size()) return;
    // `_picked` is set before the text, so `_placeEdited` sees the matching text and keeps the
    // pick.
    _picked = _offered[row];
    _place->setText(_picked->address.value_or(QString()));
    _hideSuggestions();
    _place->setFocus(Qt::OtherFocusReason);
}

bool PersoCmdScreen::eventFilter(QObject* watched, QEvent* event) {
    // The list follows the field when the field or any widget containing it is resized or moved.
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) && _suggestions->isVisible() &&
        (watched == _place ||
         (watched->isWidgetType() && static_cast<QWidget*>(watched)->isAncestorOf(_place))))
        _placeSuggestions();
    if (watched == _place && event->type() == QEvent::FocusOut) {
        // A click in the list keeps the focus in the field; any other move closes it.
        _hideSuggestions();
    }
    if (watched == _place && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool open = _suggestions->isVisible();
        switch (key->key()) {
            case Qt::Key_Down:
            case Qt::Key_Up: {
                if (!open) _showSuggestions();
                // There are no matches: the key is swallowed without moving the cursor.
                if (!_suggestions->isVisible()) return true;
                const int count = _suggestions->count();
                const int row = _suggestions->currentRow();
                const int next =
                    key->key() == Qt::Key_Down ? (row + 1) % count : (row <= 0 ? count - 1 : row - 1);
                _suggestions->setCurrentRow(next);
                return true;
            }
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (open && _suggestions->currentRow() >= 0) {
                    pickSuggestion(_suggestions->currentRow());
                } else {
                    // Enter picks nothing: the text is a place of its own.
                    _picked.reset();
                    _hideSuggestions();
                }
                // Enter is always consumed here, so it goes no further than this filter.
                return true;
            case Qt::Key_Escape:
                if (open) {
                    _hideSuggestions();
                    return true;
                }
                // Esc with the list closed is left to the base's handling.
                break;
            default:
                break;
        }
    }
    return OrderForm::eventFilter(watched, event);
}

QString PersoCmdScreen::_placeText() const {
    // While the addresses are loading or failed, the field is hidden, so its text counts as empty
    // and a save is refused.
    return addressProvider().state().hasData() ? _place->text() : QString();
}

bool PersoCmdScreen::hasWork() const {
    return OrderForm::hasWork() || !_name->text().isEmpty() || !_phone->text().isEmpty() ||
           !_place->text().isEmpty();
}

void PersoCmdScreen::reloadLists() {
    // Both lists the form shows; the same call is made after a send so that a new place appears.
    menuCategorieProvider().getAllMenuCategories();
    addressProvider().getAllAddresses();
}

void PersoCmdScreen::onAddPressed() {
    const Menu* menu = chips()->selectedMenu();
    if (!menu) {
        showRefusal();
        return;
    }
    OrderItem line;
    line.menu = *menu;
    // A personal line is always one unit of one menu.
    line.quantity = QStringLiteral("1");
    line.unitPrice = menu->price.value_or(QStringLiteral("null"));
    line.comment = comment()->text();
    line.categoryName = chips()->selectedCategoryName();
    appendLine(std::move(line));
    showAdded();
    // The selection is cleared and the focus returned to the chips, ready for the next line.
    chips()->clearSelection();
    chips()->setFocus(Qt::OtherFocusReason);
}

void PersoCmdScreen::onSavePressed() {
    // A second press during a save is ignored.
    if (isSaving()) return;
    if (commandes().isEmpty() || _name->text().isEmpty() || _phone->text().isEmpty() ||
        _placeText().isEmpty()) {
        showRefusal();
        return;
    }
    save();
}

QString PersoCmdScreen::orderType() const {
    return order_type::kPersonal;
}

namespace {

// A free function using only its arguments, so a resend builds the same request and the call can
// finish after the form is gone.
QCoro::Task<ApiResponse<Order>> sendPersonal(OrderDraft content, QString submissionId) {
    // The total is computed from the sent lines themselves; for example, two lines of 1250 cents
    // give 25.0.
    const double total = order_lines::moneyValue(order_lines::total(content.lines));
    ApiResponse<Order> response = co_await orderProvider().saveIndividualOrder(
        content.place, content.pickedAddressId.value_or(0), content.notes, content.lines, content.name,
        content.phone, total, std::move(submissionId));
    // The order, and with it a new place, may be recorded; the holder outlives the form.
    if (!response.error || errors::isUnconfirmed(response.error)) addressProvider().getAllAddresses();
    co_return response;
}

}  // namespace

QCoro::Task<ApiResponse<Order>> PersoCmdScreen::send(OrderDraft content, QString submissionId) {
    return sendPersonal(std::move(content), std::move(submissionId));
}

void PersoCmdScreen::freezeSent(bool frozen) {
    // The customer's fields hold what is being sent: a correction typed now would be wiped unsent.
    for (QLineEdit* field : {_name->lineEdit(), _phone->lineEdit(), _place}) field->setReadOnly(frozen);
    notes()->setReadOnly(frozen);
}

void PersoCmdScreen::clearSaved(const SentSave& /*sent*/) {
    // Only the customer's fields and the notes are cleared here; clearing the place also drops the
    // pick, which is reset explicitly as well.
    _name->setText(QString());
    _phone->setText(QString());
    _place->setText(QString());
    _picked.reset();
    notes()->clear();
    _name->lineEdit()->setFocus(Qt::OtherFocusReason);
}

void PersoCmdScreen::fillDraft(OrderDraft& draft) const {
    draft.name = _name->text();
    draft.phone = _phone->text();
    draft.place = _place->text();
    // Without a pick, the draft's address id and text are left untouched.
    if (_picked) {
        draft.pickedAddressId = _picked->id;
        draft.pickedAddressText = _picked->address.value_or(QString());
    }
}

void PersoCmdScreen::applyDraft(const OrderDraft& draft) {
    _name->setText(draft.name);
    _phone->setText(draft.phone);
    _place->setText(draft.place);
    // After the text: a text put in the field forgets the pick unless it is the picked one.
    if (draft.pickedAddressId)
        _picked = Addresse{.id = draft.pickedAddressId, .address = draft.pickedAddressText};
}
