#pragma once

#include "models/api_response.h"
#include "models/purchase_line.h"
#include "models/transaction.h"

#include <QList>

#include <QCoro/QCoroTask>

namespace transaction_service {

QCoro::Task<ApiResponse<QList<Transaction>>> getTransactions();
// Records a purchase; prints the answer's status and raw body.
QCoro::Task<ApiResponse<Transaction>> creatTransaction(QList<PurchaseLine> details, double totalAmount,
                                                       double paidAmount, double discount);

}  // namespace transaction_service
