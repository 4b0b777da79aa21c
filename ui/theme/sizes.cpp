#include "ui/theme/sizes.h"

namespace harvel::ui::theme {
namespace {

#define HARVEL_SIZE_ENTRY(field, key) SizeKey{key, &Sizes::field},
constexpr std::array<SizeKey, size_key_count> keys{HARVEL_SIZE_KEYS(HARVEL_SIZE_ENTRY)};
#undef HARVEL_SIZE_ENTRY

}  // namespace

std::span<const SizeKey, size_key_count> size_keys() { return keys; }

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
