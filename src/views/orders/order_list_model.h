#pragma once

#include "models/order.h"

#include <QAbstractListModel>
#include <QList>

// The orders a screen lists: rows of the order holder's list, picked by the screen through the
// holder's index. It keeps no copy of the list, so that a replaced list is never held here; the
// screen resets it in the same signal that replaces the list.
class OrderListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // Shows `rows` of `orders` (which must outlive the next reset), in that order.
    void reset(const QList<Order>* orders, QList<qsizetype> rows);
    void clear() { reset(nullptr, {}); }

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    // The card title for display, title and subtitle for accessibility.
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

    [[nodiscard]] const Order& orderAt(int row) const;
    // Card texts, with their fallbacks.
    [[nodiscard]] static QString title(const Order& order);
    [[nodiscard]] static QString subtitle(const Order& order);

private:
    const QList<Order>* m_orders = nullptr;
    QList<qsizetype> m_rows;
};
