#pragma once

#include "core/money.h"
#include "models/transaction.h"
#include "providers/instant_runs.h"

#include <QList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// What the statistics need of one received transaction list, computed once on a worker and
// published with it: the purchases sorted by creation instant with running sums of their totals
// and line counts. Sales enter no figure, so only purchases are kept.
class TransactionIndex {
public:
    struct Figures {
        Money purchases;            // the purchases' totals
        qint64 purchasedLines = 0;  // the purchases' lines, whatever their quantities
    };

    [[nodiscard]] static std::shared_ptr<const TransactionIndex> build(
        const QList<Transaction>& transactions);

    // The figures of the purchases created in `span`; of every purchase, also those without a
    // readable creation date, when there is no span.
    [[nodiscard]] Figures figures(const std::optional<InstantSpan>& span) const;
    // The purchases' creation instants.
    [[nodiscard]] const InstantRuns& instants() const { return m_runs; }
    // What the index holds on the heap.
    [[nodiscard]] std::size_t bytes() const;

private:
    InstantRuns m_runs;
    // One more entry than purchases: the sums of those before each one.
    std::vector<WideCents> m_runningCents;
    std::vector<qint64> m_runningLines;
};
