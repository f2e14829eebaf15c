#pragma once

#include "http.h"

#include <QList>
#include <QString>

#include <optional>

// What valid bodies are built from: the seeded restaurant's menus, vehicles, routes, addresses and
// products, read once through the API before the load starts.
struct Catalog {
    struct Menu {
        qint64 id = 0;
        double price = 0;
    };
    struct Product {
        qint64 id = 0;
        double price = 0;
        bool stocked = false;
    };
    qint64 restaurantId = 0;
    QList<Menu> menus;
    QList<qint64> vehicules;
    QList<qint64> routes;
    QList<qint64> addresses;
    QList<Product> products;
};

// Signs in as admin and reads the lists; an error text when anything is missing.
struct CatalogResult {
    std::optional<Catalog> catalog;
    QString error;
};
[[nodiscard]] QCoro::Task<CatalogResult> loadCatalog(QString baseUrl, QString password);

// The sign-in body the application sends (form fields).
[[nodiscard]] QByteArray signInBody(const QString& username, const QString& password);
