/*
 * Builds a purchase on one screen: a searchable product grid, a list of selected rows with
 * quantity and price fields, the totals, a paid switch and a save button. Each row lives in
 * `_rows` and holds pointers to its own widgets; user edits write into the row, then
 * `updateTotalAmount` adds up the lines and overwrites the amount to pay. A `DraftKeeper` stores
 * the form through `_draftJson`, `readPurchaseDraft` reads it back, and the screen offers to
 * restore it the first time it is shown. A save checks the fields, registers the content with
 * `UnsettledSave` to get a submission id, writes the draft to disk and only then awaits the
 * request. The answer then either clears the form, starts looking for a lost purchase in the
 * transaction list, or hands the form back for editing.
 */
#include "views/stock/add_purchase_screen.h"

#include "core/json_reader.h"
#include "core/number_text.h"
#include "platform/draft_store.h"
#include "providers/product_provider.h"
#include "providers/session.h"
#include "providers/transaction_provider.h"
#include "views/components/bar_buttons.h"
#include "views/components/draft_keeper.h"
#include "views/components/icons.h"
#include "views/components/leave_guard.h"
#include "views/components/list_pages.h"
#include "views/components/primary_button.h"
#include "views/components/pull_to_refresh.h"
#include "views/components/saves_out.h"
#include "views/components/screen_frame.h"
#include "views/components/shortcuts.h"
#include "views/components/snack_bar.h"
#include "views/components/toggle_switch.h"
#include "views/components/unsettled_panel.h"
#include "views/constants.h"
#include "views/navigator.h"
#include "views/stock/ajout_produit_service_screen.h"
#include "views/stock/product_grid.h"
#include "views/stock/stock_texts.h"
#include "views/stock/unsettled_save.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace {

// Grid and selection side by side from this width on.
constexpr int kSideBySideWidth = 1000;

// `%1` is the field's background and `%2` is the border colour shown on focus; `numberField` fills
// them with the field grey and the brand orange.
const QString kFieldStyle = QStringLiteral(
    "QLineEdit { background: %1; border: 1px solid transparent; border-radius: 6px; padding: 4px 8px; }"
    "QLineEdit:focus { border-color: %2; }"
    "QLineEdit:disabled { color: #757575; }");

// A width of 0 leaves the width free, so the total and to-pay fields can stretch in their grid
// column; row fields pass 80 or 120. The input hint only shapes on-screen keyboards and does not
// restrict the text.
QLineEdit* numberField(const char* name, int width) {
    auto* field = new QLineEdit;
    field->setObjectName(QLatin1String(name));
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    field->setFont(constants::font(15));
    field->setMinimumHeight(36);
    if (width > 0) field->setFixedWidth(width);
    field->setStyleSheet(kFieldStyle.arg(constants::kFieldGrey.name(), constants::kBrandOrange.name()));
    return field;
}

// A label at the given font size and weight, used for every caption on this screen.
QLabel* label(const QString& text, int size, int weight = QFont::Normal) {
    auto* created = new QLabel(text);
    created->setFont(constants::font(size, weight));
    return created;
}

// A whole count prints as an integer, so 3 shows "3" rather than a decimal; a fractional quantity
// goes through `numbers::formatDouble`.
QString quantityText(const std::variant<qint64, double>& quantity) {
    if (const auto* whole = std::get_if<qint64>(&quantity)) return QString::number(*whole);
    return numbers::formatDouble(std::get<double>(quantity));
}

// Both the main Return key and the keypad Enter count, so either key advances the same way.
bool isEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// Appended right after "invalide" in the price and to-pay messages of `_invalidField`.
const QString kNumberExamples = QStringLiteral(" : saisissez un nombre, par exemple 2, 2,5 ou 1500.");

using Json = nlohmann::ordered_json;

// A kept purchase: each row as it stood (values and the texts typed in its fields), the amount to pay
// as typed and the switch.
struct PurchaseDraft {
    // The texts are kept beside the values so that a half-typed or not-yet-read entry comes back
    // exactly as it was shown, not rewritten from the parsed number.
    struct Line {
        AddPurchaseScreen::Row row;
        QString quantityText;
        QString priceText;
    };
    QList<Line> lines;
    // Kept as typed, because `updateTotalAmount` would otherwise replace it with the computed
    // total.
    QString toPay;
    // Defaults to true, the same default the switch has when built and after `_reset`.
    bool paid = true;
    // The submission of a press whose outcome was not known when the draft was written.
    struct Sent {
        // The submission id; `readSent` drops the whole record when it is empty.
        QString id;
        QDateTime pressedAt;
        // Empty when the draft held null or a non-bool value.
        std::optional<bool> honoured;
        // The purchases already in the transaction list at the press, used to tell a new match
        // from an old one; `known` separates "no list" from "an empty list".
        ListedAtPress listed;
    };
    // Present only when the draft was written while the form still matched the press.
    std::optional<Sent> sent;

    // The text shown in the restore question, for example two lines named A and B give "Produits :
    // A, B", then a new line with "2 produits - Total : …" and the sum of their line totals. The
    // singular form is used only for exactly one line.
    [[nodiscard]] QString summary() const {
        QStringList names;
        Money total;
        for (const Line& line : lines) {
            names << line.row.name;
            total += line.row.lineTotal();
        }
        const QString count =
            lines.size() == 1 ? QStringLiteral("1 produit") : QStringLiteral("%1 produits").arg(lines.size());
        return QStringLiteral("Produits : ") + names.join(QStringLiteral(", ")) + u'\n' + count +
               QStringLiteral(" - Total : ") + total.toNumberText() + QStringLiteral(" FCFA");
    }
};

// The form name handed to `DraftKeeper`, which keeps this screen's draft under it.
constexpr char kPurchaseForm[] = "purchase";

