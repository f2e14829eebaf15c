#pragma once

#include "models/menu_categorie.h"
#include "models/order_item.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// What an order form holds, as kept between runs: the bus fields, the customer fields, the line
// being prepared, the lines added and the notes. A form fills only its own fields.
struct OrderDraft {
    qint64 vehiculeId = 0;
    QString vehiculeText;
    QString collector;
    std::optional<qint64> routeId;
    QString routeName;
    QString seats;

    QString name;
    QString phone;
    QString place;
    std::optional<qint64> pickedAddressId;
    QString pickedAddressText;

    QString comment;
    QString notes;
    QList<OrderItem> lines;

    [[nodiscard]] QByteArray toJson() const;
    // None when the bytes are not a draft this version can read.
    [[nodiscard]] static std::optional<OrderDraft> fromJson(const QByteArray& bytes);

    // "Véhicule : …" or "Client : …", then the number of lines and their total, for the offer.
    [[nodiscard]] QString summary() const;
};

namespace order_draft {

// The lines whose menu the restaurant still offers, with that menu as it is now (the price of the
// line stays as added); the names of the menus gone are listed in `gone`.
[[nodiscard]] QList<OrderItem> keepOffered(const QList<OrderItem>& lines,
                                           const QList<MenuCategorie>& categories, QStringList* gone);

}  // namespace order_draft
