/*
 * Lists the product categories held by the category provider and lets the user pick one or add
 * one. Each provider change calls _redraw, which points the model at the provider's own list and
 * switches the stacked widget between the loading, error, empty and list pages. A click or
 * activation on a row pops this screen off the navigator with that category as the result. Adding
 * happens in a bottom sheet whose texts live in the screen; addCategory sends them and hands the
 * answer to UnsettledSave, which can offer a resend or a look in the reloaded list through
 * _settleLost. _setSaving keeps the sheet's button and inputs in step with _isSaving.
 */
#include "views/stock/category_product_screen.h"

#include "models/error_texts.h"
#include "providers/product_category_provider.h"
#include "providers/user_provider.h"
#include "views/components/bar_buttons.h"
#include "views/components/bottom_sheet.h"
#include "views/components/focus_ring.h"
#include "views/components/form_field.h"
#include "views/components/list_pages.h"
#include "views/components/primary_button.h"
#include "views/components/pull_to_refresh.h"
#include "views/components/saves_out.h"
#include "views/components/screen_frame.h"
#include "views/components/snack_bar.h"
#include "views/components/unsettled_panel.h"
#include "views/constants.h"
#include "views/navigator.h"
#include "views/routes.h"
#include "views/stock/unsettled_save.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

// Height of every row, returned by sizeHint for any index, which matches the list's uniform item
// sizes.
constexpr int kRowHeight = 78;
// Text shown in place of a missing name or description.
const QString kNull = QStringLiteral("null");

}  // namespace

// The model keeps only a pointer to the provider's list, so it must be reset whenever that list
// changes or goes away; a null pointer empties the model.
void CategoryListModel::reset(const QList<ProductCategorie>* categories) {
    beginResetModel();
    m_categories = categories;
    endResetModel();
}

int CategoryListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent would be a child query, which a flat list never has; a null list also gives
    // zero rows.
    return parent.isValid() || !m_categories ? 0 : static_cast<int>(m_categories->size());
}

QVariant CategoryListModel::data(const QModelIndex& index, int role) const {
    // categoryAt does no bounds check, so an index past the list's end is refused here first.
    if (!index.isValid() || !m_categories || index.row() >= m_categories->size()) return {};
    const ProductCategorie& category = categoryAt(index.row());
    if (role == Qt::DisplayRole) return category.name.value_or(kNull);
    // Spoken text joins name and description, for example "Boissons, null" when the description is
    // missing.
    if (role == Qt::AccessibleTextRole)
        return category.name.value_or(kNull) + QStringLiteral(", ") + category.description.value_or(kNull);
    return {};
}

void CategoryRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    // Only rows of a CategoryListModel are painted; with any other model the row stays blank.
    const auto* model = qobject_cast<const CategoryListModel*>(index.model());
    if (!model) return;
    const ProductCategorie& category = model->categoryAt(index.row());
    const QRect row = option.rect;
    painter->save();
    if (option.state & QStyle::State_MouseOver) painter->fillRect(row, QColor(0xFF, 0x6D, 0x00, 0x14));
    // The ring is inset by its own outset so that it stays inside the row and isn't clipped by its
    // neighbours.
    if ((option.state & QStyle::State_HasFocus) && focus_ring::shownOn(option.widget)) {
        const int inset = focus_ring::kOutset;
        focus_ring::paint(*painter, QRectF(row).adjusted(inset, inset, -inset, -inset), 8);
    }
    // Text area: 20 px in from each side, 10 px in from the top and bottom.
    const QRect text = row.adjusted(20, 10, -20, -10);
    const QFont nameFont = constants::font(16, QFont::Medium);
    const QFontMetrics nameMetrics(nameFont);
    painter->setFont(nameFont);
    painter->setPen(constants::kBlack);
    painter->drawText(QRect(text.left(), text.top(), text.width(), nameMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      nameMetrics.elidedText(category.name.value_or(kNull), Qt::ElideRight, text.width()));
    const QFont descriptionFont = constants::font(14);
    const QFontMetrics descriptionMetrics(descriptionFont);
    const QString description = category.description.value_or(kNull);
    // QTextLayout breaks the description at the text width; at most the first two lines are drawn.
    QTextLayout layout(description, descriptionFont);
    layout.beginLayout();
    painter->setFont(descriptionFont);
    painter->setPen(QColor(0x75, 0x75, 0x75));
    // The description starts 2 px below the name line.
    int y = text.top() + nameMetrics.height() + 2;
    for (int i = 0; i < 2; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(text.width());
        QString shown = description.mid(line.textStart(), line.textLength());
        // When the second line doesn't reach the end of the text, the whole remainder is elided
        // instead, so the ellipsis shows that text was cut.
        if (i == 1 && line.textStart() + line.textLength() < description.size())
            shown = descriptionMetrics.elidedText(description.mid(line.textStart()), Qt::ElideRight,
                                                  text.width());
        painter->drawText(QRect(text.left(), y, text.width(), descriptionMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, shown.trimmed());
        y += descriptionMetrics.height();
    }
    layout.endLayout();
    painter->setPen(QPen(constants::kDarkGrey, 1));
    // The divider starts 20 px in from the left and runs to the right edge along the row's bottom.
    painter->drawLine(row.left() + 20, row.bottom(), row.right(), row.bottom());
    painter->restore();
}

QSize CategoryRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {320, kRowHeight};
}

