#pragma once
// Which file of a release updates this copy: the names that fit an install
// kind and processor, best first, and the one a release offers. A release
// without its signed checksum list offers nothing: an unsigned file is
// never an update.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/releases.h"

namespace harvel::app::update {

// The processor this program was built for: 0 x86-64, 1 arm64, 2 32-bit
// x86, 255 any other (which no release names).
#if defined(__x86_64__)
inline constexpr std::uint8_t build_processor = 0;
#elif defined(__aarch64__)
inline constexpr std::uint8_t build_processor = 1;
#elif defined(__i386__)
inline constexpr std::uint8_t build_processor = 2;
#else
inline constexpr std::uint8_t build_processor = 255;
#endif

inline constexpr std::string_view checksum_list_asset = "SHA256SUMS.txt";
inline constexpr std::string_view signature_asset = "SHA256SUMS.txt.sig";

std::vector<std::string> update_asset_names(std::uint8_t kind, std::uint8_t processor, std::string_view version);

// The asset the update downloads, or none; names compare byte for byte.
std::optional<std::string> pick_update_asset(std::uint8_t kind, std::string_view version,
                                             const std::vector<tools::Asset>& assets);

// One plain file name: not empty, not "." or "..", no "/", "\", ":" or NUL.
// An asset's name becomes a path in the updates folder only when it is one.
bool is_plain_file_name(std::string_view name);

}  // namespace harvel::app::update
