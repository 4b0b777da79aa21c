#pragma once
// The extraction queue's two questions about an archive's volumes: which
// downloads are volumes of the same set (same numbering style, set names
// equal in lower case), and which of a set's files still exist before they
// go to the trash.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "extract/volumes/volume_name.h"
#include "model/records/item.h"

namespace harvel::app::extractq {

// The download's volume number with the download, when its file name is a
// volume of the set `set_name` numbered in `style`.
std::optional<std::pair<std::uint32_t, model::Item>> same_set_volume(std::string_view set_name, extract::VolumeStyle style,
                                                                     const model::Item& download);

// The paths, in their order, that name something now (links followed).
std::vector<std::filesystem::path> existing_paths(const std::vector<std::filesystem::path>& paths);

}  // namespace harvel::app::extractq
