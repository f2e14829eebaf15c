/*
 * Builds prefix sums of the purchases' totals and line counts for one transaction list, in
 * creation order. The figures of any run then take two subtractions.
 */
#include "providers/transaction_index.h"

#include "providers/creation_stamp.h"

std::shared_ptr<const TransactionIndex> TransactionIndex::build(const QList<Transaction>& transactions) {
    auto index = std::make_shared<TransactionIndex>();
    std::vector<qint64> instants;
    std::vector<qint64> cents;
    std::vector<qint64> lines;
    CreationStampReader stamps;
    for (const Transaction& transaction : transactions) {
        // Sales and other types are skipped, so the vectors below hold purchases only.
        if (transaction.type != QStringLiteral("purchase")) continue;
        instants.push_back(stamps.read(transaction.createdAt).instant);
        // Like an unreadable text, NaN, the infinities and amounts past Money's range count 0.
        cents.push_back(Money::fromText(transaction.totalAmount).value_or(Money{}).cents);
        lines.push_back(transaction.transactionItems.size());
    }
    const std::vector<std::uint32_t> sorted = index->m_runs.sort(instants);
    // Entry i holds the sum of the first i sorted purchases, and entry 0 stays 0.
    index->m_runningCents.assign(sorted.size() + 1, 0);
    index->m_runningLines.assign(sorted.size() + 1, 0);
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        index->m_runningCents[i + 1] = index->m_runningCents[i] + cents[sorted[i]];
        index->m_runningLines[i + 1] = index->m_runningLines[i] + lines[sorted[i]];
    }
    return index;
}

TransactionIndex::Figures TransactionIndex::figures(const std::optional<InstantSpan>& span) const {
    const InstantRuns::Run run = m_runs.run(span);
    // A run [begin, end) sums to the difference of two entries. With sorted totals of 300 and 500
    // cents the entries are 0, 300 and 800, so the run [1, 2) gives 800 − 300 = 500.
    return {InstantRuns::clampedMoney(m_runningCents[run.end] - m_runningCents[run.begin]),
            m_runningLines[run.end] - m_runningLines[run.begin]};
}

std::size_t TransactionIndex::bytes() const {
    return sizeof(*this) + m_runs.bytes() + m_runningCents.capacity() * sizeof(WideCents) +
           m_runningLines.capacity() * sizeof(qint64);
}