CategoryProductScreen::CategoryProductScreen(QString title, QWidget* parent)
    : QWidget(parent), _title(std::move(title)) {
    setObjectName(QStringLiteral("CategoryProductScreen"));
    QVBoxLayout* layout = screen_frame::screenLayout(this);
    QWidget* bar = screen_frame::addTopBar(this, layout,
                                           {.title = _title, .titleColor = constants::kBlack, .back = true});
    auto* add = barTextButton("addCategoryButton", QStringLiteral("add"), QStringLiteral("Catégorie"),
                              QStringLiteral("Ajouter une catégorie"));
    // The top bar's "Catégorie" button opens the add sheet.
    connect(add, &QToolButton::clicked, this, [this] { _openBottomSheet(); });
    screen_frame::addTopBarAction(bar, add);

    _pages = new QStackedWidget;
    _loadingPage = loadingPage("listLoading");

    _errorPage = new QWidget;
    _errorPage->setObjectName(QStringLiteral("listError"));
    auto* errorLayout = new QVBoxLayout(_errorPage);
    errorLayout->addStretch(1);
    _errorText = centredText("errorText");
    errorLayout->addWidget(_errorText);
    // Shown only for an unauthorized error, which _redraw checks; it logs out and goes to the
    // login screen.
    _reconnectRow = reconnectButton("reconnectRow");
    connect(_reconnectRow, &QPushButton::clicked, this, [this] { _reconnect(); });
    errorLayout->addWidget(_reconnectRow, 0, Qt::AlignHCenter);
    errorLayout->addStretch(1);

    _emptyPage = centredText("listEmpty", QStringLiteral("Aucune catégorie déjà enregistré."));

    _list = new QListView;
    _list->setObjectName(QStringLiteral("categoryList"));
    _list->setAccessibleName(QStringLiteral("Catégories"));
    _list->setFrameShape(QFrame::NoFrame);
    _list->setUniformItemSizes(true);
    _list->setMouseTracking(true);
    _list->setSelectionMode(QAbstractItemView::NoSelection);
    _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _model = new CategoryListModel(this);
    _list->setModel(_model);
    _list->setItemDelegate(new CategoryRowDelegate(_list));
    connect(_list, &QListView::clicked, this, &CategoryProductScreen::_pick);
    connect(_list, &QListView::activated, this, &CategoryProductScreen::_pick);
    // A pull asks the provider for all categories; the answer arrives through the provider's
    // changed signal, and _redraw then stops the spinner.
    _listPage = new PullToRefresh(_list);
    _listPage->setShortcutScope(this);
    connect(_listPage, &PullToRefresh::refreshRequested, this,
            [] { productCategoryProvider().getAllCategories(); });

    for (QWidget* page :
         {_loadingPage, _errorPage, static_cast<QWidget*>(_emptyPage), static_cast<QWidget*>(_listPage)})
        _pages->addWidget(page);
    auto* body = new QHBoxLayout;
    body->addStretch(1);
    body->addWidget(_pages, 100);
    body->addStretch(1);
    // The pages are capped at 760 px and centred by the equal stretches on both sides.
    _pages->setMaximumWidth(760);
    layout->addLayout(body, 1);

    // UnsettledSave follows a save whose answer may be lost: its resend button repeats addCategory
    // with resend set, its look button runs _settleLost with a reload.
    _unsettled = new UnsettledSave(
        {QStringLiteral("la liste des catégories"), QStringLiteral("Une catégorie du même nom")}, this);
    connect(_unsettled, &UnsettledSave::resendPressed, this, [this] { addCategory(true); });
    connect(_unsettled, &UnsettledSave::lookPressed, this, [this] { _settleLost(true); });
    // Every provider change redraws; the direct call shows whatever state the provider already
    // holds.
    connect(&productCategoryProvider(), &Notifier::changed, this, &CategoryProductScreen::_redraw);
    _redraw();
    setFocusProxy(_list);
}

