#pragma once
// The process's one store of values kept between frames, shared by every
// window (a value meant for one window carries the window's id in its own
// id). Keyed by (id, kind), values copied whole; shared slots are
// `std::shared_ptr`s, so a get copies the reference. Window thread only,
// without a lock: the first thread that uses it is the window thread, and
// any other one stops the program at once.

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <typeindex>
#include <unordered_map>

#include "ui/memory/state/ui_id.h"
#include "ui/memory/state/value_kinds.h"

namespace harvel::ui::memory {

class UiStore {
public:
    template <class T>
    std::optional<T> get(UiId id) const {
        check_thread();
        auto found = values_.find(Key{id, typeid(T)});
        if (found == values_.end()) return std::nullopt;
        return std::any_cast<const T&>(found->second);
    }
    template <class T>
    void put(UiId id, T value) {
        check_thread();
        values_[Key{id, typeid(T)}] = std::move(value);
    }
    template <class T>
    void remove(UiId id) {
        check_thread();
        values_.erase(Key{id, typeid(T)});
    }
    // Removes the value and gives it back.
    template <class T>
    std::optional<T> take(UiId id) {
        check_thread();
        auto found = values_.find(Key{id, typeid(T)});
        if (found == values_.end()) return std::nullopt;
        T value = std::any_cast<T&&>(std::move(found->second));
        values_.erase(found);
        return value;
    }
    // The stored value, made with its empty default when absent; valid
    // until the next change of the store.
    template <class T>
    T& get_or_create(UiId id) {
        check_thread();
        std::any& slot = values_[Key{id, typeid(T)}];
        if (!slot.has_value()) slot = T{};
        return std::any_cast<T&>(slot);
    }
    // The stored value; `value` is stored first when none is.
    template <class T>
    T get_or_insert(UiId id, T value) {
        check_thread();
        std::any& slot = values_[Key{id, typeid(T)}];
        if (!slot.has_value()) slot = std::move(value);
        return std::any_cast<const T&>(slot);
    }

    // A shared slot kept under the id; a get gives another reference.
    template <class T>
    std::shared_ptr<T> get_shared(UiId id) const {
        auto found = get<std::shared_ptr<T>>(id);
        return found ? *found : nullptr;
    }
    template <class T>
    std::shared_ptr<T> get_or_create_shared(UiId id) {
        auto& slot = get_or_create<std::shared_ptr<T>>(id);
        if (!slot) slot = std::make_shared<T>();
        return slot;
    }

    // Tests: every value gone, and the window thread chosen afresh.
    void clear_for_test();

private:
    struct Key {
        UiId id = 0;
        std::type_index kind;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const { return key.id ^ (key.kind.hash_code() * 0x9e3779b97f4a7c15ULL); }
    };
    void check_thread() const;

    std::unordered_map<Key, std::any, KeyHash> values_;
};

// The process's store.
UiStore& ui_store();

}  // namespace harvel::ui::memory
