#pragma once

#include "models/api_response.h"
#include "models/transaction.h"

#include <QList>

#include <QCoro/QCoroTask>

#include <variant>

// One purchased product line. A whole quantity goes out as a JSON integer, a real one with a point.
struct PurchaseLine {
    qint64 productId = 0;
    std::variant<qint64, double> quantity;
    double unitPrice = 0;
};

namespace transaction_service {

QCoro::Task<ApiResponse<QList<Transaction>>> getTransactions();
// Records a purchase; prints the answer's status and raw body.
QCoro::Task<ApiResponse<Transaction>> creatTransaction(QList<PurchaseLine> details, double totalAmount,
                                                       double paidAmount, double discount);

}  // namespace transaction_service
