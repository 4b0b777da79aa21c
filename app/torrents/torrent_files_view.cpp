/*
 * Reads a torrent's file list on the blocking pool and turns it into the window's entries, whose
 * choice can be changed and gathered again. The job tries the session, then the kept file, and
 * leaves rows or an error text in a shared slot before waking the window. Those rows then become a
 * view, on which the selection and path functions work without the session.
 */
#include "app/torrents/torrent_files_view.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include <asio/post.hpp>

#include "app/torrents/kept_torrents.h"
#include "app/torrents/torrent_control.h"
#include "engine/async/blocking_pool.h"
#include "i18n/tr.h"
#include "model/display_texts.h"
#include "torrent/metainfo/metainfo.h"
#include "torrent/torrent_error.h"

namespace harvel::app {
namespace fs = std::filesystem;
namespace {

std::expected<std::string, std::string> read_kept(const fs::path& path) {
    // Binary, since a .torrent holds raw bytes that a text-mode read could alter on some
    // platforms.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::unexpected(std::generic_category().message(errno));
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return std::unexpected(std::generic_category().message(EIO));
    return std::move(bytes).str();
}

TorrentFilesRead read_files(const torrent::SharedSession& session, const std::optional<fs::path>& torrents_folder,
                            const model::TorrentSpec& row_torrent) {
    if (session) {
        // A torrent the session lists without files yet falls through to the kept file, as does
        // one it doesn't list.
        if (auto details = torrent_details(*session, row_torrent.hash); details && !details->files.empty()) {
            return std::move(details->files);
        }
    }
    if (!torrents_folder) return std::unexpected(i18n::tr("no data folder"));
    const auto bytes = read_kept(kept_torrent_path(*torrents_folder, row_torrent.hash));
    if (!bytes) return std::unexpected(bytes.error());
    const auto info = torrent::read_torrent_info(*bytes);
    if (!info) return std::unexpected(torrent::torrent_error_display(info.error()));
    // The choice comes from the row, and progress is 0 because the kept file records none.
    return kept_file_rows(*info, row_torrent.files);
}

}  // namespace

// Counts every listed file, chosen or not, so a new choice leaves the heading as it is.
std::string torrent_files_heading(std::string_view name, const std::vector<TorrentFilesEntry>& files) {
    std::uint64_t total = 0;
    for (const TorrentFilesEntry& file : files) total += file.size;
    return std::string(name) + "  (" + i18n::tr_n(files.size(), "{n} file", "{n} files") + ", " +
           model::size_text(total) + ")";
}

TorrentFilesView torrent_files_view(const model::Item& row, const std::vector<TorrentFileRow>& files) {
    TorrentFilesView view;
    view.id = row.id;
    view.name = row.file_name;
    view.finished = row.status == model::Status::Complete;
    for (const TorrentFileRow& file : files) {
        if (file.entry.padding) continue;
        // A finished row's chosen files are whole, also when the session no
        // longer holds the torrent and the list comes from the kept file.
        const std::uint64_t done = view.finished && file.selected ? file.entry.size : file.done;
        view.files.push_back({file.entry.path.generic_string(), file.entry.size, done, file.index, file.selected});
    }
    // The row lands on a torrent's own folder, or on its one file.
    view.folder = view.files.size() > 1 ? row.dest : row.dest.parent_path();
    view.heading = torrent_files_heading(row.file_name, view.files);
    return view;
}

std::vector<TorrentFileRow> kept_file_rows(const torrent::TorrentInfo& info,
                                           const std::optional<std::vector<std::uint64_t>>& selection) {
    std::vector<TorrentFileRow> rows;
    for (std::uint64_t index = 0; index < info.files.size(); ++index) {
        const torrent::TorrentFile& entry = info.files[index];
        if (entry.padding) continue;
        // Compared by the index with padding counted, the same numbering `selection_of` gives out.
        const bool chosen = !selection || std::ranges::find(*selection, index) != selection->end();
        rows.push_back({index, entry, chosen, 0});
    }
    return rows;
}

void select_all_files(TorrentFilesView& view, bool on) {
    // Off still leaves the last entry chosen: three files become false, false, true. A single file
    // therefore can't be unchosen here, and an empty list stays empty.
    for (std::size_t i = 0; i < view.files.size(); ++i) view.files[i].selected = on || i + 1 == view.files.size();
}

bool all_files_selected(const TorrentFilesView& view) { return std::ranges::all_of(view.files, &TorrentFilesEntry::selected); }

TorrentFilesChange selection_of(const TorrentFilesView& view) {
    TorrentFilesChange change;
    change.all = all_files_selected(view);
    for (const TorrentFilesEntry& file : view.files) {
        if (!file.selected) continue;
        // The torrent's own index, not the place in the list: entries with indexes 0 and 2, both
        // chosen, give {0, 2}.
        change.files.push_back(file.index);
        change.size += file.size;
    }
    std::ranges::sort(change.files);
    return change;
}

fs::path torrent_file_path(const TorrentFilesView& view, std::size_t position) {
    // With several files, folder /d/set and path a/b.bin give /d/set/a/b.bin; a single x.bin at
    // /d/x.bin has folder /d. `relative_path` strips a leading root, which would otherwise make
    // `/` discard the folder. A position past the list throws `std::out_of_range`.
    return view.folder / fs::path(view.files.at(position).path).relative_path();
}

TorrentFilesLoading start_torrent_files_read(TorrentControl& control, const model::Item& row, WakeFunction wake) {
    TorrentFilesLoading loading{row.id, ResultSlot<TorrentFilesRead>::make_empty()};
    // No job is posted for a row without a torrent, so its slot stays empty.
    if (!row.torrent) return loading;
    // The job captures its inputs by value, so it touches neither `control` nor `row` once this
    // returns; the row may change or go meanwhile. The slot is shared between the job and the
    // returned record, so it outlives whichever lets go first.
    asio::post(engine::blocking_pool(), [slot = loading.slot, session = control.session(),
                                         folder = control.torrents_folder(), row_torrent = *row.torrent,
                                         wake = std::move(wake)] {
        slot->fill_and_wake(read_files(session, folder, row_torrent), wake);
    });
    return loading;
}

}  // namespace harvel::app
