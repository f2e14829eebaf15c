/*
 * Shows one order, fetched by id from its own provider, on a stack of three pages: loading, error
 * and details. Each change the provider reports runs showState, which picks the page; when there
 * is an order, showOrder refills the summary, header, line cards and note, and hides the receipt
 * actions for a cancelled order. The details page is built once in the constructor, and only its
 * header and card layouts are emptied and refilled. Print and share read the provider's current
 * order when pressed, and pass the receipt code a busy flag that it shares. The summary row is
 * shown or hidden by resizeEvent alone, according to the window width.
 */
#include "views/orders/commande_bus_detail_screen.h"

#include "core/laravel_date.h"
#include "core/money.h"
#include "models/company.h"
#include "models/menu_categorie.h"
#include "models/order.h"
#include "models/order_status.h"
#include "providers/single_order_provider.h"
#include "views/components/card.h"
#include "views/components/icons.h"
#include "views/components/list_pages.h"
#include "views/components/order_status_style.h"
#include "views/components/progress_indicator.h"
#include "views/components/screen_frame.h"
#include "views/components/shortcuts.h"
#include "views/components/wide_window.h"
#include "views/constants.h"
#include "views/orders/receipt_actions.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Stands in for every missing field on this screen: header lines, seat numbers, reference, date
// and total.
const QString kNotAvailable = QStringLiteral("N/A");
// Fixed height of the print and share buttons in the bottom row.
constexpr int kActionHeight = 48;

// Only an absent value becomes "N/A"; a value that is present but empty is shown as empty.
QString orNotAvailable(const std::optional<QString>& value) {
    return value.value_or(kNotAvailable);
}

