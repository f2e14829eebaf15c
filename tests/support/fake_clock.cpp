/*
 * Keeps scheduled calls in an unsorted vector, each tagged with its due time and a sequence
 * number, and advance() takes them out one at a time in due order.
 */
#include "support/fake_clock.h"

#include <algorithm>

FakeClock::FakeClock(QDateTime start) : _now(std::move(start)), _previous(&Clock::current()) {
    setCurrent(this);
}

FakeClock::~FakeClock() {
    // A previous SystemClock is handed back as nullptr, any other clock as itself.
    setCurrent(dynamic_cast<SystemClock*>(_previous) ? nullptr : _previous);
}

void FakeClock::callAfter(std::chrono::milliseconds delay, QObject* context, std::function<void()> action) {
    _pending.push_back({_now.addMSecs(delay.count()), _nextOrder++, context, std::move(action)});
}

void FakeClock::advance(std::chrono::milliseconds step) {
    const QDateTime target = _now.addMSecs(step.count());
    for (;;) {
        // A call may schedule further calls, so pick the earliest due one afresh each time.
        auto next =
            std::min_element(_pending.begin(), _pending.end(), [](const Pending& a, const Pending& b) {
                // Equal due times fall back to scheduling order, so calls for the same instant run
                // first in, first out.
                return a.due != b.due ? a.due < b.due : a.order < b.order;
            });
        if (next == _pending.end() || next->due > target) {
            break;
        }
        Pending call = std::move(*next);
        _pending.erase(next);
        // Time jumps to each call's due time before it runs, and calls whose context object is
        // gone are dropped unrun.
        _now = call.due;
        if (call.context) {
            call.action();
        }
    }
    _now = target;
}
