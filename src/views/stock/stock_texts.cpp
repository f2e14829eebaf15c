/*
 * Turns transactions and products into the text the stock screens show (French labels, en_US dates
 * and amounts) and into CSV exports. kindOf classes a transaction by its type text, and that class
 * drives titles, CSV type labels and totals. Dates come from parseLaravelDate, and amounts come
 * from total_amount, read as zero when unreadable. Totals and listed filter by the same optional
 * day window, but totals also drops transactions of other types. The CSV builders add one row per
 * transaction position or per product, in the order given.
 */
#include "views/stock/stock_texts.h"

#include "core/csv_writer.h"
#include "core/laravel_date.h"
#include "core/number_text.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

namespace stock_texts {

TransactionKind kindOf(const Transaction& transaction) {
    // Exact comparisons: an absent type, or one in another case such as "Sale", is Other.
    if (transaction.type == u"sale") return TransactionKind::Sale;
    if (transaction.type == u"purchase") return TransactionKind::Purchase;
    return TransactionKind::Other;
}

QString title(const Transaction& transaction) {
    switch (kindOf(transaction)) {
        case TransactionKind::Sale:
            // A sale shows its order reference; a purchase shows only its first line's product
            // name, whatever the other lines hold.
            if (transaction.order && transaction.order->orderRef)
                return QStringLiteral("Commande #") + *transaction.order->orderRef;
            return QStringLiteral("Commande sans référence");
        case TransactionKind::Purchase: {
            const auto& items = transaction.transactionItems;
            if (!items.isEmpty() && items.first().product && items.first().product->name)
                return *items.first().product->name;
            return QStringLiteral("Produit inconnu");
        }
        case TransactionKind::Other:
            break;
    }
    // Reached only by Other; both other kinds return inside the switch.
    return QStringLiteral("Inconnu");
}

std::optional<QDateTime> shownDateTime(const std::optional<QString>& stamp) {
    if (!stamp) return std::nullopt;
    const auto date = parseLaravelDate(*stamp);
    if (!date) return std::nullopt;
    return date->dateTime;
}

QString enUsDateTime(const QDateTime& dateTime) {
    // Built once; the fixed locale keeps month names in English whatever the system language.
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(dateTime, QStringLiteral("MMM d, yyyy HH:mm"));
}

QString subtitle(const Transaction& transaction) {
    const auto shown = shownDateTime(transaction.createdAt);
    return shown ? enUsDateTime(*shown) : QStringLiteral("Date inconnue");
}

Money amountOf(const Transaction& transaction) {
    return Money::fromText(transaction.totalAmount).value_or(Money{});
}

Totals totals(const QList<Transaction>& transactions, const std::optional<DayWindow>& window) {
    Totals sums;
    for (const Transaction& transaction : transactions) {
        const TransactionKind kind = kindOf(transaction);
        if (kind == TransactionKind::Other) continue;
        // Other is skipped before the window test. For a 5000 sale and a 2000 purchase inside the
        // window, sales is 5000, purchases 2000 and difference() 3000.
        if (window && !window->containsStamp(transaction.createdAt)) continue;
        (kind == TransactionKind::Sale ? sums.sales : sums.purchases) += amountOf(transaction);
    }
    return sums;
}

QList<qsizetype> listed(const QList<Transaction>& transactions, const std::optional<DayWindow>& window) {
    QList<qsizetype> rows;
    for (qsizetype i = 0; i < transactions.size(); ++i)
        if (!window || window->containsStamp(transactions[i].createdAt)) rows.append(i);
    return rows;
}

QString productName(const Product& product) {
    return product.name ? *product.name : QStringLiteral("Sans nom");
}

QString stockLine(const Product& product) {
    // Stock is the raw text from the record; without a unit the line ends in a space, as in "Stock
    // : 12 ".
    return QStringLiteral("Stock : ") + product.stock + u' ' + product.unit.value_or(QString());
}

QString purchaseRowName(const Product& product) {
    // A name of blanks only counts as none; a product without an id then shows "Produit #?".
    if (product.name && !product.name->trimmed().isEmpty()) return *product.name;
    return QStringLiteral("Produit #") + (product.id ? QString::number(*product.id) : QStringLiteral("?"));
}

namespace {

QString typeLabel(const Transaction& transaction) {
    switch (kindOf(transaction)) {
        case TransactionKind::Sale:
            return QStringLiteral("Vente");
        case TransactionKind::Purchase:
            return QStringLiteral("Achat");
        case TransactionKind::Other:
            break;
    }
    // Other shows the raw type text, or an empty cell when the type is absent.
    return transaction.type.value_or(QString());
}

// Each purchased line as "name × quantity", one per line of the cell.
QString detail(const Transaction& transaction) {
    QStringList lines;
    for (const TransactionItem& item : transaction.transactionItems) {
        const QString name =
            item.product && item.product->name ? *item.product->name : QStringLiteral("Produit inconnu");
        // The quantity is written as received, with no parsing.
        lines.append(name + QStringLiteral(" × ") + item.quantity);
    }
    return lines.join(u'\n');
}

}  // namespace

QByteArray transactionsCsv(const QList<Transaction>& transactions, const QList<qsizetype>& rows) {
    CsvWriter csv({QStringLiteral("Date"), QStringLiteral("Type"), QStringLiteral("Libellé"),
                   QStringLiteral("Référence commande"), QStringLiteral("Montant (FCFA)"),
                   QStringLiteral("Détail")});
    // Each row is a position in `transactions`, such as those listed() returns, in the order
    // given.
    for (const qsizetype row : rows) {
        const Transaction& transaction = transactions[row];
        const auto shown = shownDateTime(transaction.createdAt);
        const QString reference =
            transaction.order && transaction.order->orderRef ? *transaction.order->orderRef : QString();
        // Dates are day/month/year here, not the en_US form the screens show; an unreadable stamp
        // gives an empty cell. The amount goes in as Money, not text.
        csv.addRow({shown ? shown->toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString(),
                    typeLabel(transaction), title(transaction), reference, amountOf(transaction),
                    detail(transaction)});
    }
    return csv.bytes();
}

QByteArray stockCsv(const QList<Product>& products) {
    CsvWriter csv({QStringLiteral("Produit"), QStringLiteral("Type"), QStringLiteral("Catégorie"),
                   QStringLiteral("Stock"), QStringLiteral("Unité"), QStringLiteral("Prix unitaire (FCFA)")});
    for (const Product& product : products) {
        const QString category =
            product.category && product.category->name ? *product.category->name : QString();
        // Stock levels are quantities, not amounts: a decimal comma, but as many decimals as given.
        const auto stock = numbers::parseNumber(product.stock);
        // If the formatted number ends in ".0", that part is cut, and the point becomes a comma:
        // 12.0 gives "12" and 12.5 gives "12,5". Stock that does not read leaves the cell empty.
        const QString stockText = stock ? QString(numbers::formatDouble(*stock))
                                              .remove(QRegularExpression(QStringLiteral("\\.0$")))
                                              .replace(u'.', u',')
                                        : QString();
        const auto price = Money::fromText(product.unitPrice);
        csv.addRow({productName(product),
                    product.type == u"service" ? QStringLiteral("Service") : QStringLiteral("Produit"),
                    category, stockText, product.unit.value_or(QString()),
                    price ? CsvWriter::Cell(*price) : CsvWriter::Cell(QString())});
    }
    return csv.bytes();
}

}  // namespace stock_texts
