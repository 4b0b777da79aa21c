#pragma once
// The links held, found by their identity without keeping it: a table of
// indices into the holder's list and a part of each key's hash, so that a
// million links cost a few bytes each. The holder gives a held link's key
// again when two hashes meet.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::model::transfer {

class KeyIndex {
public:
    using KeyOf = std::function<std::string(std::uint32_t index)>;

    // The index held under `key` already; else none, and `index` is held
    // under it from now on.
    std::optional<std::uint32_t> insert(std::string_view key, std::uint32_t index, const KeyOf& key_of);
    void reserve(std::size_t count);

private:
    struct Slot {
        std::uint32_t index_plus_one = 0;  // 0: empty
        std::uint32_t hash = 0;
    };
    void grow(std::size_t slots);

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
};

}  // namespace harvel::model::transfer
