#include "core/laravel_date.h"

#include <QLocale>
#include <QStringView>
#include <QTime>

namespace {

constexpr qint64 kMsecsPerDay = 86'400'000;

// Walks the text once; every step refuses by returning false and leaves the position unchanged.
class Scanner {
public:
    explicit Scanner(QStringView text) : m_text(text) {}

    [[nodiscard]] bool atEnd() const { return m_pos == m_text.size(); }
    [[nodiscard]] QChar peek() const { return atEnd() ? QChar() : m_text[m_pos]; }
    [[nodiscard]] bool peekDigit() const { return !atEnd() && isDigit(m_text[m_pos]); }

    bool take(QChar c) {
        if (peek() != c) return false;
        ++m_pos;
        return true;
    }

    // Exactly `count` digits.
    bool digits(int count, int& value) {
        if (m_pos + count > m_text.size()) return false;
        int v = 0;
        for (int i = 0; i < count; ++i) {
            const QChar c = m_text[m_pos + i];
            if (!isDigit(c)) return false;
            v = v * 10 + (c.unicode() - u'0');
        }
        m_pos += count;
        value = v;
        return true;
    }

    // A decimal fraction after '.' or ',' as a share of `unit`, rounded to the nearest whole unit of
    // `unit`'s own resolution (milliseconds here). No fraction gives 0.
    bool fraction(qint64 unit, qint64& value) {
        value = 0;
        if (peek() != u'.' && peek() != u',') return true;
        const qsizetype start = m_pos++;
        qint64 numerator = 0;
        qint64 denominator = 1;
        qsizetype count = 0;
        while (peekDigit()) {
            // Twelve digits are well below a millisecond of an hour; the rest cannot change it.
            if (count++ < 12) {
                numerator = numerator * 10 + (m_text[m_pos].unicode() - u'0');
                denominator *= 10;
            }
            ++m_pos;
        }
        if (count == 0) {
            m_pos = start;
            return false;
        }
        value = (numerator * unit * 2 + denominator) / (denominator * 2);
        return true;
    }

    void skipBlanks() {
        while (!atEnd() && m_text[m_pos].isSpace()) ++m_pos;
    }

private:
    static bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

    QStringView m_text;
    qsizetype m_pos = 0;
};

struct DatePart {
    QDate date;
    bool extended = false;
};

std::optional<DatePart> readDate(Scanner& in) {
    int year = 0;
    int month = 0;
    int day = 0;
    if (!in.digits(4, year)) return std::nullopt;
    const bool extended = in.take(u'-');
    if (!in.digits(2, month)) return std::nullopt;
    if (extended && !in.take(u'-')) return std::nullopt;
    if (!in.digits(2, day)) return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid()) return std::nullopt;
    return DatePart{date, extended};
}

// hh, hh:mm or hh:mm:ss (hh, hhmm, hhmmss in the basic form), the last one with an optional
// fraction; 24:00 is the end of the day. Milliseconds since the start of the day, up to a day.
std::optional<qint64> readTime(Scanner& in, bool extended) {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    if (!in.digits(2, hours)) return std::nullopt;
    qint64 unit = 3'600'000;
    const auto nextField = [&](int& field) {
        if (extended ? !in.take(u':') : !in.peekDigit()) return true;  // no further field
        if (!in.digits(2, field)) return false;
        unit /= 60;
        return true;
    };
    if (!nextField(minutes)) return std::nullopt;
    if (unit == 60'000 && !nextField(seconds)) return std::nullopt;
    qint64 fraction = 0;
    if (!in.fraction(unit, fraction)) return std::nullopt;
    if (minutes > 59 || seconds > 59) return std::nullopt;
    if (hours > 24 || (hours == 24 && (minutes || seconds || fraction))) return std::nullopt;
    return hours * qint64{3'600'000} + minutes * qint64{60'000} + seconds * qint64{1'000} + fraction;
}

// Z, ±hh, ±hhmm or ±hh:mm, as seconds east of UTC.
std::optional<int> readZone(Scanner& in) {
    if (in.take(u'Z') || in.take(u'z')) return 0;
    const int sign = in.take(u'+') ? 1 : in.take(u'-') ? -1 : 0;
    if (sign == 0) return std::nullopt;
    int hours = 0;
    int minutes = 0;
    if (!in.digits(2, hours)) return std::nullopt;
    if (in.take(u':')) {
        if (!in.digits(2, minutes)) return std::nullopt;
    } else if (in.peekDigit() && !in.digits(2, minutes)) {
        return std::nullopt;
    }
    if (hours > 23 || minutes > 59) return std::nullopt;
    return sign * (hours * 3600 + minutes * 60);
}

}  // namespace

std::optional<LaravelDate> parseLaravelDate(const QString& text) {
    Scanner in(QStringView(text).trimmed());
    const auto date = readDate(in);
    if (!date) return std::nullopt;

    qint64 msecs = 0;
    if (in.take(u'T') || in.take(u't') || in.take(u' ')) {
        const auto time = readTime(in, date->extended);
        if (!time) return std::nullopt;
        msecs = *time;
    }
    in.skipBlanks();
    std::optional<int> zone;
    if (!in.atEnd()) {
        zone = readZone(in);
        if (!zone || !in.atEnd()) return std::nullopt;
    }

    // The wall-clock time as written; a rounded fraction or 24:00 may reach the next day.
    const QDate day = date->date.addDays(msecs / kMsecsPerDay);
    const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs % kMsecsPerDay));
    if (!zone) {
        const QDateTime local(day, time, Qt::LocalTime);
        if (local.isValid()) return LaravelDate{local, false};
        // A wall-clock time skipped when the clocks go forward reads as the time it stands for after
        // the change (02:30 becomes 03:30), as the elapsed time since midnight says.
        return LaravelDate{QDateTime(day, QTime(0, 0), Qt::LocalTime).addMSecs(msecs % kMsecsPerDay), false};
    }
    return LaravelDate{QDateTime(day, time, Qt::UTC).addSecs(-*zone).toLocalTime(), true};
}

std::optional<QString> longFrenchDateTime(const std::optional<QString>& stamp) {
    const std::optional<LaravelDate> date = stamp ? parseLaravelDate(*stamp) : std::nullopt;
    if (!date) return std::nullopt;
    return QLocale(QLocale::French, QLocale::France)
        .toString(date->dateTime, QStringLiteral("d MMMM yyyy HH:mm"));
}
