/*
 * Turns a record into one text by streaming its fields, in the order each recordText lists them,
 * into a Fields builder that marks each field's kind and whether it has a value, then closes the
 * braces. Nested records and lists go back through recordText, so a record's text holds its nested
 * records' texts in full. A nested record behind a SharedRecord prints its contents, never its
 * identity, so a read that shares nested records and one that does not give equal texts. Fields
 * only ever appends to its one string, and text() adds the closing brace without changing it.
 */
#include "record_text.h"

#include <optional>

namespace fuzz {
namespace {

// Fields in record order, each tagged with whether it has a value, so that an absent text and
// the text "null" differ.
class Fields {
public:
    // Each field then adds its text and a comma, so the last comma stays before the brace:
    // Fields("Drink") << std::optional<qint64>(3) << std::optional<QString>() gives Drink{#3,-,}.
    explicit Fields(const char* record) : m_text(QString::fromLatin1(record) + u'{') {}

    // A present integer is prefixed with '#', so an absent one ("-") cannot print like any number.
    Fields& operator<<(const std::optional<qint64>& value) {
        return add(value ? u'#' + QString::number(*value) : QStringLiteral("-"));
    }
    Fields& operator<<(const std::optional<QString>& value) {
        // A present optional text is double-quoted and a plain QString single-quoted, so the two
        // kinds never print alike, and the bare "-" of an absent value cannot match the text "-".
        return add(value ? u'"' + escaped(*value) + u'"' : QStringLiteral("-"));
    }
    Fields& operator<<(const QString& value) { return add(u'\'' + escaped(value) + u'\''); }
    template <typename Record>
    Fields& operator<<(const SharedRecord<Record>& value) {
        // The pointed-to record is printed, so two reads agree whether or not they returned the
        // same shared object.
        return add(value ? recordText(*value) : QStringLiteral("-"));
    }
    template <typename Record>
    Fields& operator<<(const QList<Record>& values) {
        QString list = QStringLiteral("[");
        // Every element ends with ';': an empty list is [] and a list of one record X is [X;].
        for (const Record& value : values) list += recordText(value) + u';';
        return add(list + u']');
    }
    template <typename Record>
    Fields& operator<<(const std::optional<QList<Record>>& values) {
        // An absent list prints "-" and a present empty list "[]", so the two differ.
        return values ? *this << *values : add(QStringLiteral("-"));
    }

    [[nodiscard]] QString text() const { return m_text + u'}'; }

private:
    // Separators inside a text must not make two different records print the same.
    static QString escaped(QString value) {
        // Backslashes are doubled before quotes are escaped; the other order would double the
        // backslash just added before each quote. Example: a"b becomes a\"b.
        return value.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    }

    Fields& add(const QString& field) {
        m_text += field + u',';
        return *this;
    }

    QString m_text;
};

}  // namespace

QString recordText(const Accompaniment& r) {
    return (Fields("Accompaniment") << r.id << r.name).text();
}

QString recordText(const AccompanimentMenu& r) {
    return (Fields("AccompanimentMenu") << r.id << r.accompaniment << r.quantity).text();
}

QString recordText(const Addresse& r) {
    return (Fields("Addresse") << r.id << r.address).text();
}

QString recordText(const BusRoute& r) {
    return (Fields("BusRoute") << r.id << r.name).text();
}

QString recordText(const Company& r) {
    return (Fields("Company") << r.id << r.name << r.contact << r.logoUrl << r.vehicules).text();
}

QString recordText(const Customer& r) {
    return (Fields("Customer") << r.id << r.name << r.phone << r.type).text();
}

QString recordText(const Drink& r) {
    return (Fields("Drink") << r.id << r.name).text();
}

QString recordText(const DrinkMenu& r) {
    return (Fields("DrinkMenu") << r.id << r.drink << r.quantity).text();
}

QString recordText(const Menu& r) {
    return (Fields("Menu") << r.id << r.name << r.description << r.price << r.plat << r.menuCategorie
                           << r.accompanimentMenus << r.drinkMenus)
        .text();
}

QString recordText(const MenuCategorie& r) {
    return (Fields("MenuCategorie") << r.id << r.name << r.menus).text();
}

QString recordText(const Order& r) {
    return (Fields("Order") << r.id << r.orderRef << r.type << r.statut << r.deliveryAddress << r.note
                            << r.totalAmount << r.customer << r.trip << r.orderItems << r.createdAt)
        .text();
}

QString recordText(const OrderItem& r) {
    return (Fields("OrderItem") << r.id << r.quantity << r.unitPrice << r.seatNumbers << r.comment << r.menu
                                << r.categoryName << r.orderItemSeats)
        .text();
}

QString recordText(const OrderItemSeat& r) {
    return (Fields("OrderItemSeat") << r.id << r.seatNumber << r.statut).text();
}

QString recordText(const Plat& r) {
    return (Fields("Plat") << r.id << r.name).text();
}

QString recordText(const Product& r) {
    return (Fields("Product") << r.id << r.name << r.type << r.unit << r.stock << r.unitPrice << r.category)
        .text();
}

QString recordText(const ProductCategorie& r) {
    return (Fields("ProductCategorie") << r.id << r.name << r.description).text();
}

QString recordText(const Restaurant& r) {
    return (Fields("Restaurant") << r.id << r.name << r.slug << r.description << r.phone << r.email
                                 << r.address << r.logo << r.cachet << r.isActivated)
        .text();
}

QString recordText(const Transaction& r) {
    return (Fields("Transaction") << r.id << r.type << r.totalAmount << r.paidAmount << r.discount << r.order
                                  << r.transactionItems << r.createdAt)
        .text();
}

QString recordText(const TransactionItem& r) {
    return (Fields("TransactionItem") << r.id << r.quantity << r.unitPrice << r.product).text();
}

QString recordText(const Trip& r) {
    return (Fields("Trip") << r.id << r.collectorName << r.vehicule << r.route).text();
}

QString recordText(const User& r) {
    return (Fields("User") << r.id << r.name << r.username << r.phone << r.email << r.role << r.service
                           << r.fcmtoken << r.restaurant)
        .text();
}

QString recordText(const Vehicule& r) {
    return (Fields("Vehicule") << r.id << r.registrationNo << r.type << r.model << r.isActive << r.company)
        .text();
}

}  // namespace fuzz
