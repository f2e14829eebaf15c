#include "providers/order_index.h"

#include "core/laravel_date.h"
#include "core/money.h"
#include "core/number_text.h"
#include "models/company.h"
#include "models/order_status.h"

#include <QDate>
#include <QStringMatcher>
#include <QStringView>

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 kMsecsPerDay = 86'400'000;
constexpr qint64 kUnixEpochJulianDay = 2'440'588;

OrderIndex::Status statusOf(const std::optional<QString>& statut) {
    using Status = OrderIndex::Status;
    if (!statut) return Status::Other;
    if (*statut == order_status::kWaiting) return Status::Waiting;
    if (*statut == order_status::kDelivered) return Status::Delivered;
    if (*statut == order_status::kCancelled) return Status::Cancelled;
    if (*statut == order_status::kInPreparation) return Status::InPreparation;
    return Status::Other;
}

bool digitsAt(QStringView text, qsizetype at, int count, int& value) {
    value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[at + i].unicode();
        if (c < u'0' || c > u'9') return false;
        value = value * 10 + (c - u'0');
    }
    return true;
}

// The backend's own form, "2024-05-02T09:15:00.000000Z", read without building a QDateTime: it is
// nearly every stamp of a large list. Anything else is left to parseLaravelDate.
bool readBackendStamp(QStringView text, qint32& day, qint64& instant) {
    const qsizetype n = text.size();
    if (n < 20 || text[n - 1] != u'Z' || text[4] != u'-' || text[7] != u'-' || text[10] != u'T' ||
        text[13] != u':' || text[16] != u':')
        return false;
    int year = 0, month = 0, dayOfMonth = 0, hours = 0, minutes = 0, seconds = 0;
    if (!digitsAt(text, 0, 4, year) || !digitsAt(text, 5, 2, month) || !digitsAt(text, 8, 2, dayOfMonth) ||
        !digitsAt(text, 11, 2, hours) || !digitsAt(text, 14, 2, minutes) || !digitsAt(text, 17, 2, seconds))
        return false;
    if (hours > 23 || minutes > 59 || seconds > 59) return false;
    qint64 fraction = 0;
    if (n > 20) {
        if (text[19] != u'.' && text[19] != u',') return false;
        qint64 numerator = 0;
        qint64 denominator = 1;
        for (qsizetype i = 20; i < n - 1; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9') return false;
            if (i < 32) numerator = numerator * 10 + (c - u'0'), denominator *= 10;
        }
        if (denominator == 1) return false;
        fraction = (numerator * 1000 * 2 + denominator) / (denominator * 2);  // as the date reader rounds
    }
    const QDate date(year, month, dayOfMonth);
    if (!date.isValid()) return false;
    const qint64 msecs = ((hours * 60 + minutes) * 60 + seconds) * qint64{1000} + fraction;
    const qint64 julian = date.toJulianDay() + msecs / kMsecsPerDay;
    day = static_cast<qint32>(julian);
    instant = (julian - kUnixEpochJulianDay) * kMsecsPerDay + msecs % kMsecsPerDay;
    return true;
}

void readCreation(const std::optional<QString>& createdAt, qint32& day, qint64& instant) {
    day = OrderIndex::kNoDay;
    instant = OrderIndex::kNoInstant;
    if (!createdAt) return;
    if (readBackendStamp(QStringView(*createdAt), day, instant)) return;
    const auto parsed = parseLaravelDate(*createdAt);
    if (!parsed || !parsed->dateTime.isValid()) return;
    day = static_cast<qint32>(parsed->dateTime.date().toJulianDay());
    instant = parsed->dateTime.toMSecsSinceEpoch();
}

double finiteOrZero(const QString& text) {
    const double value = numbers::parseNumber(text).value_or(0.0);
    return std::isfinite(value) ? value : 0.0;
}

qint64 cents(const QString& text) {
    const auto amount = Money::fromText(text);
    return amount ? amount->cents : 0;
}

// The fields a search looks in, one per line so that no match spans two of them, folded.
QString searchedText(const Order& order) {
    const QString* fields[6] = {};
    int count = 0;
    const auto add = [&](const std::optional<QString>& field) { fields[count++] = field ? &*field : nullptr; };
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
    return ascii ? text : OrderIndex::fold(text);
}

}  // namespace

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

std::shared_ptr<const OrderIndex> OrderIndex::build(const QList<Order>& orders) {
    auto index = std::make_shared<OrderIndex>();
    const std::size_t count = static_cast<std::size_t>(orders.size());
    index->m_status.resize(count);
    index->m_writtenDay.resize(count);
    index->m_instant.resize(count);
    index->m_totalCents.resize(count);
    index->m_quantity.resize(count);
    index->m_searchText.resize(count);
    index->m_rowOfId.reserve(orders.size());
    for (std::size_t row = 0; row < count; ++row) {
        const Order& order = orders[static_cast<qsizetype>(row)];
        index->m_status[row] = static_cast<std::uint8_t>(statusOf(order.statut));
        readCreation(order.createdAt, index->m_writtenDay[row], index->m_instant[row]);
        index->m_totalCents[row] = cents(order.totalAmount);
        double quantity = 0;
        if (order.orderItems) {
            for (const OrderItem& item : *order.orderItems) quantity += finiteOrZero(item.quantity);
        }
        index->m_quantity[row] = quantity;
        index->m_searchText[row] = searchedText(order);
        if (order.id && !index->m_rowOfId.contains(*order.id))
            index->m_rowOfId.insert(*order.id, static_cast<qsizetype>(row));
    }
    return index;
}

std::optional<qsizetype> OrderIndex::rowOf(qint64 id) const {
    const auto found = m_rowOfId.constFind(id);
    if (found == m_rowOfId.cend()) return std::nullopt;
    return *found;
}

QList<qsizetype> OrderIndex::rows(Status status, qint32 writtenDay) const {
    const auto wanted = static_cast<std::uint8_t>(status);
    QList<qsizetype> found;
    for (std::size_t row = 0; row < m_status.size(); ++row) {
        if (m_status[row] == wanted && (writtenDay == kNoDay || m_writtenDay[row] == writtenDay))
            found.append(static_cast<qsizetype>(row));
    }
    return found;
}

QList<qsizetype> OrderIndex::search(const QList<qsizetype>& rows, const QString& text) const {
    QString needle = fold(text);
    needle.remove(QLatin1Char('\n'));
    if (needle.isEmpty()) return rows;
    // Qt's matcher keeps its skip table in a small array, which a keystroke over a large list needs.
    const QStringMatcher matcher(needle);
    QList<qsizetype> found;
    for (const qsizetype row : rows) {
        if (matcher.indexIn(QStringView(m_searchText[static_cast<std::size_t>(row)])) >= 0) found.append(row);
    }
    return found;
}
