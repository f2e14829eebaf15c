#include "views/order_taking/order_form.h"

#include "platform/clock.h"
#include "providers/menu_categorie_provider.h"
#include "providers/order_provider.h"
#include "views/components/choice_dialog.h"
#include "views/components/draft_keeper.h"
#include "views/components/form_field.h"
#include "views/components/icons.h"
#include "views/components/list_pages.h"
#include "views/components/primary_button.h"
#include "views/components/progress_indicator.h"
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
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

// Built outside the coroutines: GCC 12 cannot take a braced list of records inside one.
QList<DialogButton> abandonButtons(bool keepsDrafts) {
    if (!keepsDrafts)
        return {{QStringLiteral("Non"), constants::kDarkGrey, QStringLiteral("non")},
                {QStringLiteral("Oui"), constants::kOrange, QStringLiteral("oui")}};
    return {{QStringLiteral("Non"), constants::kDarkGrey, QStringLiteral("non")},
            {QStringLiteral("Garder pour plus tard"), constants::kDarkGrey, QStringLiteral("later")},
            {QStringLiteral("Oui"), constants::kOrange, QStringLiteral("oui")}};
}

QLabel* greyText(const QString& text) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setFont(constants::font(13));
    label->setStyleSheet(QStringLiteral("color: #757575;"));
    return label;
}

}  // namespace

OrderForm::OrderForm(const QString& objectName, const QString& title, const QString& draftName,
                     bool seatsOnCards, QWidget* parent)
    : QWidget(parent), _seatsOnCards(seatsOnCards) {
    setObjectName(objectName);
    _draft = new DraftKeeper(
        draftName, [this] { return _snapshot(); }, this);
    QVBoxLayout* layout = screen_frame::screenLayout(this);
    QWidget* bar = screen_frame::addTopBar(this, layout, {.title = title, .back = true});
    // The back arrow asks first, like Esc, when there is typed work to lose.
    if (auto* back = bar->findChild<QToolButton*>(QStringLiteral("backButton"))) {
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

    _column = screen_frame::addScrollingColumn(layout, QMargins(16, 8, 16, 24), screen_frame::kFormMaxWidth,
                                               &_scroll);

    connect(shortcuts::add(shortcuts::Id::SaveOrder, this, Qt::WidgetWithChildrenShortcut),
            &QShortcut::activated, this, [this] { onSavePressed(); });
    connect(shortcuts::add(shortcuts::Id::Reload, this, Qt::WidgetWithChildrenShortcut),
            &QShortcut::activated, this, [this] { reloadLists(); });

    // The scroll area follows the focus, so a form walked with Tab never hides the field being typed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && _scroll->widget() && _scroll->widget()->isAncestorOf(now))
            _scroll->ensureWidgetVisible(now, 16, 24);
    });
    connect(&menuCategorieProvider(), &Notifier::changed, this, &OrderForm::_redrawMenus);
}

void OrderForm::addMenuSection() {
    _column->addWidget(constants::buildSectionTitle(QStringLiteral("Ajouter une commande")));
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
    _redrawMenus();
}

void OrderForm::addLineButtons() {
    screen_frame::addGap(_column, 12);
    _comment = new FormField(QStringLiteral("Ex : 1 bisssap et 2 Citrons"));
    _comment->setObjectName(QStringLiteral("commentField"));
    _comment->lineEdit()->setAccessibleName(QStringLiteral("Commentaire de la ligne"));
    connect(_comment->lineEdit(), &QLineEdit::textChanged, this, &OrderForm::draftChanged);
    _column->addWidget(_comment);
    connect(_comment, &FormField::submitted, this, [this] { onAddPressed(); });
    screen_frame::addGap(_column, 12);
    _addButton = new PrimaryButton(QStringLiteral("Ajouter"));
    _addButton->setObjectName(QStringLiteral("addButton"));
    _addButton->setToolTip(QStringLiteral("Ajouter la ligne (Entrée dans les sièges ou le commentaire)"));
    connect(_addButton, &QPushButton::clicked, this, [this] { onAddPressed(); });
    _column->addWidget(_addButton);
    screen_frame::addGap(_column, 8);
}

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
    _redrawCart();
}

void OrderForm::addClosingSection() {
    screen_frame::addGap(_column, 12);
    _notes = new QPlainTextEdit;
    _notes->setObjectName(QStringLiteral("notesField"));
    _notes->setAccessibleName(QStringLiteral("Notes globales"));
    _notes->setPlaceholderText(QStringLiteral("Notes globales (optionnel)"));
    _notes->setTabChangesFocus(true);
    connect(_notes, &QPlainTextEdit::textChanged, this, &OrderForm::draftChanged);
    _notes->setFont(constants::font(15));
    const int lineHeight = QFontMetrics(_notes->font()).lineSpacing();
    _notes->setFixedHeight(4 * lineHeight + 20);
    _notes->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; border: none; border-radius: 8px; "
                                         "padding: 4px 8px; }")
                              .arg(constants::kFieldGrey.name()));
    _column->addWidget(_notes);
    screen_frame::addGap(_column, 16);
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
        if (_unsettled == Unsettled::NotFound)
            onSavePressed();
        else if (_unsettled == Unsettled::Unknown && _unsettledSave)
            _lookForSent(this, *_unsettledSave);
    });
    unsettled->addWidget(_retryButton);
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

