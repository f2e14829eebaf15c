/*
 * Shows the partner companies held by the company provider as collapsible cards, one VehiculeRow
 * per vehicle, on a stack of pages: loading, error, empty and the scrollable list. Every provider
 * change calls _redraw, which picks the page from the provider state and rebuilds every card when
 * data is present. Keyboard moves rely on a "companiesStop" property that headers and rows carry,
 * and moveFocus walks the focus chain to the next visible one. A row picked by click or key emits
 * its card's vehiculePicked, which the screen turns into a pop with the vehicle in Select mode.
 */
#include "views/companies/companies_screen.h"

#include "providers/company_provider.h"
#include "views/components/icons.h"
#include "views/components/list_pages.h"
#include "views/components/network_image.h"
#include "views/components/progress_indicator.h"
#include "views/components/pull_to_refresh.h"
#include "views/components/screen_frame.h"
#include "views/components/vehicule_text.h"
#include "views/constants.h"
#include "views/navigator.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor kCardGrey{0x75, 0x75, 0x75};

// Card texts wrap and have a transparent background, so the card's grey shows through.
// color.name() gives the #rrggbb form that the style sheet takes.
QLabel* text(const QString& value, int size, int weight, const QColor& color) {
    auto* label = new QLabel(value);
    label->setFont(constants::font(size, weight));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    label->setWordWrap(true);
    return label;
}

// The label is fixed to the pixmap's square size, so the layouts never stretch the icon.
QLabel* iconLabel(const QString& name, const QColor& color, int size) {
    auto* label = new QLabel;
    label->setPixmap(materialIcon(name, color).pixmap(size, size));
    label->setFixedSize(size, size);
    label->setStyleSheet(QStringLiteral("background: transparent;"));
    return label;
}

// Up and Down walk the visible headers and rows, as Tab and Shift+Tab do.
bool moveFocus(QWidget* from, const QKeyEvent* key) {
    // Only bare Up and Down are taken. A modifier or any other key returns false, so the caller
    // falls back to default handling.
    if (key->modifiers() != Qt::NoModifier) return false;
    if (key->key() != Qt::Key_Down && key->key() != Qt::Key_Up) return false;
    QWidget* next = from;
    // The loop steps at least once and stops on the first visible widget marked companiesStop, so
    // rows of a collapsed card are skipped. If no other widget qualifies, the walk comes back to
    // from and focus stays where it was.
    do {
        next = key->key() == Qt::Key_Down ? next->nextInFocusChain() : next->previousInFocusChain();
    } while (next != from && !(next->property("companiesStop").toBool() && next->isVisible()));
    next->setFocus(key->key() == Qt::Key_Down ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

class VehiculeRow : public QFrame {
public:
    // Keeps its own copy of the vehicle to emit later and a non-owning pointer to its card, which
    // becomes an ancestor once the card lays the row out.
    VehiculeRow(const Vehicule& vehicule, CompanyCard* card) : _vehicule(vehicule), _card(card) {
        setObjectName(QStringLiteral("vehiculeRow"));
        // Marks the row as a stop for moveFocus; StrongFocus lets it take focus by both Tab and
        // click.
        setProperty("companiesStop", true);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        // The 2px border is the same white as the background, so it takes up its space without
        // showing.
        setStyleSheet(QStringLiteral(
            "#vehiculeRow { background: white; border-radius: 8px; border: 2px solid white; }"));
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(10, 6, 10, 6);
        layout->addWidget(iconLabel(QStringLiteral("directions_car"), constants::kDarkGrey, 24));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* registration = text(vehicule_text::registrationText(vehicule), 14, 600, constants::kBlack);
        registration->setObjectName(QStringLiteral("registration"));
        auto* detail = text(
            vehicule_text::modelText(vehicule) + QStringLiteral(" - ") + vehicule_text::typeText(vehicule),
            13, 400, constants::kDarkGrey);
        detail->setObjectName(QStringLiteral("detail"));
        texts->addWidget(registration);
        texts->addWidget(detail);
        layout->addLayout(texts, 1);
        // The active flag picks the icon, its colour, object name and tooltip together.
        auto* state = vehicule.active() ? iconLabel(QStringLiteral("check_circle"), constants::kGreen, 22)
                                        : iconLabel(QStringLiteral("cancel"), constants::kRed, 22);
        state->setObjectName(vehicule.active() ? QStringLiteral("activeIcon")
                                               : QStringLiteral("inactiveIcon"));
        state->setToolTip(vehicule.active() ? QStringLiteral("Actif") : QStringLiteral("Inactif"));
        layout->addWidget(state);
        // Screen readers hear the registration, then model and type, then Actif or Inactif.
        setAccessibleName(registration->text() + QStringLiteral(", ") + detail->text() +
                          QStringLiteral(", ") + state->toolTip());
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Only a release inside the row counts, so pressing and then dragging out picks nothing.
        if (rect().contains(event->position().toPoint())) emit _card->vehiculePicked(_vehicule);
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
            event->key() == Qt::Key_Space) {
            emit _card->vehiculePicked(_vehicule);
            return;
        }
        // Left collapses the owning card and moves focus to its header, the card's only visible
        // stop once the rows are hidden.
        if (event->key() == Qt::Key_Left) {
            _card->setExpanded(false);
            _card->header()->setFocus(Qt::OtherFocusReason);
            return;
        }
        // Up and Down move between stops; any other key gets QFrame's default handling.
        if (!moveFocus(this, event)) QFrame::keyPressEvent(event);
    }

private:
    Vehicule _vehicule;
    CompanyCard* _card;
};

}  // namespace

