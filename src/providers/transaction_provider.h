#pragma once

#include "models/transaction.h"
#include "providers/list_notifier.h"
#include "providers/transaction_index.h"

#include <memory>

// The purchases and sales of the restaurant. Each received list comes with its TransactionIndex,
// which the statistics count with.
class TransactionNotifier : public ListNotifier<Transaction, std::shared_ptr<const TransactionIndex>> {
public:
    explicit TransactionNotifier(Loader loader = defaultLoader());

    // The index of the list of state(); null unless it holds data.
    [[nodiscard]] const TransactionIndex* index() const { return extra().get(); }

    // Completes once this load has published its outcome.
    QCoro::Task<> getAllTransactions() { return load(); }

    [[nodiscard]] static Loader defaultLoader();
};

[[nodiscard]] TransactionNotifier& transactionProvider();
