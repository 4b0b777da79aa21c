#pragma once
// The "Torrent files" window's state for one torrent row: the torrent's
// files with their size, progress, own index and choice, the row's folder,
// the heading with the count and total size, whether the row is complete,
// and the user's latest choice for the App to apply. Padding files are
// left out of the list, the count and the size; each entry keeps its index
// in the torrent's own list, padding counted. The selection rules keep at
// least one file chosen. The file list is read off the window thread:
// from the running session, else from the kept .torrent.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/tasks/result_slot.h"
#include "app/torrents/torrent_details.h"
#include "app/wake/wake.h"
#include "model/records/item.h"

namespace harvel::app {

class TorrentControl;

struct TorrentFilesEntry {
    std::string path;  // inside the torrent, the rename applied
    std::uint64_t size = 0;
    std::uint64_t done = 0;
    std::uint64_t index = 0;  // in the torrent, padding counted
    bool selected = true;
    bool operator==(const TorrentFilesEntry&) const = default;
};

struct TorrentFilesChange {
    std::vector<std::uint64_t> files;  // ascending torrent indexes
    bool all = false;
    std::uint64_t size = 0;  // of the chosen files
    bool operator==(const TorrentFilesChange&) const = default;
};

struct TorrentFilesView {
    std::uint64_t id = 0;  // the row's
    std::string name;      // the row's file name: the tree's root
    std::vector<TorrentFilesEntry> files;
    std::filesystem::path folder;  // the torrent's own, or its one file's
    std::string heading;
    bool finished = false;
    std::optional<TorrentFilesChange> change;
};

// "{name}  ({n} file|files, {size})" over the listed files.
std::string torrent_files_heading(std::string_view name, const std::vector<TorrentFilesEntry>& files);

// The view of `row` from the session's or the kept file's rows.
TorrentFilesView torrent_files_view(const model::Item& row, const std::vector<TorrentFileRow>& files);

// The rows of a kept .torrent's files, none done, chosen as `selection`
// says (none: every file); padding left out.
std::vector<TorrentFileRow> kept_file_rows(const torrent::TorrentInfo& info,
                                           const std::optional<std::vector<std::uint64_t>>& selection);

// Every file chosen (on), or only the last one (off).
void select_all_files(TorrentFilesView& view, bool on);
bool all_files_selected(const TorrentFilesView& view);
TorrentFilesChange selection_of(const TorrentFilesView& view);

// Where file `position` of the list lies on disk.
std::filesystem::path torrent_file_path(const TorrentFilesView& view, std::size_t position);

// What the reading job leaves: the rows, or the error for the row's log.
using TorrentFilesRead = std::expected<std::vector<TorrentFileRow>, std::string>;

struct TorrentFilesLoading {
    std::uint64_t id = 0;
    std::shared_ptr<ResultSlot<TorrentFilesRead>> slot;
};

// On the blocking pool: the session's list with its progress when it runs
// and holds the torrent, else the kept .torrent's.
TorrentFilesLoading start_torrent_files_read(TorrentControl& control, const model::Item& row, WakeFunction wake);

}  // namespace harvel::app
