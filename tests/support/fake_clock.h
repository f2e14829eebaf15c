#pragma once

#include "platform/clock.h"

#include <QPointer>

#include <vector>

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
