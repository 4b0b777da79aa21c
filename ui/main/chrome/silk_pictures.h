#pragma once
// The PNG bytes of the built-in pictures, by exact name. The build writes
// their definitions from the famfamfam-silk package's 16 × 16 files
// (chrome/CMakeLists.txt); nothing of the set is kept in the repository.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace harvel::ui::chrome {

std::optional<std::span<const std::uint8_t>> silk_picture(std::string_view name);

}  // namespace harvel::ui::chrome
