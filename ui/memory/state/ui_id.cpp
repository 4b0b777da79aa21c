#include "ui/memory/state/ui_id.h"

namespace harvel::ui::memory {
namespace {

// FNV-1a over the parts, each led by a tag byte and its length, then a
// final mix so that near inputs spread over the whole word.
constexpr std::uint64_t fnv_offset = 0xcbf29ce484222325ULL;
constexpr std::uint64_t fnv_prime = 0x100000001b3ULL;

std::uint64_t add_bytes(std::uint64_t hash, const void* bytes, std::size_t size) {
    const auto* data = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * fnv_prime;
    return hash;
}

std::uint64_t add_word(std::uint64_t hash, std::uint64_t word) {
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(word >> (8 * i));
    return add_bytes(hash, bytes, sizeof bytes);
}

std::uint64_t add_text(std::uint64_t hash, unsigned char tag, std::string_view text) {
    hash = add_bytes(hash, &tag, 1);
    hash = add_word(hash, text.size());
    return add_bytes(hash, text.data(), text.size());
}

std::uint64_t add_number(std::uint64_t hash, std::uint64_t value) {
    const unsigned char tag = 'n';
    return add_word(add_bytes(hash, &tag, 1), value);
}

std::uint64_t mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

std::uint64_t seed(unsigned char kind, UiId parent) { return add_word(add_bytes(fnv_offset, &kind, 1), parent); }

}  // namespace

UiId root_id(std::string_view text) { return mix(add_text(seed('r', 0), 't', text)); }

UiId child_id(UiId parent, std::string_view text) { return mix(add_text(seed('c', parent), 't', text)); }

UiId pair_id(std::string_view text, std::string_view value) {
    return mix(add_text(add_text(seed('p', 0), 't', text), 't', value));
}

UiId pair_id(std::string_view text, std::uint64_t value) {
    return mix(add_number(add_text(seed('p', 0), 't', text), value));
}

UiId with_part(UiId id, std::string_view part) { return mix(add_text(seed('w', id), 't', part)); }

UiId with_part(UiId id, std::uint64_t part) { return mix(add_number(seed('w', id), part)); }

}  // namespace harvel::ui::memory
