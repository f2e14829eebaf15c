/*
 * Serves stored PNG logos for restaurants and companies over public GET routes. The handlers
 * rebuild the stored path from the URL name and answer with the image bytes or a not-found reply.
 */
#include "router.h"
#include "sql.h"

namespace {

// Returns not found both when no row matches and when the row has no image.
Reply imageReply(QSqlQuery& query) {
    if (!query.next() || query.value(0).isNull()) return notFound(QStringLiteral("Image introuvable."));
    return Reply{200, "image/png", query.value(0).toByteArray()};
}

// Logos are public: the client fetches them without headers.
Reply restaurantLogo(RequestContext& context) {
    // The name is matched as part of the full stored path, e.g. /storage/logos/a.png.
    const QString path = QStringLiteral("/storage/logos/") + context.names.front();
    auto query = sql::run(context.db, "SELECT logo_png FROM restaurants WHERE logo = :p", {{":p", path}});
    return imageReply(query);
}

Reply companyLogo(RequestContext& context) {
    const QString path = QStringLiteral("/storage/companies/") + context.names.front();
    auto query = sql::run(context.db, "SELECT logo_png FROM companies WHERE logo_path = :p", {{":p", path}});
    return imageReply(query);
}

}  // namespace

void addAssetRoutes(Router& router) {
    using Method = QHttpServerRequest::Method;
    router.add(Method::Get, "/storage/logos/{name}", Access::Public, restaurantLogo);
    router.add(Method::Get, "/storage/companies/{name}", Access::Public, companyLogo);
}
