#pragma once
// The two forms of process-wide value. A made value runs its recipe in the
// first reader, on that reader's thread, while later arrivals wait; then
// every read is a plain read of the same value, never remade or freed. A
// set-once cell keeps the first value a setter gives it.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace harvel::app {

template <typename T>
class MadeValue {
public:
    template <typename Recipe>
    const T& get(Recipe&& recipe) {
        std::call_once(once_, [&] { value_.emplace(std::forward<Recipe>(recipe)()); });
        return *value_;
    }

private:
    std::once_flag once_;
    std::optional<T> value_;
};

template <typename T>
class SetOnceCell {
public:
    // False when the cell was already filled; it keeps that value.
    bool set(T value) {
        auto made = std::make_shared<const T>(std::move(value));
        std::shared_ptr<const T> empty;
        return value_.compare_exchange_strong(empty, std::move(made));
    }
    // Nothing until it is filled.
    std::shared_ptr<const T> get() const { return value_.load(); }

private:
    std::atomic<std::shared_ptr<const T>> value_;
};

}  // namespace harvel::app
