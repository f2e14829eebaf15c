#include "views/components/day_change.h"

#include "platform/clock.h"

#include <QDateTime>
#include <QObject>

#include <algorithm>
#include <memory>

namespace {

using DayAction = std::function<void(QDate, QDate)>;

void armFor(QObject* context, QDate day, std::shared_ptr<DayAction> action) {
    Clock& clock = Clock::current();
    const QDateTime now = clock.now();
    // A second past the new day's start; never less than a second, should the clock stand at the edge.
    const qint64 wait = std::max<qint64>(now.msecsTo(day.addDays(1).startOfDay()) + 1000, 1000);
    clock.callAfter(std::chrono::milliseconds(wait), context, [context, day, action] {
        const QDate today = Clock::current().today();
        if (today != day) (*action)(day, today);
        armFor(context, today, action);
    });
}

}  // namespace

void callOnEachNewDay(QObject* context, std::function<void(QDate previous, QDate today)> action) {
    armFor(context, Clock::current().today(), std::make_shared<DayAction>(std::move(action)));
}
