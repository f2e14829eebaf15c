/*
 * Builds the returned-seats sheet: a heading, one read-only card per order line, the seat field
 * prefilled with seatsText, and the save button. Edits in the field are passed on as
 * seatsTextChanged. Enter in the field and a press on the button both go through _save, which
 * ignores presses while busy and requires a non-empty field before emitting saveRequested.
 * returnedSeats, which splits the text into seats, is a static helper that the sheet does not call
 * itself.
 */
#include "views/orders/returned_seats_sheet.h"

#include "models/menu.h"
#include "models/menu_categorie.h"
#include "models/order_status.h"
#include "views/components/card.h"
#include "views/components/form_field.h"
#include "views/components/primary_button.h"
#include "views/constants.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const QColor kLightOrange{0xFF, 0xE0, 0xB2};
const QColor kGreyText{0x75, 0x75, 0x75};

// The label is created without a parent; adding it to a layout gives it one. Word wrap lets long
// names break inside the cards.
QLabel* text(const QString& content, const QFont& font, const QColor& color = constants::kBlack) {
    auto* label = new QLabel(content);
    label->setFont(font);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    return label;
}

QWidget* lineCard(const OrderItem& line, bool bus) {
    auto* card = new Card(kLightOrange);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(2);
    const auto& menu = line.menu;
    const bool hasCategory = menu && menu->menuCategorie && menu->menuCategorie->name;
    layout->addWidget(text(hasCategory ? *menu->menuCategorie->name : QStringLiteral("Catégorie inconnue"),
                           constants::font(14, QFont::Bold)));
    layout->addWidget(text(line.quantity + QStringLiteral(" x ") +
                               (menu && menu->name ? *menu->name : QStringLiteral("Menu inconnu")),
                           constants::font(14)));
    if (bus) {
        // The seats line shows only for bus orders, and it stays blank rather than "N/A" when the
        // line has none.
        layout->addWidget(text(QStringLiteral("Sièges : ") + line.seatNumbers.value_or(QString()),
                               constants::font(13), kGreyText));
    }
    // The comment line is always shown, with "N/A" when the line has no comment.
    layout->addWidget(text(QStringLiteral("Commentaire : ") + line.comment.value_or(QStringLiteral("N/A")),
                           constants::font(13), kGreyText));
    return card;
}

}  // namespace

ReturnedSeatsSheet::ReturnedSeatsSheet(const Order& order, const QString& seatsText, QWidget* parent)
    : QWidget(parent), _orderId(order.id.value_or(0)) {
    setObjectName(QStringLiteral("returnedSeatsSheet"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(10);
    layout->addWidget(text(QStringLiteral("Listez les retours"), constants::font(18, QFont::Bold)));
    const bool bus = order.type == order_type::kBus;
    if (order.orderItems) {
        for (const OrderItem& line : *order.orderItems) layout->addWidget(lineCard(line, bus));
    }

    _seats = new FormField(QStringLiteral("Entrez les nuémros de siège"));
    _seats->setObjectName(QStringLiteral("returnedSeatsField"));
    _seats->lineEdit()->setAccessibleName(QStringLiteral("Sièges retournés"));
    // The text is set before the textChanged connection, so the prefill is not forwarded as
    // seatsTextChanged.
    _seats->setText(seatsText);
    connect(_seats->lineEdit(), &QLineEdit::textChanged, this, &ReturnedSeatsSheet::seatsTextChanged);
    connect(_seats, &FormField::submitted, this, &ReturnedSeatsSheet::_save);
    layout->addWidget(_seats);

    _saveButton = new BusyButton(new PrimaryButton(QStringLiteral("Enregistrer")));
    _saveButton->setObjectName(QStringLiteral("saveReturnsButton"));
    connect(_saveButton, &BusyButton::clicked, this, &ReturnedSeatsSheet::_save);
    layout->addWidget(_saveButton);
    setFocusProxy(_seats);
}

QString ReturnedSeatsSheet::seatsText() const {
    return _seats->text();
}

void ReturnedSeatsSheet::setBusy(bool busy) {
    _saveButton->setBusy(busy);
}

// For example, " 12, ,14 ," gives ["12", "14"], and an empty or all-comma text gives an empty
// list.
QStringList ReturnedSeatsSheet::returnedSeats(const QString& text) {
    QStringList seats;
    for (const QString& piece : text.split(QLatin1Char(','))) {
        const QString seat = piece.trimmed();
        if (!seat.isEmpty()) seats.append(seat);
    }
    return seats;
}

void ReturnedSeatsSheet::_save() {
    // A press while a status change is out does nothing, which stops a second request for the same
    // order.
    if (_saveButton->isBusy()) return;
    // The check is on the raw text, so a field holding only blanks or commas passes it.
    const bool ok = !_seats->text().isEmpty();
    _seats->setError(ok ? QString() : QStringLiteral("Saisissez un numéro de siège"));
    if (ok) emit saveRequested();
}
