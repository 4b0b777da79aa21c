// The progress windows' part of the frame: the fingerprint over what their
// view data depends on, each window's view recomputed off the window
// thread when it changed, and the actions the windows handed back, applied
// once all of them were drawn.

#include <algorithm>
#include <string>
#include <vector>

#include "app/core/app.h"
#include "app/core/row_run.h"
#include "app/core/start_over.h"
#include "app/torrents/torrent_transfer.h"
#include "app/moves/rename_blocker.h"
#include "app/netwatch/sip_hash.h"
#include "app/progress/rename_field.h"

namespace harvel::app {
namespace {

// The bytes the hasher is given, gathered first and handed over in one
// update: the hasher's own call per field costs more than the hashing.
class FingerprintBytes {
public:
    // The string is borrowed and must outlive this object. Making a second object on the same
    // string would wipe what the first has gathered.
    explicit FingerprintBytes(std::string& bytes) : bytes_(bytes) { bytes_.clear(); }
    void u8(std::uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
    // Lowest byte first whatever the machine's byte order: 0x0102 is stored as 02 01 and six zero
    // bytes.
    void u64(std::uint64_t value) {
        for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<char>(value >> (8 * i)));
    }
    // As `SipHasher13::write_text`: the bytes, then 0xFF.
    void text(std::string_view value) {
        // The closing byte keeps neighbouring fields apart: without it "ab" then "c" would give
        // the same bytes as "a" then "bc".
        bytes_.append(value);
        u8(0xFF);
    }
    // Takes the native string as it is, which compiles only where paths are made of `char`.
    void path(const std::filesystem::path& value) { text(value.native()); }
    std::string_view all() const { return bytes_; }

private:
    std::string& bytes_;
};

// Covers the row fields that count for the windows' view. A field that `rename_blocker` newly
// comes to read has to be added here, or a change to it alone would leave the old answer standing.
void hash_row(FingerprintBytes& hash, const model::Item& row) {
    hash.u64(row.id);
    hash.path(row.dest);
    hash.text(row.file_name);
    hash.u8(row.status == model::Status::Complete ? 1 : 0);
    hash.u8(row.gallery ? 1 : 0);
    hash.u8(row.preexisting_folder ? 1 : 0);
    if (row.torrent) {
        hash.path(row.torrent->folder);
        // The flag and the count tell a missing file list (0) from an empty one (1, then a count
        // of 0), and mark where the list ends.
        hash.u8(row.torrent->files ? 1 : 0);
        if (row.torrent->files) {
            hash.u64(row.torrent->files->size());
            for (const std::uint64_t file : *row.torrent->files) hash.u64(file);
        }
    }
    if (row.remote) hash.path(row.remote->folder);
}

}  // namespace

std::uint64_t App::progress_fingerprint() const {
    // With no window open there is nothing to keep current, so the walk over all rows is saved.
    if (progress_windows.empty()) return 0;
    // Kept per thread so that its storage can be used again by the next call instead of being
    // allocated anew.
    thread_local std::string gathered;
    FingerprintBytes hash(gathered);
    hash.u8(settings.torrent_keep_sharing ? 1 : 0);
    std::vector<std::string_view> folders;
    folders.reserve(settings.category_dirs.size());
    for (const auto& [category, folder] : settings.category_dirs) folders.push_back(folder);
    // Sorted so that the order in which `category_dirs` yields its entries does not affect the
    // result.
    std::sort(folders.begin(), folders.end());
    for (const std::string_view folder : folders) hash.text(folder);
    for (const model::CustomCategory& custom : settings.custom_categories) {
        hash.u64(custom.id);
        hash.text(custom.name);
        hash.text(custom.folder.value_or(std::string()));
    }
    for (const model::BuiltinEdit& edit : settings.builtin_categories) {
        hash.u64(static_cast<std::uint64_t>(edit.category.kind));
        if (edit.category.is_custom()) hash.u64(edit.category.id);
        hash.u8(edit.deleted ? 1 : 0);
    }
    for (const std::string& folder : settings.folder_history) hash.text(folder);
    for (const model::Item& row : items) hash_row(hash, row);
    SipHasher13 sip;
    sip.write_bytes(hash.all());
    return sip.finish();
}

// For each window: take the answer for this fingerprint if there is one, else wait if the view is
// current or work is under way, else ask. `view_fingerprint` moves only when an answer was taken
// or none is needed, so it names the data the shown reason belongs to.
void App::refresh_progress_views(std::uint64_t fingerprint) {
    for (progress::ProgressWindow& window : progress_windows) {
        window.keep_sharing = settings.torrent_keep_sharing;
        window.minimize_to_tray = settings.minimize_to_tray;
        // Hide is offered only while the tray icon is shown.
        window.tray_present = tray_shown();
        const model::Item* row = find_item(window.id);
        if (!row) continue;
        // A complete row needs no rename check; the window is simply marked current.
        if (row->status == model::Status::Complete) {
            window.view_fingerprint = fingerprint;
            continue;
        }
        if (!window.view_slot) window.view_slot = progress::ViewSlot::element_type::make_empty();
        if (auto answer = window.view_slot->peek(fingerprint)) {
            window.rename_block_reason = std::move(*answer);
            window.view_fingerprint = fingerprint;
            continue;
        }
        // If the data changes while an older question is being worked on, nothing new is asked
        // until the slot is free; the next call then asks with the fingerprint of that moment.
        if (window.view_fingerprint == fingerprint || window.view_slot->busy()) continue;
        // The work gets copies of the row, the settings and all rows, because the originals may
        // change on the window thread while it runs.
        launch::ask(
            window.view_slot, fingerprint, launch::forever, launch::AnswerClock::duration::zero(), wake_calling(wake_),
            [row = *row, folder = downloads_folder, kept = settings, rows = items](std::uint64_t) {
                const auto reason = app::rename_blocker(row, folder, kept, rows);
                return reason ? std::optional<std::string>(*reason) : std::nullopt;
            });
    }
}

// Erasing moves the remaining windows, so pointers from `find_progress_window` must not be used
// after this.
void App::drop_progress_window(std::uint64_t id) {
    std::erase_if(progress_windows, [id](const progress::ProgressWindow& window) { return window.id == id; });
}

// An action for a row that has gone is dropped. The branches are picked by type at compile time,
// and an action type without a branch does nothing, without any warning.
void App::apply_progress_action(std::uint64_t id, const progress::ProgressAction& action) {
    model::Item* row = find_item(id);
    if (!row) return;
    // Moves a name still waiting in the window over to the row. It needs the window, so it has to
    // run before the window is dropped.
    const auto take_rename = [&] {
        progress::ProgressWindow* window = find_progress_window(id);
        if (!window) return;
        progress::commit_waiting_rename(*window);
        if (window->pending_rename) {
            row->rename_on_complete = std::exchange(window->pending_rename, std::nullopt)->name;
            list_changed = true;
        }
    };
    std::visit(
        [&](const auto& taken) {
            using A = std::decay_t<decltype(taken)>;
            if constexpr (std::is_same_v<A, progress::Pause>) {
                pause_by_hand(*this, id);
            } else if constexpr (std::is_same_v<A, progress::Start>) {
                // The mark has to go, or `start_next_in_queues` would keep passing over the row if
                // it is stopped again.
                stopped_by_hand.erase(id);
                start_download(id, false);
            } else if constexpr (std::is_same_v<A, progress::Cancel>) {
                stop_download(id);
                stopped_by_hand.insert(id);
                drop_progress_window(id);
            } else if constexpr (std::is_same_v<A, progress::SetLimit>) {
                // The row keeps the limit only when it is to be remembered, while the current run
                // takes it either way: 500000 with `remember` off leaves the row without a limit
                // and the run at 500000. A disabled limit clears both.
                row->own_limit = taken.remember && taken.enabled ? std::optional(taken.bytes_per_sec) : std::nullopt;
                if (RowRun* run = row_run(*row)) {
                    run->own_limit = taken.enabled ? std::optional(taken.bytes_per_sec) : std::nullopt;
                    set_transfer_speed_limit(*run, run->own_limit.has_value(), run->own_limit.value_or(0));
                    // yt-dlp and gallery-dl keep the rate they were started
                    // with: the job starts again with the new one.
                    if (tool_job_running(*run) && tool_fetches_itself(*run)) {
                        // Set before the restart, so the rate is held outside the run that is
                        // about to be replaced; the row itself may hold none.
                        limit_overrides[id] = run->own_limit;
                        restart_for_speed_limit({id});
                    }
                }
                list_changed = true;
            } else if constexpr (std::is_same_v<A, progress::SetUploadLimit>) {
                if (row->torrent) {
                    // Stored on the row first, so the limit is kept even when no transfer is there
                    // to take it now.
                    row->torrent->upload_limit = taken.enabled ? std::optional(taken.bytes_per_sec) : std::nullopt;
                    if (TorrentTransfer* transfer = torrent_transfer(*row)) transfer->set_upload_limit(row->torrent->upload_limit);
                    list_changed = true;
                }
            } else if constexpr (std::is_same_v<A, progress::SelectFiles>) {
                // The page lists no padding files: its rows map to the torrent's indexes.
                const TorrentTransfer* transfer = torrent_transfer(*row);
                const auto shown = transfer ? transfer->details() : std::nullopt;
                std::vector<std::uint64_t> chosen;
                for (std::size_t i = 0; i < taken.selected.size(); ++i) {
                    // With a padding file at index 1, rows 0 and 1 stand for files 0 and 2, so
                    // ticking row 1 chooses 2. Without details, or past their end, the row's
                    // position is used as the index.
                    if (taken.selected[i]) chosen.push_back(shown && i < shown->files.size() ? shown->files[i].index : i);
                }
                choose_torrent_files(id, chosen, taken.all, taken.total_bytes);
            } else if constexpr (std::is_same_v<A, progress::Rename>) {
                row->rename_on_complete = taken.name;
                list_changed = true;
            } else if constexpr (std::is_same_v<A, progress::Close>) {
                take_rename();
                drop_progress_window(id);
            } else if constexpr (std::is_same_v<A, progress::Hide>) {
                take_rename();
                // Unlike Close, the window stays in the list with its state, so
                // `open_progress_window` can show it again.
                if (progress::ProgressWindow* window = find_progress_window(id)) window->hidden = true;
            }
        },
        action);
}

}  // namespace harvel::app
