#pragma once
// An optional value kept apart from its record, on the heap, made when it
// is first set: a row holds one pointer for each of the parts most rows
// never carry (a torrent's or video's options, a premium-link transfer, a
// referring page), not the space of all of them. It reads and writes like
// std::optional; copies are deep and equality compares the values. The
// list file stores it as it stores an optional value.

#include <concepts>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "json/record_sink.h"
#include "json/record_writer.h"

namespace harvel::model {

template <class T>
class Apart {
public:
    using value_type = T;

    Apart() = default;
    Apart(std::nullopt_t) {}
    Apart(const std::optional<T>& value) : value_(value ? std::make_unique<T>(*value) : nullptr) {}
    Apart(std::optional<T>&& value) : value_(value ? std::make_unique<T>(std::move(*value)) : nullptr) {}
    template <class U = T>
        requires(std::constructible_from<T, U &&> && !std::same_as<std::remove_cvref_t<U>, Apart> &&
                 !std::same_as<std::remove_cvref_t<U>, std::optional<T>> &&
                 !std::same_as<std::remove_cvref_t<U>, std::nullopt_t>)
    Apart(U&& value) : value_(std::make_unique<T>(std::forward<U>(value))) {}
    Apart(const Apart& other) : value_(other.value_ ? std::make_unique<T>(*other.value_) : nullptr) {}
    Apart(Apart&&) noexcept = default;

    Apart& operator=(const Apart& other) {
        if (this != &other) assign(other.value_.get());
        return *this;
    }
    Apart& operator=(Apart&&) noexcept = default;
    Apart& operator=(std::nullopt_t) {
        value_.reset();
        return *this;
    }
    Apart& operator=(const std::optional<T>& value) {
        assign(value ? &*value : nullptr);
        return *this;
    }
    Apart& operator=(std::optional<T>&& value) {
        if (value) {
            emplace(std::move(*value));
        } else {
            value_.reset();
        }
        return *this;
    }
    template <class U = T>
        requires(std::constructible_from<T, U &&> && !std::same_as<std::remove_cvref_t<U>, Apart> &&
                 !std::same_as<std::remove_cvref_t<U>, std::optional<T>> &&
                 !std::same_as<std::remove_cvref_t<U>, std::nullopt_t>)
    Apart& operator=(U&& value) {
        if (value_) {
            *value_ = std::forward<U>(value);
        } else {
            value_ = std::make_unique<T>(std::forward<U>(value));
        }
        return *this;
    }

    // The value as a plain optional, for code that keeps or passes one.
    operator std::optional<T>() const& { return value_ ? std::optional<T>(*value_) : std::nullopt; }
    operator std::optional<T>() && { return value_ ? std::optional<T>(std::move(*value_)) : std::nullopt; }

    bool has_value() const { return value_ != nullptr; }
    explicit operator bool() const { return has_value(); }

    const T& operator*() const { return *value_; }
    T& operator*() { return *value_; }
    const T* operator->() const { return value_.get(); }
    T* operator->() { return value_.get(); }

    const T& value() const {
        if (!value_) throw std::bad_optional_access();
        return *value_;
    }
    T& value() {
        if (!value_) throw std::bad_optional_access();
        return *value_;
    }
    template <class U>
    T value_or(U&& fallback) const {
        return value_ ? *value_ : static_cast<T>(std::forward<U>(fallback));
    }

    template <class... Args>
    T& emplace(Args&&... args) {
        value_ = std::make_unique<T>(std::forward<Args>(args)...);
        return *value_;
    }
    void reset() { value_.reset(); }

    friend bool operator==(const Apart& a, const Apart& b) {
        return a.has_value() == b.has_value() && (!a.has_value() || *a == *b);
    }
    friend bool operator==(const Apart& a, std::nullopt_t) { return !a.has_value(); }
    friend bool operator==(const Apart& a, const std::optional<T>& b) {
        return a.has_value() == b.has_value() && (!a.has_value() || *a == *b);
    }
    template <class U>
        requires(!std::same_as<std::remove_cvref_t<U>, Apart> &&
                 !std::same_as<std::remove_cvref_t<U>, std::optional<T>> &&
                 !std::same_as<std::remove_cvref_t<U>, std::nullopt_t> &&
                 requires(const T& t, const U& u) {
                     { t == u } -> std::convertible_to<bool>;
                 })
    friend bool operator==(const Apart& a, const U& b) {
        return a.has_value() && *a == b;
    }

private:
    void assign(const T* from) {
        if (!from) {
            value_.reset();
        } else if (value_) {
            *value_ = *from;
        } else {
            value_ = std::make_unique<T>(*from);
        }
    }

    std::unique_ptr<T> value_;
};

// Empty when absent, so a member left out when empty is left out as an
// optional one is (found by the writer through the value's namespace).
template <class T>
bool is_empty_value(const Apart<T>& value) {
    return !value.has_value();
}

}  // namespace harvel::model

namespace harvel::json {

// Read as any optional value is.
template <class T>
struct SinkOf<model::Apart<T>> {
    using type = OptionalSink<T, model::Apart<T>>;
};

template <class T>
void write_value(CompactWriter& writer, const model::Apart<T>& value) {
    if (value) {
        write_value(writer, *value);
    } else {
        writer.null();
    }
}

}  // namespace harvel::json
