#pragma once

#include "models/purchase_line.h"
#include "models/transaction.h"
#include "providers/list_notifier.h"
#include "providers/transaction_index.h"

#include <memory>

// The purchases and sales of the restaurant. Each received list comes with its TransactionIndex,
// which the statistics count with.
class TransactionNotifier : public ListNotifier<Transaction, std::shared_ptr<const TransactionIndex>> {
public:
    explicit TransactionNotifier(ConditionalLoader loader = defaultLoader());
    explicit TransactionNotifier(Loader loader);

    // The index of the list of state(); null unless it holds data.
    [[nodiscard]] const TransactionIndex* index() const { return extra().get(); }

    // Completes once this load has published its outcome.
    QCoro::Task<> getAllTransactions() { return load(); }

    [[nodiscard]] static ConditionalLoader defaultLoader();

    using ListNotifier::reloadWhole;

    // Records a purchase; `submissionId` is the same for every send of one purchase. The purchases
    // and the products (their stock has changed) reload after it. After a write whose answer never
    // came, the purchases are read whole before the answer is handed back, for the form to look in.
    QCoro::Task<ApiResponse<Transaction>> savePurchase(QList<PurchaseLine> lines, double totalAmount,
                                                       double paidAmount, double discount,
                                                       QString submissionId = {});
};

[[nodiscard]] TransactionNotifier& transactionProvider();