// The press time is written in UTC with milliseconds, the form `readSent` expects. `honoured` and
// `listed` become null when they are unknown, so that on reading an unknown list stays distinct
// from a known empty one.
Json sentJson(const Submission& submission, std::optional<bool> honoured, const ListedAtPress& listed) {
    Json ids = Json::array();
    for (const qint64 id : listed.ids) ids.push_back(id);
    return {{"id", submission.id.toStdString()},
            {"pressed_at", submission.pressedAt.toUTC().toString(Qt::ISODateWithMs).toStdString()},
            {"honoured", honoured ? Json(*honoured) : Json(nullptr)},
            {"listed", listed.known ? std::move(ids) : Json(nullptr)}};
}

// Returns nothing when the id is empty or the time does not parse; the restored draft is then
// treated as never sent. Only a bool `honoured` and an array `listed` are taken, and non-integer
// ids in that array are skipped.
std::optional<PurchaseDraft::Sent> readSent(json::Element value) {
    const json::ObjectReader reader(value);
    PurchaseDraft::Sent sent;
    sent.id = reader.text("id").value_or(QString());
    sent.pressedAt = QDateTime::fromString(reader.text("pressed_at").value_or(QString()), Qt::ISODateWithMs);
    if (sent.id.isEmpty() || !sent.pressedAt.isValid()) return std::nullopt;
    if (const auto honoured = reader.find("honoured"); honoured && honoured->is_bool())
        sent.honoured = bool(*honoured);
    if (const auto listed = reader.find("listed"); listed && listed->is_array()) {
        sent.listed.known = true;
        for (json::Element id : json::ObjectReader::asArray(*listed, "listed"))
            if (id.is_int64()) sent.listed.ids.insert(int64_t(id));
    }
    return sent;
}

// What the request sends, as bytes that differ whenever the purchase would.
QByteArray contentOf(const SentPurchase& sent) {
    // Each line becomes `[productId, quantity, unitPrice]`. A whole quantity is a JSON integer,
    // while a fractional quantity and the price are written as `formatDouble` text, so two
    // purchases compare by those texts. The money values go in as cents.
    Json lines = Json::array();
    for (const PurchaseLine& line : sent.lines) {
        const auto* whole = std::get_if<qint64>(&line.quantity);
        lines.push_back({line.productId,
                         whole ? Json(*whole)
                               : Json(numbers::formatDouble(std::get<double>(line.quantity)).toStdString()),
                         numbers::formatDouble(line.unitPrice).toStdString()});
    }
    const Json content = {{"lines", std::move(lines)},
                          {"total", sent.total.cents},
                          {"paid", sent.paid.cents},
                          {"discount", sent.discount.cents}};
    // `ordered_json` keeps the keys in insertion order, so the same purchase always dumps to the
    // same bytes, and the digest `UnsettledSave` takes of them stays stable.
    return QByteArray::fromStdString(content.dump());
}

// Any parse failure, or a `json::ReadError` thrown by the readers, yields no draft rather than a
// partly read one.
std::optional<PurchaseDraft> readPurchaseDraft(const QByteArray& bytes) {
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(bytes.constData(), static_cast<size_t>(bytes.size())).get(root)) return std::nullopt;
    try {
        const json::ObjectReader reader(root);
        PurchaseDraft draft;
        draft.toPay = reader.text("to_pay").value_or(QString());
        bool paid = true;
        // simdjson's `get` returns an error code, which is non-zero when "paid" is not a bool; in
        // that case, and when the key is absent, the value stays true.
        if (const auto value = reader.find("paid"); value && value->get(paid)) paid = true;
        draft.paid = paid;
        if (const auto list = reader.find("rows")) {
            for (json::Element element : json::ObjectReader::asArray(*list, "rows")) {
                const json::ObjectReader line(element);
                PurchaseDraft::Line kept;
                // A missing id reads as 0, and such a line is dropped below because it could not
                // name its product.
                kept.row.id = line.integer("product_id").value_or(0);
                kept.row.name = line.text("name").value_or(QString());
                if (const auto whole = line.integer("quantity_count"))
                    kept.row.quantity = *whole;
                else
                    kept.row.quantity = line.text("quantity").value_or(QStringLiteral("1")).toDouble();
                kept.row.unitPrice = line.text("unit_price").value_or(QString()).toDouble();
                kept.quantityText = line.text("quantity_text").value_or(QString());
                kept.priceText = line.text("price_text").value_or(QString());
                if (kept.row.id != 0) draft.lines.append(std::move(kept));
            }
        }
        // A draft without a single usable line counts as no draft, so nothing is offered or
        // restored.
        if (draft.lines.isEmpty()) return std::nullopt;
        // `readSent` may still return nothing, which leaves `sent` empty.
        if (const auto sent = reader.find("sent"); sent && sent->is_object()) draft.sent = readSent(*sent);
        return draft;
    } catch (const json::ReadError&) {
        return std::nullopt;
    }
}

}  // namespace

// Gives the quantity as a double whatever its kind, for totals and comparisons.
double AddPurchaseScreen::Row::quantityValue() const {
    if (const auto* whole = std::get_if<qint64>(&quantity)) return static_cast<double>(*whole);
    return std::get<double>(quantity);
}

// The line total is computed by `Money::ofProduct` from the unit price and the quantity; for
// example 1500 × 2 is the total for 3000.
Money AddPurchaseScreen::Row::lineTotal() const {
    return Money::ofProduct(unitPrice, quantityValue());
}

AddPurchaseScreen::~AddPurchaseScreen() {
    // Before the rows and fields go: their destruction must not be taken for a change.
    _draft->finish();
}