// Every text on the details page goes through here: a word-wrapped label whose colour is set on
// the WindowText role of its palette. The object name lets each label be found by name.
QLabel* textLine(const char* name, const QString& text, const QFont& font,
                 const QColor& color = constants::kBlack) {
    auto* label = new QLabel(text);
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// Takes items from the front until takeAt returns null, deleting each item's widget along with the
// item, so a refill never leaves old labels or cards behind. Deleting the null widget of a spacer
// item does nothing.
void clear(QVBoxLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

// The seats of a line that came back, in list order; a seat without number still counts, as "N/A".
QStringList returnedSeats(const OrderItem& item) {
    QStringList seats;
    for (const OrderItemSeat& seat : item.orderItemSeats)
        if (seat.statut == order_status::kSeatReturned) seats << orNotAvailable(seat.seatNumber);
    return seats;
}

// Builds one card per order line: the category, "quantity x menu", then the planned and returned
// seats (bus orders only), then the comment.
Card* lineCard(const OrderItem& item, bool busOrder) {
    auto* card = new Card(constants::kLightOrange, constants::kCardRadius);
    card->setObjectName(QStringLiteral("lineCard"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(4);

    // Needs both a menu and its category; if either is missing, the card shows "Catégorie
    // inconnue".
    const std::optional<QString> category =
        item.menu && item.menu->menuCategorie ? item.menu->menuCategorie->name : std::nullopt;
    layout->addWidget(textLine("lineCategory", category.value_or(QStringLiteral("Catégorie inconnue")),
                               constants::font(16, 700)));
    const std::optional<QString> menu = item.menu ? item.menu->name : std::nullopt;
    layout->addWidget(textLine(
        "lineMenu", item.quantity + QStringLiteral(" x ") + menu.value_or(QStringLiteral("Menu inconnu")),
        constants::font(14)));
    // The seat line is always present on a bus order; with no seatNumbers it reads just "Sièges :
    // ".
    if (busOrder) {
        layout->addWidget(textLine("lineSeats",
                                   QStringLiteral("Sièges : ") + item.seatNumbers.value_or(QString()),
                                   constants::font(14), constants::kTextGrey));
        // The red line appears only when at least one seat came back.
        if (const QStringList seats = returnedSeats(item); !seats.isEmpty())
            layout->addWidget(textLine("lineReturned",
                                       QStringLiteral("Non livrées : ") + seats.join(QStringLiteral(", ")),
                                       constants::font(14), constants::kRed));
    }
    // A comment that is present but empty still adds a line reading just "Commentaire : ".
    if (item.comment)
        layout->addWidget(textLine("lineComment", QStringLiteral("Commentaire : ") + *item.comment,
                                   constants::font(14), constants::kTextGrey));
    return card;
}

// The hover and pressed colours are derived from the single background colour: lighter(110) for
// hover and darker(115) for pressed, so every button reacts the same way, whatever its colour.
QPushButton* actionButton(const char* name, const QString& icon, const QString& text,
                          const QColor& background) {
    auto* button = new QPushButton(materialIcon(icon, constants::kBlack), text);
    button->setObjectName(QLatin1String(name));
    button->setFont(constants::font(15, 500));
    button->setIconSize(QSize(20, 20));
    button->setFixedHeight(kActionHeight);
    // Ignored width: the row gives each button its share, whatever its text.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: black; border: none; border-radius: 8px; "
                       "padding: 0 12px; }"
                       "QPushButton:hover { background: %2; }"
                       "QPushButton:pressed { background: %3; }")
            .arg(background.name(), background.lighter(110).name(), background.darker(115).name()));
    return button;
}

}  // namespace

// The print icon and the print shortcut both lead to printTransaction. They are turned off by
// showState until an order that is not cancelled is shown.
CommandeBusDetailScreen::CommandeBusDetailScreen(qint64 orderId, QWidget* parent)
    : QWidget(parent), _orderId(orderId) {
    setObjectName(QStringLiteral("CommandeBusDetailScreen"));
    QVBoxLayout* layout = screen_frame::screenLayout(this);
    QWidget* topBar =
        screen_frame::addTopBar(this, layout, {.title = QStringLiteral("Détails Commande"), .back = true});

    _printIcon = new QToolButton;
    _printIcon->setObjectName(QStringLiteral("printIcon"));
    _printIcon->setIcon(materialIcon(QStringLiteral("print"), constants::kOrange));
    _printIcon->setIconSize(QSize(constants::kIconSize, constants::kIconSize));
    _printIcon->setAutoRaise(true);
    _printIcon->setCursor(Qt::PointingHandCursor);
    _printIcon->setToolTip(shortcuts::tip(QStringLiteral("Imprimer le reçu"), shortcuts::Id::PrintReceipt));
    _printIcon->setAccessibleName(QStringLiteral("Imprimer le reçu"));
    _printIcon->setFixedSize(40, 40);
    connect(_printIcon, &QToolButton::clicked, this, &CommandeBusDetailScreen::printTransaction);
    screen_frame::addTopBarAction(topBar, _printIcon);
    _printShortcut = shortcuts::add(shortcuts::Id::PrintReceipt, this);
    connect(_printShortcut, &QShortcut::activated, this, &CommandeBusDetailScreen::printTransaction);

    _pages = new QStackedWidget;
    _pages->setObjectName(QStringLiteral("pages"));
    _loadingPage = loadingPage("loadingPage");
    _pages->addWidget(_loadingPage);

    QVBoxLayout* errorLayout = nullptr;
    // errorPage returns the label and its layout through the out-parameters; the stretch keeps the
    // text at the top of the page.
    _errorPage = screen_frame::errorPage(&_errorText, &errorLayout);
    errorLayout->addStretch(1);
    _pages->addWidget(_errorPage);

    // Built once; later changes only refill its layouts and labels, so the pointers kept in the
    // members stay valid.
    _detailsPage = buildDetailsPage();
    _pages->addWidget(_detailsPage);
    layout->addWidget(_pages, 1);

    // Connected before the first showState call: an order that is already loaded is shown at once,
    // and every later reload repaints the screen.
    connect(&singleOrderProvider(_orderId), &Notifier::changed, this, &CommandeBusDetailScreen::showState);
    showState();
}

QWidget* CommandeBusDetailScreen::buildDetailsPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("detailsPage"));
    auto* column = new QVBoxLayout(screen_frame::addCentredColumn(page, screen_frame::kFormMaxWidth));
    column->setContentsMargins(constants::kPagePadding, constants::kPagePadding, constants::kPagePadding,
                               constants::kPagePadding);
    column->setSpacing(0);

    // Column 2 stretches, which pushes the total to the right edge; the date spans all four
    // columns on the row below. The summary starts hidden until the first resizeEvent decides.
    _summary = new QWidget;
    _summary->setObjectName(QStringLiteral("summary"));
    // Reference, status and total on the first line, the date under them: the column stays narrow.
    auto* summaryGrid = new QGridLayout(_summary);
    summaryGrid->setContentsMargins(0, 0, 0, 12);
    summaryGrid->setHorizontalSpacing(12);
    summaryGrid->setVerticalSpacing(4);
    _summaryRef = textLine("summaryRef", QString(), constants::font(18, 700));
    _summaryStatus = textLine("summaryStatus", QString(), constants::font(14, 600), constants::kWhite);
    // The status is drawn as a pill, so it is kept to one line instead of wrapping.
    _summaryStatus->setWordWrap(false);
    _summaryDate = textLine("summaryDate", QString(), constants::font(14), constants::kTextGrey);
    _summaryTotal = textLine("summaryTotal", QString(), constants::font(16, 700));
    summaryGrid->addWidget(_summaryRef, 0, 0);
    summaryGrid->addWidget(_summaryStatus, 0, 1);
    summaryGrid->addWidget(_summaryTotal, 0, 3, Qt::AlignRight);
    summaryGrid->addWidget(_summaryDate, 1, 0, 1, 4);
    summaryGrid->setColumnStretch(2, 1);
    _summary->setVisible(false);
    column->addWidget(_summary);

    // Refilled by fillHeader on each change and hidden when the order has neither a trip nor a
    // customer.
    _header = new QWidget;
    _header->setObjectName(QStringLiteral("header"));
    _headerLines = new QVBoxLayout(_header);
    _headerLines->setContentsMargins(0, 0, 0, 0);
    _headerLines->setSpacing(6);
    column->addWidget(_header);
    screen_frame::addGap(column, 20);

    column->addWidget(textLine("heading", QStringLiteral("📋 Commandes"), constants::font(18, 700)));
    screen_frame::addGap(column, 10);

    // Only the lines scroll: the header above and the actions below stay in view.
    QWidget* lines = screen_frame::whitePage();
    lines->setObjectName(QStringLiteral("lines"));
    QScrollArea* scroll = screen_frame::pageScrollArea(QStringLiteral("linesArea"), lines,
                                                       QStringLiteral("Lignes de la commande"));
    auto* linesLayout = new QVBoxLayout(lines);
    linesLayout->setContentsMargins(0, 0, 0, 0);
    linesLayout->setSpacing(0);
    // A nested layout placed above the stretch: clear() empties only the cards, and the stretch
    // keeps them at the top.
    _lineCards = new QVBoxLayout;
    _lineCards->setSpacing(8);
    linesLayout->addLayout(_lineCards);
    linesLayout->addStretch(1);
    // Keeps the cards' rounded corners clear of the scroll bar, only while there is one.
    connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, lines, [linesLayout](int, int maximum) {
        // For example, once the cards are taller than the viewport, the range maximum becomes
        // positive and the right margin becomes 8; when they fit again, it returns to 0.
        linesLayout->setContentsMargins(0, 0, maximum > 0 ? 8 : 0, 0);
    });
    column->addWidget(scroll, 1);

    // Filled and shown by showOrder only when the order has a non-empty note.
    QFont noteFont = constants::font(14);
    noteFont.setItalic(true);
    _note = textLine("noteLine", QString(), noteFont);
    _note->setContentsMargins(0, 10, 0, 0);
    column->addWidget(_note);

    _actions = buildActions();
    column->addWidget(_actions);
    return page;
}

