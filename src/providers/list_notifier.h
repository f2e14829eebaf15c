#pragma once

#include "models/api_response.h"
#include "models/error_texts.h"
#include "providers/notifier.h"
#include "providers/remote_state.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <exception>
#include <functional>
#include <utility>
#include <variant>

// A holder of one backend list. It starts loading as soon as it exists; every load publishes
// loading and then the outcome of its own request, so when loads overlap the one that ends last
// decides the state. A holder may also derive an Extra from each received list (an index, say):
// it is built on a worker and published together with the list.
template <typename T, typename Extra = std::monostate>
class ListNotifier : public Notifier {
public:
    using State = RemoteState<QList<T>>;
    using Loader = std::function<QCoro::Task<ApiResponse<QList<T>>>()>;
    using Prepare = std::function<Extra(QList<T>)>;

    [[nodiscard]] const State& state() const { return m_state; }
    // What was derived from the list of state(); a default Extra unless it holds data.
    [[nodiscard]] const Extra& extra() const { return m_extra; }

protected:
    explicit ListNotifier(Loader loader, Prepare prepare = {})
        : m_loader(std::move(loader)), m_prepare(std::move(prepare)) {
        load();
    }

    // `keepShown`: the list in hand stays published until the answer replaces it, so that a reload
    // after a change made here does not blank the screens.
    QCoro::Task<> load(bool keepShown = false) {
        if (!keepShown || !m_state.hasData()) setState(State::loading());
        // The container may destroy the holder while the request runs.
        QPointer<Notifier> self(this);
        std::optional<State> outcome;
        Extra extra{};
        try {
            ApiResponse<QList<T>> response = co_await m_loader();
            if (!self) co_return;
            if (response.error) {
                outcome = State::fromError(*response.error);
            } else {
                QList<T> list = response.data ? std::move(*response.data) : QList<T>();
                // The worker gets a shared copy of the list, not a deep one.
                if (m_prepare) extra = co_await QtConcurrent::run(m_prepare, list);
                outcome = State::fromData(std::move(list));
            }
        } catch (const std::exception& failure) {
            outcome = State::fromError(QString::fromUtf8(failure.what()));
        } catch (...) {
            outcome = State::fromError(errors::kConnection);
        }
        if (!self) co_return;
        setState(std::move(*outcome), std::move(extra));
    }

    // Replaces item `row` of the published list and its Extra in place and tells the watchers; the
    // list is not copied when the holder is its only owner.
    void replaceItem(qsizetype row, T item, Extra extra) {
        if (!m_state.hasData() || row < 0 || row >= m_state.data().size()) return;
        QList<T> list = std::move(m_state).takeData();
        list[row] = std::move(item);
        m_state = State::fromData(std::move(list));
        m_extra = std::move(extra);
        emit changed();
    }

private:
    void setState(State state, Extra extra = {}) {
        State previous = std::exchange(m_state, std::move(state));
        Extra previousExtra = std::exchange(m_extra, std::move(extra));
        emit changed();
        releaseOffThread(std::move(previous), std::move(previousExtra));
    }

    // Freeing a list of many records takes longer than a frame; when the holder had the last
    // reference, a worker pays for it instead of the event loop.
    static void releaseOffThread(State previous, Extra previousExtra) {
        if (!previous.hasData() || previous.data().isEmpty()) return;
        QThreadPool::globalInstance()->start(
            [previous = std::move(previous), previousExtra = std::move(previousExtra)] {});
    }

    Loader m_loader;
    Prepare m_prepare;
    State m_state = State::loading();
    Extra m_extra{};
};
