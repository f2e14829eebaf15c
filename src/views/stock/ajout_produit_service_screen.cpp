/*
 * Builds a form that records a new product or service: a kind chooser, a name, a description, a
 * purchase price, a stock quantity shown only for products, and a category picked on a pushed
 * category screen. Saving first validates the fields, then sends them through the product provider
 * with a submission id from UnsettledSave, freezing the inputs until the answer comes. A confirmed
 * save resets the form and discards the draft; a lost answer is settled either by a resend or by
 * looking for the product in the reloaded product list. What is typed is kept through DraftKeeper
 * and offered back once, on the first show, and leaving with unsaved input asks for confirmation.
 */
#include "views/stock/ajout_produit_service_screen.h"

#include "core/json_reader.h"
#include "core/number_text.h"
#include "providers/product_provider.h"
#include "views/components/draft_keeper.h"
#include "views/components/form_field.h"
#include "views/components/icons.h"
#include "views/components/leave_guard.h"
#include "views/components/primary_button.h"
#include "views/components/saves_out.h"
#include "views/components/screen_frame.h"
#include "views/components/snack_bar.h"
#include "views/components/unsettled_panel.h"
#include "views/components/wheel_guard.h"
#include "views/constants.h"
#include "views/navigator.h"
#include "views/stock/category_product_screen.h"
#include "views/stock/unsettled_save.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

// Appended to a field's label, e.g. "Prix d'achat" + this hint gives the whole error message.
const QString kNumberHint = QStringLiteral(" invalide : saisissez un nombre, par exemple 1500 ou 12,5.");

QLabel* caption(const QString& text) {
    auto* label = new QLabel(text);
    label->setFont(constants::font(14, QFont::Medium));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(constants::kDarkGrey.name()));
    return label;
}

FormField* formField(const char* name, const QString& hint) {
    auto* field = new FormField(hint);
    field->setObjectName(QLatin1String(name));
    field->setFillColor(constants::kFieldGrey);
    return field;
}

using Json = nlohmann::ordered_json;

// The fields of a kept product, by key; none when the bytes are not such a draft.
std::optional<QHash<QString, QString>> readProductDraft(const QByteArray& bytes) {
    // Bytes that do not parse as JSON make the draft unreadable and return none.
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(bytes.constData(), static_cast<size_t>(bytes.size())).get(root)) return std::nullopt;
    try {
        // A read the reader refuses throws json::ReadError, so a malformed draft is dropped whole
        // rather than restored in part.
        const json::ObjectReader reader(root);
        QHash<QString, QString> fields;
        // A missing text key reads as an empty string, so an older or partial draft still fills
        // every key of the hash.
        for (const char* key : {"choice", "name", "description", "price", "stock", "category_name"})
            fields.insert(QLatin1String(key), reader.text(key).value_or(QString()));
        // The id is kept as decimal text so that every field fits one QString hash, e.g. 42
        // becomes "42" and the restore reads it back with toLongLong; a missing id reads "0".
        fields.insert(QStringLiteral("category_id"),
                      QString::number(reader.integer("category_id").value_or(0)));
        return fields;
    } catch (const json::ReadError&) {
        return std::nullopt;
    }
}

// A typed number as sent: empty reads 0, anything else must read as a finite number.
std::optional<double> typedOrZero(const QString& text) {
    // Only blanks, e.g. "  ", read as 0; any other text goes to parseTyped, whose none lets the
    // caller refuse it.
    if (text.trimmed().isEmpty()) return 0.0;
    return numbers::parseTyped(text);
}

}  // namespace