// A bottom row with the two receipt actions. Both slots read the provider's order again when
// pressed, so they always act on the latest reload.
QWidget* CommandeBusDetailScreen::buildActions() {
    auto* actions = new QWidget;
    actions->setObjectName(QStringLiteral("actions"));
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 12, 0, 0);
    row->setSpacing(0);
    QPushButton* print =
        actionButton("printButton", QStringLiteral("print"), QStringLiteral("Imprimer"), constants::kOrange);
    QPushButton* share =
        actionButton("shareButton", QStringLiteral("share"), QStringLiteral("Partager"), constants::kGreen);
    connect(print, &QPushButton::clicked, this, &CommandeBusDetailScreen::printTransaction);
    connect(share, &QPushButton::clicked, this, &CommandeBusDetailScreen::shareTransaction);
    // Stretches 2, 1, 2: each button is the row's width divided by 2.5, one at each end.
    row->addWidget(print, 2);
    row->addStretch(1);
    row->addWidget(share, 2);
    return actions;
}

// An order the provider holds wins over an error it also reports. Without an order, the print icon
// and shortcut are turned off first, so that no receipt can be asked for from the loading or error
// page.
void CommandeBusDetailScreen::showState() {
    const RemoteState<Order>& state = singleOrderProvider(_orderId).state();
    if (state.hasData()) {
        showOrder(state.data());
        return;
    }
    _printIcon->hide();
    _printShortcut->setEnabled(false);
    if (state.hasError()) {
        _errorText->setText(errorText(state.error()));
        _pages->setCurrentWidget(_errorPage);
    } else {
        _pages->setCurrentWidget(_loadingPage);
    }
}