QList<OrderItem> OrderForm::commandes() const {
    QList<OrderItem> items;
    for (const Line& line : _lines) items.append(line.item);
    return items;
}

void OrderForm::appendLine(OrderItem line) {
    _lines.append({_nextSerial++, std::move(line)});
    _redrawCart();
}

QList<quint64> OrderForm::lineSerials() const {
    QList<quint64> serials;
    for (const Line& line : _lines) serials.append(line.serial);
    return serials;
}

void OrderForm::removeLines(const QList<quint64>& serials) {
    _lines.removeIf([&](const Line& line) { return serials.contains(line.serial); });
    _redrawCart();
}

void OrderForm::_removeCommande(int position) {
    if (position < 0 || position >= _lines.size()) return;
    _lines.removeAt(position);
    _redrawCart();
    // The focus stays among the delete buttons, or goes back to the chips when none is left.
    const QList<QToolButton*> buttons = findChildren<QToolButton*>(QStringLiteral("deleteLineButton"));
    if (!buttons.isEmpty())
        buttons.value(std::min<int>(position, static_cast<int>(buttons.size()) - 1))
            ->setFocus(Qt::OtherFocusReason);
    else if (_chips)
        _chips->setFocus(Qt::OtherFocusReason);
}

void OrderForm::_redrawCart() {
    draftChanged();
    if (_total)
        _total->setText(order_lines::moneyText(order_lines::total(commandes())) + QStringLiteral(" FCFA"));
    if (!_cards) return;
    while (QLayoutItem* item = _cards->takeAt(0)) {
        delete item->widget();
        delete item;
    }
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
        if (_seatsOnCards)
            layout->addWidget(greyText(QStringLiteral("Sièges : ") + line.seatNumbers.value_or(QString())));
        if (!line.comment.value_or(QString()).isEmpty()) {
            auto* comment = new QLabel(QStringLiteral("Commentaire : ") + *line.comment);
            comment->setWordWrap(true);
            comment->setFont(constants::font(13));
            layout->addWidget(comment);
        }
        _cards->addWidget(card);
    }
}