AjoutProduitServiceScreen::AjoutProduitServiceScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AjoutProduitServiceScreen"));
    QVBoxLayout* layout = screen_frame::screenLayout(this);
    screen_frame::addTopBar(this, layout,
                            {.title = QStringLiteral("Ajouter Produit/Service"),
                             .titleColor = constants::kBlack,
                             .align = screen_frame::TitleAlign::Centre,
                             .back = true});
    QVBoxLayout* column =
        screen_frame::addScrollingColumn(layout, QMargins(20, 16, 20, 16), screen_frame::kFormMaxWidth);

    _kind = new QComboBox;
    takeWheelOnlyWhenFocused(_kind);
    _kind->setObjectName(QStringLiteral("kindBox"));
    _kind->setAccessibleName(QStringLiteral("Produit/Service"));
    _kind->addItems({QStringLiteral("Produit"), QStringLiteral("Service")});
    _kind->setMinimumHeight(44);
    _kind->setFont(constants::font(15));
    connect(_kind, &QComboBox::currentTextChanged, this, &AjoutProduitServiceScreen::_choose);
    column->addWidget(caption(QStringLiteral("Produit/Service")));
    screen_frame::addGap(column, 6);
    column->addWidget(_kind);
    screen_frame::addGap(column, 16);

    _nameLabel = caption(QStringLiteral("Nom du Produit"));
    _name = formField("nameField", QStringLiteral("Nom du Produit"));
    column->addWidget(_nameLabel);
    screen_frame::addGap(column, 6);
    column->addWidget(_name);
    screen_frame::addGap(column, 12);

    _description = new QPlainTextEdit;
    _description->setObjectName(QStringLiteral("descriptionField"));
    _description->setAccessibleName(QStringLiteral("Description"));
    _description->setPlaceholderText(QStringLiteral("Description"));
    // Tab moves to the next field instead of inserting a tab character.
    _description->setTabChangesFocus(true);
    _description->setFont(constants::font(15));
    // Three lines of text plus 24 px for the padding and frame, e.g. a line spacing of 20 px gives
    // 84 px.
    _description->setFixedHeight(3 * QFontMetrics(_description->font()).lineSpacing() + 24);
    _description->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: %1; border: none; border-radius: 8px; "
                       "padding: 6px 8px; }")
            .arg(constants::kFieldGrey.name()));
    column->addWidget(caption(QStringLiteral("Description")));
    screen_frame::addGap(column, 6);
    column->addWidget(_description);
    screen_frame::addGap(column, 16);

    _price = formField("priceField", QStringLiteral("Prix d'achat"));
    _price->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    column->addWidget(caption(QStringLiteral("Prix d'achat")));
    screen_frame::addGap(column, 6);
    column->addWidget(_price);
    screen_frame::addGap(column, 12);

    // Caption and field share one box whose bottom margin stands in for the gap, so _choose hides
    // both together without leaving empty space.
    _stockBox = new QWidget;
    auto* stockLayout = new QVBoxLayout(_stockBox);
    stockLayout->setContentsMargins(0, 0, 0, 12);
    stockLayout->setSpacing(6);
    _stock = formField("stockField", QStringLiteral("Quantité en stock"));
    _stock->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    stockLayout->addWidget(caption(QStringLiteral("Quantité en stock")));
    stockLayout->addWidget(_stock);
    column->addWidget(_stockBox);

    _category = formField("categoryField", QStringLiteral("Catégorie"));
    // Read-only: the category comes only from the picker, which the event filter installed below
    // opens on a click or key.
    _category->lineEdit()->setReadOnly(true);
    _category->lineEdit()->addAction(materialIcon(QStringLiteral("label"), constants::kDarkGrey),
                                     QLineEdit::LeadingPosition);
    _category->lineEdit()->setCursor(Qt::PointingHandCursor);
    _category->lineEdit()->setToolTip(QStringLiteral("Choisir la catégorie (Entrée)"));
    _category->lineEdit()->installEventFilter(this);
    column->addWidget(caption(QStringLiteral("Catégorie")));
    screen_frame::addGap(column, 6);
    column->addWidget(_category);
    screen_frame::addGap(column, 28);

    // Asked for now: a lost answer is looked for against the products as they stood at the press.
    (void)productProvider();
    // The panel's resend goes back through addProductInDataBase(true), which runs only while the
    // state is Resend; its look runs _settleLost with a reload first.
    _unsettled = new UnsettledSave(
        {QStringLiteral("la liste des produits"), QStringLiteral("Un produit du même nom")}, this);
    connect(_unsettled, &UnsettledSave::resendPressed, this, [this] { addProductInDataBase(true); });
    connect(_unsettled, &UnsettledSave::lookPressed, this, [this] { _settleLost(true); });
    _unsettledPanel = new UnsettledPanel;
    column->addWidget(_unsettledPanel);
    _unsettled->setPanel(_unsettledPanel);
    screen_frame::addGap(column, 12);
    _saveButton = new BusyButton(new PrimaryButton(QStringLiteral("Enregistrer"), 18, 600));
    _saveButton->setObjectName(QStringLiteral("saveButton"));
    // The busy button stays enabled while saving (see _setSaving), so this guard is what keeps a
    // second request from starting.
    connect(_saveButton, &BusyButton::clicked, this, [this] {
        if (!_isSaving && _validate()) addProductInDataBase();
    });
    column->addWidget(_saveButton);
    column->addStretch(1);

    // Enter in these fields goes through the same click path, so the busy check and the validation
    // apply to it too.
    for (FormField* each : {_name, _price, _stock})
        connect(each, &FormField::submitted, _saveButton, &BusyButton::clicked);
    setFocusProxy(_name);
    // The getter yields none for an empty form, so nothing is kept until something is typed.
    _draft = new DraftKeeper(
        QStringLiteral("product"), [this] { return _draftJson(); }, this);
    connect(_kind, &QComboBox::currentTextChanged, _draft, &DraftKeeper::changed);
    // The category field counts through its text, which only the picker or a restore sets.
    for (FormField* each : {_name, _price, _stock, _category})
        connect(each->lineEdit(), &QLineEdit::textChanged, _draft, &DraftKeeper::changed);
    connect(_description, &QPlainTextEdit::textChanged, _draft, &DraftKeeper::changed);
    // Leaving asks only when not saving and the form holds something; a form with only the kind
    // changed counts as empty.
    guardLeaving(
        this, [this] { return !_isSaving && !_isEmpty(); },
        QStringLiteral("Ce produit n'a pas été enregistré. Quitter quand même ?"), _draft);
}

