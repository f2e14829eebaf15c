/*
 * Turns each received order list into parallel columns: status, local creation day, creation
 * instant, total in cents, summed quantity and folded search text. Once built, the index is only
 * read, so filtering, counting and searching never parse the orders again. build fills every row,
 * maps ids to rows, then computes running sums in the row order that m_runs.sort gives for the
 * instants. patched copies the index, refills one row and recomputes the sums. figures subtracts
 * running sums at the bounds that m_runs.run returns for a span, while rows and search scan the
 * columns row by row.
 */
#include "providers/order_index.h"

#include "core/money.h"
#include "core/number_text.h"
#include "models/company.h"
#include "models/order_status.h"
#include "providers/creation_stamp.h"

#include <QDate>
#include <QStringMatcher>
#include <QStringView>

#include <algorithm>
#include <cmath>

namespace {

// Compares against the known status strings exactly. A missing status, or any other text including
// another case or spelling, maps to Other.
OrderIndex::Status statusOf(const std::optional<QString>& statut) {
    using Status = OrderIndex::Status;
    if (!statut) return Status::Other;
    if (*statut == order_status::kWaiting) return Status::Waiting;
    if (*statut == order_status::kDelivered) return Status::Delivered;
    if (*statut == order_status::kCancelled) return Status::Cancelled;
    if (*statut == order_status::kInPreparation) return Status::InPreparation;
    return Status::Other;
}

// A quantity that does not parse, or parses to infinity or NaN, counts as 0, so one bad line
// cannot spoil a whole running sum.
double finiteOrZero(const QString& text) {
    const double value = numbers::parseNumber(text).value_or(0.0);
    return std::isfinite(value) ? value : 0.0;
}

// An amount Money cannot read counts as 0 cents.
qint64 cents(const QString& text) {
    const auto amount = Money::fromText(text);
    return amount ? amount->cents : 0;
}

// The fields a search looks in, one per line so that no match spans two of them, folded.
QString searchedText(const Order& order) {
    // There are at most six fields: reference, customer name and phone, registration, company and
    // route. A present parent with an absent field still takes a slot as nullptr, so the field
    // still gets its newline separator.
    const QString* fields[6] = {};
    int count = 0;
    const auto add = [&](const std::optional<QString>& field) {
        fields[count++] = field ? &*field : nullptr;
    };
    add(order.orderRef);
    if (order.customer) {
        add(order.customer->name);
        add(order.customer->phone);
    }
    if (order.trip && order.trip->vehicule) {
        add(order.trip->vehicule->registrationNo);
        if (order.trip->vehicule->company) add(order.trip->vehicule->company->name);
    }
    if (order.trip && order.trip->route) add(order.trip->route->name);

    // Reserves one character per field for separators, one more than needed, plus every field's
    // length. For example, fields of 5 and 3 characters reserve 2 + 8 = 10, so the appends below
    // never reallocate.
    qsizetype length = count;
    for (int i = 0; i < count; ++i) length += fields[i] ? fields[i]->size() : 0;
    QString text;
    text.reserve(length);
    bool ascii = true;
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += QLatin1Char('\n');
        if (!fields[i]) continue;
        for (const QChar c : *fields[i]) {
            const char16_t unit = c.unicode();
            ascii = ascii && unit < 0x80;
            // ASCII is lowered here, in the one pass; anything else goes through fold() below.
            text += QChar(unit >= u'A' && unit <= u'Z' ? unit + 32 : unit);
        }
    }
    // When every unit was ASCII the lowered text is final. Otherwise fold() gets text whose ASCII
    // is already lowered, which its case folding would produce anyway.
    return ascii ? text : OrderIndex::fold(text);
}

}  // namespace

// ASCII only needs lowering. Other text is decomposed to NFD so that an accented letter becomes
// its base letter plus a combining mark. The non-spacing marks are then dropped and the rest is
// case-folded, so "Été" becomes "ete".
QString OrderIndex::fold(const QString& text) {
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) return text.toLower();
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing) folded.append(c);
    }
    return folded.toCaseFolded();
}

// A single CreationStampReader serves every row. Only the first row holding an id is recorded, so
// for a duplicate id rowOf gives the earliest row.
std::shared_ptr<const OrderIndex> OrderIndex::build(const QList<Order>& orders) {
    auto index = std::make_shared<OrderIndex>();
    const std::size_t count = static_cast<std::size_t>(orders.size());
    index->m_status.resize(count);
    index->m_localDay.resize(count);
    index->m_instant.resize(count);
    index->m_totalCents.resize(count);
    index->m_quantity.resize(count);
    index->m_searchText.resize(count);
    index->m_rowOfId.reserve(orders.size());
    CreationStampReader stamps;
    for (std::size_t row = 0; row < count; ++row) {
        const Order& order = orders[static_cast<qsizetype>(row)];
        index->fillRow(row, order, stamps);
        if (order.id && !index->m_rowOfId.contains(*order.id))
            index->m_rowOfId.insert(*order.id, static_cast<qsizetype>(row));
    }
    // The sums need every row's instant, status, total and quantity, so they come after the loop.
    index->buildRunningSums();
    return index;
}

// Copies every column and refills one row. The id map is not touched, so `row` must already be the
// row of `order`'s id. m_wholeMenus goes back to true because buildRunningSums only ever clears
// it, and the replaced quantity may have been the only fractional one.
std::shared_ptr<const OrderIndex> OrderIndex::patched(qsizetype row, const Order& order) const {
    auto index = std::make_shared<OrderIndex>(*this);
    CreationStampReader stamps;
    index->fillRow(static_cast<std::size_t>(row), order, stamps);
    index->m_wholeMenus = true;
    index->buildRunningSums();
    return index;
}

