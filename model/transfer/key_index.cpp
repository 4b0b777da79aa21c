/*
 * Open addressing with linear probing: a key's hash picks a slot, and the probe walks on, wrapping
 * at the end, until it meets the key or an empty slot. The slot count is a power of two, so a mask
 * stands in for the remainder.
 */
#include "model/transfer/key_index.h"

#include <algorithm>


namespace harvel::model::transfer {
namespace {

// Kept at most three quarters full, so that a probe ends soon.
bool too_full(std::size_t size, std::size_t slots) { return (size + 1) * 4 > slots * 3; }

}  // namespace

void KeyIndex::grow(std::size_t slots) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(slots, Slot{});
    const std::size_t mask = slots - 1;
    for (const Slot& slot : old) {
        if (slot.index_plus_one == 0) continue;
        std::size_t at = slot.hash & mask;
        while (slots_[at].index_plus_one != 0) at = (at + 1) & mask;
        slots_[at] = slot;
    }
}

// With 16 slots a count of 11 still fits; the twelfth insert asks for 12, and as 13 * 4 exceeds 48
// the table doubles to 32.
void KeyIndex::reserve(std::size_t count) {
    std::size_t slots = std::max<std::size_t>(slots_.size(), 16);
    while (too_full(count, slots)) slots *= 2;
    if (slots != slots_.size()) grow(slots);
}

std::optional<std::uint32_t> KeyIndex::insert(std::string_view key, std::uint32_t index, const KeyOf& key_of) {
    // Comes before the mask and the probe: growing changes both, and the loop below ends only
    // because a slot is empty.
    reserve(size_ + 1);
    const auto hash = static_cast<std::uint32_t>(std::hash<std::string_view>{}(key));
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = hash & mask;
    for (; slots_[at].index_plus_one != 0; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (slot.hash == hash && key_of(slot.index_plus_one - 1) == key) return slot.index_plus_one - 1;
    }
    slots_[at] = Slot{index + 1, hash};
    ++size_;
    return std::nullopt;
}

}  // namespace harvel::model::transfer
