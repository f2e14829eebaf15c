/*
 * Base widget for order-entry screens: it builds the shared sections (menu chips, line comment and
 * add button, cart cards, notes, the panel for unconfirmed saves, the save button), keeps cart
 * lines with serials, and keeps a draft through a DraftKeeper that pulls `_snapshot`. A save runs
 * as a chain of coroutines: `_beginSave` freezes the form and records the submission, `_send`
 * calls the subclass's `send`, and `_settle` branches on the reply into `_recorded`, `_refused`, a
 * resendable state, or `_lookForSent`, which searches the reloaded order list. The coroutines
 * carry a `QPointer` and a self-contained `SentSave`, so a save outlives its form and then settles
 * the stored draft through `DraftHandle`. A restored draft that carries a `Sent` record starts the
 * same check again.
 */
#include "views/order_taking/order_form.h"

#include "core/laravel_date.h"
#include "models/error_texts.h"
#include "platform/clock.h"
#include "providers/menu_categorie_provider.h"
#include "providers/order_provider.h"
#include "providers/session.h"
#include "views/components/choice_dialog.h"
#include "views/components/draft_keeper.h"
#include "views/components/form_field.h"
#include "views/components/icons.h"
#include "views/components/list_pages.h"
#include "views/components/primary_button.h"
#include "views/components/progress_indicator.h"
#include "views/components/saves_out.h"
#include "views/components/screen_frame.h"
#include "views/components/shortcuts.h"
#include "views/components/snack_bar.h"
#include "views/components/window_overlay.h"
#include "views/constants.h"
#include "views/navigator.h"
#include "views/order_taking/menu_chip_group.h"
#include "views/order_taking/order_lines.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPromise>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <QCoro/QCoroFuture>

#include <algorithm>

namespace {

// Built outside the coroutines: GCC 12 cannot take a braced list of records inside one.
QList<DialogButton> abandonButtons(bool keepsDrafts) {
    // Without a kept draft only "Non" and "Oui" are offered; otherwise "later" sits between them.
    // The third field is the answer string that `_requestClose` compares.
    if (!keepsDrafts)
        return {{QStringLiteral("Non"), constants::kDarkGrey, QStringLiteral("non")},
                {QStringLiteral("Oui"), constants::kOrange, QStringLiteral("oui")}};
    return {{QStringLiteral("Non"), constants::kDarkGrey, QStringLiteral("non")},
            {QStringLiteral("Garder pour plus tard"), constants::kDarkGrey, QStringLiteral("later")},
            {QStringLiteral("Oui"), constants::kOrange, QStringLiteral("oui")}};
}

// Word-wrapped grey 13-pt label, used on cart cards for the category name and the seats.
QLabel* greyText(const QString& text) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setFont(constants::font(13));
    label->setStyleSheet(QStringLiteral("color: #757575;"));
    return label;
}

}  // namespace

// The section builders below all add to `_column`, which is only set here, so they must run after
// this constructor.
OrderForm::OrderForm(const QString& objectName, const QString& title, const QString& draftName,
                     bool seatsOnCards, QWidget* parent)
    : QWidget(parent), _seatsOnCards(seatsOnCards) {
    setObjectName(objectName);
    // The keeper gets draft bytes only through `_snapshot`, so whatever `_snapshot` leaves out is
    // never kept.
    _draft = new DraftKeeper(
        draftName, [this] { return _snapshot(); }, this);
    QVBoxLayout* layout = screen_frame::screenLayout(this);
    QWidget* bar = screen_frame::addTopBar(this, layout, {.title = title, .back = true});
    // The back arrow asks first, like Esc, when there is typed work to lose.
    if (auto* back = bar->findChild<QToolButton*>(QStringLiteral("backButton"))) {
        // Drops every slot on the back button's click, including the top bar's own, so a click can
        // no longer leave without asking.
        disconnect(back, &QToolButton::clicked, nullptr, nullptr);
        connect(back, &QToolButton::clicked, this, [this] { _requestClose(); });
    }
    auto* refresh = new QToolButton;
    refresh->setObjectName(QStringLiteral("refreshButton"));
    refresh->setIcon(materialIcon(QStringLiteral("refresh"), constants::kBrandOrange));
    refresh->setIconSize(QSize(constants::kIconSize, constants::kIconSize));
    refresh->setAutoRaise(true);
    refresh->setFixedSize(40, 40);
    refresh->setCursor(Qt::PointingHandCursor);
    refresh->setToolTip(shortcuts::tip(QStringLiteral("Actualiser"), shortcuts::Id::Reload));
    refresh->setAccessibleName(refresh->toolTip());
    connect(refresh, &QToolButton::clicked, this, [this] { reloadLists(); });
    screen_frame::addTopBarAction(bar, refresh);

    // `_scroll` is filled through the out-parameter; the focus follower and `_showUnsettled`
    // scroll it.
    _column = screen_frame::addScrollingColumn(layout, QMargins(16, 8, 16, 24), screen_frame::kFormMaxWidth,
                                               &_scroll);

    // `WidgetWithChildrenShortcut` scopes both shortcuts to this form, so they fire only while
    // focus is inside it.
    connect(shortcuts::add(shortcuts::Id::SaveOrder, this, Qt::WidgetWithChildrenShortcut),
            &QShortcut::activated, this, [this] { onSavePressed(); });
    connect(shortcuts::add(shortcuts::Id::Reload, this, Qt::WidgetWithChildrenShortcut),
            &QShortcut::activated, this, [this] { reloadLists(); });

    // The scroll area follows the focus, so a form walked with Tab never hides the field being typed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Only widgets inside the scrolled content are followed, kept 16 px from the sides and 24
        // px from the top and bottom.
        if (now && _scroll->widget() && _scroll->widget()->isAncestorOf(now))
            _scroll->ensureWidgetVisible(now, 16, 24);
    });
    // Fires before `addMenuSection` too; `_redrawMenus` returns early until `_menuPages` exists.
    connect(&menuCategorieProvider(), &Notifier::changed, this, &OrderForm::_redrawMenus);
}