// The order matters here. `_draft` and `_unsettled` are made first, because `_buildSelectionPanel`
// hands `_unsettled` its panel and the connections below need `_draft`. `_buildTopBar` creates the
// screen layout that `this->layout()` then returns.
AddPurchaseScreen::AddPurchaseScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AddPurchaseScreen"));
    // The keeper serialises through `_draftJson`, which returns nothing while no row is selected.
    _draft = new DraftKeeper(
        QLatin1String(kPurchaseForm), [this] { return _draftJson(); }, this);
    _unsettled = new UnsettledSave(
        {QStringLiteral("la liste des achats"), QStringLiteral("Un achat identique")}, this);
    // A resend passes through `savePurchase` with `resend` set, which is the only way past its
    // guard while a save is in progress.
    connect(_unsettled, &UnsettledSave::resendPressed, this, [this] { savePurchase(true); });
    connect(_unsettled, &UnsettledSave::lookPressed, this, [this] { _settleLost(true); });
    _buildTopBar();
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    // Starts stacked; `resizeEvent` switches the direction according to the width.
    _split = new QBoxLayout(QBoxLayout::TopToBottom);
    _split->setContentsMargins(constants::kPagePadding - 5, 4, constants::kPagePadding, 12);
    _split->setSpacing(8);
    _split->addWidget(_buildGridPanel(), 1);
    _selectionPanel = _buildSelectionPanel();
    _split->addWidget(_selectionPanel, 1);
    layout->addLayout(_split, 1);

    // Saving from anywhere on the screen.
    connect(shortcuts::add(shortcuts::Id::SavePurchase, this, Qt::WidgetWithChildrenShortcut),
            &QShortcut::activated, this, [this] { savePurchase(); });

    connect(_toPayField, &QLineEdit::textChanged, _draft, &DraftKeeper::changed);
    connect(_paidSwitch, &QAbstractButton::toggled, _draft, &DraftKeeper::changed);
    // Leaving asks for confirmation only while rows are present.
    guardLeaving(
        this, [this] { return !_rows.isEmpty(); },
        QStringLiteral("Les produits sélectionnés n'ont pas été enregistrés. Quitter quand même ?"), _draft);
    // Each change in the product list redraws the grid, and that redraw also checks rows restored
    // from a draft.
    connect(&productProvider(), &Notifier::changed, this, &AddPurchaseScreen::_redrawGrid);
    _redrawGrid();
    _redrawSelection();
}

void AddPurchaseScreen::_buildTopBar() {
    QVBoxLayout* layout = screen_frame::screenLayout(this);
    QWidget* bar = screen_frame::addTopBar(this, layout,
                                           {.title = QStringLiteral("Ajouter un achat"),
                                            .titleColor = constants::kBlack,
                                            .align = screen_frame::TitleAlign::Left,
                                            .back = true});
    // The bar layout is cast to a horizontal box. The title is found by its object name, and the
    // search field is placed right after it with stretch 1, hidden until a search starts.
    auto* barLayout = static_cast<QHBoxLayout*>(bar->layout());
    _title = bar->findChild<QLabel*>(QStringLiteral("appBarTitle"));
    _search = new QLineEdit;
    _search->setObjectName(QStringLiteral("searchField"));
    _search->setAccessibleName(QStringLiteral("Rechercher un produit"));
    _search->setPlaceholderText(QStringLiteral("Recherche produits..."));
    _search->setFont(constants::font(16));
    _search->setMinimumHeight(40);
    _search->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; border: none; border-radius: 10px; padding: 0 12px; }")
            .arg(constants::kLightGrey.name()));
    _search->setToolTip(QStringLiteral("Entrée ajoute le premier produit trouvé ; Échap ferme la recherche"));
    _search->hide();
    // Enter, Esc and Down in the search are handled in `eventFilter`.
    _search->installEventFilter(this);
    // Every keystroke filters the grid again, including the `clear` in `_stopSearch`, which brings
    // back the full list.
    connect(_search, &QLineEdit::textChanged, this, &AddPurchaseScreen::_redrawGrid);
    barLayout->insertWidget(barLayout->indexOf(_title) + 1, _search, 1);

    _searchButton =
        barIconButton("searchButton", QStringLiteral("search"),
                      QStringLiteral("Rechercher un produit (tapez directement)"), constants::kBlack);
    connect(_searchButton, &QToolButton::clicked, this, &AddPurchaseScreen::_startSearch);
    screen_frame::addTopBarAction(bar, _searchButton);
    _closeSearchButton =
        barIconButton("closeSearchButton", QStringLiteral("close"),
                      QStringLiteral("Fermer la recherche (Échap)"), constants::kBrandOrange);
    _closeSearchButton->hide();
    connect(_closeSearchButton, &QToolButton::clicked, this, &AddPurchaseScreen::_stopSearch);
    screen_frame::addTopBarAction(bar, _closeSearchButton);
    auto* add = barTextButton("addProductButton", QStringLiteral("add"), QStringLiteral("Produit"),
                              QStringLiteral("Créer un produit ou un service"));
    connect(add, &QToolButton::clicked, this, [this] {
        // The navigator may be absent, in which case the button does nothing.
        if (auto* navigator = Navigator::of(this)) navigator->push(new AjoutProduitServiceScreen);
    });
    screen_frame::addTopBarAction(bar, add);
}

QWidget* AddPurchaseScreen::_buildGridPanel() {
    _gridPages = new QStackedWidget;
    _gridLoading = loadingPage("gridLoading");
    _gridError = centredText("gridError");
    _gridEmpty = centredText("gridEmpty", QStringLiteral("Aucun produit trouvé"));
    _grid = new ProductGridView(250, 1.7);
    _grid->setObjectName(QStringLiteral("productGrid"));
    _grid->setAccessibleName(QStringLiteral("Produits à ajouter"));
    _gridModel = new ProductGridModel(this);
    _grid->setModel(_gridModel);
    _grid->setItemDelegate(new ProductGridDelegate(ProductGridDelegate::Style::Tile, _grid));
    _grid->installEventFilter(this);
    // Clicks are ignored while saving, as a second guard next to the grid being disabled by
    // `_setSaving`.
    connect(_grid, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && !_isSaving) addProduct(_gridModel->productAt(index.row()));
    });
    // Pulling asks the provider for all products again; `_redrawGrid` ends the refresh indicator
    // on the next state change.
    _gridPage = new PullToRefresh(_grid);
    connect(_gridPage, &PullToRefresh::refreshRequested, this, [] { productProvider().getAllProducts(); });
    // The four pages are picked with `setCurrentWidget`, so the order in which they are added does
    // not matter.
    for (QWidget* page : {_gridLoading, static_cast<QWidget*>(_gridError), static_cast<QWidget*>(_gridEmpty),
                          static_cast<QWidget*>(_gridPage)})
        _gridPages->addWidget(page);
    return _gridPages;
}

