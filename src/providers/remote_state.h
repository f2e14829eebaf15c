#pragma once

#include <QString>

#include <optional>
#include <utility>

// What a backend-fed holder shows: loading, its data, or the text of what went wrong.
template <typename T>
class RemoteState {
public:
    [[nodiscard]] static RemoteState loading() { return RemoteState(); }

    [[nodiscard]] static RemoteState fromData(T value) {
        RemoteState state;
        state.m_data.emplace(std::move(value));
        return state;
    }

    [[nodiscard]] static RemoteState fromError(QString text) {
        RemoteState state;
        state.m_error.emplace(std::move(text));
        return state;
    }

    [[nodiscard]] bool isLoading() const { return !m_data && !m_error; }
    [[nodiscard]] bool hasData() const { return m_data.has_value(); }
    [[nodiscard]] bool hasError() const { return m_error.has_value(); }

    // Only meaningful while hasData().
    [[nodiscard]] const T& data() const { return *m_data; }
    // Moves the data out; only meaningful while hasData().
    [[nodiscard]] T takeData() && { return std::move(*m_data); }
    // Empty unless hasError().
    [[nodiscard]] QString error() const { return m_error.value_or(QString()); }

private:
    RemoteState() = default;

    std::optional<T> m_data;
    std::optional<QString> m_error;
};
