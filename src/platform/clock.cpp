/*
 * Picks the time source in use. This is a clock a test installed, or else one function-local
 * SystemClock that reads the system time and schedules calls through QTimer::singleShot.
 */
#include "platform/clock.h"

#include <QTimer>

namespace {

Clock* installedClock = nullptr;

}  // namespace

Clock& Clock::current() {
    static SystemClock systemClock;
    return installedClock ? *installedClock : systemClock;
}

void Clock::setCurrent(Clock* clock) {
    installedClock = clock;
}

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTime();
}

void SystemClock::callAfter(std::chrono::milliseconds delay, QObject* context, std::function<void()> action) {
    // The timer is bound to context, so Qt drops the action if context is destroyed first.
    QTimer::singleShot(delay, context, std::move(action));
}
