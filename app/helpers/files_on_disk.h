#pragma once
// Files beside downloads on disk: which leftovers of a video download are
// its own (and not another download's of the same folder), and which
// volumes of a multi-part archive exist with their total size.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "model/records/item.h"

namespace harvel::app {

// The candidates that no other download of the same folder owns by its
// file name or stem followed by a dot, or as its destination (letter case
// ignored throughout).
std::vector<std::filesystem::path> video_leftovers(std::span<const std::filesystem::path> candidates,
                                                   const model::Item& item, std::span<const model::Item> items);

// A volume whose size cannot be read adds nothing.
std::uint64_t archive_total_size(std::span<const std::filesystem::path> volumes, std::uint64_t start);

}  // namespace harvel::app