void OrderForm::addMenuSection() {
    _column->addWidget(constants::buildSectionTitle(QStringLiteral("Ajouter une commande")));
    // Page order matters: index 0 is the loading page, which `_redrawMenus` selects by index when
    // there is neither data nor error.
    _menuPages = new QStackedWidget;
    _menuPages->setObjectName(QStringLiteral("menuSection"));
    QWidget* loading = loadingPage("menusLoading");
    _menuError = new QLabel;
    _menuError->setObjectName(QStringLiteral("menusError"));
    _menuError->setWordWrap(true);
    _chips = new MenuChipGroup;
    _menuPages->addWidget(loading);
    _menuPages->addWidget(_menuError);
    _menuPages->addWidget(_chips);
    _column->addWidget(_menuPages);
    // Shows the provider's current state at once instead of waiting for its next change.
    _redrawMenus();
}

void OrderForm::addLineButtons() {
    screen_frame::addGap(_column, 12);
    _comment = new FormField(QStringLiteral("Ex : 1 bisssap et 2 Citrons"));
    _comment->setObjectName(QStringLiteral("commentField"));
    _comment->lineEdit()->setAccessibleName(QStringLiteral("Commentaire de la ligne"));
    // Every keystroke in the line comment feeds the draft, even before a line is added.
    connect(_comment->lineEdit(), &QLineEdit::textChanged, this, &OrderForm::draftChanged);
    _column->addWidget(_comment);
    // Enter in the comment field adds the line, as the button does.
    connect(_comment, &FormField::submitted, this, [this] { onAddPressed(); });
    screen_frame::addGap(_column, 12);
    _addButton = new PrimaryButton(QStringLiteral("Ajouter"));
    _addButton->setObjectName(QStringLiteral("addButton"));
    _addButton->setToolTip(QStringLiteral("Ajouter la ligne (Entrée dans les sièges ou le commentaire)"));
    connect(_addButton, &QPushButton::clicked, this, [this] { onAddPressed(); });
    _column->addWidget(_addButton);
    screen_frame::addGap(_column, 8);
}

// The total label is optional; `_redrawCart` skips it when `_total` stays null.
void OrderForm::addCartSection(bool withTotal) {
    auto* row = new QHBoxLayout;
    row->addWidget(constants::buildSectionTitle(QStringLiteral("Commandes en cours")));
    row->addStretch(1);
    if (withTotal) {
        _total = new QLabel;
        _total->setObjectName(QStringLiteral("totalLabel"));
        _total->setFont(constants::font(16, 700));
        _total->setStyleSheet(QStringLiteral("color: %1;").arg(constants::kGreen.name()));
        row->addWidget(_total);
    }
    _column->addLayout(row);
    _cards = new QVBoxLayout;
    _cards->setSpacing(8);
    _column->addLayout(_cards);
    // First draw of the (possibly empty) cart; it also calls `draftChanged`.
    _redrawCart();
}

