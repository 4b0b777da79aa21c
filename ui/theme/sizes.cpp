/*
 * Maps size keys to Sizes members for lookup and storing, and gives the range for a key without
 * changing anything.
 */
#include "ui/theme/sizes.h"

namespace harvel::ui::theme {
namespace {

#define HARVEL_SIZE_ENTRY(field, key) SizeKey{key, &Sizes::field},
constexpr std::array<SizeKey, size_key_count> keys{HARVEL_SIZE_KEYS(HARVEL_SIZE_ENTRY)};
#undef HARVEL_SIZE_ENTRY

}  // namespace

std::span<const SizeKey, size_key_count> size_keys() { return keys; }

// No key meets two tests. "tooltip.margin-x" misses the exact "tooltip.width" test and gets 0 to
// 32, as does an unknown key.
SizeRange size_range(std::string_view key) {
    if (key.starts_with("font.")) return {6, 48};
    if (key.starts_with("list.")) return {12, 96};
    if (key == "tooltip.width") return {100, 1200};
    if (key == "border" || key == "focus-line") return {0, 8};
    if (key == "chevron.width") return {0.5F, 4};
    return {0, 32};
}

bool set_size(Sizes& sizes, std::string_view key, float value) {
    for (const auto& size : keys) {
        if (size.key == key) {
            sizes.*size.field = value;
            return true;
        }
    }
    return false;
}

}  // namespace harvel::ui::theme
