#include "providers/transaction_provider.h"

#include "providers/provider_container.h"
#include "services/transaction/transaction_service.h"

TransactionNotifier::TransactionNotifier(Loader loader)
    : ListNotifier(std::move(loader), &TransactionIndex::build) {}

TransactionNotifier::Loader TransactionNotifier::defaultLoader() {
    return &transaction_service::getTransactions;
}

TransactionNotifier& transactionProvider() {
    return ProviderContainer::current().get<TransactionNotifier>();
}
