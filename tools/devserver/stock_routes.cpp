/*
 * Serves HTTP handlers for products, product categories and purchase transactions. The GET
 * handlers take the restaurant from the path, pass it through requireRestaurant and serialise
 * through stock_views. The POST handlers first validate field shapes, then check restaurant access
 * and ownership of referenced rows, and only then write. Each created row is read back through the
 * same views the lists use, so the reply matches the list format. createTransaction writes the
 * purchase, its items and the stock increases inside one sql::Transaction.
 */
#include "router.h"
#include "sql.h"
#include "stock_views.h"
#include "timestamps.h"
#include "validation.h"

namespace {

constexpr int kMaximumNameLength = 255;

qint64 pathRestaurant(const RequestContext& context) {
    // The first path id is the restaurant, and the access check runs before it is handed to any
    // query.
    context.requireRestaurant(context.ids.front());
    return context.ids.front();
}

// Unknown ids are input errors; ids of another restaurant are refused.
void checkOwned(const RequestContext& context, const QString& statement, qint64 id, const std::string& field,
                const QString& unknownMessage, Validation& validation) {
    // The statement must select the owning restaurant_id as column 0 for :id. A missing row only
    // records a field error for the caller's next check(); a row of another restaurant goes to
    // requireRestaurant.
    auto q = sql::run(context.db, statement, {{":id", id}});
    if (!q.next()) {
        validation.fail(field, unknownMessage);
        return;
    }
    context.requireRestaurant(q.value(0).toLongLong());
}

std::optional<qint64> positiveId(const RequestFields& fields, const char* key) {
    const auto id = fields.integer(key);
    // Zero and negative ids count as absent, so "restaurant_id": 0 fails as missing.
    return id && *id > 0 ? id : std::nullopt;
}

Reply listProducts(RequestContext& context) {
    return jsonReply(200, Json{{"products", stock_views::products(context.db, pathRestaurant(context))}});
}

Reply listCategories(RequestContext& context) {
    return jsonReply(200, Json{{"categories", stock_views::categories(context.db, pathRestaurant(context))}});
}

Reply listTransactions(RequestContext& context) {
    const qint64 restaurantId = pathRestaurant(context);
    return Reply{200, "application/json",
                 stock_views::transactionsBody(context.db, restaurantId, context.origin())};
}

Reply createProduct(RequestContext& context) {
    const RequestFields fields = context.fields();
    Validation validation;
    const auto restaurantId = positiveId(fields, "restaurant_id");
    if (!restaurantId) validation.fail("restaurant_id", QStringLiteral("Le restaurant est obligatoire."));
    const auto categoryId = positiveId(fields, "product_category_id");
    if (!categoryId) validation.fail("product_category_id", QStringLiteral("La catégorie est obligatoire."));
    const QString name = fields.text("name").value_or(QString()).trimmed();
    if (name.isEmpty()) {
        validation.fail("name", QStringLiteral("Le nom est obligatoire."));
    } else if (name.size() > kMaximumNameLength) {
        validation.fail("name",
                        QStringLiteral("Le nom ne doit pas dépasser %1 caractères.").arg(kMaximumNameLength));
    }
    const QString type = fields.text("type").value_or(QString());
    if (type != QLatin1String("product") && type != QLatin1String("service")) {
        validation.fail("type", QStringLiteral("Le type doit être product ou service."));
    }
    const auto price = fields.number("price");
    if (!price || *price < 0)
        validation.fail("price", QStringLiteral("Le prix doit être un nombre positif."));
    // An absent or empty stock means 0, while a given but non-numeric stock fails.
    const auto stock = fields.filled("stock") ? fields.number("stock") : std::optional<double>(0.0);
    if (!stock || *stock < 0)
        validation.fail("stock", QStringLiteral("Le stock doit être un nombre positif."));
    // The dereferences of restaurantId, categoryId, price and stock below rely on this check not
    // returning once any of them failed.
    validation.check();

    context.requireRestaurant(*restaurantId);
    checkOwned(context, "SELECT restaurant_id FROM product_categories WHERE id = :id", *categoryId,
               "product_category_id", QStringLiteral("La catégorie sélectionnée n'existe pas."), validation);
    // A second check is needed because ownership can only be tested once the ids are known to be
    // well-formed.
    validation.check();

    // An empty unit is stored as NULL.
    const QString unit = fields.text("unit").value_or(QString());
    const qint64 id = sql::insert(context.db,
                                  "INSERT INTO products (restaurant_id, product_category_id, name, "
                                  "description, type, unit, stock, unit_price) "
                                  "VALUES (:r, :c, :n, :d, :t, :u, :s, :p)",
                                  {{":r", *restaurantId},
                                   {":c", *categoryId},
                                   {":n", name},
                                   {":d", fields.text("description").value_or(QString())},
                                   {":t", type},
                                   {":u", unit.isEmpty() ? QVariant() : QVariant(unit)},
                                   {":s", *stock},
                                   {":p", *price}});
    // Reading the new product back with its id gives the same JSON as the list, with its category
    // embedded.
    return jsonReply(200, Json{{"message", "Produit créé avec succès"},
                               {"product", stock_views::products(context.db, *restaurantId, id).front()}});
}

// This request's client reads a 422 "errors" as one text, not as the usual field map.
Reply categoryError(const QString& message) {
    return jsonReply(422, Json{{"message", message.toStdString()}, {"errors", message.toStdString()}});
}

// Unlike createProduct, this handler stops at the first problem and answers through categoryError.
Reply createCategory(RequestContext& context) {
    const RequestFields fields = context.fields();
    const auto restaurantId = positiveId(fields, "restaurant_id");
    if (!restaurantId) return categoryError(QStringLiteral("Le restaurant est obligatoire."));
    const QString name = fields.text("name").value_or(QString()).trimmed();
    if (name.isEmpty()) return categoryError(QStringLiteral("Le nom de la catégorie est obligatoire."));
    if (name.size() > kMaximumNameLength) {
        return categoryError(
            QStringLiteral("Le nom ne doit pas dépasser %1 caractères.").arg(kMaximumNameLength));
    }
    context.requireRestaurant(*restaurantId);
    // Uniqueness is checked per restaurant against the trimmed name.
    auto existing =
        sql::run(context.db, "SELECT 1 FROM product_categories WHERE restaurant_id = :r AND name = :n",
                 {{":r", *restaurantId}, {":n", name}});
    if (existing.next()) return categoryError(QStringLiteral("Cette catégorie existe déjà."));
    const qint64 id = sql::insert(
        context.db,
        "INSERT INTO product_categories (restaurant_id, name, description) "
        "VALUES (:r, :n, :d)",
        {{":r", *restaurantId}, {":n", name}, {":d", fields.text("description").value_or(QString())}});
    return jsonReply(200, Json{{"message", "Catégorie créée avec succès"},
                               {"category", stock_views::categories(context.db, *restaurantId, id).front()}});
}

struct PurchaseLine {
    qint64 productId = 0;
    double quantity = 0;
    double unitPrice = 0;
};

Reply createTransaction(RequestContext& context) {
    const RequestFields fields = context.fields();
    Validation validation;
    const auto restaurantId = positiveId(fields, "restaurant_id");
    if (!restaurantId) validation.fail("restaurant_id", QStringLiteral("Le restaurant est obligatoire."));
    // An absent type also differs from "purchase" and fails.
    if (fields.text("type") != QStringLiteral("purchase")) {
        validation.fail("type", QStringLiteral("Seuls les achats (purchase) s'enregistrent ici."));
    }
    const auto total = fields.number("total_amount");
    if (!total || *total < 0)
        validation.fail("total_amount", QStringLiteral("Le montant total doit être un nombre positif."));
    // A missing paid_amount defaults to the total: total 5000 with no paid_amount records 5000
    // paid.
    const auto paid = fields.filled("paid_amount") ? fields.number("paid_amount") : total;
    if (!paid || *paid < 0)
        validation.fail("paid_amount", QStringLiteral("Le montant payé doit être un nombre positif."));
    const auto discount = fields.filled("discount") ? fields.number("discount") : std::optional<double>(0.0);
    if (!discount || *discount < 0)
        validation.fail("discount", QStringLiteral("La remise doit être un nombre positif."));
    QList<PurchaseLine> lines;
    const Json* details = fields.value("details");
    if (details == nullptr || !details->is_array() || details->empty()) {
        validation.fail("details", QStringLiteral("L'achat doit contenir au moins un produit."));
    } else {
        for (std::size_t i = 0; i < details->size(); ++i) {
            // Error keys name the line, so the second line's quantity reports as
            // "details.1.quantity".
            const std::string prefix = "details." + std::to_string(i) + ".";
            const RequestFields line((*details)[i]);
            const auto productId = positiveId(line, "product_id");
            if (!productId)
                validation.fail(prefix + "product_id", QStringLiteral("Le produit est obligatoire."));
            const auto quantity = line.number("quantity");
            // Quantity must be above zero, while a unit price of 0 is accepted.
            if (!quantity || *quantity <= 0) {
                validation.fail(prefix + "quantity",
                                QStringLiteral("La quantité doit être un nombre positif."));
            }
            const auto unitPrice = line.number("unit_price");
            if (!unitPrice || *unitPrice < 0) {
                validation.fail(prefix + "unit_price",
                                QStringLiteral("Le prix unitaire doit être un nombre positif."));
            }
            // The value_or(0) placeholders only remain when a failure was recorded, and the check
            // below then stops the request.
            lines.append({productId.value_or(0), quantity.value_or(0), unitPrice.value_or(0)});
        }
    }
    validation.check();

    context.requireRestaurant(*restaurantId);
    // Each line's product must exist and belong to an accessible restaurant before anything is
    // written.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        checkOwned(context, "SELECT restaurant_id FROM products WHERE id = :id", lines[i].productId,
                   "details." + std::to_string(i) + ".product_id",
                   QStringLiteral("Le produit sélectionné n'existe pas."), validation);
    }
    validation.check();

    // One timestamp serves both created_at and updated_at.
    const QString now = nowText();
    // The purchase row, its items and the stock updates commit together. Any throw before commit
    // lets the destructor roll all of them back, and under a keyed write this is a savepoint.
    sql::Transaction transaction(context.db);
    const qint64 id = sql::insert(
        context.db,
        "INSERT INTO transactions (restaurant_id, user_id, type, total_amount, paid_amount, discount, "
        "statut, "
        "is_canceled, created_at, updated_at) VALUES (:r, :u, 'purchase', :a, :p, :d, 'paid', 0, :t, :t2)",
        {{":r", *restaurantId},
         {":u", context.auth().id},
         {":a", *total},
         {":p", *paid},
         {":d", *discount},
         {":t", now},
         {":t2", now}});
    for (const PurchaseLine& line : lines) {
        sql::insert(context.db,
                    "INSERT INTO transaction_items (transaction_id, product_id, quantity, unit_price) "
                    "VALUES (:t, :p, :q, :u)",
                    {{":t", id}, {":p", line.productId}, {":q", line.quantity}, {":u", line.unitPrice}});
        // Services are paid for, not stocked.
        sql::run(context.db, "UPDATE products SET stock = stock + :q WHERE id = :id AND type = 'product'",
                 {{":q", line.quantity}, {":id", line.productId}});
    }
    transaction.commit();
    // The transaction is read back after commit through the same writer the list uses.
    return jsonReply(200, Json{{"message", "Achat enregistré avec succès"},
                               {"transaction",
                                stock_views::transaction(context.db, *restaurantId, id, context.origin())}});
}

}  // namespace

// Reads need only a token, and every write is registered as a keyed write.
void addStockRoutes(Router& router) {
    using Method = QHttpServerRequest::Method;
    router.add(Method::Get, "/api/products/{id}", Access::Token, listProducts);
    router.add(Method::Post, "/api/products", Access::KeyedWrite, createProduct);
    router.add(Method::Get, "/api/products/categories/{id}", Access::Token, listCategories);
    router.add(Method::Post, "/api/products/categories", Access::KeyedWrite, createCategory);
    router.add(Method::Get, "/api/transactions/{id}", Access::Token, listTransactions);
    router.add(Method::Post, "/api/transactions", Access::KeyedWrite, createTransaction);
}