void OrderForm::addClosingSection() {
    screen_frame::addGap(_column, 12);
    _notes = new QPlainTextEdit;
    _notes->setObjectName(QStringLiteral("notesField"));
    _notes->setAccessibleName(QStringLiteral("Notes globales"));
    _notes->setPlaceholderText(QStringLiteral("Notes globales (optionnel)"));
    // Tab leaves the notes instead of inserting a tab, keeping keyboard walking through the form.
    _notes->setTabChangesFocus(true);
    connect(_notes, &QPlainTextEdit::textChanged, this, &OrderForm::draftChanged);
    _notes->setFont(constants::font(15));
    const int lineHeight = QFontMetrics(_notes->font()).lineSpacing();
    // Four text lines plus 20 px for padding and frame: with a 19 px line spacing the field is 96
    // px high.
    _notes->setFixedHeight(4 * lineHeight + 20);
    _notes->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; border: none; border-radius: 8px; "
                                         "padding: 4px 8px; }")
                              .arg(constants::kFieldGrey.name()));
    _column->addWidget(_notes);
    screen_frame::addGap(_column, 16);
    // Hidden until `_showUnsettled` gets a state other than None.
    _unsettledPanel = new QFrame;
    _unsettledPanel->setObjectName(QStringLiteral("unsettledPanel"));
    _unsettledPanel->setStyleSheet(QStringLiteral("#unsettledPanel { background: %1; border-radius: 10px; }")
                                       .arg(constants::kLightGrey.name()));
    auto* unsettled = new QVBoxLayout(_unsettledPanel);
    unsettled->setContentsMargins(12, 10, 12, 10);
    unsettled->setSpacing(8);
    _unsettledText = new QLabel;
    _unsettledText->setObjectName(QStringLiteral("unsettledText"));
    _unsettledText->setWordWrap(true);
    _unsettledText->setFont(constants::font(14));
    unsettled->addWidget(_unsettledText);
    _retryButton = new PrimaryButton(QString());
    _retryButton->setObjectName(QStringLiteral("retryButton"));
    connect(_retryButton, &QPushButton::clicked, this, [this] {
        // Unknown only offers another look, never a resend; every other visible state resends the
        // held save under its same submission id.
        if (!_sentSave) return;
        if (_unsettled == Unsettled::Unknown)
            _lookForSent(this, *_sentSave);
        else
            _sendAgain();
    });
    unsettled->addWidget(_retryButton);
    _mineButton = new PrimaryButton(QStringLiteral("Oui, c'est la mienne"));
    _mineButton->setObjectName(QStringLiteral("mineButton"));
    connect(_mineButton, &QPushButton::clicked, this, [this] {
        // Only a Candidate can be claimed: the user accepts the listed order as this one, and
        // `_candidateId` becomes the confirmed id.
        if (!_sentSave || _unsettled != Unsettled::Candidate) return;
        showSuccess(this, QStringLiteral("Commande déjà enregistrée"));
        _recorded(this, *_sentSave, _candidateId);
    });
    unsettled->addWidget(_mineButton);
    _unsettledPanel->hide();
    _column->addWidget(_unsettledPanel);
    screen_frame::addGap(_column, 8);
    _saveButton = new BusyButton(new PrimaryButton(materialIcon(QStringLiteral("save"), constants::kWhite),
                                                   QStringLiteral("Enregistrer"), 16, 600));
    _saveButton->setObjectName(QStringLiteral("saveButton"));
    _saveButton->button()->setToolTip(
        shortcuts::tip(QStringLiteral("Enregistrer la commande"), shortcuts::Id::SaveOrder));
    connect(_saveButton, &BusyButton::clicked, this, [this] { onSavePressed(); });
    _column->addWidget(_saveButton);
    _column->addStretch(1);
}

// Cart items in display order, without their serials.
QList<OrderItem> OrderForm::commandes() const {
    QList<OrderItem> items;
    for (const Line& line : _lines) items.append(line.item);
    return items;
}

// Serials only grow, so two identical lines still differ; `removeLines` uses them to drop exactly
// the lines a save sent.
void OrderForm::appendLine(OrderItem line) {
    _lines.append({_nextSerial++, std::move(line)});
    _redrawCart();
}

QList<quint64> OrderForm::lineSerials() const {
    QList<quint64> serials;
    for (const Line& line : _lines) serials.append(line.serial);
    return serials;
}

// Serials no longer in the cart are ignored, as are duplicates in `serials`.
void OrderForm::removeLines(const QList<quint64>& serials) {
    _lines.removeIf([&](const Line& line) { return serials.contains(line.serial); });
    _redrawCart();
}

// `position` is the index captured by the card's delete button; anything out of range is ignored.
void OrderForm::_removeCommande(int position) {
    if (position < 0 || position >= _lines.size()) return;
    _lines.removeAt(position);
    _redrawCart();
    // The focus stays among the delete buttons, or goes back to the chips when none is left.
    const QList<QToolButton*> buttons = findChildren<QToolButton*>(QStringLiteral("deleteLineButton"));
    // Picks the button at the same index, clamped to the last: removing position 2 of 3 leaves 2
    // buttons and focuses index 1.
    if (!buttons.isEmpty())
        buttons.value(std::min<int>(position, static_cast<int>(buttons.size()) - 1))
            ->setFocus(Qt::OtherFocusReason);
    else if (_chips)
        _chips->setFocus(Qt::OtherFocusReason);
}

