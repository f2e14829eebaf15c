#include "core/laravel_date.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>

std::optional<LaravelDate> parseLaravelDate(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2}))"
        R"((?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)?)"
        R"(\s*(?:([Zz])|([+-])(\d{2})(?::?(\d{2}))?)?$)"));
    const auto m = pattern.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;

    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid()) return std::nullopt;

    int msecs = 0;
    if (const QString fraction = m.captured(7); !fraction.isEmpty())
        msecs = static_cast<int>(std::lround(("0." + fraction).toDouble() * 1000.0));
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), 0);
    if (!m.captured(4).isEmpty() && !time.isValid()) return std::nullopt;

    const bool utc = !m.captured(8).isEmpty();
    const bool offset = !m.captured(9).isEmpty();
    if (!utc && !offset) {
        QDateTime local(date, time, Qt::LocalTime);
        return LaravelDate{local.addMSecs(msecs), false};
    }

    int offsetSeconds = 0;
    if (offset) {
        const int hours = m.captured(10).toInt();
        const int minutes = m.captured(11).isEmpty() ? 0 : m.captured(11).toInt();
        if (hours > 23 || minutes > 59) return std::nullopt;
        offsetSeconds = (hours * 3600 + minutes * 60) * (m.captured(9) == u"-" ? -1 : 1);
    }
    QDateTime written(date, time, Qt::UTC);
    return LaravelDate{written.addMSecs(msecs).addSecs(-offsetSeconds), true};
}
