/*
 * Paints each order row as a rounded card with a title, a two-line subtitle and a status label on
 * the right, and, for a waiting order while actions are on, a row of action buttons along its
 * bottom. buttonRect alone decides where each button sits: paint draws from it and actionAt tests
 * clicks and tooltips against it, so what is drawn and what responds always match. editorEvent
 * records the hovered button for paint's wash and turns a left release into actionRequested or
 * openRequested. Orders in the in-flight set get grey button labels, and pressing their buttons
 * emits nothing.
 */
#include "views/orders/order_card_delegate.h"

#include "models/order_status.h"
#include "views/components/focus_ring.h"
#include "views/components/order_status_style.h"
#include "views/constants.h"
#include "views/orders/order_list_model.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QToolTip>

namespace {

// Pixel sizes that rowHeight, cardRect, buttonRect and paint all add up the same way, so changing
// one moves both the drawing and the click areas.
constexpr int kSideMargin = 16;
constexpr int kGap = 8;
constexpr int kPadding = 14;
constexpr int kTitleHeight = 24;
constexpr int kSubtitleLineHeight = 20;
constexpr int kButtonHeight = 36;
constexpr int kButtonPadding = 12;
// A card keeps a readable width on a wide window.
constexpr int kMaxCardWidth = 760;

// Left-to-right order of the buttons, used both for laying them out and for hit-testing.
constexpr OrderCardDelegate::Action kActions[] = {OrderCardDelegate::Action::Deliver,
                                                  OrderCardDelegate::Action::DeliverWithReturn,
                                                  OrderCardDelegate::Action::Cancel};

// Null when the index belongs to another model; paint, editorEvent and helpEvent then do nothing
// of their own.
const OrderListModel* modelOf(const QModelIndex& index) {
    return qobject_cast<const OrderListModel*>(index.model());
}

// The card is the row minus the side margins, capped at kMaxCardWidth and centred, with half the
// gap above and below. Example: a 1000-wide row gives min(968, 760) = 760 at left offset (1000 -
// 760) / 2 = 120; a 300-wide row gives 268 at offset 16.
QRect cardRect(const QRect& rowRect) {
    const int width = std::min(rowRect.width() - 2 * kSideMargin, kMaxCardWidth);
    return {rowRect.left() + (rowRect.width() - width) / 2, rowRect.top() + kGap / 2, width,
            rowRect.height() - kGap};
}

QColor actionColor(OrderCardDelegate::Action action) {
    switch (action) {
        case OrderCardDelegate::Action::Deliver:
            return constants::kGreen;
        case OrderCardDelegate::Action::DeliverWithReturn:
            return constants::kBrandOrange;
        case OrderCardDelegate::Action::Cancel:
            return constants::kBlack;
    }
    // Reached only for a value outside the enum.
    return constants::kBlack;
}

bool isBus(const Order& order) {
    return order.type == order_type::kBus;
}

// Only waiting orders get buttons; buttonRect checks this.
bool isWaiting(const Order& order) {
    return order.statut == order_status::kWaiting;
}

// At most two lines, the second cut with an ellipsis when the text goes on.
void drawTwoLines(QPainter* painter, const QRect& rect, const QString& text) {
    // The metrics use the painter's current font, so the caller must set the subtitle font before
    // calling.
    const QFontMetrics metrics(painter->font());
    QTextLayout layout(text, painter->font());
    layout.beginLayout();
    int y = rect.top();
    for (int line = 0; line < 2; ++line) {
        QTextLine textLine = layout.createLine();
        // Stops early when the text runs out, so an empty subtitle draws nothing and a short one
        // draws a single line.
        if (!textLine.isValid()) break;
        textLine.setLineWidth(rect.width());
        // The second line takes all the remaining text rather than only what the layout fitted, so
        // the elision shows that more text follows; simplified folds any further line breaks into
        // spaces.
        const QString piece = text.mid(textLine.textStart(), line == 1 ? -1 : textLine.textLength());
        const QString shown = line == 1 ? metrics.elidedText(piece.simplified(), Qt::ElideRight, rect.width())
                                        : piece.trimmed();
        painter->drawText(QRect(rect.left(), y, rect.width(), kSubtitleLineHeight),
                          Qt::AlignLeft | Qt::AlignVCenter, shown);
        y += kSubtitleLineHeight;
    }
    // The layout only splits the text into lines; drawText does the actual drawing, one
    // fixed-height strip per line.
    layout.endLayout();
}

}  // namespace