QWidget* AddPurchaseScreen::_buildSelectionPanel() {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("selectionPanel"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(5, 0, 0, 0);
    column->setSpacing(8);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(constants::kFieldGrey.name()));
    column->addWidget(divider);
    column->addWidget(label(QStringLiteral("Produits sélectionnés"), 17, QFont::Bold));

    // Shows `_noSelection` when `_rows` is empty and the scrolling row list otherwise;
    // `_redrawSelection` switches between them.
    _selectionPages = new QStackedWidget;
    _noSelection = centredText("noSelection", QStringLiteral("Aucun produit sélectionné."));
    auto* rowsPage = new QWidget;
    _rowsLayout = new QVBoxLayout(rowsPage);
    _rowsLayout->setContentsMargins(0, 0, 8, 0);
    _rowsLayout->setSpacing(6);
    // The stretch stays as the last item: `_addRowWidget` inserts each row just before it, so the
    // rows stack from the top.
    _rowsLayout->addStretch(1);
    _rowsArea = screen_frame::pageScrollArea(QStringLiteral("rowsArea"), rowsPage);
    _selectionPages->addWidget(_noSelection);
    _selectionPages->addWidget(_rowsArea);
    column->addWidget(_selectionPages, 1);

    auto* totals = new QGridLayout;
    totals->setHorizontalSpacing(10);
    totals->setVerticalSpacing(8);
    _totalField = numberField("totalField", 0);
    // The total is computed and never typed, so it takes neither edits nor focus.
    _totalField->setReadOnly(true);
    _totalField->setFocusPolicy(Qt::NoFocus);
    _totalField->setText(QStringLiteral("0.0"));
    totals->addWidget(label(QStringLiteral("Total : "), 16, QFont::Bold), 0, 0);
    totals->addWidget(_totalField, 0, 1, 1, 3);
    // Editable to allow a discount, but `updateTotalAmount` resets it to the total whenever any
    // line changes.
    _toPayField = numberField("toPayField", 0);
    _toPayField->setText(QStringLiteral("0.0"));
    _toPayField->setToolTip(QStringLiteral("Le montant à payer, remise déduite"));
    _toPayField->setAccessibleName(QStringLiteral("Total à payer"));
    // Enter in this field goes back to the search, through `eventFilter`.
    _toPayField->installEventFilter(this);
    totals->addWidget(label(QStringLiteral("T. à Payé : "), 16, QFont::Bold), 1, 0);
    totals->addWidget(_toPayField, 1, 1);
    totals->addWidget(label(QStringLiteral("Payée"), 15), 1, 2, Qt::AlignRight);
    _paidSwitch = new ToggleSwitch(constants::kGreen);
    _paidSwitch->setObjectName(QStringLiteral("paidSwitch"));
    _paidSwitch->setChecked(true);
    _paidSwitch->setToolTip(QStringLiteral("Achat payé"));
    _paidSwitch->setAccessibleName(QStringLiteral("Payée"));
    totals->addWidget(_paidSwitch, 1, 3);
    totals->setColumnStretch(1, 1);
    column->addLayout(totals);

    _unsettledPanel = new UnsettledPanel;
    column->addWidget(_unsettledPanel);
    // `UnsettledSave` shows its sending, resend and lookup states in this panel.
    _unsettled->setPanel(_unsettledPanel);
    _saveButton =
        new BusyButton(new PrimaryButton(materialIcon(QStringLiteral("shopping_bag"), constants::kWhite),
                                         QStringLiteral("Enregistrer l'Achat"), 17, 600));
    _saveButton->setObjectName(QStringLiteral("saveButton"));
    _saveButton->button()->setToolTip(
        shortcuts::tip(QStringLiteral("Enregistrer l'achat"), shortcuts::Id::SavePurchase));
    connect(_saveButton, &BusyButton::clicked, this, [this] { savePurchase(); });
    column->addWidget(_saveButton);
    return panel;
}

void AddPurchaseScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Focus goes to the grid only on the first show; `std::exchange` returns the old flag and sets
    // it in the same step.
    if (!std::exchange(_focusGiven, true)) _grid->setFocus(Qt::OtherFocusReason);
    // Asked once the screen is on show, so that the question stands over it.
    if (!std::exchange(_offered, true)) {
        // A zero-delay timer runs the offer after the show event has finished.
        QTimer::singleShot(0, this, [this] {
            // The first callback turns the stored bytes into a summary, or nothing when they do
            // not read as a draft; the second restores the draft once it is accepted.
            _draft->offer(
                this, QStringLiteral("Achat en cours"), QStringLiteral("Reprendre l'achat en cours ?"),
                [](const QByteArray& bytes) -> std::optional<QString> {
                    const auto draft = readPurchaseDraft(bytes);
                    return draft ? std::optional(draft->summary()) : std::nullopt;
                },
                [this](const QByteArray& bytes) { _restoreDraft(bytes); });
        });
    }
}

