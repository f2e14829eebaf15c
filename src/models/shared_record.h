#pragma once

#include <concepts>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// A nested record held like std::optional<T> (absent or one value, read with ->, *, value(),
// has_value()), but immutable and shared: copies of an order, and equal objects of one answer
// (the same menu in a thousand order lines), point at one record instead of holding a copy each.
// It also lets two records nest each other (a company lists vehicles, a vehicle names its company).
// To change a nested record, assign a whole new one.
template <typename T>
class SharedRecord {
public:
    SharedRecord() = default;
    SharedRecord(std::nullopt_t) {}
    // Templates, so that copying a SharedRecord never weighs these conversions: clang would then
    // ask whether T is built from a SharedRecord while T may still be incomplete (a vehicle's company).
    template <typename U>
    requires std::same_as<std::remove_cvref_t<U>, T> SharedRecord(U&& value)
        : m_record(std::make_shared<const T>(std::forward<U>(value))) {}
    template <typename U>
    requires std::same_as<std::remove_cvref_t<U>, std::optional<T>> SharedRecord(U&& value) {
        if (value) m_record = std::make_shared<const T>(*std::forward<U>(value));
    }
    explicit SharedRecord(std::shared_ptr<const T> record) : m_record(std::move(record)) {}

    [[nodiscard]] bool has_value() const { return m_record != nullptr; }
    explicit operator bool() const { return has_value(); }

    [[nodiscard]] const T& operator*() const { return *m_record; }
    [[nodiscard]] const T* operator->() const { return m_record.get(); }
    [[nodiscard]] const T& value() const {
        if (!m_record) throw std::bad_optional_access();
        return *m_record;
    }

    void reset() { m_record.reset(); }

    friend bool operator==(const SharedRecord& record, std::nullopt_t) { return !record.has_value(); }
    friend bool operator==(const SharedRecord& left, const SharedRecord& right) {
        if (left.m_record == right.m_record) return true;
        return left.has_value() && right.has_value() && *left == *right;
    }

private:
    std::shared_ptr<const T> m_record;
};
