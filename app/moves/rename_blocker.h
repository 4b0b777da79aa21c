#pragma once
// Whether a finished download's pending rename may touch its files: a
// folder shared with other downloads or save folders, a folder that holds
// files from elsewhere, split archive volumes and single-file torrents
// keep their names. The reasons are untranslated keys.

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "model/records/item.h"
#include "model/settings/settings.h"

namespace harvel::app {

inline constexpr std::string_view single_torrent_keeps_name = "A single-file torrent keeps its name";
inline constexpr std::string_view volumes_keep_names = "Split archive volumes keep their names for extraction";
inline constexpr std::string_view folder_holds_outside_files = "This folder holds files from outside this download";
inline constexpr std::string_view folder_is_shared = "This folder is shared with another download or save folder";

// A gallery, a torrent saved straight into its destination, or a
// destination that is an existing folder: the rename renames a folder.
bool owns_folder(const model::Item& row);

// One volume of a split set while another download in the same folder
// holds a volume of that set.
bool is_split_volume(const model::Item& row, std::span<const model::Item> rows);
// The first volume of an old-style RAR set (Movie.rar) whose later volumes
// (Movie.r00 ...) are downloads in its folder or files beside it.
bool keeps_volume_name(const model::Item& row, std::span<const model::Item> rows);

std::optional<std::string_view> rename_blocker(const model::Item& row, const std::filesystem::path& downloads_folder,
                                               const model::Settings& settings, std::span<const model::Item> rows);

}  // namespace harvel::app