// Returns nothing while no row is selected. Numbers are written with 17 significant digits so a
// double reads back to exactly the same value, and each field's text is stored beside its value.
std::optional<QByteArray> AddPurchaseScreen::_draftJson() const {
    if (_rows.isEmpty()) return std::nullopt;
    Json rows = Json::array();
    for (const Row& row : _rows) {
        Json line = {{"product_id", row.id}, {"name", row.name.toStdString()}};
        if (const auto* whole = std::get_if<qint64>(&row.quantity))
            line["quantity_count"] = *whole;
        else
            line["quantity"] = QString::number(std::get<double>(row.quantity), 'g', 17).toStdString();
        // A row without a field stores an empty text.
        line["quantity_text"] = row.quantityField ? row.quantityField->text().toStdString() : std::string();
        line["unit_price"] = QString::number(row.unitPrice, 'g', 17).toStdString();
        line["price_text"] = row.priceField ? row.priceField->text().toStdString() : std::string();
        rows.push_back(std::move(line));
    }
    // `readPurchaseDraft` does not read back `version` or `saved_at`.
    Json draft = {{"version", DraftStore::kVersion},
                  {"saved_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString()},
                  {"rows", std::move(rows)},
                  {"to_pay", _toPayField->text().toStdString()},
                  {"paid", _paidSwitch->isChecked()}};
    // Only while the form still holds what was sent under that id.
    const std::optional<Submission>& sent = _unsettled->submission();
    // The sent record is written only when the digest of the current content equals the press's
    // digest, so an edited form never claims an id it no longer matches.
    if (sent && sent->digest == submission::digestOf(contentOf(_asSent())))
        draft["sent"] = sentJson(*sent, _unsettled->honouredAtPress(), _sent.listed);
    return QByteArray::fromStdString(draft.dump());
}

// Rows whose product is already selected are skipped. Field texts are set after each widget is
// built: `setText` fires `textChanged`, which notifies the draft, but not `textEdited`, so the row
// keeps the values read from the draft instead of parsing the texts again.
void AddPurchaseScreen::_restoreDraft(const QByteArray& bytes) {
    const std::optional<PurchaseDraft> draft = readPurchaseDraft(bytes);
    if (!draft) return;
    for (const PurchaseDraft::Line& line : draft->lines) {
        if (_row(line.row.id)) continue;
        _rows.append(line.row);
        Row& row = _rows.last();
        _addRowWidget(row);
        row.quantityField->setText(line.quantityText);
        row.priceField->setText(line.priceText);
        _redrawRow(row);
    }
    // The total is computed first because it overwrites the to-pay field; the stored to-pay text
    // then replaces it.
    updateTotalAmount();
    _toPayField->setText(draft->toPay);
    _paidSwitch->setChecked(draft->paid);
    _redrawSelection();
    // Called only once every field has been filled from the draft.
    _draft->start();
    if (draft->sent) {
        // Sent before the run ended, outcome unknown: the form stays as sent until it is settled.
        _sent = _asSent();
        _sent.pressedAt = draft->sent->pressedAt;
        _sent.listed = draft->sent->listed;
        _unsettled->resume({draft->sent->id, submission::digestOf(contentOf(_sent)), draft->sent->pressedAt},
                           draft->sent->honoured);
        // The form stays frozen, and on the next event-loop turn a lookup with reload tries to
        // settle whether the purchase went through.
        _setSaving(true);
        QTimer::singleShot(0, this, [this] { _settleLost(true); });
    }
    // Checked now, or when the products arrive; rows of products gone then leave the draft too.
    _restoredRowsToCheck = true;
    if (productProvider().state().hasData()) _checkRestoredRows();
}

// Runs once for each restore, thanks to the exchanged flag. The loop walks backwards so that
// `removeAt` does not shift rows it has not yet visited, and `prepend` keeps the names in row
// order. Each row is matched by id against the whole product list.
void AddPurchaseScreen::_checkRestoredRows() {
    if (!std::exchange(_restoredRowsToCheck, false)) return;
    const QList<Product>& products = productProvider().state().data();
    QStringList gone;
    for (qsizetype i = _rows.size() - 1; i >= 0; --i) {
        const qint64 id = _rows[i].id;
        if (std::any_of(products.begin(), products.end(), [id](const Product& p) { return p.id == id; }))
            continue;
        gone.prepend(_rows[i].name);
        if (_rows[i].widget) {
            _rows[i].widget->hide();
            _rows[i].widget->deleteLater();
        }
        _rows.removeAt(i);
    }
    // When no row was removed there is nothing to redraw or report.
    if (gone.isEmpty()) return;
    updateTotalAmount();
    _redrawSelection();
    DraftKeeper::tellLinesGone(this, gone, QStringLiteral("le produit"), QStringLiteral("les produits"));
}

void AddPurchaseScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // For example a width of 1200 puts the grid and the selection side by side, while 800 stacks
    // them.
    _split->setDirection(width() >= kSideBySideWidth ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

// Without data, the grid is emptied and shows either the error or the loading page. With data, the
// products are matched against the lower-cased search, and the model receives a pointer to the
// provider's list together with the indexes of the matches.
void AddPurchaseScreen::_redrawGrid() {
    const auto& state = productProvider().state();
    _gridPage->setRefreshing(false);
    // Restored rows can only be checked once the product list is in; before that the flag stays
    // set.
    if (state.hasData()) _checkRestoredRows();
    if (!state.hasData()) {
        _gridModel->clear();
        if (state.hasError()) _gridError->setText(errorText(state.error(), ErrorColon::Tight));
        _gridPages->setCurrentWidget(state.hasError() ? static_cast<QWidget*>(_gridError) : _gridLoading);
        return;
    }
    QList<qsizetype> matches = ProductGridModel::matching(state.data(), _search->text().toLower());
    const bool empty = matches.isEmpty();
    _gridModel->reset(&state.data(), std::move(matches));
    // Selecting the first match lets Enter in the grid add it right away.
    if (!empty) _grid->setCurrentIndex(_gridModel->index(0));
    _gridPages->setCurrentWidget(empty ? static_cast<QWidget*>(_gridEmpty) : _gridPage);
}

// Only the bar is swapped here; the text typed later filters the grid through `textChanged`.
void AddPurchaseScreen::_startSearch() {
    _isSearching = true;
    _title->hide();
    _search->show();
    _searchButton->hide();
    _closeSearchButton->show();
    _search->setFocus(Qt::ShortcutFocusReason);
}

// Clearing the text refilters the grid to all products, and the keyboard goes back to the grid.
void AddPurchaseScreen::_stopSearch() {
    _isSearching = false;
    _search->clear();
    _search->hide();
    _title->show();
    _closeSearchButton->hide();
    _searchButton->show();
    _grid->setFocus(Qt::OtherFocusReason);
}

// Row 0 of the model is the first product that matches the current search.
void AddPurchaseScreen::_addFirstMatch() {
    if (_gridModel->rowCount() == 0 || _isSaving) return;
    addProduct(_gridModel->productAt(0));
}

// Finds a row by product id with a linear scan; the pointer stays valid only until `_rows`
// changes.
AddPurchaseScreen::Row* AddPurchaseScreen::_row(qint64 id) {
    for (Row& row : _rows)
        if (row.id == id) return &row;
    return nullptr;
}

// Adding a product that is already selected raises its quantity by one and keeps its kind, so 2
// becomes 3 and 2.5 becomes 3.5. A new row takes its unit price from the product's text, with 0
// used when that text is unreadable or not finite.
void AddPurchaseScreen::addProduct(const Product& product) {
    // Without an id the line could not name its product to the backend.
    if (!product.id) {
        showError(this, QStringLiteral("Ce produit n'a pas d'identifiant : il ne peut pas être acheté."));
        return;
    }
    Row* row = _row(*product.id);
    if (row) {
        if (auto* whole = std::get_if<qint64>(&row->quantity)) {
            ++*whole;
        } else {
            row->quantity = std::get<double>(row->quantity) + 1.0;
        }
    } else {
        Row created;
        created.id = *product.id;
        created.name = stock_texts::purchaseRowName(product);
        created.unitPrice = numbers::parseNumber(product.unitPrice).value_or(0.0);
        if (!std::isfinite(created.unitPrice)) created.unitPrice = 0.0;
        _rows.append(created);
        row = &_rows.last();
        _addRowWidget(*row);
    }
    _showQuantity(*row);
    _redrawRow(*row);
    updateTotalAmount();
    _redrawSelection();
    // The keyboard goes on in the quantity of the line just added.
    row->quantityField->setFocus(Qt::OtherFocusReason);
    // The quantity text is selected so that the next digits typed replace it.
    row->quantityField->selectAll();
    _rowsArea->ensureWidgetVisible(row->widget);
}

// Above 1 the quantity drops by one, so 2.5 becomes 1.5 and then 0.5. At 1 or below the row is
// removed, along with its widget.
void AddPurchaseScreen::removeProduct(qint64 id) {
    Row* row = _row(id);
    if (!row) return;
    if (row->quantityValue() > 1) {
        if (auto* whole = std::get_if<qint64>(&row->quantity)) {
            --*whole;
        } else {
            row->quantity = std::get<double>(row->quantity) - 1.0;
        }
        _showQuantity(*row);
        _redrawRow(*row);
    } else {
        // Later: the bin pressed is inside this row.
        if (row->widget) {
            row->widget->hide();
            row->widget->deleteLater();
        }
        _rows.removeIf([id](const Row& each) { return each.id == id; });
    }
    updateTotalAmount();
    _redrawSelection();
}

// Reached only through `textEdited`, so only user typing updates the row. A reading of zero or
// less is ignored and the row keeps its last quantity. Any typed value, even "3", is stored as a
// double, and the field text is left as typed.
void AddPurchaseScreen::updateProductQuantity(qint64 id, const QString& text) {
    Row* row = _row(id);
    if (!row) return;
    // While typing, a text that does not read yet ("1/", "") counts as 1; the save refuses it.
    const double quantity = numbers::parseTypedFraction(text).value_or(1.0);
    if (!(quantity > 0)) return;
    row->quantity = quantity;
    _redrawRow(*row);
    updateTotalAmount();
}

// An unreadable price counts as 0 until the save rejects it, in `_invalidField`.
void AddPurchaseScreen::updateProductPrice(qint64 id, const QString& text) {
    Row* row = _row(id);
    if (!row) return;
    row->unitPrice = numbers::parseTyped(text).value_or(0.0);
    _redrawRow(*row);
    updateTotalAmount();
}

// The total is summed as `Money`, and both the total and the to-pay field are set to it, which
// drops any discount typed before. Each call also marks the draft as changed.
void AddPurchaseScreen::updateTotalAmount() {
    Money total;
    for (const Row& row : _rows) total += row.lineTotal();
    _purchaseTotal = total;
    _totalField->setText(total.toNumberText());
    _toPayField->setText(total.toNumberText());
    _draft->changed();
}

// The stylesheet selector names `row_<id>`, so the rounded background applies only to this frame
// and not to its child labels and fields. `textEdited` updates the row values, while `textChanged`
// (programmatic changes included) marks the draft. The quantity field starts empty here; the
// caller fills it.
void AddPurchaseScreen::_addRowWidget(Row& row) {
    const qint64 id = row.id;
    auto* widget = new QFrame;
    widget->setObjectName(QStringLiteral("row_") + QString::number(id));
    widget->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 10px; }")
                              .arg(widget->objectName(), constants::kLightGrey.name()));
    auto* grid = new QGridLayout(widget);
    grid->setContentsMargins(10, 8, 6, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);

    auto* quantity = numberField("quantityField", 80);
    quantity->setToolTip(
        QStringLiteral("Quantité : 2, 2,5 ou 1/2 ; Tab pour le prix, Entrée pour le produit suivant"));
    quantity->installEventFilter(this);
    connect(quantity, &QLineEdit::textEdited, this,
            [this, id](const QString& text) { updateProductQuantity(id, text); });
    connect(quantity, &QLineEdit::textChanged, _draft, &DraftKeeper::changed);
    grid->addWidget(quantity, 0, 0);
    grid->addWidget(label(QStringLiteral("x"), 15), 0, 1);
    auto* name = label(row.name, 15, QFont::Bold);
    name->setWordWrap(true);
    grid->addWidget(name, 0, 2, 1, 2);

    auto* price = numberField("priceField", 120);
    price->setText(numbers::formatDouble(row.unitPrice));
    price->setToolTip(QStringLiteral("Prix unitaire ; Entrée pour le produit suivant"));
    price->installEventFilter(this);
    connect(price, &QLineEdit::textEdited, this,
            [this, id](const QString& text) { updateProductPrice(id, text); });
    connect(price, &QLineEdit::textChanged, _draft, &DraftKeeper::changed);
    auto* priceLine = new QHBoxLayout;
    priceLine->setSpacing(8);
    priceLine->addWidget(label(QStringLiteral("Prix unitaire: "), 14));
    priceLine->addWidget(price);
    auto* total = label(QString(), 14, QFont::Medium);
    total->setObjectName(QStringLiteral("lineTotal"));
    priceLine->addWidget(total, 1);
    grid->addLayout(priceLine, 1, 0, 1, 4);

    auto* remove = barIconButton("removeButton", QStringLiteral("delete"),
                                 QStringLiteral("Retirer une unité"), constants::kRed);
    remove->setFocusPolicy(Qt::NoFocus);
    connect(remove, &QToolButton::clicked, this, [this, id] {
        if (!_isSaving) removeProduct(id);
    });
    grid->addWidget(remove, 0, 4, 2, 1, Qt::AlignVCenter);
    grid->setColumnStretch(3, 1);

    // Inserted before the trailing stretch, so the new row appears below the others.
    _rowsLayout->insertWidget(_rowsLayout->count() - 1, widget);
    setTabOrder(quantity, price);
    // `row` must be the element held in `_rows`, since these pointers are what later lookups use.
    row.widget = widget;
    row.quantityField = quantity;
    row.priceField = price;
    row.totalLabel = total;
}

