#pragma once

#include "core/memory_release.h"
#include "core/work_pool.h"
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
#include <optional>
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
    using Response = ApiResponse<QList<T>>;
    using Loader = std::function<QCoro::Task<Response>()>;
    // A loader that sends back the validators of the list in hand, so that an unchanged list can
    // be answered as such instead of being sent again.
    using ConditionalLoader = std::function<QCoro::Task<Response>(std::optional<Validators>)>;
    using Prepare = std::function<Extra(QList<T>)>;

    [[nodiscard]] const State& state() const { return m_state; }
    // What was derived from the list of state(); a default Extra unless it holds data.
    [[nodiscard]] const Extra& extra() const { return m_extra; }

protected:
    explicit ListNotifier(Loader loader, Prepare prepare = {})
        : ListNotifier(
              ConditionalLoader([loader = std::move(loader)](std::optional<Validators>) { return loader(); }),
              std::move(prepare)) {}

    explicit ListNotifier(ConditionalLoader loader, Prepare prepare = {})
        : m_loader(std::move(loader)), m_prepare(std::move(prepare)) {
        load();
    }

    // `keepShown`: the list in hand stays published until the answer replaces it, so that a reload
    // after a change made here does not blank the screens. A reload that can be answered
    // "unchanged" keeps it too, so that nothing flashes when nothing changed.
    QCoro::Task<> load(bool keepShown = false) {
        // Only for the list in hand: an "unchanged" confirms a copy, it cannot bring back a lost one.
        const std::optional<Validators> since = m_state.hasData() ? m_validators : std::nullopt;
        if (!(keepShown || since) || !m_state.hasData()) setState(State::loading());
        // The container may destroy the holder while the request runs.
        QPointer<Notifier> self(this);
        std::optional<State> outcome;
        Extra extra{};
        std::optional<Validators> validators;
        bool again = false;
        try {
            Response response = co_await m_loader(since);
            if (!self) co_return;
            if (response.error) {
                outcome = State::fromError(*response.error);
            } else if (response.unchanged) {
                // Whatever is in hand now is that copy or newer (a later answer, a confirmed change):
                // it stays exactly as it is, without a word to the watchers.
                if (m_state.hasData()) {
                    emit unchanged();
                    co_return;
                }
                // Another load dropped the list meanwhile: only a whole answer can bring it back.
                again = since.has_value();
                if (!again) outcome = State::fromError(errors::kGeneric);
            } else {
                QList<T> list = response.data ? std::move(*response.data) : QList<T>();
                // The worker gets a shared copy of the list, not a deep one.
                if (m_prepare) extra = co_await QtConcurrent::run(&workPool(), m_prepare, list);
                outcome = State::fromData(std::move(list));
                validators = std::move(response.validators);
            }
        } catch (const std::exception& failure) {
            outcome = State::fromError(QString::fromUtf8(failure.what()));
        } catch (...) {
            outcome = State::fromError(errors::kConnection);
        }
        if (!self) co_return;
        if (again) {
            co_await load();
            co_return;
        }
        setState(std::move(*outcome), std::move(extra), std::move(validators));
    }

    // A reload read whole, whatever the list in hand: for a look that must see the backend's own list.
    QCoro::Task<> reloadWhole() {
        m_validators.reset();
        return load(true);
    }

    // Replaces item `row` of the published list and its Extra in place and tells the watchers; the
    // list is not copied when the holder is its only owner.
    void replaceItem(qsizetype row, T item, Extra extra) {
        if (!m_state.hasData() || row < 0 || row >= m_state.data().size()) return;
        QList<T> list = std::move(m_state).takeData();
        list[row] = std::move(item);
        m_state = State::fromData(std::move(list));
        m_extra = std::move(extra);
        // The list in hand is no longer the copy they name: the next reload must read it whole.
        m_validators.reset();
        emit changed();
    }

private:
    void setState(State state, Extra extra = {}, std::optional<Validators> validators = std::nullopt) {
        m_validators = std::move(validators);
        State previous = std::exchange(m_state, std::move(state));
        Extra previousExtra = std::exchange(m_extra, std::move(extra));
        emit changed();
        releaseOffThread(std::move(previous), std::move(previousExtra));
    }

    // Freeing a list of many records takes longer than a frame; when the holder had the last
    // reference, a worker pays for it instead of the event loop, and hands the memory back.
    static void releaseOffThread(State previous, Extra previousExtra) {
        if (!previous.hasData() || previous.data().isEmpty()) return;
        workPool().start(
            [previous = std::move(previous), previousExtra = std::move(previousExtra)]() mutable {
                previous = State::loading();
                previousExtra = Extra{};
                releaseFreedMemory();
            });
    }

    ConditionalLoader m_loader;
    Prepare m_prepare;
    State m_state = State::loading();
    Extra m_extra{};
    // Those of the answer the list in hand came from, when it gave any.
    std::optional<Validators> m_validators;
};