CompanyCard::CompanyCard(const Company& company, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("companyCard"));
    setStyleSheet(
        QStringLiteral("#companyCard { background: %1; border-radius: 12px; }").arg(kCardGrey.name()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The header is a plain widget watched through eventFilter, so the card handles the header's
    // clicks and keys itself.
    _header = new QWidget;
    _header->setObjectName(QStringLiteral("companyHeader"));
    _header->setProperty("companiesStop", true);
    _header->setFocusPolicy(Qt::StrongFocus);
    _header->setCursor(Qt::PointingHandCursor);
    // Without WA_StyledBackground, a plain QWidget would not paint its style-sheet background and
    // border.
    _header->setAttribute(Qt::WA_StyledBackground);
    _header->setStyleSheet(QStringLiteral(
        "#companyHeader { background: transparent; border-radius: 12px; border: 2px solid transparent; }"));
    _header->installEventFilter(this);
    auto* headerLayout = new QHBoxLayout(_header);
    headerLayout->setContentsMargins(12, 10, 12, 10);
    headerLayout->setSpacing(12);
    // A logo appears only when logoUrl is set and non-empty; otherwise a white business icon takes
    // its place.
    if (company.logoUrl && !company.logoUrl->isEmpty()) {
        auto* logo = new NetworkImage(NetworkImage::Shape::Circle);
        logo->setObjectName(QStringLiteral("companyLogo"));
        logo->setPlaceholderIcon(QStringLiteral("business"));
        logo->setFixedSize(44, 44);
        logo->setUrl(QUrl(*company.logoUrl));
        headerLayout->addWidget(logo);
    } else {
        auto* icon = iconLabel(QStringLiteral("business"), constants::kWhite, 36);
        icon->setObjectName(QStringLiteral("businessIcon"));
        headerLayout->addWidget(icon);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // A missing name or contact falls back to a fixed French text, and the accessible name uses
    // whatever is shown.
    auto* name = text(company.name.value_or(QStringLiteral("Nom inconnu")), 16, 700, constants::kWhite);
    name->setObjectName(QStringLiteral("companyName"));
    auto* contact =
        text(company.contact.value_or(QStringLiteral("Contact indisponible")), 13, 400, constants::kWhite);
    contact->setObjectName(QStringLiteral("companyContact"));
    texts->addWidget(name);
    texts->addWidget(contact);
    headerLayout->addLayout(texts, 1);
    _header->setAccessibleName(name->text() + QStringLiteral(", ") + contact->text());
    _arrow = iconLabel(QStringLiteral("expand_more"), constants::kWhite, 24);
    headerLayout->addWidget(_arrow);
    layout->addWidget(_header);

    _vehicules = new QWidget;
    _vehicules->setObjectName(QStringLiteral("vehicules"));
    auto* rows = new QVBoxLayout(_vehicules);
    rows->setContentsMargins(12, 0, 12, 12);
    rows->setSpacing(6);
    // A company without vehicles shows a single "Aucun véhicule" line, so expanding its card still
    // shows content.
    if (company.vehicules.isEmpty()) {
        auto* none = text(QStringLiteral("Aucun véhicule"), 14, 400, constants::kWhite);
        none->setObjectName(QStringLiteral("noVehicule"));
        rows->addWidget(none);
    }
    for (const Vehicule& vehicule : company.vehicules) rows->addWidget(new VehiculeRow(vehicule, this));
    layout->addWidget(_vehicules);
    // Cards start collapsed; this call also gives the header its first accessible description.
    setExpanded(false);
}

bool CompanyCard::isExpanded() const {
    // isHidden reads the widget's own hide flag rather than on-screen visibility, so a card
    // outside a shown window still reports its real state.
    return !_vehicules->isHidden();
}

void CompanyCard::setExpanded(bool expanded) {
    _vehicules->setVisible(expanded);
    _header->setAccessibleDescription(expanded ? QStringLiteral("véhicules affichés")
                                               : QStringLiteral("véhicules masqués"));
    _arrow->setPixmap(materialIcon(expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                                   constants::kWhite)
                          .pixmap(24, 24));
}

// Only header events are handled, and each one handled is consumed. A mouse release toggles, as do
// Return, Enter and Space. Right expands and Left collapses. Other keys go to moveFocus, whose
// false lets the header handle them normally.
bool CompanyCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _header) {
        if (event->type() == QEvent::MouseButtonRelease) {
            setExpanded(!isExpanded());
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            switch (key->key()) {
                case Qt::Key_Return:
                case Qt::Key_Enter:
                case Qt::Key_Space:
                    setExpanded(!isExpanded());
                    return true;
                case Qt::Key_Right:
                    setExpanded(true);
                    return true;
                case Qt::Key_Left:
                    setExpanded(false);
                    return true;
                default:
                    return moveFocus(_header, key);
            }
        }
    }
    // Other watched objects, and the header's other event types, go on to QFrame's filter.
    return QFrame::eventFilter(watched, event);
}