// A cancelled order turns off all three receipt paths: the top-bar icon, the shortcut and the
// bottom row. The page is switched only after everything is filled.
void CommandeBusDetailScreen::showOrder(const Order& order) {
    const bool cancelled = order.statut == order_status::kCancelled;
    _printIcon->setVisible(!cancelled);
    _printShortcut->setEnabled(!cancelled);
    fillSummary(order);
    fillHeader(order);
    fillLines(order);
    // A note that is absent or empty hides the line completely, margin included.
    const bool hasNote = order.note && !order.note->isEmpty();
    _note->setText(hasNote ? QStringLiteral("📝 Notes : ") + *order.note : QString());
    _note->setVisible(hasNote);
    _actions->setVisible(!cancelled);
    _pages->setCurrentWidget(_detailsPage);
}

// A trip takes precedence over a customer. An order with neither gets an empty, hidden header.
void CommandeBusDetailScreen::fillHeader(const Order& order) {
    clear(_headerLines);
    // A bus order that also names a customer is still shown as a bus order.
    if (order.trip) {
        const Trip& trip = *order.trip;
        // A trip without a vehicle uses a default Vehicule, so the lines below read its fields the
        // same way in both cases.
        const Vehicule vehicule = trip.vehicule ? *trip.vehicule : Vehicule{};
        const std::optional<QString> company = vehicule.company ? vehicule.company->name : std::nullopt;
        const std::optional<QString> route = trip.route ? trip.route->name : std::nullopt;
        _headerLines->addWidget(textLine("companyLine", QStringLiteral("🏬 ") + orNotAvailable(company),
                                         constants::font(16, 600)));
        _headerLines->addWidget(textLine("vehicleLine",
                                         QStringLiteral("🚌 ") + orNotAvailable(vehicule.type) +
                                             QStringLiteral(" - ") + orNotAvailable(vehicule.model) +
                                             QStringLiteral(" - ") + orNotAvailable(vehicule.registrationNo),
                                         constants::font(14)));
        _headerLines->addWidget(
            textLine("collectorLine", QStringLiteral("👤 Collecteur : ") + orNotAvailable(trip.collectorName),
                     constants::font(14)));
        _headerLines->addWidget(textLine(
            "routeLine", QStringLiteral("🎯 Direction : ") + orNotAvailable(route), constants::font(14)));
    } else if (order.customer) {
        const Customer& customer = *order.customer;
        _headerLines->addWidget(textLine("customerLine",
                                         QStringLiteral("👤 Client : ") + orNotAvailable(customer.name) +
                                             QStringLiteral(" - ") + orNotAvailable(customer.phone),
                                         constants::font(16, 600)));
        _headerLines->addWidget(textLine("placeLine",
                                         QStringLiteral("🎯 Lieu : ") + orNotAvailable(order.deliveryAddress),
                                         constants::font(14)));
    }
    _header->setVisible(order.trip || order.customer);
}