void OrderForm::_redrawCart() {
    // Every cart change marks the draft changed, even before the card layout exists.
    draftChanged();
    if (_total)
        _total->setText(order_lines::moneyText(order_lines::total(commandes())) + QStringLiteral(" FCFA"));
    // Before `addCartSection` there is no layout: only the draft and the total are updated.
    if (!_cards) return;
    // Old cards are deleted at once, not later, so the `findChildren` in `_removeCommande` sees
    // only the new delete buttons.
    while (QLayoutItem* item = _cards->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Each delete button captures its index; because every change redraws all cards, the captured
    // index always matches `_lines`.
    for (int position = 0; position < _lines.size(); ++position) {
        const OrderItem& line = _lines[position].item;
        auto* card = new QFrame;
        card->setObjectName(QStringLiteral("lineCard"));
        card->setStyleSheet(QStringLiteral("#lineCard { background: %1; border-radius: 10px; }")
                                .arg(constants::kLightGrey.name()));
        auto* layout = new QVBoxLayout(card);
        layout->setContentsMargins(12, 8, 6, 8);
        layout->setSpacing(2);
        if (line.categoryName) layout->addWidget(greyText(*line.categoryName));
        auto* head = new QHBoxLayout;
        // Falls back to "Menu" when the line has no menu or the menu has no name.
        const QString menuName = line.menu && line.menu->name ? *line.menu->name : QStringLiteral("Menu");
        auto* title = new QLabel(line.quantity + QStringLiteral(" x ") + menuName);
        title->setObjectName(QStringLiteral("lineTitle"));
        title->setWordWrap(true);
        title->setFont(constants::font(15, 700));
        head->addWidget(title, 1);
        auto* remove = new QToolButton;
        remove->setObjectName(QStringLiteral("deleteLineButton"));
        remove->setIcon(materialIcon(QStringLiteral("delete"), constants::kRed));
        remove->setIconSize(QSize(22, 22));
        remove->setAutoRaise(true);
        remove->setCursor(Qt::PointingHandCursor);
        remove->setToolTip(QStringLiteral("Supprimer cette ligne (Entrée ou Espace)"));
        remove->setAccessibleName(QStringLiteral("Supprimer ") + menuName);
        remove->setFocusPolicy(Qt::StrongFocus);
        connect(remove, &QToolButton::clicked, this, [this, position] { _removeCommande(position); });
        head->addWidget(remove);
        layout->addLayout(head);
        // The seats line appears only on forms built with `seatsOnCards`, and shows empty when the
        // line has no seats.
        if (_seatsOnCards)
            layout->addWidget(greyText(QStringLiteral("Sièges : ") + line.seatNumbers.value_or(QString())));
        // An absent or empty comment adds no label.
        if (!line.comment.value_or(QString()).isEmpty()) {
            auto* comment = new QLabel(QStringLiteral("Commentaire : ") + *line.comment);
            comment->setWordWrap(true);
            comment->setFont(constants::font(13));
            layout->addWidget(comment);
        }
        _cards->addWidget(card);
    }
}

// Chooses the page from the provider state: data shows the chips, an error shows its text,
// anything else shows the loading page.
void OrderForm::_redrawMenus() {
    if (!_menuPages) return;
    const auto& state = menuCategorieProvider().state();
    if (state.hasData()) {
        // Restored lines are checked against the menus before the chips receive them.
        _checkRestoredLines();
        _chips->setCategories(state.data());
        _menuPages->setCurrentWidget(_chips);
    } else if (state.hasError()) {
        _menuError->setText(errorText(state.error()));
        _menuPages->setCurrentWidget(_menuError);
    } else {
        _menuPages->setCurrentIndex(0);
    }
}

// Subclass fields come from `fillDraft`; the line comment is not part of the content, only
// `_snapshot` adds it.
OrderDraft OrderForm::_content() const {
    OrderDraft content;
    fillDraft(content);
    content.notes = _notes->toPlainText();
    content.lines = commandes();
    return content;
}

// Snapshots the form into a `SentSave` that needs nothing more from the form; the state change and
// the draft write happen before the request goes out.
OrderForm::SentSave OrderForm::_beginSave() {
    OrderDraft content = _content();
    // The submission is recomputed from the previous one, the content to send and the clock; its
    // id goes with the request and its `pressedAt` into the record.
    _submission = submission::forContent(_submission, content.sentContent(), Clock::current().now());
    SentOrder order{.type = orderType(),
                    .vehiculeId = content.vehiculeId,
                    .customerName = content.name,
                    .customerPhone = content.phone,
                    .lines = content.lines,
                    .pressedAt = _submission->pressedAt,
                    .routeId = content.routeId,
                    .collector = content.collector,
                    .place = content.place,
                    .notes = content.notes};
    // The order list known at the press is kept only when the provider has data; `listKnown` tells
    // the two cases apart.
    if (const auto& list = orderProvider().state(); list.hasData()) {
        order.listedAtPress = list.data();
        order.listKnown = true;
    }
    // The bars of a form closed meanwhile still show in its window.
    SentSave sent{std::move(order),
                  std::move(content),
                  *_submission,
                  lineSerials(),
                  WindowOverlay::hostWindowFor(this),
                  {_draft->store(), _draft->form()}};
    // The form keeps its own copy; the returned copy travels through the coroutines.
    _sentSave = sent;
    _showUnsettled(Unsettled::None);
    _saving = true;
    _saveButton->setBusy(true);
    // Busy and frozen until `_finishSaving`, or until an unsettled state changes the save button.
    freezeSent(true);
    // Written now, not a moment later: a draft of a sent order must know it was sent.
    draftChanged();
    // Since `_sentSave` is already set, this write stores the `Sent` record with the draft.
    _draft->writeNow();
    return sent;
}

// `_beginSave` runs fully before the first suspension, so the form is still alive when it is
// called.
QCoro::Task<> OrderForm::save() {
    QPointer<OrderForm> self(this);
    co_await _send(self, _beginSave());
}

// Resends the held save under its unchanged submission id; ignored while a save is running. The
// returned task is not awaited.
void OrderForm::_sendAgain() {
    if (!_sentSave || _saving) return;
    _showUnsettled(Unsettled::None);
    _saving = true;
    _saveButton->setBusy(true);
    freezeSent(true);
    _send(this, *_sentSave);
}

// `SavesOut` brackets the whole send, settling included, under the draft's name; `_offerDraft`
// waits on it before offering that draft.
QCoro::Task<> OrderForm::_send(QPointer<OrderForm> form, SentSave sent) {
    SavesOut::instance().begin(sent.draft.name());
    // The request starts before the first suspension, while `form` is still valid; nothing after
    // it dereferences `form` without a check.
    QCoro::Task<ApiResponse<Order>> sending = form->send(sent.content, sent.submission.id);
    ApiResponse<Order> response = co_await std::move(sending);
    // The name is copied because `sent` is moved into `_settle`.
    const QString name = sent.draft.name();
    co_await _settle(std::move(form), std::move(sent), std::move(response));
    SavesOut::instance().end(name);
}

void OrderForm::_finishSaving() {
    _saving = false;
    _saveButton->setBusy(false);
    _saveButton->setEnabled(true);
    freezeSent(false);
}

QCoro::Task<> OrderForm::_settle(QPointer<OrderForm> form, SentSave sent, ApiResponse<Order> response) {
    // An unconfirmed error means the reply was lost, so the order may or may not exist on the
    // backend.
    const bool unconfirmed = errors::isUnconfirmed(response.error);
    // Refused before it reached the backend this time; an earlier send of the same id may have.
    const bool unsent = response.error == errors::kConnection;
    // Success: the id comes from the reply's data when present and is noted as confirmed.
    if (!response.error) {
        if (sent.host)
            showSuccess(sent.host, response.message.value_or(QStringLiteral("Commande enregistrée.")));
        _recorded(form, sent, response.data ? response.data->id : std::nullopt);
        co_return;
    }
    if (sent.host) showError(sent.host, *response.error);
    // A definite error: a refusal resets the submission on a live form, or drops only the `Sent`
    // record from the stored draft of a closed one; a connection error just ends the save, keeping
    // `_sentSave`.
    if (!unconfirmed) {
        if (!unsent) {
            if (form)
                form->_refused(sent);
            else
                sent.draft.forgetSent(sent.submission.id);
        } else if (form) {
            form->_finishSaving();
        }
        co_return;
    }
    // With keys honoured, a resend under the same id cannot make a second order, so "Renvoyer" is
    // offered and Save is disabled to keep a new id from going out.
    if (session::backendHonoursKeys().value_or(false)) {
        if (form) {
            form->_showUnsettled(Unsettled::Resendable);
            form->_finishSaving();
            form->_saveButton->setEnabled(false);
        }
        co_return;
    }
    // Without that guarantee, the order list is searched for the order instead.
    co_await _lookForSent(std::move(form), std::move(sent));
}

namespace {

// Shared by every form: `setSecondLookDelay` changes it for all of them.
std::chrono::milliseconds g_secondLookDelay = OrderForm::kSecondLookDelay;

// Waits on the clock, so that tests need not.
QCoro::Task<> pause(std::chrono::milliseconds delay) {
    // The coroutine waits on this promise's future, which the clock's callback finishes after
    // `delay`; the callback is tied to the application object.
    QPromise<void> promise;
    QFuture<void> done = promise.future();
    promise.start();
    Clock::current().callAfter(
        delay, qApp, [promise = std::make_shared<QPromise<void>>(std::move(promise))] { promise->finish(); });
    co_await done;
}

}  // namespace

// Changes the pause before the second look for every form from then on.
void OrderForm::setSecondLookDelay(std::chrono::milliseconds delay) {
    g_secondLookDelay = delay;
}

QCoro::Task<> OrderForm::_lookForSent(QPointer<OrderForm> form, SentSave sent) {
    // `sent.order` is passed through `sent_order::keepIdsOnly` before it is compared with the
    // list.
    sent_order::keepIdsOnly(sent.order);
    // "Enregistrer" stays disabled meanwhile: one press never makes two orders.
    if (form) form->_showUnsettled(Unsettled::Checking);
    // Twice, a few seconds apart: a backend may list an order a moment after it answered.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt > 0) co_await pause(g_secondLookDelay);
        // The whole order list is reloaded before each look.
        co_await orderProvider().reconcileWhole();
        const auto& list = orderProvider().state();
        // No list to look in stops the search; the form then ends in Unknown.
        if (!list.hasData()) break;
        const sent_order::Look found =
            sent_order::look(sent.order, list.data(), session::backendClockOffsetMs());
        // A recorded match counts as success even when the form is gone, and settles the stored
        // draft.
        if (found.outcome == sent_order::Look::Outcome::Recorded) {
            if (sent.host) showSuccess(sent.host, QStringLiteral("Commande déjà enregistrée"));
            _recorded(form, sent, found.order->id);
            co_return;
        }
        // A candidate needs the user's answer, so with the form gone nothing happens and the draft
        // stays.
        if (found.outcome == sent_order::Look::Outcome::Candidate) {
            if (!form) co_return;
            // Creation time shown as local HH:mm; an unparsable date leaves it empty, which picks
            // the message without a time.
            const auto created = parseLaravelDate(found.order->createdAt.value_or(QString()));
            form->_showUnsettled(
                Unsettled::Candidate,
                created ? created->dateTime.toLocalTime().toString(QStringLiteral("HH:mm")) : QString());
            form->_candidateId = found.order->id;
            co_return;
        }
        // A closed form gets no second look after a first miss.
        if (attempt == 0 && !form) break;
    }
    // Not found, or no list to look in: the draft stays either way.
    if (!form) co_return;
    // NotFound means the list was read and lacked the order, so Save comes back; Unknown leaves
    // Save disabled and `_saving` set, since the order may exist.
    if (orderProvider().state().hasData()) {
        form->_showUnsettled(Unsettled::NotFound);
        form->_finishSaving();
    } else {
        form->_showUnsettled(Unsettled::Unknown);
    }
}

