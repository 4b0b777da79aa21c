#pragma once
// What the App keeps of its moves and renames while they run: the
// download a picker was opened for, the ids of a several-download move,
// and the background moves and renames with the slots they answer in.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/launch/spawn.h"
#include "app/tasks/result_slot.h"
#include "app/torrents/torrent_rename.h"
#include "model/records/item.h"

namespace harvel::app {

inline constexpr std::string_view move_rename_picker = "app-move-rename";
inline constexpr std::string_view move_many_picker = "app-move-many";

// The new path, or the error's text.
using MoveResult = std::expected<std::filesystem::path, std::string>;

struct RunningJob {
    std::shared_ptr<ResultSlot<MoveResult>> slot;
    std::uint64_t id = 0;
};

// A finished torrent row's rename, which the torrent controller runs.
struct TorrentRenameJob {
    std::shared_ptr<ResultSlot<TorrentRenamed>> slot;
    std::uint64_t id = 0;
};

struct MoveJobs {
    std::optional<std::uint64_t> target;  // the one-download picker's download
    std::vector<std::uint64_t> many;      // the several-download picker's downloads
    std::vector<RunningJob> moves;
    std::vector<RunningJob> renames;
    std::vector<TorrentRenameJob> torrent_renames;
};

// Runs `body` as a named job; it answers in its slot, where the window
// thread looks each frame. A job whose thread cannot start answers at once
// with why, so that its move or rename is not awaited for ever.
void run_file_job(const char* name, std::function<MoveResult()> body, std::shared_ptr<ResultSlot<MoveResult>> slot,
                  const launch::ThreadStart& start = launch::start_detached_thread);

// A free path for `name` in `folder`, numbered past the paths already
// given out in this batch.
std::filesystem::path unique_destination(const std::filesystem::path& folder, std::string_view name,
                                         const std::set<std::filesystem::path>& claimed);

// The row's file now lives at `path`: its name, a torrent saved into it,
// the files it wrote there follow.
void set_destination(model::Item& row, const std::filesystem::path& path);

// A finished download, or one with nothing downloaded yet, that nothing runs.
bool movable(const model::Item& row);

}  // namespace harvel::app