void CategoryProductScreen::_redraw() {
    const auto& state = productCategoryProvider().state();
    // Any provider change ends a running pull-to-refresh.
    _listPage->setRefreshing(false);
    if (!state.hasData()) {
        // Without data the model drops its pointer first, so no row is left pointing into a list
        // that isn't there.
        _model->reset(nullptr);
        _errorText->setText(errorText(state.error(), ErrorColon::Tight));
        _reconnectRow->setVisible(state.error() == errors::kUnauthorized);
        // The error page is shown only when there is an error; otherwise the data is still
        // loading.
        _pages->setCurrentWidget(state.hasError() ? _errorPage : _loadingPage);
        return;
    }
    _model->reset(&state.data());
    _pages->setCurrentWidget(state.data().isEmpty() ? static_cast<QWidget*>(_emptyPage) : _listPage);
    // The first row becomes current so that the keyboard can activate it at once.
    if (_model->rowCount() > 0) _list->setCurrentIndex(_model->index(0));
}

// Where one click both clicks and activates an item, the second call must not close the screen
// under this one.
void CategoryProductScreen::_pick(const QModelIndex& index) {
    Navigator* navigator = Navigator::of(this);
    // Only the screen on top of the navigator may pop, and _picked stops a second pop; it is never
    // cleared, as the screen is leaving.
    if (_picked || !index.isValid() || !navigator || navigator->top() != this) return;
    _picked = true;
    navigator->pop(QVariant::fromValue(_model->categoryAt(index.row())));
}

void CategoryProductScreen::_setSaving(bool saving) {
    _isSaving = saving;
    if (_sheetButton) {
        // The spinner shows only while no unsettled state is pending; in a lost or resend state
        // the button is just disabled.
        _sheetButton->setBusy(saving && _unsettled->state() == UnsettledSave::State::None);
        _sheetButton->setEnabled(!saving);
    }
    if (_sheet) {
        // The inputs are frozen while saving so that what is shown stays what was sent.
        for (QWidget* input : _sheet->findChildren<QLineEdit*>()) input->setEnabled(!saving);
        for (QWidget* input : _sheet->findChildren<QPlainTextEdit*>()) input->setEnabled(!saving);
    }
}

QCoro::Task<> CategoryProductScreen::_openBottomSheet() {
    // One sheet at a time; _sheet is a QPointer, so it becomes null once the sheet widget is
    // destroyed and a new one can open.
    if (_sheet) co_return;
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("categorySheet"));
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    auto* heading = new QLabel(QStringLiteral("Ajouter une catégorie"));
    heading->setFont(constants::font(18, QFont::Bold));
    column->addWidget(heading);
    auto* name = new FormField(QStringLiteral("Entrez le nom"));
    name->setObjectName(QStringLiteral("categoryNameField"));
    name->lineEdit()->setAccessibleName(QStringLiteral("Nom de la catégorie"));
    name->setFillColor(constants::kFieldGrey);
    // Prefilled from the screen's texts, so a sheet closed without saving reopens with the same
    // entries.
    name->setText(_nameText);
    connect(name, &FormField::submitted, this, [this] { addCategory(); });
    connect(name->lineEdit(), &QLineEdit::textChanged, this,
            [this](const QString& text) { _nameText = text; });
    column->addWidget(name);
    auto* description = new QPlainTextEdit;
    description->setObjectName(QStringLiteral("categoryDescriptionField"));
    description->setAccessibleName(QStringLiteral("Description"));
    description->setPlaceholderText(QStringLiteral("Entrez la description"));
    description->setTabChangesFocus(true);
    description->setFont(constants::font(15));
    // Room for four lines of text plus 24 px of padding.
    description->setFixedHeight(4 * QFontMetrics(description->font()).lineSpacing() + 24);
    description->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: %1; border: none; border-radius: 8px; "
                       "padding: 6px 8px; }")
            .arg(constants::kFieldGrey.name()));
    description->setPlainText(_descriptionText);
    connect(description, &QPlainTextEdit::textChanged, this,
            [this, description] { _descriptionText = description->toPlainText(); });
    column->addWidget(description);
    auto* button = new BusyButton(new PrimaryButton(QStringLiteral("Enregistrer"), 16, 600));
    button->setObjectName(QStringLiteral("saveCategoryButton"));
    connect(button, &BusyButton::clicked, this, [this] { addCategory(); });
    auto* panel = new UnsettledPanel;
    column->addWidget(panel);
    column->addWidget(button);
    // The panel is handed to UnsettledSave, which shows the sending, lost and resend states on it.
    _unsettled->setPanel(panel);
    _sheet = sheet;
    _sheetName = name;
    _sheetButton = button;
    // Applies the current saving state, so a sheet opened during a save opens frozen.
    _setSaving(_isSaving);
    name->lineEdit()->setFocus(Qt::OtherFocusReason);
    co_await showModalBottomSheet(this, sheet);
}