void OrderForm::_showUnsettled(Unsettled state, const QString& candidateTime) {
    _unsettled = state;
    // Any state but None shows the panel.
    _unsettledPanel->setVisible(state != Unsettled::None);
    // On a long form the panel sits below the notes, out of view: bring it in once laid out.
    if (state != Unsettled::None) {
        // Deferred to the event loop, so it runs after this call's text and button changes.
        QTimer::singleShot(0, _unsettledPanel, [this] {
            // Its new text may not be laid out yet: its height must be the one shown.
            if (QLayout* layout = _scroll->widget()->layout()) layout->activate();
            _scroll->ensureWidgetVisible(_unsettledPanel, 16, 24);
        });
    }
    // Retry is shown in every state except None and Checking.
    _retryButton->setVisible(state == Unsettled::NotFound || state == Unsettled::Unknown ||
                             state == Unsettled::Resendable || state == Unsettled::Candidate);
    _mineButton->setVisible(state == Unsettled::Candidate);
    switch (state) {
        case Unsettled::None:
            break;
        case Unsettled::Checking:
            _unsettledText->setText(
                QStringLiteral("Réponse perdue : recherche de la commande dans la liste…"));
            // While checking, Save stays busy so the same press cannot send twice.
            _saveButton->setBusy(true);
            break;
        case Unsettled::NotFound:
            _unsettledText->setText(
                QStringLiteral("La commande n'est pas dans la liste : elle n'a pas été enregistrée. Renvoyer "
                               "la commande ?"));
            _retryButton->setText(QStringLiteral("Renvoyer"));
            break;
        case Unsettled::Unknown:
            // The order may be recorded: sending it again could make two, so only the look is offered.
            _unsettledText->setText(
                QStringLiteral("La liste des commandes n'a pas pu être chargée : on ne sait pas encore si la "
                               "commande a été enregistrée. Elle reste ici."));
            _retryButton->setText(QStringLiteral("Vérifier à nouveau"));
            _saveButton->setBusy(false);
            _saveButton->setEnabled(false);
            break;
        case Unsettled::Resendable:
            _unsettledText->setText(
                QStringLiteral("La réponse du serveur n'est pas arrivée : la commande a peut-être été "
                               "enregistrée. « Renvoyer » ne peut pas l'enregistrer deux fois."));
            _retryButton->setText(QStringLiteral("Renvoyer"));
            break;
        case Unsettled::Candidate:
            _unsettledText->setText(
                candidateTime.isEmpty()
                    ? QStringLiteral("Une commande identique a été enregistrée : est-ce la vôtre ?")
                    : QStringLiteral("Une commande identique a été enregistrée à %1 : est-ce la vôtre ?")
                          .arg(candidateTime));
            _retryButton->setText(QStringLiteral("Non, renvoyer"));
            _saveButton->setBusy(false);
            _saveButton->setEnabled(false);
            break;
    }
}

