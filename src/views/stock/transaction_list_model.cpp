/*
 * Shows transactions as a list of rows: the model maps each visible row to a position in a
 * transaction list that it does not own, and the delegate paints each row from the transaction it
 * gets through transactionAt. reset must follow every change of that list, since the model keeps
 * only its pointer and positions. data gives the title for display and title, date and amount for
 * accessibility. Painting goes from the badge on the left, through the amount on the right, to the
 * title and date squeezed into the space left between them.
 */
#include "views/stock/transaction_list_model.h"

#include "views/components/focus_ring.h"
#include "views/components/icons.h"
#include "views/constants.h"
#include "views/stock/stock_texts.h"

#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QStyle>

void TransactionListModel::reset(const QList<Transaction>* transactions, QList<qsizetype> rows) {
    // The pointer and rows change inside begin/end reset, so views drop their old indexes before
    // the new list is read.
    beginResetModel();
    m_transactions = transactions;
    // A null list forces the rows empty, so rowCount is 0 and transactionAt is never called on it.
    m_rows = transactions ? std::move(rows) : QList<qsizetype>();
    endResetModel();
}

int TransactionListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: any valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant TransactionListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const Transaction& transaction = transactionAt(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return stock_texts::title(transaction);
        case Qt::AccessibleTextRole:
            return stock_texts::title(transaction) + QStringLiteral(", ") +
                   stock_texts::subtitle(transaction) + QStringLiteral(", ") +
                   stock_texts::amountOf(transaction).toEnUs();
        default:
            return {};
    }
}

const Transaction& TransactionListModel::transactionAt(int row) const {
    // No bounds check: row must be below rowCount. With rows {3, 7}, row 1 is transaction 7 of the
    // list.
    return (*m_transactions)[m_rows[row]];
}

namespace {

// Badge diameter and the side margin, in pixels, shared by the badge, the amount and the
// separator.
constexpr int kBadge = 40;
constexpr int kSide = 16;

}  // namespace

void TransactionRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    const auto* model = qobject_cast<const TransactionListModel*>(index.model());
    // Only this model's indexes can be painted; an index from any other model paints nothing.
    if (!model) return;
    const Transaction& transaction = model->transactionAt(index.row());
    const bool sale = stock_texts::kindOf(transaction) == stock_texts::TransactionKind::Sale;
    // Sales are dark grey; purchases and any other type are orange.
    const QColor accent = sale ? constants::kDarkGrey : constants::kBrandOrange;
    const QRect row = option.rect;

    // Saved so the pens, brushes and fonts set below do not carry over to the next row.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if ((option.state & QStyle::State_HasFocus) && focus_ring::shownOn(option.widget)) {
        // Inset by the ring's outset so the ring is drawn inside the row rectangle.
        const int inset = focus_ring::kOutset;
        focus_ring::paint(*painter, QRectF(row).adjusted(inset, inset, -inset, -inset), 8);
    }

    // 16 px in from the left and centred on the row's middle line.
    const QRect badge(row.left() + kSide, row.center().y() - kBadge / 2, kBadge, kBadge);
    painter->setPen(Qt::NoPen);
    painter->setBrush(accent);
    painter->drawEllipse(badge);
    const QIcon icon =
        materialIcon(sale ? QStringLiteral("fastfood") : QStringLiteral("shopping_bag"), constants::kWhite);
    // 9 px in on each side, leaving a 22 × 22 icon in the 40 px badge.
    icon.paint(painter, badge.adjusted(9, 9, -9, -9));

    const QString amount = stock_texts::amountOf(transaction).toEnUs();
    const QFont amountFont = constants::font(15, QFont::Bold);
    // The amount is measured first because its left edge fixes how wide the title and date may be.
    const int amountWidth = QFontMetrics(amountFont).horizontalAdvance(amount);
    const QRect amountRect(row.right() - kSide - amountWidth, row.top(), amountWidth, row.height());
    painter->setFont(amountFont);
    painter->setPen(accent);
    painter->drawText(amountRect, Qt::AlignRight | Qt::AlignVCenter, amount);

    const int textLeft = badge.right() + 16;
    // The text column ends 12 px before the amount; the title is elided to that width, but the
    // date is not.
    const int textWidth = amountRect.left() - 12 - textLeft;
    const QFont titleFont = constants::font(15, QFont::Medium);
    const QFont dateFont = constants::font(13);
    painter->setFont(titleFont);
    painter->setPen(constants::kBlack);
    const QRect titleRect(textLeft, row.top() + 14, textWidth, 22);
    painter->drawText(
        titleRect, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(titleFont).elidedText(stock_texts::title(transaction), Qt::ElideRight, textWidth));
    painter->setFont(dateFont);
    painter->setPen(QColor(0x75, 0x75, 0x75));
    painter->drawText(QRect(textLeft, titleRect.bottom() + 2, textWidth, 20),
                      Qt::AlignLeft | Qt::AlignVCenter, stock_texts::subtitle(transaction));

    painter->setPen(QPen(constants::kFieldGrey, 1));
    // A 1 px separator along the row's bottom edge, inset by the side margin at both ends.
    painter->drawLine(row.left() + kSide, row.bottom(), row.right() - kSide, row.bottom());
    painter->restore();
}

QSize TransactionRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // Every row has the same height whatever its content; 320 is only the width hint.
    return {320, kRowHeight};
}
