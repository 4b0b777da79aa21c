#pragma once
// The files of a video row by its stem: a free destination for a new video
// (no row's destination and no file of the folder has its stem), and the
// files yt-dlp left beside it that go when the row goes with its files.

#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "model/records/item.h"

namespace harvel::app {

// The name as given when its stem is free, else the stem numbered " (1)",
// " (2)" … with the extension kept; a name the user did not choose is
// first shortened to fit the path limits.
std::filesystem::path unique_video_destination(const std::filesystem::path& folder,
                                               std::string_view file_name, bool named,
                                               std::span<const model::Item> items);

// The parts the row records and the tool's leftovers for its stem that
// exist as files directly in its folder, named the stem and a dot, each
// once, none owned by another row of `items`. Reads the disk.
std::vector<std::filesystem::path> video_leftover_files(const model::Item& row,
                                                        std::span<const model::Item> items,
                                                        bool wide);

}  // namespace harvel::app
