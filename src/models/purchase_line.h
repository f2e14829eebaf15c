#pragma once

#include <QtGlobal>

#include <variant>

// One purchased product line. A whole quantity goes out as a JSON integer, a real one with a point.
struct PurchaseLine {
    qint64 productId = 0;
    std::variant<qint64, double> quantity;
    double unitPrice = 0;
};
