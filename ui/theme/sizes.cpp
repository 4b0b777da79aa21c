#include "ui/theme/sizes.h"

namespace harvel::ui::theme {
namespace {

#define HARVEL_SIZE_ENTRY(field, key) SizeKey{key, &Sizes::field},
constexpr std::array<SizeKey, size_key_count> keys{HARVEL_SIZE_KEYS(HARVEL_SIZE_ENTRY)};
#undef HARVEL_SIZE_ENTRY

}  // namespace

std::span<const SizeKey, size_key_count> size_keys() { return keys; }

}  // namespace harvel::ui::theme
