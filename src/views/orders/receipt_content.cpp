/*
 * Turns an order and the signed-in user's restaurant into the finished texts a receipt shows.
 * restaurantOf supplies fallback texts for the restaurant, nameLines splits its name over two
 * lines, and logoImage turns fetched bytes into the logo or the bundled one. receiptContent then
 * joins these with the order into a ReceiptContent, or returns an error text instead. Every
 * optional field of the order is replaced by "N/A" or a French placeholder, so the layouts can
 * draw each field without checking it.
 */
#include "views/orders/receipt_content.h"

#include "core/laravel_date.h"
#include "core/number_text.h"
#include "models/company.h"
#include "models/menu_categorie.h"
#include "models/order_status.h"
#include "views/components/order_status_style.h"
#include "views/components/picture_bytes.h"

#include <cmath>

namespace receipt {

namespace {

const QString kNotAvailable = QStringLiteral("N/A");
const QString kFcfa = QStringLiteral(" FCFA");

// Only a missing value becomes "N/A": a value that is present but empty stays empty on the
// receipt.
QString orNotAvailable(const std::optional<QString>& value) {
    return value.value_or(kNotAvailable);
}

// The amount is unit price times quantity, each parsed from text with 0 when it does not read. For
// example, "2500" and "2" give 5000, which formatDouble writes before " FCFA". The quantity text
// itself goes unparsed into "2x ...".
ReceiptLine receiptLine(const OrderItem& item, bool busOrder) {
    const std::optional<QString> category =
        item.menu && item.menu->menuCategorie ? item.menu->menuCategorie->name : std::nullopt;
    const std::optional<QString> menu = item.menu ? item.menu->name : std::nullopt;
    const double amount =
        numbers::parseNumberOr(item.unitPrice, 0) * numbers::parseNumberOr(item.quantity, 0);
    ReceiptLine line{
        .category = category.value_or(QStringLiteral("Catégorie inconnue")),
        .quantityAndMenu =
            item.quantity + QStringLiteral("x ") + menu.value_or(QStringLiteral("Menu inconnu")),
        .amount = numbers::formatDouble(amount) + kFcfa,
    };
    // On a bus order every line gets a seats text, "Sièges : N/A" when the item has no seat
    // numbers.
    if (busOrder) line.seats = QStringLiteral("Sièges : ") + orNotAvailable(item.seatNumbers);
    if (item.comment) line.comment = QStringLiteral("Commentaire : ") + *item.comment;
    return line;
}

}  // namespace

ReceiptRestaurant restaurantOf(const std::optional<User>& user) {
    // A default Restaurant has all of its optionals empty, so each value_or below takes its
    // fallback.
    const Restaurant restaurant = user && user->restaurant ? *user->restaurant : Restaurant{};
    return {
        .name = restaurant.name.value_or(QStringLiteral("Nom du restaurant")),
        .address = restaurant.address.value_or(QStringLiteral("Adresse non définie")),
        .phone = restaurant.phone.value_or(QStringLiteral("Contact non disponible")),
        .logoPath = restaurant.logo.value_or(QString()),
    };
}

std::pair<QString, QString> nameLines(const QString& name) {
    const QStringList words = name.split(u' ');
    // For example, "Le Petit Jardin Bleu" gives ("Le Petit", "Jardin Bleu"), and "Le Jardin" stays
    // whole with an empty second line. Two blanks in a row make an empty word, and that word
    // counts toward the first two.
    if (words.size() <= 2) return {name, QString()};
    return {words.mid(0, 2).join(u' '), words.mid(2).join(u' ')};
}

QString receiptDate(const std::optional<QString>& createdAt) {
    return longFrenchDateTime(createdAt).value_or(kNotAvailable);
}

QImage logoImage(const QByteArray& fetched) {
    QImage image = picture_bytes::decode(fetched);
    // A null image, from no bytes or bytes that do not decode, switches to the image bundled in
    // the resources.
    if (!image.isNull()) return image;
    return QImage(QStringLiteral(":/assets/images/Logo_velor_pro_trans.png"));
}

std::variant<ReceiptContent, QString> receiptContent(const Order& order, const ReceiptRestaurant& restaurant,
                                                     QImage logo) {
    // The file and the reference are named after the id: without it there is no receipt to hand on.
    if (!order.id) return QStringLiteral("La commande n'a pas d'identifiant");
    // A total that does not read becomes 0 and still gives a receipt; only a total that parses to
    // NaN stops it.
    const double paid = numbers::parseNumberOr(order.totalAmount, 0);
    if (std::isnan(paid)) return QStringLiteral("Le total payé est NaN !");

    // Structured binding of the two name lines; nameSecondLine is empty for names of at most two
    // words.
    const auto [first, second] = nameLines(restaurant.name);
    const order_status_style::ReceiptHeading heading = order_status_style::receiptHeading(order.statut);
    // The total line shows order.totalAmount as raw text, while the paid line shows the parsed
    // number reformatted, so the two can be written differently.
    ReceiptContent content{
        .nameFirstLine = first,
        .nameSecondLine = second,
        .address = restaurant.address,
        .phone = restaurant.phone,
        .logo = std::move(logo),
        .heading = heading.title,
        .headingColor = heading.color,
        .orderLine = QStringLiteral("Commande #") + orNotAvailable(order.orderRef),
        .dateLine = QStringLiteral("Date: ") + receiptDate(order.createdAt),
        .total = QStringLiteral("Total: ") + order.totalAmount + kFcfa,
        .paid = QStringLiteral("Total Payé : ") + numbers::formatDouble(paid) + kFcfa,
    };
    if (order.customer) {
        content.client = ReceiptClient{QStringLiteral("Nom: ") + orNotAvailable(order.customer->name),
                                       QStringLiteral("Tél: ") + orNotAvailable(order.customer->phone)};
    }
    // The bus block depends on the order having a trip, not on its type; missing vehicle or route
    // parts fall back to "N/A".
    if (order.trip) {
        const Trip& trip = *order.trip;
        const Vehicule vehicule = trip.vehicule ? *trip.vehicule : Vehicule{};
        const std::optional<QString> company = vehicule.company ? vehicule.company->name : std::nullopt;
        const std::optional<QString> route = trip.route ? trip.route->name : std::nullopt;
        content.bus = ReceiptBus{
            .title = QStringLiteral("Commande ") + orNotAvailable(order.type),
            .company = QStringLiteral("Société : ") + orNotAvailable(company),
            .vehicle = orNotAvailable(vehicule.type) + QStringLiteral(" - ") +
                       orNotAvailable(vehicule.model) + QStringLiteral(" - ") +
                       orNotAvailable(vehicule.registrationNo),
            .collector = QStringLiteral("Collecteur : ") + orNotAvailable(trip.collectorName),
            .route = QStringLiteral("Direction : ") + orNotAvailable(route),
        };
    }
    // Seat texts on the lines depend on the type instead, so an order with a trip but another type
    // shows the bus block without seats.
    const bool busOrder = order.type == order_type::kBus;
    if (order.orderItems)
        for (const OrderItem& item : *order.orderItems) content.lines.append(receiptLine(item, busOrder));
    return content;
}

}  // namespace receipt