// Writes column entry `row` for one order; every column must already be sized past `row`.
void OrderIndex::fillRow(std::size_t row, const Order& order, CreationStampReader& stamps) {
    m_status[row] = static_cast<std::uint8_t>(statusOf(order.statut));
    const CreationStamp stamp = stamps.read(order.createdAt);
    m_localDay[row] = stamp.localDay;
    m_instant[row] = stamp.instant;
    m_totalCents[row] = cents(order.totalAmount);
    double quantity = 0;
    if (order.orderItems) {
        for (const OrderItem& item : *order.orderItems) quantity += finiteOrZero(item.quantity);
    }
    m_quantity[row] = quantity;
    m_searchText[row] = searchedText(order);
}

void OrderIndex::buildRunningSums() {
    // These are row numbers in the order m_runs gives for their instants. All sums follow this
    // order, and figures() reads them at the positions m_runs.run returns.
    const std::vector<std::uint32_t> sorted = m_runs.sort(m_instant);
    const std::size_t count = sorted.size();
    // Entry i holds the totals of the first i sorted rows, and entry 0 is all zeros. The totals of
    // sorted positions [b, e) are therefore entry e minus entry b.
    m_runningStatuses.assign(count + 1, {0, 0, 0});
    m_runningRevenue.assign(count + 1, 0);
    // 2^53: beyond it a double no longer holds every whole number.
    constexpr double kExactLimit = 9007199254740992.0;
    double total = 0;
    // Differences of running sums stay exact only if every quantity is whole and the running total
    // of magnitudes stays below 2^53. A single fraction, or a total past that limit, switches to
    // per-row storage.
    for (const std::uint32_t row : sorted) {
        total += std::abs(m_quantity[row]);
        m_wholeMenus = m_wholeMenus && std::trunc(m_quantity[row]) == m_quantity[row] && total < kExactLimit;
    }
    m_menus.assign(m_wholeMenus ? count + 1 : count, 0.0);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t row = sorted[i];
        std::array<qint32, 3> statuses = m_runningStatuses[i];
        const auto status = static_cast<Status>(m_status[row]);
        if (status == Status::Waiting) ++statuses[0];
        if (status == Status::Delivered) ++statuses[1];
        if (status == Status::Cancelled) ++statuses[2];
        m_runningStatuses[i + 1] = statuses;
        // Only delivered orders add their total to the revenue. For example, sorted rows delivered
        // 1000, cancelled 500 and delivered 250 give running revenue 0, 1000, 1000, 1250.
        m_runningRevenue[i + 1] = m_runningRevenue[i] + (status == Status::Delivered ? m_totalCents[row] : 0);
        if (m_wholeMenus) {
            m_menus[i + 1] = m_menus[i] + m_quantity[row];
        } else {
            // Fractional quantities are kept one per sorted position and added up span by span in
            // figures(), rather than taken as differences of large sums.
            m_menus[i] = m_quantity[row];
        }
    }
}

// The run is a half-open range of sorted positions. For example, begin 2 and end 5 give 3 orders,
// with waiting equal to the sums at entry 5 minus those at entry 2.
OrderIndex::Figures OrderIndex::figures(const std::optional<InstantSpan>& span) const {
    const InstantRuns::Run run = m_runs.run(span);
    Figures figures;
    figures.orders = static_cast<qint64>(run.end - run.begin);
    const auto& from = m_runningStatuses[run.begin];
    const auto& to = m_runningStatuses[run.end];
    figures.waiting = to[0] - from[0];
    figures.delivered = to[1] - from[1];
    figures.cancelled = to[2] - from[2];
    // The difference of wide running sums goes through InstantRuns::clampedMoney before it becomes
    // a Money.
    figures.revenue = InstantRuns::clampedMoney(m_runningRevenue[run.end] - m_runningRevenue[run.begin]);
    if (m_wholeMenus) {
        figures.menus = m_menus[run.end] - m_menus[run.begin];
    } else {
        // This loop costs one addition per order in the span, unlike the single subtraction used
        // when quantities are whole.
        for (std::size_t i = run.begin; i < run.end; ++i) figures.menus += m_menus[i];
    }
    return figures;
}

std::optional<qsizetype> OrderIndex::rowOf(qint64 id) const {
    const auto found = m_rowOfId.constFind(id);
    if (found == m_rowOfId.cend()) return std::nullopt;
    return *found;
}

// Visits every row. kNoDay matches all rows, including those without a readable date.
QList<qsizetype> OrderIndex::rows(Status status, qint32 localDay) const {
    const auto wanted = static_cast<std::uint8_t>(status);
    QList<qsizetype> found;
    for (std::size_t row = 0; row < m_status.size(); ++row) {
        if (m_status[row] == wanted && (localDay == kNoDay || m_localDay[row] == localDay))
            found.append(static_cast<qsizetype>(row));
    }
    return found;
}

QList<qsizetype> OrderIndex::search(const QList<qsizetype>& rows, const QString& text) const {
    QString needle = fold(text);
    // Fields in the searched text are separated by newlines, so a needle keeping one could match
    // across two fields. A needle that folds to nothing returns the given rows unchanged.
    needle.remove(QLatin1Char('\n'));
    if (needle.isEmpty()) return rows;
    // Qt's matcher keeps its skip table in a small array, which a keystroke over a large list needs.
    const QStringMatcher matcher(needle);
    QList<qsizetype> found;
    for (const qsizetype row : rows) {
        // Each row is used as an index into m_searchText unchecked, so `rows` must come from this
        // index.
        if (matcher.indexIn(QStringView(m_searchText[static_cast<std::size_t>(row)])) >= 0) found.append(row);
    }
    return found;
}