CompaniesScreen::CompaniesScreen(const QString& title, Mode mode, QWidget* parent)
    : QWidget(parent), _mode(mode) {
    setObjectName(QStringLiteral("CompaniesScreen"));
    QVBoxLayout* layout = screen_frame::screenLayout(this);
    QWidget* bar = screen_frame::addTopBar(this, layout, {.title = title, .back = true});
    // A long title shrinks to the bar's width instead of pushing it wider.
    if (auto* label = bar->findChild<QLabel*>(QStringLiteral("appBarTitle"))) {
        label->setMinimumWidth(0);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        QFont font = label->font();
        // The title must fit 560 px. The font shrinks one pixel at a time, down to 12 px at least.
        // If the text measures 600 px at 20 px and its width scales with the size, 19 px gives 570
        // and 18 px gives 540, so the loop stops at 18.
        const int room = 560;
        while (font.pixelSize() > 12 && QFontMetrics(font).horizontalAdvance(title) > room)
            font.setPixelSize(font.pixelSize() - 1);
        label->setFont(font);
    }

    _pages = new QStackedWidget;
    QWidget* loading = loadingPage("companiesLoading");
    // The error and empty pages share this centred, wrapping label style.
    const auto centred = [](const char* name) {
        auto* label = new QLabel;
        label->setObjectName(QLatin1String(name));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setFont(constants::font(15));
        return label;
    };
    _error = centred("companiesError");
    _empty = centred("companiesEmpty");
    _empty->setText(QStringLiteral("Aucune compagnie enregistrée."));

    QWidget* page = screen_frame::whitePage();
    auto* column = new QVBoxLayout(screen_frame::addCentredColumn(page, screen_frame::kFormMaxWidth + 160));
    column->setContentsMargins(constants::kPagePadding, 12, constants::kPagePadding, 16);
    _cards = new QVBoxLayout;
    _cards->setSpacing(10);
    column->addLayout(_cards);
    // The stretch keeps a short list at the top of the page.
    column->addStretch(1);
    _scroll = screen_frame::pageScrollArea(QStringLiteral("companyList"), page);
    _listPage = new PullToRefresh(_scroll);
    _listPage->setShortcutScope(this);
    // The gesture ends at once; the holder's loading state stands in for it.
    connect(_listPage, &PullToRefresh::refreshRequested, this, [this] {
        companyProvider().getAllCompanies();
        _listPage->setRefreshing(false);
    });
    // Whenever focus lands inside the list, by keyboard or otherwise, the scroll area brings the
    // focused header or row into view with 8 and 16 px margins.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && _scroll->widget()->isAncestorOf(now)) _scroll->ensureWidgetVisible(now, 8, 16);
    });

    // Order matters here: loading must be index 0, because _redraw selects it by index.
    for (QWidget* each : {loading, static_cast<QWidget*>(_error), static_cast<QWidget*>(_empty),
                          static_cast<QWidget*>(_listPage)})
        _pages->addWidget(each);
    layout->addWidget(_pages, 1);

    // The first _redraw draws whatever state the provider already holds; later changes arrive
    // through the signal.
    connect(&companyProvider(), &Notifier::changed, this, &CompaniesScreen::_redraw);
    _redraw();
}

void CompaniesScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Focus is given once, on the first showing that has a card. If no card exists yet, _redraw
    // gives focus when the data arrives.
    if (_focusGiven) return;
    if (auto* first = findChild<CompanyCard*>()) {
        first->header()->setFocus(Qt::OtherFocusReason);
        _focusGiven = true;
    }
}

void CompaniesScreen::_redraw() {
    const auto& state = companyProvider().state();
    // An error wins over any data. The old cards stay in the layout, behind the error page.
    if (state.hasError()) {
        _error->setText(errorText(state.error(), ErrorColon::Tight));
        _pages->setCurrentWidget(_error);
        return;
    }
    // No error and no data means the load is still running.
    if (!state.hasData()) {
        _pages->setCurrentIndex(0);
        return;
    }
    // takeAt(0) until it returns null empties the layout. Deleting the widget destroys the card
    // with its rows, and deleting the item frees the layout entry.
    while (QLayoutItem* item = _cards->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The old cards are gone before this check, so an empty reload leaves no stale cards behind.
    if (state.data().isEmpty()) {
        _pages->setCurrentWidget(_empty);
        return;
    }
    for (const Company& company : state.data()) {
        auto* card = new CompanyCard(company);
        connect(card, &CompanyCard::vehiculePicked, this, &CompaniesScreen::_picked);
        _cards->addWidget(card);
    }
    _pages->setCurrentWidget(_listPage);
    // A reload rebuilds the cards: the keyboard starts again from the first company.
    QWidget* focused = QApplication::focusWidget();
    // This runs only while the screen is visible, and then only when focus was never given,
    // nothing has focus, or focus is outside this screen or on a hidden widget. findChild cannot
    // be null here because the data was non-empty.
    if (isVisible() && (!_focusGiven || !focused || !isAncestorOf(focused) || !focused->isVisible())) {
        findChild<CompanyCard*>()->header()->setFocus(Qt::OtherFocusReason);
        _focusGiven = true;
    }
}

void CompaniesScreen::_picked(const Vehicule& vehicule) {
    // In Browse mode a pick does nothing.
    if (_mode != Mode::Select) return;
    // The pop happens only while this screen is the navigator's top, so a pick made while another
    // screen covers it is dropped. The vehicle goes back wrapped in a QVariant.
    if (Navigator* navigator = Navigator::of(this); navigator && navigator->top() == this)
        navigator->pop(QVariant::fromValue(vehicule));
}