// Settles a recorded save on the live form, or directly in the stored draft when the form is gone.
void OrderForm::_recorded(const QPointer<OrderForm>& form, const SentSave& sent,
                          std::optional<qint64> orderId) {
    if (orderId) sent_order::noteConfirmed(*orderId);
    if (form)
        form->_confirmed(sent);
    else
        sent.draft.removeSent(sent.submission.id);
}

// Clears the save state, removes only the lines this save sent, and keeps lines added since then
// as a new draft.
void OrderForm::_confirmed(const SentSave& confirmed) {
    // A copy: `confirmed` may be the save this form holds, which goes now.
    const SentSave sent = confirmed;
    _sentSave.reset();
    _submission.reset();
    _candidateId.reset();
    _showUnsettled(Unsettled::None);
    // Lines added after the press have other serials and stay in the cart.
    removeLines(sent.serials);
    clearSaved(sent);
    // The draft goes, unless lines added meanwhile wait for the next order.
    _draft->discard();
    // Discarding wiped the draft, so any remaining lines are written to a fresh one.
    if (!_lines.isEmpty()) draftChanged();
    _finishSaving();
}

// Resets the submission only if it is still the one refused; a newer press keeps its own.
void OrderForm::_refused(const SentSave& sent) {
    // The backend answered: a corrected order is a new submission, and the draft an unsent one.
    if (_submission && _submission->id == sent.submission.id) _submission.reset();
    _sentSave.reset();
    _showUnsettled(Unsettled::None);
    _finishSaving();
    // Rewrites the draft without its `Sent` record, so it comes back as unsent work.
    draftChanged();
}

void OrderForm::showRefusal() {
    showNotice(this, QStringLiteral("Veuillez remplir tous les champs"));
}

void OrderForm::showAdded() {
    showSnackBar(this, simpleSnackBarMethod(QStringLiteral("Commande ajoutée"), constants::kBlack,
                                            constants::kLightGreen));
}

// Any line, notes, line comment or selected menu counts as work; it needs the notes, comment and
// chips sections to exist.
bool OrderForm::hasWork() const {
    return !_lines.isEmpty() || !_notes->toPlainText().isEmpty() || !_comment->text().isEmpty() ||
           _chips->selectedMenu() != nullptr;
}

