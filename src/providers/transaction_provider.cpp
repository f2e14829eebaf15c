/*
 * Holds the transaction list, with a TransactionIndex built for each received list. It records
 * purchases, after which the products and the transactions reload.
 */
#include "providers/transaction_provider.h"

#include "models/error_texts.h"
#include "providers/product_provider.h"
#include "providers/provider_container.h"
#include "providers/session.h"
#include "services/transaction/transaction_service.h"

#include <QPointer>

TransactionNotifier::TransactionNotifier(ConditionalLoader loader)
    : ListNotifier(std::move(loader), &TransactionIndex::build) {}

TransactionNotifier::TransactionNotifier(Loader loader)
    : ListNotifier(std::move(loader), &TransactionIndex::build) {}

TransactionNotifier::ConditionalLoader TransactionNotifier::defaultLoader() {
    return &transaction_service::getTransactions;
}

QCoro::Task<ApiResponse<Transaction>> TransactionNotifier::savePurchase(QList<PurchaseLine> lines,
                                                                        double totalAmount, double paidAmount,
                                                                        double discount,
                                                                        QString submissionId) {
    // Guards against the notifier being destroyed while the request is out.
    QPointer<TransactionNotifier> self(this);
    auto response = co_await transaction_service::creatTransaction(std::move(lines), totalAmount, paidAmount,
                                                                   discount, std::move(submissionId));
    // A write the backend refused changes nothing, so nothing reloads. A destroyed notifier also
    // returns at once.
    if (!self || (response.error && !errors::isUnconfirmed(response.error))) co_return response;
    // Stock moves with any write that may have landed, so products reload on success and on an
    // unconfirmed answer alike. productProvider makes that holder if it is not there yet.
    productProvider().getAllProducts();
    if (!response.error) {
        // The reload is started, not awaited, so the answer goes back before the list arrives.
        getAllTransactions();
        co_return response;
    }
    // Where the backend honours ids the form resends at once; otherwise it looks in this list.
    if (session::backendHonoursKeys().value_or(false))
        reloadWhole();
    else
        co_await reloadWhole();
    co_return response;
}

TransactionNotifier& transactionProvider() {
    return ProviderContainer::current().get<TransactionNotifier>();
}
