#pragma once

#include "models/transaction.h"
#include "providers/list_notifier.h"

// The purchases and sales of the restaurant.
class TransactionNotifier : public ListNotifier<Transaction> {
public:
    explicit TransactionNotifier(Loader loader = defaultLoader());

    // Completes once this load has published its outcome.
    QCoro::Task<> getAllTransactions() { return load(); }

    [[nodiscard]] static Loader defaultLoader();
};

[[nodiscard]] TransactionNotifier& transactionProvider();
