#pragma once

#include <QDateTime>
#include <QObject>

#include <chrono>
#include <functional>

// Time source for "now" and for delayed calls, so that timed behaviour can be tested without waiting.
class Clock {
public:
    virtual ~Clock() = default;

    [[nodiscard]] virtual QDateTime now() const = 0;
    [[nodiscard]] QDate today() const { return now().date(); }

    // Calls `action` once after `delay`, unless `context` is gone by then.
    virtual void callAfter(std::chrono::milliseconds delay, QObject* context,
                           std::function<void()> action) = 0;

    // The clock in use: the system clock unless a test installed another one.
    [[nodiscard]] static Clock& current();
    // Installs `clock` (not owned) as the current one; nullptr goes back to the system clock.
    static void setCurrent(Clock* clock);
};

class SystemClock final : public Clock {
public:
    [[nodiscard]] QDateTime now() const override;
    void callAfter(std::chrono::milliseconds delay, QObject* context, std::function<void()> action) override;
};
