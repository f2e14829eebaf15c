/*
 * Presents a chosen subset of an order list as a flat list model: row r maps through m_rows to an
 * index in a list held only by pointer, so orderAt(r) is (*m_orders)[m_rows[r]]. reset swaps both
 * inside a model reset, so attached views drop any cached rows. title and subtitle are static, so
 * the card delegate can paint straight from an Order, and data reuses them for display and
 * accessibility.
 */
#include "views/orders/order_list_model.h"

#include "models/company.h"
#include "views/components/order_status_style.h"

namespace {

// A missing value gives the fallback, read as UTF-8 because the fallbacks contain accented
// letters; a present but empty string stays empty.
QString orElse(const std::optional<QString>& value, const char* fallback) {
    return value ? *value : QString::fromUtf8(fallback);
}

}  // namespace

void OrderListModel::reset(const QList<Order>* orders, QList<qsizetype> rows) {
    beginResetModel();
    m_orders = orders;
    // Rows are dropped when there is no list, so rowCount is 0 and orderAt is never reached with a
    // null list.
    m_rows = orders ? std::move(rows) : QList<qsizetype>();
    endResetModel();
}

int OrderListModel::rowCount(const QModelIndex& parent) const {
    // Flat list: no item has children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant OrderListModel::data(const QModelIndex& index, int role) const {
    // An invalid or out-of-range index gives an empty variant.
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const Order& order = orderAt(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return title(order);
        case Qt::AccessibleTextRole:
            return title(order) + QStringLiteral(", ") + subtitle(order) + QStringLiteral(", ") +
                   order_status_style::label(order.statut);
        default:
            return {};
    }
}

const Order& OrderListModel::orderAt(int row) const {
    // No bounds check: row must be below rowCount, and each stored row must be a valid index into
    // the current list.
    return (*m_orders)[m_rows[row]];
}

// An order without reference takes the details screen's convention.
QString OrderListModel::title(const Order& order) {
    return QStringLiteral("Cmde #") + orElse(order.orderRef, "N/A");
}

QString OrderListModel::subtitle(const Order& order) {
    const QString dot = QStringLiteral(" • ");
    // A trip takes precedence over a customer. With a vehicle but no company the text reads
    // "<type> • <number> • Compagnie inconnue"; an order with neither trip nor customer gives an
    // empty subtitle.
    if (order.trip) {
        const auto& vehicule = order.trip->vehicule;
        const std::optional<QString> type = vehicule ? vehicule->type : std::nullopt;
        const std::optional<QString> number = vehicule ? vehicule->registrationNo : std::nullopt;
        const std::optional<QString> company =
            vehicule && vehicule->company ? vehicule->company->name : std::nullopt;
        return orElse(type, "Type inconnu") + dot + orElse(number, "Numéro inconnu") + dot +
               orElse(company, "Compagnie inconnue");
    }
    if (order.customer) {
        return orElse(order.customer->name, "Nom inconnu") + dot +
               orElse(order.customer->phone, "Numéro inconnu");
    }
    return {};
}
