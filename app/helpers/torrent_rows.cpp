/*
 * Works out what the application needs from torrent rows and file lists: paths, wanted bytes,
 * hashes, the row for a hash, and whether sharing should stop. For sharing, the settings are first
 * turned into goals, then goal_reached holds a torrent's counters against them, and keeps_sharing
 * is its negation. Nothing here keeps state between calls.
 */
#include "app/helpers/torrent_rows.h"

#include <algorithm>

namespace harvel::app {
namespace {

constexpr double percent = 100.0;
constexpr std::uint64_t seconds_per_minute = 60;

// A missing list chooses every file, while a list that is present but empty chooses none.
bool is_chosen(const std::optional<std::vector<std::uint64_t>>& chosen, std::uint64_t index) {
    return !chosen || std::ranges::find(*chosen, index) != chosen->end();
}

// A limit set to 0 acts as the smallest one: 0 would stop at once.
std::uint64_t at_least_one(std::uint64_t limit) { return std::max<std::uint64_t>(limit, 1); }

}  // namespace

// The settings hold the ratio in hundredths and the time in minutes: 150 becomes 1.5, and 30
// becomes 1800 seconds. A 0 becomes 0.01 or 60 seconds.
SharingGoals sharing_goals(const model::Settings& settings) {
    return {settings.torrent_stop_ratio_on, static_cast<double>(at_least_one(settings.torrent_stop_ratio)) / percent,
            settings.torrent_stop_minutes_on, at_least_one(settings.torrent_stop_minutes) * seconds_per_minute};
}

std::optional<GoalReached> goal_reached(const SharingGoals& goals, const model::TorrentSpec& torrent,
                                        std::uint64_t present) {
    // Testing present first avoids dividing by zero. With a goal of 1.5, 300 bytes uploaded for
    // 200 present is exactly the goal and counts as reached.
    if (goals.ratio_on && present != 0 &&
        static_cast<double>(torrent.uploaded) / static_cast<double>(present) >= goals.ratio) {
        return GoalReached::Ratio;
    }
    if (goals.time_on && torrent.seeded_secs >= goals.seconds) return GoalReached::Time;
    return std::nullopt;
}

bool keeps_sharing(const SharingGoals& goals, const model::TorrentSpec& torrent, std::uint64_t present) {
    return !goal_reached(goals, torrent, present);
}

std::vector<std::filesystem::path> torrent_file_paths(const std::filesystem::path& folder,
                                                      std::span<const torrent::TorrentFile> files,
                                                      const std::optional<std::vector<std::uint64_t>>& chosen) {
    std::vector<std::filesystem::path> paths;
    for (std::uint64_t index = 0; index < files.size(); ++index) {
        // The index counts padding files too, so chosen numbers are positions in the whole list.
        if (files[index].padding || is_chosen(chosen, index)) paths.push_back(folder / files[index].path);
    }
    return paths;
}

std::uint64_t torrent_wanted_size(std::span<const torrent::TorrentFile> files,
                                  const std::optional<std::vector<std::uint64_t>>& chosen,
                                  std::uint64_t first_index) {
    std::uint64_t total = 0;
    for (std::uint64_t i = 0; i < files.size(); ++i) {
        // With first_index 4, a chosen list of 4 and 6 adds the sizes of files[0] and files[2].
        if (!files[i].padding && is_chosen(chosen, first_index + i)) total += files[i].size;
    }
    return total;
}

std::set<std::string> torrent_hashes(std::span<const model::Item> items) {
    std::set<std::string> hashes;
    for (const model::Item& item : items) {
        if (item.torrent) hashes.insert(item.torrent->hash);
    }
    return hashes;
}

model::Item* torrent_row_of(std::span<model::Item> items, const std::string& key) {
    // The pointer leads into the caller's own list, so it must not be used after that list moves
    // its rows.
    const auto found = std::ranges::find_if(items, [&](const model::Item& item) { return item.torrent && item.torrent->hash == key; });
    return found == items.end() ? nullptr : &*found;
}

}  // namespace harvel::app
