#pragma once
// Where the outside extractors are, as the application shows them and
// hands them to the extraction: 7-Zip and Brennix found on PATH, or the
// test switches QRV_TEST_7ZIP and QRV_TEST_BRENNIX (empty or "none" in any
// letter case: not installed; anything else: that path, unchecked).

#include <filesystem>
#include <optional>
#include <string_view>

namespace harvel::app::extractq {

// The pages the windows name for each program ("Get 7-Zip" opens the first).
inline constexpr std::string_view seven_zip_page = "https://www.7-zip.org/";
inline constexpr std::string_view seven_zip_domain = "7-zip.org";
inline constexpr std::string_view brennix_domain = "brennix.org";

std::optional<std::filesystem::path> seven_zip_for_ui();
std::optional<std::filesystem::path> brennix_for_ui();

}  // namespace harvel::app::extractq
