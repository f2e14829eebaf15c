#pragma once

#include "models/transaction.h"

#include <QAbstractListModel>
#include <QList>
#include <QStyledItemDelegate>

// The transactions a screen lists: rows of the transaction holder's list. It keeps no copy of the
// list; the screen resets it in the same signal that replaces the list.
class TransactionListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // Shows `rows` of `transactions` (which must outlive the next reset), in that order.
    void reset(const QList<Transaction>* transactions, QList<qsizetype> rows);
    void clear() { reset(nullptr, {}); }

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    // Title for display; title, date and amount for accessibility.
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

    [[nodiscard]] const Transaction& transactionAt(int row) const;
    [[nodiscard]] const QList<qsizetype>& rows() const { return m_rows; }

private:
    const QList<Transaction>* m_transactions = nullptr;
    QList<qsizetype> m_rows;
};

// Paints a transaction row: the round badge (sale or purchase), title and date, the amount at the
// right, a thin divider under it. Every row has the same height.
class TransactionRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int kRowHeight = 72;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