int OrderCardDelegate::rowHeight(bool withActions) {
    // Example: 14 + 24 + 4 + 40 + 14 = 96 for the text block; with actions 96 + 36 + 4 + 8 = 144,
    // without 96 + 8 = 104. The 4 matches the gap paint leaves between title and subtitle.
    const int text = kPadding + kTitleHeight + 4 + 2 * kSubtitleLineHeight + kPadding;
    return text + (withActions ? kButtonHeight + 4 : 0) + kGap;
}

// These labels also set the button widths in buttonRect and the tooltips, so changing a text moves
// the buttons.
QString OrderCardDelegate::label(Action action) {
    switch (action) {
        case Action::Deliver:
            return QStringLiteral("Livrée");
        case Action::DeliverWithReturn:
            return QStringLiteral("Livrée Avec Retour");
        case Action::Cancel:
            return QStringLiteral("Annulée");
    }
    return {};
}

shortcuts::Id OrderCardDelegate::shortcut(Action action) {
    switch (action) {
        case Action::Deliver:
            return shortcuts::Id::DeliverOrder;
        case Action::DeliverWithReturn:
            return shortcuts::Id::DeliverOrderWithReturn;
        case Action::Cancel:
            return shortcuts::Id::CancelOrder;
    }
    // Reached only for a value outside the enum.
    return shortcuts::Id::DeliverOrder;
}

// No width of its own: a list-mode QListView stretches each row to its viewport, while a width taken
// from the layout in force would be cached with the row size and keep the rows at a former width.
QSize OrderCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {0, rowHeight(m_withActions)};
}

std::optional<QRect> OrderCardDelegate::buttonRect(const QRect& rowRect, const Order& order,
                                                   Action action) const {
    // No buttons unless actions are on and the order is waiting; a non-bus order has no
    // DeliverWithReturn button.
    if (!m_withActions || !isWaiting(order)) return std::nullopt;
    if (action == Action::DeliverWithReturn && !isBus(order)) return std::nullopt;
    // The card inset by the padding at the sides and bottom; the buttons sit on its lower edge.
    const QRect card = cardRect(rowRect).adjusted(kPadding, 0, -kPadding, -kPadding);
    const QFontMetrics metrics(constants::font(14, QFont::Medium));
    QList<std::pair<Action, int>> widths;
    for (Action each : kActions) {
        if (each == Action::DeliverWithReturn && !isBus(order)) continue;
        // Each width is the label's advance plus padding on both sides, measured in the same font
        // paint uses for the labels.
        widths.append({each, metrics.horizontalAdvance(label(each)) + 2 * kButtonPadding});
    }
    // Spread over the row for a bus order, packed at its start otherwise.
    int used = 0;
    for (const auto& [each, width] : widths) used += width;
    // Example: a 700-wide card and three buttons totalling 400 give (700 - 400) / 2 = 150, so the
    // last button ends at the right edge. Buttons wider than the card still keep 8 between them,
    // and a non-bus order's two buttons are packed with 8.
    const int spacing = isBus(order) && widths.size() > 1
                            ? std::max(8, static_cast<int>((card.width() - used) / (widths.size() - 1)))
                            : 8;
    int x = card.left();
    // QRect::bottom() is top + height - 1, so the + 1 makes the button's last pixel row the card's
    // inner bottom.
    const int top = card.bottom() - kButtonHeight + 1;
    for (const auto& [each, width] : widths) {
        if (each == action) return QRect(x, top, width, kButtonHeight);
        x += width + spacing;
    }
    return std::nullopt;
}

std::optional<OrderCardDelegate::Action> OrderCardDelegate::actionAt(const QRect& rowRect, const Order& order,
                                                                     QPoint pos) const {
    // Returns the first button containing pos; buttons are at least 8 apart, so at most one can
    // match.
    for (Action action : kActions) {
        const auto rect = buttonRect(rowRect, order, action);
        if (rect && rect->contains(pos)) return action;
    }
    return std::nullopt;
}

void OrderCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const OrderListModel* model = modelOf(index);
    if (!model) return;
    // A reference into the model's list; it stays valid only until the model's next reset.
    const Order& order = model->orderAt(index.row());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    const QRect card = cardRect(option.rect);
    const bool hovered = option.state & QStyle::State_MouseOver;
    QPainterPath path;
    path.addRoundedRect(QRectF(card), constants::kCardRadius, constants::kCardRadius);
    // The hovered card is filled slightly darker than the others.
    painter->fillPath(path, hovered ? constants::kLightGrey.darker(104) : constants::kLightGrey);
    // The current order, when the list has the keyboard focus.
    if ((option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_Active) &&
        focus_ring::shownOn(option.widget))
        focus_ring::paint(*painter, QRectF(card), constants::kCardRadius);

    const QString status = order_status_style::label(order.statut);
    const QColor statusColor = order_status_style::labelColor(status);
    painter->setFont(constants::font(14, QFont::Medium));
    const int statusWidth = QFontMetrics(painter->font()).horizontalAdvance(status);
    // The text area shrinks by the status width plus 12, so the title and subtitle never run under
    // the status label.
    const QRect text = card.adjusted(kPadding, kPadding, -kPadding - statusWidth - 12, -kPadding);
    // The status label is vertically centred over the title and both subtitle lines together.
    const QRect statusRect(card.right() - kPadding - statusWidth, card.top() + kPadding, statusWidth,
                           kTitleHeight + 4 + 2 * kSubtitleLineHeight);
    painter->setPen(statusColor);
    painter->drawText(statusRect, Qt::AlignRight | Qt::AlignVCenter, status);

    painter->setPen(constants::kBlack);
    painter->setFont(constants::font(16, QFont::DemiBold));
    painter->drawText(
        QRect(text.left(), text.top(), text.width(), kTitleHeight), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(painter->font()).elidedText(OrderListModel::title(order), Qt::ElideRight, text.width()));
    painter->setPen(QColor(0x55, 0x55, 0x55));
    painter->setFont(constants::font(14));
    drawTwoLines(painter,
                 QRect(text.left(), text.top() + kTitleHeight + 4, text.width(), 2 * kSubtitleLineHeight),
                 OrderListModel::subtitle(order));

    painter->setFont(constants::font(14, QFont::Medium));
    // An order with a change in flight gets grey labels with no hover wash.
    const bool disabled = isInFlight(order);
    for (Action action : kActions) {
        const auto rect = buttonRect(option.rect, order, action);
        if (!rect) continue;
        if (disabled) {
            painter->setPen(constants::kFieldGrey.darker(130));
            painter->drawText(*rect, Qt::AlignCenter, label(action));
            continue;
        }
        // The wash appears only on the button editorEvent last recorded under the mouse, at alpha
        // 28 of the action's colour.
        if (m_hoverIndex == index && m_hoverAction == action) {
            QColor wash = actionColor(action);
            wash.setAlpha(28);
            painter->setPen(Qt::NoPen);
            painter->setBrush(wash);
            painter->drawRoundedRect(*rect, 8, 8);
        }
        painter->setPen(actionColor(action));
        painter->drawText(*rect, Qt::AlignCenter, label(action));
    }
    painter->restore();
}

bool OrderCardDelegate::isInFlight(const Order& order) const {
    // An order without an id is never in flight.
    return order.id && m_inFlight.contains(*order.id);
}

bool OrderCardDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) {
    const OrderListModel* model = modelOf(index);
    if (!model) return false;
    const Order& order = model->orderAt(index.row());
    switch (event->type()) {
        // Hover state changes only when the row or the button under the mouse changes, and only
        // then is the viewport repainted; that repaint happens only when the delegate's parent is
        // the view. Returning false leaves the move to the view.
        case QEvent::MouseMove: {
            const auto action =
                actionAt(option.rect, order, static_cast<QMouseEvent*>(event)->position().toPoint());
            if (m_hoverIndex != index || m_hoverAction != action) {
                m_hoverIndex = index;
                m_hoverAction = action;
                if (auto* view = qobject_cast<QAbstractItemView*>(parent())) view->viewport()->update();
            }
            return false;
        }
        // Only a left release inside this row counts. On a button it emits actionRequested unless
        // the order is in flight; elsewhere on the card it emits openRequested. It returns true
        // for every such release, even one in the margins outside the card.
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint()))
                return false;
            if (const auto action = actionAt(option.rect, order, mouse->position().toPoint())) {
                if (!isInFlight(order)) emit actionRequested(index, *action);
            } else if (cardRect(option.rect).contains(mouse->position().toPoint())) {
                emit openRequested(index);
            }
            return true;
        }
        default:
            return false;
    }
}

bool OrderCardDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                  const QStyleOptionViewItem& option, const QModelIndex& index) {
    const OrderListModel* model = modelOf(index);
    // A button shows its label with its shortcut; anywhere else in the row, margins included,
    // shows the details hint. Other help events go to the base class.
    if (model && event->type() == QEvent::ToolTip) {
        if (const auto action = actionAt(option.rect, model->orderAt(index.row()), event->pos())) {
            QToolTip::showText(event->globalPos(), shortcuts::tip(label(*action), shortcut(*action)), view);
            return true;
        }
        QToolTip::showText(event->globalPos(), QStringLiteral("Voir le détail (Entrée)"), view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
