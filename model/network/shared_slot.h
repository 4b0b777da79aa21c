#pragma once
// One process-wide value that the window thread refreshes every frame and
// any thread copies. The comparison runs under the read lock, so the write
// lock is taken only in frames in which the value changed.

#include <functional>
#include <mutex>
#include <optional>
#include <shared_mutex>

namespace harvel::model {

template <typename T>
class SharedSlot {
public:
    using Same = std::function<bool(const T&, const T&)>;

    explicit SharedSlot(std::optional<T> initial = std::nullopt) : value_(std::move(initial)) {}

    // True when the value was stored: the slot was empty or held another.
    bool store_if_changed(const T& value, const Same& same) {
        {
            std::shared_lock read(mutex_);
            if (value_ && same(*value_, value)) return false;
        }
        std::unique_lock write(mutex_);
        value_ = value;
        return true;
    }

    std::optional<T> copy() const {
        std::shared_lock read(mutex_);
        return value_;
    }

private:
    mutable std::shared_mutex mutex_;
    std::optional<T> value_;
};

}  // namespace harvel::model
