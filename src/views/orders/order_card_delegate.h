#pragma once

#include "views/components/shortcuts.h"

#include <QPersistentModelIndex>
#include <QSet>
#include <QStyledItemDelegate>

#include <optional>

struct Order;

// Paints an order of the order list as a card (title, subtitle, status label) with, for a waiting
// order, its row of action buttons; and turns clicks into requests. All rows of one list have the
// same height (the list shows one status at a time), so the view can lay out any number of rows
// without measuring them.
class OrderCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Action { Deliver, DeliverWithReturn, Cancel };

    using QStyledItemDelegate::QStyledItemDelegate;

    // The height of every row while the list shows waiting orders (with actions) or others.
    [[nodiscard]] static int rowHeight(bool withActions);
    void setWithActions(bool withActions) { m_withActions = withActions; }
    // The orders with a change in flight: their actions are drawn disabled and their presses ignored.
    void setInFlight(QSet<qint64> ids) { m_inFlight = std::move(ids); }
    [[nodiscard]] bool isInFlight(const Order& order) const;

    // What each action is called and the shortcut that runs it on the current order.
    [[nodiscard]] static QString label(Action action);
    [[nodiscard]] static shortcuts::Id shortcut(Action action);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // Where the button of `action` is drawn for `order` in a row at `rowRect`; none when the order
    // has no such button.
    [[nodiscard]] std::optional<QRect> buttonRect(const QRect& rowRect, const Order& order,
                                                  Action action) const;

signals:
    void actionRequested(const QModelIndex& index, OrderCardDelegate::Action action);
    void openRequested(const QModelIndex& index);

private:
    [[nodiscard]] std::optional<Action> actionAt(const QRect& rowRect, const Order& order, QPoint pos) const;

    bool m_withActions = false;
    QSet<qint64> m_inFlight;
    QPersistentModelIndex m_hoverIndex;
    std::optional<Action> m_hoverAction;
};
