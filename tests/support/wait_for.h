#pragma once

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QtTest/QTest>

#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace wait_for_detail {

template <typename T>
struct State {
    QPointer<QEventLoop> loop;
    bool done = false;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
    std::exception_ptr exception;
};

template <typename T>
QCoro::Task<> drive(QCoro::Task<T> task, std::shared_ptr<State<T>> state) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
        } else {
            state->result = co_await std::move(task);
        }
    } catch (...) {
        state->exception = std::current_exception();
    }
    state->done = true;
    if (state->loop) state->loop->quit();
}

struct WaitFor {
    template <typename T>
    T operator()(QCoro::Task<T> task, int timeoutMs = 5000) const {
        auto state = std::make_shared<State<T>>();
        QEventLoop loop;
        state->loop = &loop;
        drive(std::move(task), state);
        if (!state->done) {
            QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
            loop.exec();
        }
        if (!state->done) {
            QTest::qFail("waitFor: the task did not finish in time", __FILE__, __LINE__);
        } else if (state->exception) {
            QTest::qFail("waitFor: the task threw an exception", __FILE__, __LINE__);
        }
        if constexpr (!std::is_void_v<T>) {
            if (state->done && !state->exception) return std::move(*state->result);
            return T{};
        }
    }
};

}  // namespace wait_for_detail

// waitFor(task, timeoutMs = 5000): runs the event loop until the task finishes and gives its result.
// After the timeout it records a test failure and gives a default value (the task keeps running);
// an exception escaping the task also fails the test. An object rather than a function, so that
// argument-dependent lookup does not also find QCoro::waitFor.
inline constexpr wait_for_detail::WaitFor waitFor{};