void AddPurchaseScreen::_showQuantity(Row& row) {
    if (row.quantityField) row.quantityField->setText(quantityText(row.quantity));
}

// For example a unit price of 1500 and a quantity of 2 show the text for 3000, followed by "
// FCFA".
void AddPurchaseScreen::_redrawRow(const Row& row) {
    if (row.totalLabel)
        row.totalLabel->setText(QStringLiteral("Prix total : ") + row.lineTotal().toNumberText() +
                                QStringLiteral(" FCFA"));
}

void AddPurchaseScreen::_redrawSelection() {
    _selectionPages->setCurrentWidget(_rows.isEmpty() ? static_cast<QWidget*>(_noSelection) : _rowsArea);
}

// The button is enabled on every call; while saving it only shows busy, and `savePurchase` turns
// away presses other than a resend.
void AddPurchaseScreen::_setSaving(bool saving) {
    _isSaving = saving;
    _saveButton->setBusy(saving);
    _saveButton->setEnabled(true);
    // Frozen until the answer, so that nothing typed meanwhile is wiped by the reset.
    _rowsArea->setEnabled(!saving);
    _toPayField->setEnabled(!saving);
    _paidSwitch->setEnabled(!saving);
    _grid->setEnabled(!saving);
}

// Widgets are deleted later, not at once. The to-pay field is left empty and the switch goes back
// to paid. The draft is not touched here.
void AddPurchaseScreen::_reset() {
    for (Row& row : _rows) {
        if (!row.widget) continue;
        row.widget->hide();
        row.widget->deleteLater();
    }
    _rows.clear();
    _purchaseTotal = Money{};
    _totalField->setText(QStringLiteral("0.0"));
    _toPayField->clear();
    _paidSwitch->setChecked(true);
    _redrawSelection();
}

