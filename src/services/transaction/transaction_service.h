#pragma once

#include "models/api_response.h"
#include "models/purchase_line.h"
#include "models/transaction.h"

#include <QList>

#include <QCoro/QCoroTask>

namespace transaction_service {

// With `since`, the copy it names may be answered as unchanged.
QCoro::Task<ApiResponse<QList<Transaction>>> getTransactions(std::optional<Validators> since = std::nullopt);
// Records a purchase; prints the answer's status and raw body.
QCoro::Task<ApiResponse<Transaction>> creatTransaction(QList<PurchaseLine> details, double totalAmount,
                                                       double paidAmount, double discount,
                                                       QString submissionId = {});

}  // namespace transaction_service
