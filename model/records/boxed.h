#pragma once
// A value kept on the heap and absent until first written, for state that
// most rows never carry: a row stays a few hundred bytes smaller, which a
// list of a hundred thousand rows feels in its memory. Reading an absent
// box gives the value's default; copies are deep and equality compares
// the values.

#include <memory>
#include <utility>

namespace harvel::model {

template <class T>
class Boxed {
public:
    Boxed() = default;
    Boxed(T value) : value_(std::make_unique<T>(std::move(value))) {}
    Boxed(const Boxed& other) : value_(other.value_ ? std::make_unique<T>(*other.value_) : nullptr) {}
    Boxed(Boxed&&) noexcept = default;
    Boxed& operator=(const Boxed& other) {
        if (this != &other) value_ = other.value_ ? std::make_unique<T>(*other.value_) : nullptr;
        return *this;
    }
    Boxed& operator=(Boxed&&) noexcept = default;
    Boxed& operator=(T value) {
        value_ = std::make_unique<T>(std::move(value));
        return *this;
    }

    const T& operator*() const { return value_ ? *value_ : empty(); }
    const T* operator->() const { return &**this; }

    // The value to change in place, made on first use.
    T& edit() {
        if (!value_) value_ = std::make_unique<T>();
        return *value_;
    }

    bool operator==(const Boxed& other) const { return **this == *other; }

private:
    static const T& empty() {
        static const T value{};
        return value;
    }

    std::unique_ptr<T> value_;
};

}  // namespace harvel::model