QCoro::Task<> CategoryProductScreen::addCategory(bool resend) {
    // A press while saving is ignored, except the panel's resend while UnsettledSave is in its
    // Resend state.
    if (_isSaving && !(resend && _unsettled->state() == UnsettledSave::State::Resend)) co_return;
    // A name of blanks only would be sent empty: refused like an empty one.
    const bool valid = !_nameText.trimmed().isEmpty();
    // The sheet may be closed; the error shows only on an open one, but the check applies either
    // way.
    if (_sheetName)
        _sheetName->setError(valid ? QString() : QStringLiteral("Saisissez un titre pour votre guide"));
    if (!valid) co_return;
    // The screen may be destroyed during the awaits below, so it is checked through self
    // afterwards; the window is kept apart so messages can still show.
    QPointer<CategoryProductScreen> self(this);
    const QPointer<QWidget> window = this->window();
    const QString name = _nameText.trimmed();
    const QString description = _descriptionText.trimmed();
    bool fresh = false;
    // A NUL separates name and description, so "ab"+"c" and "a"+"bc" give different keys; when
    // press reports a fresh submission, the name and the categories listed now are kept in _sent
    // for a later match.
    const QString submissionId = _unsettled->press((name + QChar(0) + description).toUtf8(), &fresh).id;
    if (fresh) {
        const auto& listed = productCategoryProvider().state();
        _sent = {name, listed.hasData() ? sent_stock::categoriesAtPress(listed.data()) : ListedAtPress{}};
    }
    _unsettled->showSending();
    _setSaving(true);
    // SavesOut counts the request as outstanding under "category" until the answer comes.
    SavesOut::instance().begin(QStringLiteral("category"));
    auto response = co_await productCategoryProvider().saveCategory(name, description, submissionId);
    SavesOut::instance().end(QStringLiteral("category"));
    // The message goes to the window even if this screen is gone, as long as the window still
    // exists.
    if (window && response.error) showError(window, *response.error);
    if (window && !response.error)
        showSuccess(window, response.message.value_or(QStringLiteral("Catégorie enregistrée.")));
    if (!self) co_return;
    // Lost is settled here without a reload; Saved clears the form; otherwise the form stays
    // frozen while UnsettledSave still holds a pending state.
    const UnsettledSave::Outcome outcome = _unsettled->answered(response.error);
    if (outcome == UnsettledSave::Outcome::Lost) co_await _settleLost(false);
    if (!self) co_return;
    if (outcome == UnsettledSave::Outcome::Saved)
        _confirmed();
    else
        _setSaving(_unsettled->state() != UnsettledSave::State::None);
}

QCoro::Task<> CategoryProductScreen::_settleLost(bool reload) {
    QPointer<CategoryProductScreen> self(this);
    _setSaving(true);
    // settleLost gets the whole reload, a matcher that gives nullopt while no list is loaded and
    // otherwise the match of _sent in the list, and the list as it was at the press; it returns
    // whether the category is already recorded.
    const bool recorded = co_await _unsettled->settleLost(
        reload, [] { return productCategoryProvider().reloadWhole(); },
        [this]() -> std::optional<int> {
            const auto& list = productCategoryProvider().state();
            if (!list.hasData()) return std::nullopt;
            return sent_stock::matches(_sent, list.data());
        },
        _sent.listed);
    if (!self) co_return;
    // Found in the list: treated as a success and the form is cleared.
    if (recorded) {
        showSuccess(window(), QStringLiteral("Catégorie déjà enregistrée"));
        _confirmed();
    } else {
        // Not found: the form stays frozen for a resend or a later look.
        _setSaving(true);
    }
}

// Clears the texts so that the next sheet opens empty, then closes any open sheet.
void CategoryProductScreen::_confirmed() {
    _setSaving(false);
    _nameText.clear();
    _descriptionText.clear();
    if (_sheet) closeBottomSheet(_sheet);
}

QCoro::Task<> CategoryProductScreen::_reconnect() {
    // The backend has already forgotten the token: the session is ended here without asking it.
    _reconnectRow->setEnabled(false);
    // The navigator is kept before the await, since this screen may be destroyed by then; the
    // QPointer tells whether the navigator still exists.
    const QPointer<Navigator> navigator = Navigator::of(this);
    co_await userProvider().logoutUser();
    if (navigator) navigator->replaceAll(routes::loginScreen());
}