AjoutProduitServiceScreen::~AjoutProduitServiceScreen() {
    _draft->finish();
}

void AjoutProduitServiceScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // std::exchange sets the flag and returns its old value, so focus goes to the name only on the
    // first show and a draft is offered only once.
    if (!std::exchange(_focusGiven, true)) _name->lineEdit()->setFocus(Qt::OtherFocusReason);
    // Deferred to the event loop so the offer comes after the screen is on display.
    if (!std::exchange(_offered, true)) QTimer::singleShot(0, this, [this] { _offerDraft(); });
}

// The kind is not checked: switching it alone neither keeps a draft nor triggers the leave guard.
bool AjoutProduitServiceScreen::_isEmpty() const {
    return _name->text().isEmpty() && _description->toPlainText().isEmpty() && _price->text().isEmpty() &&
           _stock->text().isEmpty() && _category->text().isEmpty();
}

std::optional<QByteArray> AjoutProduitServiceScreen::_draftJson() const {
    if (_isEmpty()) return std::nullopt;
    // ordered_json keeps the keys in this order; category_id is written as a number, which
    // readProductDraft reads with integer().
    const Json draft = {{"version", DraftStore::kVersion},
                        {"choice", _choice.toStdString()},
                        {"name", _name->text().toStdString()},
                        {"description", _description->toPlainText().toStdString()},
                        {"price", _price->text().toStdString()},
                        {"stock", _stock->text().toStdString()},
                        {"category_id", _categoryId},
                        {"category_name", _category->text().toStdString()}};
    return QByteArray::fromStdString(draft.dump());
}

QCoro::Task<> AjoutProduitServiceScreen::_offerDraft() {
    // Summary shown with the offer, e.g. "Service : Livraison", with a second line for the
    // category only when it has a name.
    const auto describe = [](const QByteArray& bytes) -> std::optional<QString> {
        const auto fields = readProductDraft(bytes);
        if (!fields) return std::nullopt;
        QString summary = fields->value(QStringLiteral("choice")) + QStringLiteral(" : ") +
                          fields->value(QStringLiteral("name"));
        if (!fields->value(QStringLiteral("category_name")).isEmpty())
            summary += QStringLiteral("\nCatégorie : ") + fields->value(QStringLiteral("category_name"));
        return summary;
    };
    const auto restore = [this](const QByteArray& bytes) {
        const auto fields = readProductDraft(bytes);
        if (!fields) return;
        const int kind = _kind->findText(fields->value(QStringLiteral("choice")));
        // A choice the box does not list gives -1 and falls back to the first item; setting the
        // index emits currentTextChanged when the text changes, which runs _choose.
        _kind->setCurrentIndex(std::max(kind, 0));
        _name->setText(fields->value(QStringLiteral("name")));
        _description->setPlainText(fields->value(QStringLiteral("description")));
        _price->setText(fields->value(QStringLiteral("price")));
        _stock->setText(fields->value(QStringLiteral("stock")));
        _categoryId = fields->value(QStringLiteral("category_id")).toLongLong();
        _category->setText(fields->value(QStringLiteral("category_name")));
    };
    co_await _draft->offer(this, QStringLiteral("Saisie en cours"),
                           QStringLiteral("Reprendre la saisie en cours ?"), describe, restore);
}