void OrderForm::keyPressEvent(QKeyEvent* event) {
    // Only a plain Esc asks to close; Esc with modifiers goes to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        _requestClose();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OrderForm::showEvent(QShowEvent* event) {
    // Every way back (Alt+←, the navigator's Esc) asks first; the navigator knows the form once shown.
    if (!_backHandled) {
        // Registered on the first show that finds a navigator, so a form shown outside one tries
        // again on its next show.
        if (Navigator* navigator = Navigator::of(this)) {
            _backHandled = true;
            navigator->setBackHandler(this, [this] {
                _requestClose();
                return true;
            });
        }
    }
    QWidget::showEvent(event);
    // Asked once the form is on screen, so that the question stands over it.
    if (!std::exchange(_offered, true)) QTimer::singleShot(0, this, [this] { _offerDraft(); });
}

// `_asking` blocks a second question while a dialog or a draft offer is open; the form closes only
// if it is the navigator's top.
QCoro::Task<> OrderForm::_requestClose() {
    if (_asking) co_return;
    QPointer<OrderForm> self(this);
    if (hasWork()) {
        _asking = true;
        const std::optional<QString> answer = co_await showChoiceDialog(
            this, QStringLiteral("Commande en cours"), QStringLiteral("Abandonner la commande en cours ?"),
            abandonButtons(_draft->isActive()));
        // The form may have been destroyed while the dialog waited; nothing else is touched then.
        if (!self) co_return;
        _asking = false;
        // "oui" discards the draft and closes, "later" closes and keeps it, and "Non" or a
        // dismissed dialog keeps the form open.
        if (answer == QStringLiteral("oui"))
            _draft->discard();
        else if (answer != QStringLiteral("later"))
            co_return;
    }
    if (Navigator* navigator = Navigator::of(this); navigator && navigator->top() == this) navigator->pop();
}

void OrderForm::draftChanged() {
    _draft->changed();
}

std::optional<QByteArray> OrderForm::_snapshot() const {
    // No work gives no bytes; a pending save still leaves work, since its lines stay in the cart
    // until confirmed.
    if (!hasWork()) return std::nullopt;
    OrderDraft draft = _content();
    draft.comment = _comment->text();
    // While a save is pending, its id, press time, sent content and the known key policy go into
    // the draft, so a restart can settle it.
    if (_sentSave) {
        draft.sent = OrderDraft::Sent{_sentSave->submission.id, _sentSave->submission.pressedAt,
                                      _sentSave->content.toJson(), session::backendHonoursKeys()};
    }
    return draft.toJson();
}

QCoro::Task<> OrderForm::_offerDraft() {
    // An undecodable draft gives no summary and is never restored.
    const auto describe = [](const QByteArray& bytes) -> std::optional<QString> {
        const std::optional<OrderDraft> draft = OrderDraft::fromJson(bytes);
        return draft ? std::optional(draft->summary()) : std::nullopt;
    };
    const auto restore = [this](const QByteArray& bytes) {
        if (const std::optional<OrderDraft> draft = OrderDraft::fromJson(bytes)) _restoreDraft(*draft);
    };
    QPointer<OrderForm> self(this);
    // Its save is still out: what comes of it decides whether there is a draft left to offer.
    if (SavesOut::instance().contains(OrderForm::DraftHandle{_draft->store(), _draft->form()}.name())) {
        _offerWhenSent();
        co_return;
    }
    _asking = true;
    co_await _draft->offer(this, QStringLiteral("Commande en cours"),
                           QStringLiteral("Reprendre la commande en cours ?"), describe, restore);
    // Only a living form resets the flag.
    if (self) _asking = false;
}

// Restored lines get fresh serials; a restored `Sent` record starts its check at once.
void OrderForm::_restoreDraft(const OrderDraft& draft) {
    applyDraft(draft);
    _comment->setText(draft.comment);
    _notes->setPlainText(draft.notes);
    for (const OrderItem& line : draft.lines) _lines.append({_nextSerial++, line});
    _redrawCart();
    if (draft.sent) _restoreSent(*draft.sent);
    _draft->start();
    // Checked now, or when the menus arrive; lines of menus gone are then dropped from the draft too.
    _restoredLinesToCheck = !draft.lines.isEmpty();
    if (menuCategorieProvider().state().hasData()) _checkRestoredLines();
}

void OrderForm::_checkRestoredLines() {
    // Runs at most once per restore: `std::exchange` clears the flag on the first call.
    if (!std::exchange(_restoredLinesToCheck, false)) return;
    const QList<MenuCategorie>& categories = menuCategorieProvider().state().data();
    QStringList gone;
    // Walks backwards so `removeAt` never shifts an index still to visit; a kept line may also
    // come back changed and replaces the old one.
    for (qsizetype i = _lines.size() - 1; i >= 0; --i) {
        const QList<OrderItem> kept = order_draft::keepOffered({_lines[i].item}, categories, &gone);
        if (kept.isEmpty())
            _lines.removeAt(i);
        else
            _lines[i].item = kept.first();
    }
    // Nothing gone means no redraw and no message.
    if (gone.isEmpty()) return;
    _redrawCart();
    // Names were gathered from the last line back, so reversing puts them in cart order.
    std::reverse(gone.begin(), gone.end());
    DraftKeeper::tellLinesGone(this, gone, QStringLiteral("le menu"), QStringLiteral("les menus"));
}