void OrderForm::_redrawMenus() {
    if (!_menuPages) return;
    const auto& state = menuCategorieProvider().state();
    if (state.hasData()) {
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

OrderForm::SentSave OrderForm::beginSave(SentOrder order) {
    order.lines = commandes();
    order.pressedAt = Clock::current().now();
    if (const auto& list = orderProvider().state(); list.hasData()) order.listedAtPress = list.data();
    _showUnsettled(Unsettled::None);
    _saving = true;
    _saveButton->setBusy(true);
    freezeSent(true);
    // The bars of a form closed meanwhile still show in its window.
    return {std::move(order),
            lineSerials(),
            _notes->toPlainText(),
            WindowOverlay::hostWindowFor(this),
            {_draft->store(), _draft->form()}};
}

void OrderForm::_finishSaving() {
    _saving = false;
    _saveButton->setBusy(false);
    _saveButton->setEnabled(true);
    freezeSent(false);
}

QCoro::Task<> OrderForm::settleSave(QPointer<OrderForm> form, SentSave sent, ApiResponse<Order> response,
                                    bool unconfirmed) {
    if (!response.error) {
        if (sent.host)
            showSuccess(sent.host, response.message.value_or(QStringLiteral("Commande enregistrée.")));
        _recorded(form, sent);
        co_return;
    }
    if (sent.host) showError(sent.host, *response.error);
    if (!unconfirmed) {
        if (form) form->_finishSaving();
        co_return;
    }
    co_await _lookForSent(std::move(form), std::move(sent));
}

QCoro::Task<> OrderForm::_lookForSent(QPointer<OrderForm> form, SentSave sent) {
    sent_order::keepIdsOnly(sent.order);
    // "Enregistrer" stays disabled meanwhile: one press never makes two orders.
    if (form) {
        form->_unsettledSave = sent;
        form->_showUnsettled(Unsettled::Checking);
    }
    co_await orderProvider().reconcile();
    const auto& list = orderProvider().state();
    if (list.hasData() && sent_order::find(sent.order, list.data())) {
        if (sent.host) showSuccess(sent.host, QStringLiteral("Commande déjà enregistrée"));
        _recorded(form, sent);
        co_return;
    }
    // Not found, or no list to look in: the draft stays either way.
    if (!form) co_return;
    if (list.hasData()) {
        form->_showUnsettled(Unsettled::NotFound);
        form->_finishSaving();
    } else {
        form->_showUnsettled(Unsettled::Unknown);
    }
}

void OrderForm::_showUnsettled(Unsettled state) {
    _unsettled = state;
    if (state == Unsettled::None) _unsettledSave.reset();
    _unsettledPanel->setVisible(state != Unsettled::None);
    // On a long form the panel sits below the notes, out of view: bring it in once laid out.
    if (state != Unsettled::None) {
        QTimer::singleShot(0, _unsettledPanel, [this] {
            // Its new text may not be laid out yet: its height must be the one shown.
            if (QLayout* layout = _scroll->widget()->layout()) layout->activate();
            _scroll->ensureWidgetVisible(_unsettledPanel, 16, 24);
        });
    }
    _retryButton->setVisible(state == Unsettled::NotFound || state == Unsettled::Unknown);
    switch (state) {
        case Unsettled::None:
            break;
        case Unsettled::Checking:
            _unsettledText->setText(
                QStringLiteral("Réponse perdue : recherche de la commande dans la liste…"));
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
    }
}

void OrderForm::_recorded(const QPointer<OrderForm>& form, const SentSave& sent) {
    if (form)
        form->_confirmed(sent);
    else
        sent.draft.remove();
}

void OrderForm::_confirmed(const SentSave& sent) {
    _showUnsettled(Unsettled::None);
    removeLines(sent.serials);
    clearSaved(sent);
    // The draft goes, unless lines added meanwhile wait for the next order.
    _draft->discard();
    if (!_lines.isEmpty()) draftChanged();
    _finishSaving();
}

void OrderForm::showRefusal() {
    showNotice(this, QStringLiteral("Veuillez remplir tous les champs"));
}

void OrderForm::showAdded() {
    showSnackBar(this, simpleSnackBarMethod(QStringLiteral("Commande ajoutée"), constants::kBlack,
                                            constants::kLightGreen));
}

bool OrderForm::hasWork() const {
    return !_lines.isEmpty() || !_notes->toPlainText().isEmpty() || !_comment->text().isEmpty() ||
           _chips->selectedMenu() != nullptr;
}

void OrderForm::keyPressEvent(QKeyEvent* event) {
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

QCoro::Task<> OrderForm::_requestClose() {
    if (_asking) co_return;
    QPointer<OrderForm> self(this);
    if (hasWork()) {
        _asking = true;
        const std::optional<QString> answer = co_await showChoiceDialog(
            this, QStringLiteral("Commande en cours"), QStringLiteral("Abandonner la commande en cours ?"),
            abandonButtons(_draft->isActive()));
        if (!self) co_return;
        _asking = false;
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
    if (!hasWork()) return std::nullopt;
    OrderDraft draft;
    fillDraft(draft);
    draft.comment = _comment->text();
    draft.notes = _notes->toPlainText();
    draft.lines = commandes();
    return draft.toJson();
}

QCoro::Task<> OrderForm::_offerDraft() {
    const auto describe = [](const QByteArray& bytes) -> std::optional<QString> {
        const std::optional<OrderDraft> draft = OrderDraft::fromJson(bytes);
        return draft ? std::optional(draft->summary()) : std::nullopt;
    };
    const auto restore = [this](const QByteArray& bytes) {
        if (const std::optional<OrderDraft> draft = OrderDraft::fromJson(bytes)) _restoreDraft(*draft);
    };
    QPointer<OrderForm> self(this);
    _asking = true;
    co_await _draft->offer(this, QStringLiteral("Commande en cours"),
                           QStringLiteral("Reprendre la commande en cours ?"), describe, restore);
    if (self) _asking = false;
}

void OrderForm::_restoreDraft(const OrderDraft& draft) {
    applyDraft(draft);
    _comment->setText(draft.comment);
    _notes->setPlainText(draft.notes);
    for (const OrderItem& line : draft.lines) _lines.append({_nextSerial++, line});
    _redrawCart();
    _draft->start();
    // Checked now, or when the menus arrive; lines of menus gone are then dropped from the draft too.
    _restoredLinesToCheck = !draft.lines.isEmpty();
    if (menuCategorieProvider().state().hasData()) _checkRestoredLines();
}

void OrderForm::_checkRestoredLines() {
    if (!std::exchange(_restoredLinesToCheck, false)) return;
    const QList<MenuCategorie>& categories = menuCategorieProvider().state().data();
    QStringList gone;
    for (qsizetype i = _lines.size() - 1; i >= 0; --i) {
        const QList<OrderItem> kept = order_draft::keepOffered({_lines[i].item}, categories, &gone);
        if (kept.isEmpty())
            _lines.removeAt(i);
        else
            _lines[i].item = kept.first();
    }
    if (gone.isEmpty()) return;
    _redrawCart();
    std::reverse(gone.begin(), gone.end());
    DraftKeeper::tellLinesGone(this, gone, QStringLiteral("le menu"), QStringLiteral("les menus"));
}

void OrderForm::DraftHandle::remove() const {
    if (store) store->remove(form);
}

void OrderForm::endDraft() {
    _draft->finish();
}
