#pragma once
// What the application reads of torrent rows: the paths of a download's
// files, the size of the files wanted, and the sharing limits.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "model/records/item.h"
#include "model/settings/settings.h"
#include "torrent/metainfo/torrent_info.h"

namespace harvel::app {

// The files of a torrent in `folder`: padding files always, others when
// chosen (all, without a chosen list).
std::vector<std::filesystem::path> torrent_file_paths(const std::filesystem::path& folder,
                                                      std::span<const torrent::TorrentFile> files,
                                                      const std::optional<std::vector<std::uint64_t>>& chosen);
// Chosen files that are not padding; file i is matched as first_index + i.
std::uint64_t torrent_wanted_size(std::span<const torrent::TorrentFile> files,
                                  const std::optional<std::vector<std::uint64_t>>& chosen,
                                  std::uint64_t first_index);
// When a finished torrent stops sharing; a limit of 0 acts as the smallest.
struct SharingGoals {
    bool ratio_on = false;
    double ratio = 0;  // uploaded bytes per byte present
    bool time_on = false;
    std::uint64_t seconds = 0;
};
SharingGoals sharing_goals(const model::Settings& settings);
enum class GoalReached : std::uint8_t { Ratio, Time };
// The ratio first; a torrent with nothing present never reaches it.
std::optional<GoalReached> goal_reached(const SharingGoals& goals, const model::TorrentSpec& torrent,
                                        std::uint64_t present);
bool keeps_sharing(const SharingGoals& goals, const model::TorrentSpec& torrent, std::uint64_t present);

std::set<std::string> torrent_hashes(std::span<const model::Item> items);
// The row of the torrent `key`; none when no row has it.
model::Item* torrent_row_of(std::span<model::Item> items, const std::string& key);

}  // namespace harvel::app