void AjoutProduitServiceScreen::_choose(const QString& choice) {
    _choice = choice;
    // Any choice other than "Service" sends the type "product".
    _typeCode = choice == u"Service" ? QStringLiteral("service") : QStringLiteral("product");
    _nameLabel->setText(QStringLiteral("Nom du ") + choice);
    _name->lineEdit()->setPlaceholderText(QStringLiteral("Nom du ") + choice);
    // The error is rewritten only if one is showing, so switching the kind never raises a new one
    // but keeps the message's noun in step.
    if (!_name->error().isEmpty())
        _name->setError(QStringLiteral("Le nom du ") + _choice + QStringLiteral(" est requis."));
    // Hidden, not emptied: switching back shows what was typed.
    _stockBox->setVisible(choice != u"Service");
}

bool AjoutProduitServiceScreen::_validate() {
    bool valid = true;
    // Each check sets or clears its field's error, and every field is checked, so all problems
    // show at once and earlier errors vanish once fixed.
    const auto check = [&valid](FormField* field, const QString& message) {
        field->setError(message);
        if (!message.isEmpty()) valid = false;
    };
    // A name of blanks only would be sent empty: refused like an empty one.
    check(_name, _name->text().trimmed().isEmpty()
                     ? QStringLiteral("Le nom du ") + _choice + QStringLiteral(" est requis.")
                     : QString());
    // An ambiguous reading wins over the other messages; an empty price passes as 0, while text
    // such as "abc" fails with the number hint.
    const auto priceReadings = numbers::ambiguousAmount(_price->text());
    check(_price, priceReadings                 ? QStringLiteral("Prix d'achat ambigu : ") + *priceReadings
                  : typedOrZero(_price->text()) ? QString()
                                                : QStringLiteral("Prix d'achat") + kNumberHint);
    QString stockMessage;
    // Stock is required and checked only for a product; a service passes whatever the hidden field
    // holds, and stock gets no ambiguity check.
    if (_typeCode == u"product") {
        if (_stock->text().trimmed().isEmpty())
            stockMessage = QStringLiteral("La quantité en stock est requise.");
        else if (!numbers::parseTyped(_stock->text()))
            stockMessage = QStringLiteral("Quantité en stock") + kNumberHint;
    }
    check(_stock, stockMessage);
    // Required through its text, not through _categoryId, which may be 0 for a category without an
    // id.
    check(_category, _category->text().isEmpty() ? QStringLiteral("Sélectionnez une catégorie") : QString());
    return valid;
}

void AjoutProduitServiceScreen::_setSaving(bool saving) {
    _isSaving = saving;
    _saveButton->setBusy(saving);
    // Left enabled even when busy; the click handler's _isSaving check stops a second request.
    _saveButton->setEnabled(true);
    // Frozen while the request runs, so that nothing typed meanwhile is lost to the reset.
    for (QWidget* input :
         std::initializer_list<QWidget*>{_kind, _name, _description, _price, _stock, _category})
        input->setEnabled(!saving);
}

void AjoutProduitServiceScreen::_reset() {
    _kind->setCurrentIndex(0);
    // Called directly because setCurrentIndex(0) emits no change when "Produit" is already chosen,
    // and _choose is what resets the labels and _typeCode.
    _choose(QStringLiteral("Produit"));
    _categoryId = 0;
    for (FormField* field : {_name, _price, _stock, _category}) {
        field->clear();
        field->setError({});
    }
    _description->clear();
}

QCoro::Task<> AjoutProduitServiceScreen::_selectCategory() {
    Navigator* navigator = Navigator::of(this);
    // No picker without a navigator or while the form is frozen for a save.
    if (!navigator || _isSaving) co_return;
    QPointer<AjoutProduitServiceScreen> self(this);
    QWidget* categories = new CategoryProductScreen(QStringLiteral("Quelle Catégorie?"));
    // The screen can be destroyed while the picker is open, hence the QPointer checked after the
    // await; a result that is not a ProductCategorie, such as a plain back, leaves the category as
    // it was.
    const QVariant picked = co_await navigator->push(categories);
    if (!self || !picked.canConvert<ProductCategorie>()) co_return;
    const auto category = picked.value<ProductCategorie>();
    // A category without an id is recorded as 0.
    _categoryId = category.id.value_or(0);
    // A category without a name still needs a text here for the form to pass.
    _category->setText(category.name && !category.name->isEmpty()
                           ? *category.name
                           : QStringLiteral("Catégorie sans nom #") + QString::number(_categoryId));
    _category->setError({});
}

