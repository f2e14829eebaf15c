#pragma once

#include <QVariant>

#include <coroutine>
#include <memory>
#include <optional>

// A one-shot result that a coroutine can co_await. Copies share the same result; the first complete()
// wins and resumes the waiting coroutine, later calls are ignored.
class ResultSlot {
public:
    ResultSlot() : _state(std::make_shared<State>()) {}

    void complete(QVariant value = {}) const {
        if (_state->value) {
            return;
        }
        _state->value = std::move(value);
        if (auto waiter = std::exchange(_state->waiter, nullptr)) {
            waiter.resume();
        }
    }

    [[nodiscard]] bool isCompleted() const { return _state->value.has_value(); }

    auto operator co_await() const {
        struct Awaiter {
            std::shared_ptr<State> state;
            [[nodiscard]] bool await_ready() const noexcept { return state->value.has_value(); }
            void await_suspend(std::coroutine_handle<> handle) noexcept { state->waiter = handle; }
            QVariant await_resume() { return *state->value; }
        };
        return Awaiter{_state};
    }

private:
    struct State {
        std::optional<QVariant> value;
        std::coroutine_handle<> waiter;
    };
    std::shared_ptr<State> _state;
};