// The first problem found wins, and `*field` receives the widget to focus. An empty quantity,
// price or to-pay is not flagged; for a price, an ambiguous reading is checked before an
// unreadable one.
QString AddPurchaseScreen::_invalidField(QWidget** field) const {
    for (const Row& row : _rows) {
        const QString quantity = row.quantityField ? row.quantityField->text() : QString();
        const auto value = numbers::parseTypedFraction(quantity);
        if (!quantity.trimmed().isEmpty() && (!value || !(*value > 0))) {
            *field = row.quantityField;
            return QStringLiteral("Quantité de « ") + row.name + QStringLiteral(" » invalide") +
                   QStringLiteral(" : saisissez un nombre positif, par exemple 2, 2,5 ou 1/2.");
        }
        const QString price = row.priceField ? row.priceField->text() : QString();
        if (const auto readings = numbers::ambiguousAmount(price)) {
            *field = row.priceField;
            return QStringLiteral("Prix unitaire de « ") + row.name + QStringLiteral(" » ambigu : ") +
                   *readings;
        }
        if (!price.trimmed().isEmpty() && !numbers::parseTyped(price)) {
            *field = row.priceField;
            return QStringLiteral("Prix unitaire de « ") + row.name + QStringLiteral(" » invalide") +
                   kNumberExamples;
        }
    }
    if (const auto readings = numbers::ambiguousAmount(_toPayField->text())) {
        *field = _toPayField;
        return QStringLiteral("Montant « T. à Payé » ambigu : ") + *readings;
    }
    if (!_toPayField->text().trimmed().isEmpty() && !Money::fromTyped(_toPayField->text())) {
        *field = _toPayField;
        return QStringLiteral("Montant « T. à Payé » invalide") + kNumberExamples;
    }
    return {};
}

// The discount is the total minus the amount to pay, never below zero. With a total of 10000 and
// 9000 to pay, the discount is 1000 and the paid amount is 9000, or 0 when the switch is off. An
// empty to-pay reads as 0, which makes the discount the whole total.
SentPurchase AddPurchaseScreen::_asSent() const {
    SentPurchase sent;
    for (const Row& row : _rows) sent.lines.append({row.id, row.quantity, row.unitPrice});
    sent.total = _purchaseTotal;
    const Money toPay = Money::fromTyped(_toPayField->text()).value_or(Money{});
    sent.discount = std::max(sent.total - toPay, Money{});
    // The switch decides, whatever was typed or recomputed before.
    sent.paid = _paidSwitch->isChecked() ? toPay : Money{};
    return sent;
}

