#pragma once

#include "models/api_response.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QList>
#include <QPromise>

#include <functional>
#include <memory>
#include <vector>

// A holder's loader whose requests end when the test says so, in any order.
template <typename T>
class ScriptedLoader {
public:
    using Response = ApiResponse<QList<T>>;

    ScriptedLoader() = default;
    ScriptedLoader(const ScriptedLoader&) = delete;
    ScriptedLoader& operator=(const ScriptedLoader&) = delete;
    // A request left open would end as cancelled, which a waiting holder cannot read.
    ~ScriptedLoader() {
        for (const auto& promise : m_pending) {
            if (promise->future().isFinished()) continue;
            promise->addResult(Response{});
            promise->finish();
        }
    }

    [[nodiscard]] std::function<QCoro::Task<Response>()> loader() {
        return [this] { return awaitAnswer(start()); };
    }

    [[nodiscard]] int calls() const { return static_cast<int>(m_pending.size()); }

    // Ends the request of the given call (0 for the first) with this answer.
    void answer(int call, Response response) {
        QPromise<Response>& promise = *m_pending.at(static_cast<size_t>(call));
        promise.addResult(std::move(response));
        promise.finish();
    }

    void fail(int call, std::exception_ptr failure) {
        QPromise<Response>& promise = *m_pending.at(static_cast<size_t>(call));
        promise.setException(failure);
        promise.finish();
    }

    static Response data(QList<T> list) { return Response{.data = std::move(list)}; }
    static Response error(QString text) { return Response{.error = std::move(text)}; }

private:
    QFuture<Response> start() {
        auto promise = std::make_shared<QPromise<Response>>();
        promise->start();
        m_pending.push_back(promise);
        return promise->future();
    }

    static QCoro::Task<Response> awaitAnswer(QFuture<Response> future) { co_return co_await future; }

    std::vector<std::shared_ptr<QPromise<Response>>> m_pending;
};