// The pill colour is looked up from the displayed label, not from the raw statut. An empty label
// hides the pill.
void CommandeBusDetailScreen::fillSummary(const Order& order) {
    _summaryRef->setText(QStringLiteral("Commande #") + orNotAvailable(order.orderRef));
    const QString status = order_status_style::label(order.statut);
    const QColor color = order_status_style::labelColor(status);
    _summaryStatus->setText(status);
    _summaryStatus->setVisible(!status.isEmpty());
    _summaryStatus->setStyleSheet(
        QStringLiteral("background: %1; color: white; border-radius: 10px; padding: 2px 10px;")
            .arg(color.name()));
    // A missing or unreadable creation date shows "N/A".
    _summaryDate->setText(QStringLiteral("Créée le ") +
                          longFrenchDateTime(order.createdAt).value_or(kNotAvailable));
    // French locale grouping and decimal comma are used. A cents field that is a multiple of 100
    // shows no decimals (cents 150000 gives a whole number), while any other value shows two
    // decimals (cents 150050). Unreadable text gives "N/A".
    const std::optional<Money> total = Money::fromText(order.totalAmount);
    const QString amount =
        total ? QLocale(QLocale::French).toString(total->toDouble(), 'f', total->cents % 100 != 0 ? 2 : 0)
              : kNotAvailable;
    _summaryTotal->setText(QStringLiteral("Total : ") + amount + QStringLiteral(" FCFA"));
}

// The base handler runs first; the summary's visibility then follows only the new width, according
// to wide_window::isWide.
void CommandeBusDetailScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _summary->setVisible(wide_window::isWide(event->size().width()));
}

// Seats are shown when order.type is bus, whatever fillHeader chose from the trip. An order
// without an item list leaves the area empty.
void CommandeBusDetailScreen::fillLines(const Order& order) {
    clear(_lineCards);
    if (!order.orderItems) return;
    const bool busOrder = order.type == order_type::kBus;
    for (const OrderItem& item : *order.orderItems) _lineCards->addWidget(lineCard(item, busOrder));
}

// The receipt takes the order as it is now; the screen may be closed before the receipt is ready.
void CommandeBusDetailScreen::printTransaction() {
    // The cancelled check repeats the one in showOrder because the icon, the shortcut and the
    // button can all fire. _receiptBusy is handed over so the receipt code can track its work even
    // after this screen is gone.
    const RemoteState<Order>& state = singleOrderProvider(_orderId).state();
    if (state.hasData() && state.data().statut != order_status::kCancelled)
        receipt::printTransaction(state.data(), window(), _receiptBusy);
}

void CommandeBusDetailScreen::shareTransaction() {
    // Same guard as printTransaction: the provider's current order, and only if it is not
    // cancelled.
    const RemoteState<Order>& state = singleOrderProvider(_orderId).state();
    if (state.hasData() && state.data().statut != order_status::kCancelled)
        receipt::shareTransaction(state.data(), window(), _receiptBusy);
}