void OrderForm::_offerWhenSent() {
    showNotice(this, QStringLiteral("La commande précédente est en cours d'envoi : elle sera proposée ici si "
                                    "elle n'est pas enregistrée."));
    const QString name = DraftHandle{_draft->store(), _draft->form()}.name();
    // The connection lives on the heap so the lambda can disconnect itself and free it after the
    // first matching end.
    auto* connection = new QMetaObject::Connection;
    *connection = connect(&SavesOut::instance(), &SavesOut::ended, this,
                          [this, name, connection](const QString& ended) {
                              // Ends of other drafts' saves are ignored.
                              if (ended != name) return;
                              disconnect(*connection);
                              delete connection;
                              _offerDraft();
                          });
}

// Rebuilds the `SentSave` from the stored `Sent` record; unreadable sent content leaves the draft
// as plain unsent work.
void OrderForm::_restoreSent(const OrderDraft::Sent& sent) {
    std::optional<OrderDraft> content = OrderDraft::fromJson(sent.content);
    if (!content) return;
    SentSave restored;
    restored.order = {.type = orderType(),
                      .vehiculeId = content->vehiculeId,
                      .customerName = content->name,
                      .customerPhone = content->phone,
                      .lines = content->lines,
                      .pressedAt = sent.pressedAt,
                      .routeId = content->routeId,
                      .collector = content->collector,
                      .place = content->place,
                      .notes = content->notes};
    // The digest is recomputed from the stored content; the id and press time are the original
    // ones.
    restored.submission = {sent.id, submission::digestOf(content->sentContent()), sent.pressedAt};
    // The lines restored that went out with it: those go once it is recorded.
    QList<QByteArray> sentLines;
    // Sent lines are matched to cart lines by their JSON text, one match each: if one "2 x A" was
    // sent and the cart holds two, only one serial is marked.
    for (const OrderItem& line : content->lines)
        sentLines.append(QByteArray::fromStdString(line.toJson().dump()));
    for (const Line& line : _lines) {
        if (sentLines.removeOne(QByteArray::fromStdString(line.item.toJson().dump())))
            restored.serials.append(line.serial);
    }
    restored.content = std::move(*content);
    restored.host = WindowOverlay::hostWindowFor(this);
    restored.draft = {_draft->store(), _draft->form()};
    _submission = restored.submission;
    _sentSave = restored;
    showNotice(this,
               QStringLiteral("Cette commande a été envoyée le %1 sans confirmation du serveur : elle est "
                              "peut-être déjà enregistrée. Vérification…")
                   .arg(sent.pressedAt.toLocalTime().toString(QStringLiteral("dd/MM à HH:mm"))));
    // The check comes first: a resend under its id where the backend honours ids, else the look.
    _saving = true;
    _saveButton->setBusy(true);
    freezeSent(true);
    if (session::backendHonoursKeys().value_or(sent.honoured.value_or(false)))
        _send(this, restored);
    else
        _lookForSent(this, restored);
}

QString OrderForm::DraftHandle::name() const {
    // The store's file path when there is a store, else the bare form name; this is the key
    // `SavesOut` tracks.
    return store ? store->filePath(form) : form;
}

// Acts only while the stored draft still carries this submission's `Sent` record, so a newer press
// is never settled by an older reply.
void OrderForm::DraftHandle::removeSent(const QString& submissionId) const {
    if (!store) return;
    const std::optional<QByteArray> bytes = store->read(form);
    std::optional<OrderDraft> stored = bytes ? OrderDraft::fromJson(*bytes) : std::nullopt;
    if (!stored || !stored->sent || stored->sent->id != submissionId) return;
    const std::optional<OrderDraft> sent = OrderDraft::fromJson(stored->sent->content);
    // Lines added after the press wait for the next order.
    if (sent) {
        // Each sent line removes one equal stored line, by JSON text; lines added after the press
        // stay.
        for (const OrderItem& line : sent->lines) {
            const QByteArray bytesOfLine = QByteArray::fromStdString(line.toJson().dump());
            const auto at =
                std::find_if(stored->lines.cbegin(), stored->lines.cend(), [&](const OrderItem& kept) {
                    return QByteArray::fromStdString(kept.toJson().dump()) == bytesOfLine;
                });
            if (at != stored->lines.cend()) stored->lines.erase(at);
        }
    }
    // Unreadable sent content or no lines left removes the whole draft; otherwise it is written
    // back without its `Sent` record.
    if (!sent || stored->lines.isEmpty()) {
        store->remove(form);
        return;
    }
    stored->sent.reset();
    store->write(form, stored->toJson());
}

// Unlike `removeSent`, every line stays: only the `Sent` record goes, so the draft returns as
// unsent work.
void OrderForm::DraftHandle::forgetSent(const QString& submissionId) const {
    if (!store) return;
    const std::optional<QByteArray> bytes = store->read(form);
    std::optional<OrderDraft> stored = bytes ? OrderDraft::fromJson(*bytes) : std::nullopt;
    if (!stored || !stored->sent || stored->sent->id != submissionId) return;
    stored->sent.reset();
    store->write(form, stored->toJson());
}

void OrderForm::endDraft() {
    _draft->finish();
}
