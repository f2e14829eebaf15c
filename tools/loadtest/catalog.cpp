/*
 * Signs in as admin through the API, keeps the token and restaurant id, then reads menu
 * categories, companies, routes, addresses and products into a Catalog. Each list comes through
 * getList, which yields an empty Json on a non-200 answer or when the keyed array is absent. The
 * result carries either a catalog or an error text, and lookup or type failures thrown by at() and
 * get() are caught and reported the same way.
 */
#include "catalog.h"

#include <QUrlQuery>

namespace {

// Amounts arrive as decimal texts ("2500.00") or null.
double amount(const Json& value) {
    if (value.is_number()) return value.get<double>();
    if (!value.is_string()) return 0;
    return QString::fromStdString(value.get<std::string>()).toDouble();
}

QCoro::Task<Json> getList(Http& http, QString path, const char* key) {
    const Answer answer = co_await Http::answer(http.get(path));
    if (answer.status != 200) co_return Json();
    const Json body = parseBody(answer.body);
    if (!body.is_object() || !body.contains(key) || !body.at(key).is_array()) co_return Json();
    co_return body.at(key);
}

}  // namespace

QByteArray signInBody(const QString& username, const QString& password) {
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("username"), username);
    form.addQueryItem(QStringLiteral("password"), password);
    return form.toString(QUrl::FullyEncoded).toUtf8();
}

QCoro::Task<CatalogResult> loadCatalog(QString baseUrl, QString password) {
    CatalogResult result;
    try {
        Http http(baseUrl);
        const Answer login =
            co_await Http::answer(http.postForm("/api/login", signInBody("admin", password)));
        const Json session = parseBody(login.body);
        // The token is checked before any at() call, so a failed sign-in reports its HTTP status
        // instead of throwing.
        if (login.status != 200 || !session.is_object() || !session.contains("token")) {
            result.error = QStringLiteral("sign-in as admin failed: HTTP %1").arg(login.status);
            co_return result;
        }
        http.setToken(QString::fromStdString(session.at("token").get<std::string>()));
        Catalog catalog;
        // The restaurant id is nested under user.restaurant.id; a missing key throws and is caught
        // below as an unreadable catalogue.
        catalog.restaurantId = session.at("user").at("restaurant").at("id").get<qint64>();
        const QString r = QString::number(catalog.restaurantId);

        for (const Json& category : co_await getList(http, "/api/menus/categories/" + r, "menu_categories")) {
            for (const Json& menu : category.at("menus")) {
                // Only active menus are kept, and their price goes through amount because it may
                // arrive as a decimal text.
                if (menu.at("is_active") == 1)
                    catalog.menus.append({menu.at("id").get<qint64>(), amount(menu.at("price"))});
            }
        }
        for (const Json& company : co_await getList(http, "/api/companies/" + r, "companies")) {
            for (const Json& vehicule : company.at("vehicules")) {
                if (vehicule.at("is_active") == 1) catalog.vehicules.append(vehicule.at("id").get<qint64>());
            }
        }
        for (const Json& route : co_await getList(http, "/api/routes/" + r, "routes")) {
            catalog.routes.append(route.at("id").get<qint64>());
        }
        for (const Json& address : co_await getList(http, "/api/addresses/" + r, "addresses")) {
            catalog.addresses.append(address.at("id").get<qint64>());
        }
        for (const Json& product : co_await getList(http, "/api/products/" + r, "products")) {
            catalog.products.append({product.at("id").get<qint64>(), amount(product.at("unit_price")),
                                     product.at("type") == "product"});
        }
        // Addresses may be empty, but each of the other four lists needs at least one entry before
        // bodies can be built.
        if (catalog.menus.isEmpty() || catalog.vehicules.isEmpty() || catalog.routes.isEmpty() ||
            catalog.products.isEmpty()) {
            result.error = QStringLiteral("the demo data lacks menus, vehicles, routes or products");
            co_return result;
        }
        result.catalog = catalog;
    } catch (const std::exception& failure) {
        result.error = QStringLiteral("unreadable catalogue: ") + QString::fromUtf8(failure.what());
    }
    co_return result;
}