// During a save, only a resend in the `Resend` state passes. A fresh press records its time and
// the purchases already listed; a repeated press keeps the `_sent` of the first press. The screen
// pointer, window, draft store and form are captured before awaiting, because the screen may be
// destroyed meanwhile.
QCoro::Task<> AddPurchaseScreen::savePurchase(bool resend) {
    if (_isSaving && !(resend && _unsettled->state() == UnsettledSave::State::Resend)) co_return;
    if (_rows.isEmpty()) {
        showError(this, QStringLiteral("Veuillez ajouter des produits à l'achat."));
        co_return;
    }
    QWidget* invalid = nullptr;
    // Not an if with an initialiser: GCC 12 mishandles a co_return inside one.
    const QString message = _invalidField(&invalid);
    if (!message.isEmpty()) {
        showError(this, message);
        if (invalid) invalid->setFocus(Qt::OtherFocusReason);
        co_return;
    }
    SentPurchase sent = _asSent();
    bool fresh = false;
    const Submission& submission = _unsettled->press(contentOf(sent), &fresh);
    const QString submissionId = submission.id;
    if (fresh) {
        // The list of the first press: a resend's list may already hold this purchase.
        const auto& listed = transactionProvider().state();
        sent.pressedAt = submission.pressedAt;
        sent.listed =
            listed.hasData() ? sent_stock::purchasesAtPress(listed.data(), sent.pressedAt) : ListedAtPress{};
        _sent = std::move(sent);
    }

    QPointer<AddPurchaseScreen> self(this);
    const QPointer<QWidget> window = this->window();
    const std::optional<DraftStore> draftStore = _draft->store();
    const QString draftForm = _draft->form();
    _setSaving(true);
    _unsettled->showSending();
    // On disk before it goes: a run that ends meanwhile leaves a draft that knows it was sent.
    _draft->changed();
    _draft->writeNow();
    SavesOut::instance().begin(draftForm);
    // The request sends `_sent`, which is the first press's content, so a resend carries the same
    // id and values.
    auto response = co_await transactionProvider().savePurchase(
        _sent.lines, _sent.total.toDouble(), _sent.paid.toDouble(), _sent.discount.toDouble(), submissionId);
    SavesOut::instance().end(draftForm);
    // The message is shown on the window, even when the screen itself is already gone.
    if (window && response.error) showError(window, *response.error);
    if (window && !response.error)
        showSuccess(window, response.message.value_or(QStringLiteral("Achat enregistré.")));
    if (!self) {
        // A lost answer leaves the draft, which knows its id.
        if (!response.error && draftStore) draftStore->remove(draftForm);
        co_return;
    }
    // Maps the error, or its absence, to the outcome that chooses the branch below.
    const UnsettledSave::Outcome outcome = _unsettled->answered(response.error);
    if (outcome == UnsettledSave::Outcome::Saved) {
        _confirmed();
    } else if (outcome == UnsettledSave::Outcome::Lost) {
        co_await _settleLost(false);
    } else if (_unsettled->state() == UnsettledSave::State::None) {
        _setSaving(false);
        _draft->changed();
    } else {
        _saveButton->setBusy(false);
        _saveButton->setEnabled(false);
    }
}

// The lookup receives a reload of the whole transaction list and a matcher that counts matches for
// `_sent`, allowing for the backend clock offset; the matcher returns nothing while no list is in.
// The ids listed at the press are passed along as well. Only a recorded purchase clears the form.
QCoro::Task<> AddPurchaseScreen::_settleLost(bool reload) {
    _saveButton->setBusy(false);
    _saveButton->setEnabled(false);
    QPointer<AddPurchaseScreen> self(this);
    const bool recorded = co_await _unsettled->settleLost(
        reload, [] { return transactionProvider().reloadWhole(); },
        [this]() -> std::optional<int> {
            const auto& list = transactionProvider().state();
            if (!list.hasData()) return std::nullopt;
            return sent_stock::matches(_sent, list.data(), session::backendClockOffsetMs());
        },
        _sent.listed);
    if (!self || !recorded) co_return;
    showSuccess(window(), QStringLiteral("Achat déjà enregistré"));
    _confirmed();
}

// The next product is entered where the user was: in the search, with its text selected, or in the
// grid.
void AddPurchaseScreen::_confirmed() {
    _setSaving(false);
    _reset();
    _draft->discard();
    if (_isSearching) {
        _search->setFocus(Qt::OtherFocusReason);
        _search->selectAll();
    } else {
        _grid->setFocus(Qt::OtherFocusReason);
    }
}

// Esc without modifiers closes the search first, then acts as the back arrow. Printable text
// without Ctrl or Alt opens the search and is typed into it, while Shift still allows capital
// letters. Nothing is redirected while saving.
void AddPurchaseScreen::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // The search closes first; then Esc is the back arrow, which asks while rows are present.
        if (_isSearching) {
            _stopSearch();
        } else if (auto* navigator = Navigator::of(this)) {
            navigator->back();
        }
        return;
    }
    // Typing anywhere that takes no text starts the search with what was typed.
    const QString text = event->text();
    if (!_isSaving && !text.isEmpty() && text.at(0).isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (!_isSearching) _startSearch();
        _search->setFocus(Qt::ShortcutFocusReason);
        _search->insert(text);
        return;
    }
    QWidget::keyPressEvent(event);
}

bool AddPurchaseScreen::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses are handled here; all other events pass through unchanged.
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // In the search, Enter adds the first match, Esc closes the search and Down moves into the
    // grid when there are matches; every other key is left to the line edit.
    if (watched == _search) {
        if (isEnter(key) && key->modifiers() == Qt::NoModifier) {
            _addFirstMatch();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            _stopSearch();
            return true;
        }
        if (key->key() == Qt::Key_Down && _gridModel->rowCount() > 0) {
            _grid->setFocus(Qt::TabFocusReason);
            return true;
        }
        return false;
    }
    if (watched == _grid) {
        if (isEnter(key) && key->modifiers() == Qt::NoModifier) {
            if (_grid->currentIndex().isValid() && !_isSaving)
                addProduct(_gridModel->productAt(_grid->currentIndex().row()));
            return true;
        }
        // Letters go to the search, not to the view's own type-ahead.
        const QString text = key->text();
        // Space is left to the view unless a search is already open, so it only reaches the search
        // while one is in progress.
        if (!text.isEmpty() && text.at(0).isPrint() && (!text.at(0).isSpace() || _isSearching) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // `keyPressEvent` opens the search if needed and inserts the text there.
            keyPressEvent(key);
            return true;
        }
        return false;
    }
    // A quantity, a price or the amount to pay: Enter goes back to the search for the next product.
    if (qobject_cast<QLineEdit*>(watched) && isEnter(key) && key->modifiers() == Qt::NoModifier) {
        _startSearch();
        _search->selectAll();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
