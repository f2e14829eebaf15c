#pragma once

#include "core/money.h"
#include "models/order.h"
#include "providers/creation_stamp.h"
#include "providers/instant_runs.h"

#include <QHash>
#include <QList>
#include <QString>

#include <array>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

// What filtering, counting and searching need of each order of one received list, computed once
// per list on a worker and published with it, so that a redraw never parses a date, an amount or
// a text. Row i describes order i of the list; the index keeps no reference to the list itself.
class OrderIndex {
public:
    enum class Status : std::uint8_t { Waiting, InPreparation, Delivered, Cancelled, Other };

    static constexpr qint32 kNoDay = CreationStamp::kNoDay;
    static constexpr qint64 kNoInstant = CreationStamp::kNoInstant;

    // The statistics of the orders created in a span of instants.
    struct Figures {
        qint64 orders = 0;
        qint64 waiting = 0;
        qint64 delivered = 0;
        qint64 cancelled = 0;
        Money revenue;     // the delivered orders' totals
        double menus = 0;  // the quantities of every line of every order, whatever its status
    };

    [[nodiscard]] static std::shared_ptr<const OrderIndex> build(const QList<Order>& orders);
    // This index with row `row` describing `order` instead: only that order is read, then the
    // running sums are summed again (no list is parsed or re-read).
    [[nodiscard]] std::shared_ptr<const OrderIndex> patched(qsizetype row, const Order& order) const;

    [[nodiscard]] qsizetype size() const { return static_cast<qsizetype>(m_status.size()); }
    // The exact status value; a value in another case or spelling is Other.
    [[nodiscard]] Status status(qsizetype row) const { return static_cast<Status>(m_status[row]); }
    // The Julian day of the local creation date (a zoned stamp's instant on the user's clock, an
    // unzoned one as written); kNoDay when the order has no readable creation date.
    [[nodiscard]] qint32 localDay(qsizetype row) const { return m_localDay[row]; }
    // The creation instant in milliseconds since the epoch (an unzoned stamp read in local time);
    // kNoInstant when unreadable.
    [[nodiscard]] qint64 instant(qsizetype row) const { return m_instant[row]; }
    // The total in hundredths of a franc, rounded half away from zero; 0 when it does not read.
    [[nodiscard]] qint64 totalCents(qsizetype row) const { return m_totalCents[row]; }
    // The sum of the lines' quantities, each 0 when it does not read.
    [[nodiscard]] double quantity(qsizetype row) const { return m_quantity[row]; }

    // The row of the first order with that id, in list order.
    [[nodiscard]] std::optional<qsizetype> rowOf(qint64 id) const;

    // The rows with that status, created on that local day (kNoDay: any day, also none), in list
    // order.
    [[nodiscard]] QList<qsizetype> rows(Status status, qint32 localDay) const;
    // The rows among `rows` whose reference, customer name or phone, vehicle registration, company
    // or route contains `text`, ignoring case and accents. An empty text keeps every row.
    [[nodiscard]] QList<qsizetype> search(const QList<qsizetype>& rows, const QString& text) const;

    // The figures of the orders created in `span` (every order, also those without a readable
    // creation date, when there is no span): two binary searches over running sums.
    [[nodiscard]] Figures figures(const std::optional<InstantSpan>& span) const;
    // The earliest and latest readable creation instants.
    [[nodiscard]] const InstantRuns& instants() const { return m_runs; }

    // Lower case without accents: how searched texts and the text searched for are compared.
    [[nodiscard]] static QString fold(const QString& text);

private:
    std::vector<std::uint8_t> m_status;
    std::vector<qint32> m_localDay;
    std::vector<qint64> m_instant;
    std::vector<qint64> m_totalCents;
    std::vector<double> m_quantity;
    std::vector<QString> m_searchText;
    QHash<qint64, qsizetype> m_rowOfId;

    void fillRow(std::size_t row, const Order& order, CreationStampReader& stamps);

    // Sorted by creation instant, one more entry than rows: the sums of the rows before each one.
    void buildRunningSums();
    InstantRuns m_runs;
    std::vector<std::array<qint32, 3>> m_runningStatuses;  // waiting, delivered, cancelled
    std::vector<WideCents> m_runningRevenue;
    // Running sums when every order's quantity is a whole number (their differences are then
    // exact); otherwise the quantities themselves in sorted order, summed per span.
    std::vector<double> m_menus;
    bool m_wholeMenus = true;
};
