#pragma once

#include "models/order.h"
#include "models/user.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

// Everything a receipt shows, as finished texts: what the layouts draw and the tests read.
struct ReceiptLine {
    QString category;
    QString quantityAndMenu;         // "2x Thieboudienne"
    std::optional<QString> seats;    // bus orders only
    std::optional<QString> comment;  // only when the line has one
    QString amount;                  // "5000.0 FCFA"
};

struct ReceiptBus {
    QString title;  // "Commande bus"
    QString company;
    QString vehicle;
    QString collector;
    QString route;
};

struct ReceiptClient {
    QString name;
    QString phone;
};

struct ReceiptContent {
    QString nameFirstLine;
    QString nameSecondLine;
    QString address;
    QString phone;
    QImage logo;
    QString heading;
    QColor headingColor;
    QString orderLine;
    QString dateLine;
    std::optional<ReceiptClient> client;
    std::optional<ReceiptBus> bus;
    QList<ReceiptLine> lines;
    QString total;
    QString paid;
};

// The restaurant as the receipt names it, fallbacks included.
struct ReceiptRestaurant {
    QString name;
    QString address;
    QString phone;
    QString logoPath;  // empty: no logo to fetch
};

namespace receipt {

// Without a user, or a user without restaurant, every text falls back and there is no logo to fetch.
[[nodiscard]] ReceiptRestaurant restaurantOf(const std::optional<User>& user);

// Split at every single blank: more than two words put the first two on the first line.
[[nodiscard]] std::pair<QString, QString> nameLines(const QString& name);

// "2 mai 2024 09:15" in local time (parseLaravelDate). "N/A" when it does not read.
[[nodiscard]] QString receiptDate(const std::optional<QString>& createdAt);

// The logo image from the fetched bytes, or the application's own when there are none or they are
// not an image. Safe on a worker thread.
[[nodiscard]] QImage logoImage(const QByteArray& fetched);

// The error text when the receipt cannot be made (an order without id, a total that reads as NaN).
[[nodiscard]] std::variant<ReceiptContent, QString> receiptContent(const Order& order,
                                                                   const ReceiptRestaurant& restaurant,
                                                                   QImage logo);

}  // namespace receipt
