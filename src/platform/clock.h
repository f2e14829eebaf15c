#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <vector>

// Time source for "now" and for delayed calls, so that timed behaviour can be tested without waiting.
class Clock {
public:
    virtual ~Clock() = default;

    [[nodiscard]] virtual QDateTime now() const = 0;
    [[nodiscard]] QDate today() const { return now().date(); }

    // Calls `action` once after `delay`, unless `context` is gone by then.
    virtual void callAfter(std::chrono::milliseconds delay, QObject* context, std::function<void()> action) = 0;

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

// Manual clock for tests: time moves only through advance(), which runs the calls that fall due, in order.
// Installs itself as the current clock for its lifetime.
class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2025, 1, 15), QTime(9, 0)));
    ~FakeClock() override;
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    [[nodiscard]] QDateTime now() const override { return _now; }
    void callAfter(std::chrono::milliseconds delay, QObject* context, std::function<void()> action) override;

    void advance(std::chrono::milliseconds step);
    [[nodiscard]] int pendingCalls() const { return static_cast<int>(_pending.size()); }

private:
    struct Pending {
        QDateTime due;
        quint64 order;
        QPointer<QObject> context;
        std::function<void()> action;
    };

    QDateTime _now;
    quint64 _nextOrder = 0;
    std::vector<Pending> _pending;
    Clock* _previous;
};
