#pragma once

#include "models/api_response.h"
#include "providers/notifier.h"
#include "providers/remote_state.h"
#include "services/error_texts.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QThreadPool>

#include <exception>
#include <functional>
#include <utility>

// A holder of one backend list. It starts loading as soon as it exists; every load publishes
// loading and then the outcome of its own request, so when loads overlap the one that ends last
// decides the state.
template <typename T>
class ListNotifier : public Notifier {
public:
    using State = RemoteState<QList<T>>;
    using Loader = std::function<QCoro::Task<ApiResponse<QList<T>>>()>;

    [[nodiscard]] const State& state() const { return m_state; }

protected:
    explicit ListNotifier(Loader loader) : m_loader(std::move(loader)) { load(); }

    QCoro::Task<> load() {
        setState(State::loading());
        // The container may destroy the holder while the request runs.
        QPointer<Notifier> self(this);
        std::optional<State> outcome;
        try {
            ApiResponse<QList<T>> response = co_await m_loader();
            if (response.error) {
                outcome = State::fromError(*response.error);
            } else {
                outcome = State::fromData(response.data ? std::move(*response.data) : QList<T>());
            }
        } catch (const std::exception& failure) {
            outcome = State::fromError(QString::fromUtf8(failure.what()));
        } catch (...) {
            outcome = State::fromError(errors::kConnection);
        }
        if (!self) co_return;
        setState(std::move(*outcome));
    }

private:
    void setState(State state) {
        State previous = std::exchange(m_state, std::move(state));
        emit changed();
        releaseOffThread(std::move(previous));
    }

    // Freeing a list of many records takes longer than a frame; when the holder had the last
    // reference, a worker pays for it instead of the event loop.
    static void releaseOffThread(State previous) {
        if (!previous.hasData() || previous.data().isEmpty()) return;
        QThreadPool::globalInstance()->start([previous = std::move(previous)] {});
    }

    Loader m_loader;
    State m_state = State::loading();
};
