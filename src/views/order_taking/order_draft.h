#pragma once

#include "models/menu_categorie.h"
#include "models/order_item.h"

#include <QByteArray>
#include <QDateTime>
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

    // What a press sent while its outcome is unknown: its submission id, the press and the content
    // as it went out (a draft of its own). A draft that carries it knows it may already be recorded.
    struct Sent {
        QString id;
        QDateTime pressedAt;
        QByteArray content;
        // Whether the backend honoured submission ids when it was sent; none when not known.
        std::optional<bool> honoured;
    };
    std::optional<Sent> sent;

    [[nodiscard]] QByteArray toJson() const;
    // What an order made from this draft sends, as bytes that differ whenever the order would: the
    // identity of the content a submission id is kept for.
    [[nodiscard]] QByteArray sentContent() const;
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