QCoro::Task<> AjoutProduitServiceScreen::addProductInDataBase(bool resend) {
    // A resend from the panel goes ahead only while the unsettled state still asks for one.
    if (resend && _unsettled->state() != UnsettledSave::State::Resend) co_return;
    QPointer<AjoutProduitServiceScreen> self(this);
    const QPointer<QWidget> window = this->window();
    // An empty price is sent as 0; the validation has already refused text that does not read.
    const double price = typedOrZero(_price->text()).value_or(0.0);
    // A service keeps no stock, whatever the hidden field holds.
    const double stock = _typeCode == u"service" ? 0.0 : numbers::parseTyped(_stock->text()).value_or(0.0);
    const QString name = _name->text().trimmed();
    const QString description = _description->toPlainText().trimmed();
    // This content is what press receives; the request sends the same values, the numbers as text
    // from formatDouble.
    const Json content = {{"category_id", _categoryId},
                          {"name", name.toStdString()},
                          {"description", description.toStdString()},
                          {"type", _typeCode.toStdString()},
                          {"price", numbers::formatDouble(price).toStdString()},
                          {"stock", numbers::formatDouble(stock).toStdString()}};
    bool fresh = false;
    const QString submissionId = _unsettled->press(QByteArray::fromStdString(content.dump()), &fresh).id;
    // Only a fresh press rebuilds _sent, so a repeated press keeps the product list as it stood at
    // the first one; an unloaded list gives an empty snapshot.
    if (fresh) {
        const auto& listed = productProvider().state();
        _sent = {name, _categoryId, _typeCode,
                 listed.hasData() ? sent_stock::productsAtPress(listed.data()) : ListedAtPress{}};
    }
    // Store and form name are taken before the await, since the screen may be gone when the answer
    // comes and the draft must still be removed on success.
    const std::optional<DraftStore> draftStore = _draft->store();
    const QString draftForm = _draft->form();
    _setSaving(true);
    _unsettled->showSending();
    // begin and end bracket the request under the draft's form name.
    SavesOut::instance().begin(draftForm);
    auto response = co_await productProvider().saveProduct(_categoryId, name, description, _typeCode, price,
                                                           stock, submissionId);
    SavesOut::instance().end(draftForm);
    // Messages go to the window, kept by QPointer, so they still show if this screen was closed
    // during the request.
    if (window && response.error) showError(window, *response.error);
    if (window && !response.error)
        showSuccess(window, response.message.value_or(QStringLiteral("Produit enregistré.")));
    // With the screen gone, only the draft removal remains; no outcome is settled.
    if (!self) {
        if (!response.error && draftStore) draftStore->remove(draftForm);
        co_return;
    }
    // Saved resets the form; Lost looks for the product; an error that leaves no unsettled state
    // unfreezes the form for correction; otherwise the panel holds a pending choice, so the inputs
    // stay frozen and the save button is disabled.
    const UnsettledSave::Outcome outcome = _unsettled->answered(response.error);
    if (outcome == UnsettledSave::Outcome::Saved) {
        _confirmed();
    } else if (outcome == UnsettledSave::Outcome::Lost) {
        co_await _settleLost(false);
    } else if (_unsettled->state() == UnsettledSave::State::None) {
        _setSaving(false);
    } else {
        _saveButton->setBusy(false);
        _saveButton->setEnabled(false);
    }
}

QCoro::Task<> AjoutProduitServiceScreen::_settleLost(bool reload) {
    _saveButton->setBusy(false);
    _saveButton->setEnabled(false);
    QPointer<AjoutProduitServiceScreen> self(this);
    // The matcher counts products matching _sent in the current list, none while the list is not
    // loaded; _sent.listed is the snapshot from the press to compare against.
    const bool recorded = co_await _unsettled->settleLost(
        reload, [] { return productProvider().reloadWhole(); },
        [this]() -> std::optional<int> {
            const auto& list = productProvider().state();
            if (!list.hasData()) return std::nullopt;
            return sent_stock::matches(_sent, list.data());
        },
        _sent.listed);
    // When the product is not found, the form stays frozen with the save button disabled, leaving
    // the choice to the panel.
    if (!self || !recorded) co_return;
    showSuccess(window(), QStringLiteral("Produit déjà enregistré"));
    _confirmed();
}

void AjoutProduitServiceScreen::_confirmed() {
    // Inputs are re-enabled before the reset, and the draft is discarded last, after the reset's
    // text changes have reached the draft keeper.
    _setSaving(false);
    _reset();
    _draft->discard();
}

bool AjoutProduitServiceScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _category->lineEdit()) {
        // A mouse release, Return, Enter or Space on the category field opens the picker;
        // returning true keeps that event from the read-only line edit.
        const bool click = event->type() == QEvent::MouseButtonRelease;
        const bool key =
            event->type() == QEvent::KeyPress && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                                                  static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter ||
                                                  static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space);
        if (click || key) {
            // The task is not awaited; it runs on by itself and checks that the screen still
            // exists after the picker returns.
            _selectCategory();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
